' A VBScript client of Qdw.QDDiag: prints each result after a "=== name"
' line and "=== end" last, so that a silent failure shows.
Dim a, b, complete, stamped, fso, example
' The worked example lies beside the script, with LF line ends.
Set fso = CreateObject("Scripting.FileSystemObject")
Set example = fso.OpenTextFile(fso.BuildPath(fso.GetParentFolderName(WScript.ScriptFullName), "worked-example.txt"))
complete = "ATI11" & vbCrLf & Replace(example.ReadAll, vbLf, vbCrLf)
example.Close
stamped = "20.11.2002 22:29:13.95 - Recv: ATI11" & vbCrLf & _
    "20.11.2002 22:29:14.00 - Recv: DIAG <2A4D3263 0=10 1=0 2=0 3=0 10=14 11=0C>" & vbCrLf & _
    "20.11.2002 22:29:14.01 - Recv: DIAG <2A4D3263 20=C 21=4 40=1 44=1 60=3E 99=1>" & vbCrLf & _
    "20.11.2002 22:29:14.02 - Recv: OK" & vbCrLf
Set a = CreateObject("Qdw.QDDiag")
WScript.Echo "=== empty-prefix"
WScript.Echo "[" & a.Prefix & "]"
WScript.Echo "=== complete"
WScript.Echo a.QDDiag(complete)
a.Prefix = "> "
Set b = CreateObject("Qdw.QDDiag.1")
WScript.Echo "=== prefix-after-new-instance"
WScript.Echo "[" & a.Prefix & "]"
b.Prefix = "> "
WScript.Echo "=== prefix"
WScript.Echo "[" & a.Prefix & "]"
WScript.Echo "=== stamped"
WScript.Echo a.QDDiag(stamped)
WScript.Echo "=== no-marker"
WScript.Echo b.QDDiag("NO CARRIER")
WScript.Echo "=== empty"
WScript.Echo b.QDDiag("")
WScript.Echo "=== end"
