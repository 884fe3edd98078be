// A JScript client of Qdw.QDDiag: the same calls and output as clients.vbs.
var crlf = "\r\n";
// The worked example lies beside the script, with LF line ends.
var fso = new ActiveXObject("Scripting.FileSystemObject");
var example = fso.OpenTextFile(fso.BuildPath(fso.GetParentFolderName(WScript.ScriptFullName), "worked-example.txt"));
var complete = "ATI11" + crlf + example.ReadAll().replace(/\n/g, crlf);
example.Close();
var stamped = "20.11.2002 22:29:13.95 - Recv: ATI11" + crlf +
    "20.11.2002 22:29:14.00 - Recv: DIAG <2A4D3263 0=10 1=0 2=0 3=0 10=14 11=0C>" + crlf +
    "20.11.2002 22:29:14.01 - Recv: DIAG <2A4D3263 20=C 21=4 40=1 44=1 60=3E 99=1>" + crlf +
    "20.11.2002 22:29:14.02 - Recv: OK" + crlf;
// Property gets are always used as values: a bare call would be a method call.
var a = new ActiveXObject("Qdw.QDDiag");
WScript.Echo("=== empty-prefix");
WScript.Echo("[" + a.Prefix + "]");
WScript.Echo("=== complete");
WScript.Echo(a.QDDiag(complete));
a.Prefix = "> ";
var b = new ActiveXObject("Qdw.QDDiag.1");
WScript.Echo("=== prefix-after-new-instance");
WScript.Echo("[" + a.Prefix + "]");
b.Prefix = "> ";
WScript.Echo("=== prefix");
WScript.Echo("[" + a.Prefix + "]");
WScript.Echo("=== stamped");
WScript.Echo(a.QDDiag(stamped));
WScript.Echo("=== no-marker");
WScript.Echo(b.QDDiag("NO CARRIER"));
WScript.Echo("=== empty");
WScript.Echo(b.QDDiag(""));
WScript.Echo("=== end");
