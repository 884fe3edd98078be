' Decodes a log through the automation server: cscript decode_client.vbs LOG OUT
' Writes the report to OUT (WScript.StdOut is missing under Wine) and ends
' with the line "client done", since cscript hides a script's failures.
Option Explicit
Dim fso, diag, text, out
Set fso = CreateObject("Scripting.FileSystemObject")
text = fso.OpenTextFile(WScript.Arguments(0)).ReadAll
Set diag = CreateObject("Qdw.QDDiag")
Set out = fso.CreateTextFile(WScript.Arguments(1), True)
out.Write diag.QDDiag(text)
out.Close
WScript.Echo "client done"
