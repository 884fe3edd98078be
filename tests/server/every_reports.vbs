' A VBScript client of the every-report members of Qdw.QDDiag: for each
' input in the folder given, prints "=== NAME all", "=== NAME mdm" (prefix
' "MDM ") and "=== NAME json" and "=== NAME table"
' (prefix "MDM ") before the answers, and "=== end" last, so
' that a silent failure shows.
Dim diag, fso, folder, name, file, text
Set fso = CreateObject("Scripting.FileSystemObject")
folder = WScript.Arguments(0)
Set diag = CreateObject("Qdw.QDDiag")
For Each name In Array("calls.log", "v34-timestamped.log", "v90-plain.log", "bad-pairs.log", "other-stamps.log", "none.log")
    Set file = fso.OpenTextFile(fso.BuildPath(folder, name))
    text = file.ReadAll
    file.Close
    diag.Prefix = ""
    WScript.Echo "=== " & name & " all"
    WScript.Echo diag.AllReports(text)
    diag.Prefix = "MDM "
    WScript.Echo "=== " & name & " mdm"
    WScript.Echo diag.AllReports(text)
    WScript.Echo "=== " & name & " json"
    WScript.Echo diag.AllReportsJson(text)
    WScript.Echo "=== " & name & " table"
    WScript.Echo diag.CallTable(text)
Next
WScript.Echo "=== end"
