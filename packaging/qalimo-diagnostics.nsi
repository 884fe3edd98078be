; Installer of Qalimo Diagnostics for Windows: #qdw.exe (desktop program and
; automation server) and qd.exe, a Start-menu shortcut, an Add/Remove
; Programs entry and the server's COM registration; the uninstaller takes all
; of it away again.
;
;   makensis -DVERSION=... -DPRODUCT=... -DCOPYRIGHT=... -DQDW_EXE=... -DQD_EXE=...
;            -DRUN_SWITCH_EXE=... -DOUTFILE=... qalimo-diagnostics.nsi
; (packaging/windows-installer.cmake passes the build's values).
;
; Names with '#' are always quoted: unquoted, NSIS reads '#' as a comment.

!macro REQUIRE NAME
  !ifndef ${NAME}
    !error "${NAME} must be defined on the makensis command line"
  !endif
!macroend
!insertmacro REQUIRE VERSION
!insertmacro REQUIRE PRODUCT
!insertmacro REQUIRE COPYRIGHT
!insertmacro REQUIRE QDW_EXE
!insertmacro REQUIRE QD_EXE
!insertmacro REQUIRE RUN_SWITCH_EXE
!insertmacro REQUIRE OUTFILE

!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QalimoDiagnostics"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALLER "uninstall.exe"

Unicode true
SetCompressor /SOLID lzma
Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
; HKEY_CLASSES_ROOT, Program Files and the all-users Start menu need it.
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; run_switch.exe answers the box that #qdw.exe shows for its server switches
; and passes the program's exit code on.  $0 = the exit code.
!macro RUN_SERVER_SWITCH PROGRAM SWITCH
  ExecWait '"$PLUGINSDIR\run_switch.exe" "${PROGRAM}" ${SWITCH}' $0
!macroend

; Deletes a file that a running program may still hold: the server ends by
; itself a few seconds after its last client, so wait for that before asking.
; Pops the file name; pushes 1 when the file is gone, 0 when it stays.
!macro DELETE_WHEN_RELEASED_FUNCTION PREFIX
Function ${PREFIX}DeleteWhenReleased
  Exch $R1
  Push $R2
  retry:
    StrCpy $R2 0
  poll:
    Delete "$R1"
    IfFileExists "$R1" 0 gone
    IntOp $R2 $R2 + 1
    ; 80 polls of 250 ms: longer than the server's idle shutdown.
    IntCmp $R2 80 0 wait 0
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$R1 is in use.$\r$\nClose ${PRODUCT} and choose Retry." /SD IDCANCEL IDRETRY retry
    StrCpy $R2 0
    Goto done
  wait:
    Sleep 250
    Goto poll
  gone:
    StrCpy $R2 1
  done:
  Exch $R2
  Exch
  Pop $R1
FunctionEnd
!macroend
!insertmacro DELETE_WHEN_RELEASED_FUNCTION ""
!insertmacro DELETE_WHEN_RELEASED_FUNCTION "un."

Function .onInit
  SetShellVarContext all
  InitPluginsDir
FunctionEnd

Function un.onInit
  SetShellVarContext all
  InitPluginsDir
FunctionEnd

; Deletes a program file of ours, or ends the setup when it stays in use.
!macro REMOVE_PROGRAM_FILE PREFIX FILE
  Push "${FILE}"
  Call ${PREFIX}DeleteWhenReleased
  Pop $1
  ${If} $1 != 1
    SetErrorLevel 3
    Abort "${FILE} is in use."
  ${EndIf}
!macroend

Section "Install"
  ; An earlier installation, wherever it is, is removed by its own
  ; uninstaller first, so that no file of an older version stays behind.
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
  ${AndIf} ${FileExists} "$R0\${UNINSTALLER}"
    ; _?= keeps the uninstaller in place, so that ExecWait waits for it;
    ; it cannot delete its own running file, which is done here.
    ExecWait '"$R0\${UNINSTALLER}" /S _?=$R0'
    Delete "$R0\${UNINSTALLER}"
    RMDir "$R0"
  ${EndIf}

  ; A server or desktop program still running from the old files.
  !insertmacro REMOVE_PROGRAM_FILE "" "$INSTDIR\#qdw.exe"
  !insertmacro REMOVE_PROGRAM_FILE "" "$INSTDIR\qd.exe"

  SetOutPath "$INSTDIR"
  File "/oname=#qdw.exe" "${QDW_EXE}"
  File "/oname=qd.exe" "${QD_EXE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortCut "${SHORTCUT}" "$INSTDIR\#qdw.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\#qdw.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  File "/oname=$PLUGINSDIR\run_switch.exe" "${RUN_SWITCH_EXE}"
  !insertmacro RUN_SERVER_SWITCH "$INSTDIR\#qdw.exe" "/RegServer"
  ${If} $0 != 0
    IntFmt $1 "0x%08X" $0
    MessageBox MB_OK|MB_ICONSTOP "The automation server could not be registered (error $1).$\r$\nThe desktop program and qd.exe are installed." /SD IDOK
    SetErrorLevel 2
  ${EndIf}
SectionEnd

Section "Uninstall"
  ; The server removes its own registration.  Its type library can only be
  ; unregistered while the registered file is there, so a program deleted by
  ; hand is put back first from the copy this uninstaller carries.  First of
  ; all, so that no client starts the server anew while its file waits to be
  ; released.
  ${IfNot} ${FileExists} "$INSTDIR\#qdw.exe"
    SetOutPath "$INSTDIR"
    File "/oname=#qdw.exe" "${QDW_EXE}"
    SetOutPath "$PLUGINSDIR"
  ${EndIf}
  File "/oname=$PLUGINSDIR\run_switch.exe" "${RUN_SWITCH_EXE}"
  !insertmacro RUN_SERVER_SWITCH "$INSTDIR\#qdw.exe" "/UnregServer"

  Delete "${SHORTCUT}"
  !insertmacro REMOVE_PROGRAM_FILE "un." "$INSTDIR\#qdw.exe"
  !insertmacro REMOVE_PROGRAM_FILE "un." "$INSTDIR\qd.exe"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Not recursive: files the user put there stay, and so does the folder.
  RMDir "$INSTDIR"
  ; Last, so that an uninstall that stopped half-way can be run again.
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
