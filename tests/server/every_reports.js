// A JScript client of the every-report members of Qdw.QDDiag: the same
// calls and output as every_reports.vbs.
var fso = new ActiveXObject("Scripting.FileSystemObject");
var folder = WScript.Arguments(0);
var diag = new ActiveXObject("Qdw.QDDiag");
var names = ["calls.log", "v34-timestamped.log", "v90-plain.log", "bad-pairs.log", "other-stamps.log", "none.log"];
for (var i = 0; i < names.length; ++i) {
    var file = fso.OpenTextFile(fso.BuildPath(folder, names[i]));
    var text = file.ReadAll();
    file.Close();
    // Property gets are always used as values: a bare call would be a method call.
    diag.Prefix = "";
    WScript.Echo("=== " + names[i] + " all");
    WScript.Echo(diag.AllReports(text));
    diag.Prefix = "MDM ";
    WScript.Echo("=== " + names[i] + " mdm");
    WScript.Echo(diag.AllReports(text));
    WScript.Echo("=== " + names[i] + " json");
    WScript.Echo(diag.AllReportsJson(text));
    WScript.Echo("=== " + names[i] + " table");
    WScript.Echo(diag.CallTable(text));
}
WScript.Echo("=== end");
