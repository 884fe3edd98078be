; Installer of Qalimo Diagnostics for Windows: #qdw.exe (desktop program and
; automation server), qd.exe, a guide and the example logs, a Start-menu
; shortcut, an Add/Remove Programs entry, the server's COM registration and,
; unless unchecked (or /NOPATH given), the folder on the PATH; the
; uninstaller takes all of it away again.
;
;   makensis -DVERSION=... -DPRODUCT=... -DCOPYRIGHT=... -DQDW_EXE=... -DQD_EXE=...
;            -DRUN_SWITCH_EXE=... -DPATH_ENTRY_EXE=... -DREMOVE_AFTER_EXIT_EXE=...
;            -DGUIDE=... -DEXAMPLES_NSH=... -DWEB_NSH=... -DOUTFILE=... qalimo-diagnostics.nsi
; (packaging/windows-installer.cmake passes the build's values).
;
; Names with '#' are always quoted: unquoted, NSIS reads '#' as a comment.
;
; Exit status of setup and uninstaller: 0 done; 1 cancelled; 2 the server
; could not be registered (setup) or unregistered (uninstaller: nothing
; else was removed); 3 a program of ours kept running and nothing was
; changed; 4 the PATH could not be changed.  An earlier installation that
; its own uninstaller could not remove ends the setup with that
; uninstaller's status, before anything is installed.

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
!insertmacro REQUIRE PATH_ENTRY_EXE
!insertmacro REQUIRE REMOVE_AFTER_EXIT_EXE
!insertmacro REQUIRE GUIDE
!insertmacro REQUIRE EXAMPLES_NSH
!insertmacro REQUIRE WEB_NSH
!insertmacro REQUIRE OUTFILE

!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinMessages.nsh
; INSTALL_EXAMPLES and REMOVE_EXAMPLES: the example logs, by name.
!include "${EXAMPLES_NSH}"
; INSTALL_WEB_PAGE and REMOVE_WEB_PAGE: the web page and its shortcut, where
; the build has the page; empty otherwise.
!include "${WEB_NSH}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QalimoDiagnostics"
; The Start-menu folder: the program, the guide, the example logs, the
; uninstaller and, where the build has it, the web page.
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"
!define SHORTCUT "${MENU_FOLDER}\${PRODUCT}.lnk"
!define GUIDE_SHORTCUT "${MENU_FOLDER}\Guide.lnk"
!define EXAMPLES_SHORTCUT "${MENU_FOLDER}\Examples.lnk"
!define UNINSTALL_SHORTCUT "${MENU_FOLDER}\Uninstall.lnk"
!define WEB_SHORTCUT "${MENU_FOLDER}\${PRODUCT} web page.lnk"
!define UNINSTALLER "uninstall.exe"
!define GUIDE_NAME "guide.txt"
; The desktop program's main window: a dialog with this caption.
!define MAIN_WINDOW_CLASS "#32770"
!define MAIN_WINDOW_CAPTION "${PRODUCT}"
; 80 polls of 250 ms: longer than the server takes to end by itself after
; its last client.
!define RELEASE_POLLS 80
!define RELEASE_POLL_MS 250

Unicode true
SetCompressor /SOLID lzma
Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
; HKEY_CLASSES_ROOT, Program Files, the machine's PATH and the all-users
; Start menu need it.
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow
; A file that cannot be written ends the setup instead of being skipped.
AllowSkipFiles off

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; run_switch.exe answers the box that #qdw.exe shows for its server switches
; and passes the program's exit code on.  $0 = the exit code.
!macro RUN_SERVER_SWITCH PROGRAM SWITCH
  ExecWait '"$PLUGINSDIR\run_switch.exe" "${PROGRAM}" ${SWITCH}' $0
!macroend

; $0 = path_entry.exe's exit code for ACTION (add or remove) on $INSTDIR.
!macro RUN_PATH_ENTRY ACTION
  ExecWait '"$PLUGINSDIR\path_entry.exe" ${ACTION} "$INSTDIR"' $0
!macroend

; Stops the setup with exit status STATUS and MESSAGE: in a box, or, when
; silent, on standard error (a script that started the setup with one
; reads it there).
!macro FAIL PREFIX STATUS MESSAGE
  StrCpy $R8 "${STATUS}"
  StrCpy $R9 "${MESSAGE}"
  Call ${PREFIX}Fail
!macroend

!macro SETUP_FUNCTIONS PREFIX
Function ${PREFIX}Fail
  DetailPrint "$R9"
  ${If} ${Silent}
    System::Call 'kernel32::GetStdHandle(i -12) p .r8'
    System::Call 'kernel32::lstrlenA(m "$R9$\r$\n") i .r9'
    System::Call 'kernel32::WriteFile(p r8, m "$R9$\r$\n", i r9, *i .r9, p 0)'
  ${Else}
    MessageBox MB_OK|MB_ICONSTOP "$R9"
  ${EndIf}
  SetErrorLevel $R8
  Abort
FunctionEnd

; Asks every main window of the desktop program started from the folder $R0
; to close.  Windows of copies elsewhere are left alone.
Function ${PREFIX}CloseWindows
  GetFullPathName /SHORT $R5 "$R0\#qdw.exe"
  StrCmp $R5 "" done
  StrCpy $R4 0
  next:
    FindWindow $R4 "${MAIN_WINDOW_CLASS}" "${MAIN_WINDOW_CAPTION}" 0 $R4
    IntCmp $R4 0 done
    System::Call 'user32::GetWindowThreadProcessId(p R4, *i .R6)'
    ; PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i R6) p .R7'
    IntCmp $R7 0 next
    System::Call 'kernel32::QueryFullProcessImageNameW(p R7, i 0, w .R8, *i ${NSIS_MAX_STRLEN}) i .R9'
    System::Call 'kernel32::CloseHandle(p R7)'
    IntCmp $R9 0 next
    GetFullPathName /SHORT $R8 "$R8"
    StrCmp $R8 $R5 0 next
    DetailPrint "Closing the window of $R0\#qdw.exe"
    System::Call 'user32::PostMessageW(p R4, i ${WM_CLOSE}, p 0, p 0)'
    Goto next
  done:
FunctionEnd

; $R3 = 1 when a program file in the folder $R0 is in use: the file of a
; running program cannot be opened for writing.
Function ${PREFIX}ProgramsInUse
  StrCpy $R3 0
  StrCpy $R4 "$R0\#qdw.exe"
  Call ${PREFIX}FileInUse
  StrCmp $R3 1 done
  StrCpy $R4 "$R0\qd.exe"
  Call ${PREFIX}FileInUse
  done:
FunctionEnd

; $R3 = 1 when the file $R4 exists and cannot be opened for writing.
Function ${PREFIX}FileInUse
  ${If} ${FileExists} "$R4"
    ClearErrors
    FileOpen $R5 "$R4" a
    ${If} ${Errors}
      StrCpy $R3 1
    ${Else}
      FileClose $R5
    ${EndIf}
  ${EndIf}
FunctionEnd

; Closes what runs from the folder $R0 before anything is changed: the
; desktop program's windows are asked to close, and the server, which ends
; by itself a few seconds after its last client, is waited for.
; $R1 = 1 when nothing runs from there any more, 0 when something still
; does (Cancel chosen; when silent: still running after the wait).
Function ${PREFIX}ClosePrograms
  StrCpy $R1 0
  StrCpy $R2 0
  Call ${PREFIX}ProgramsInUse
  StrCmp $R3 0 free
  MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running from $R0.$\r$\nChoose OK to close it, or Cancel to stop." /SD IDOK IDOK poll
  Return
  poll:
    Call ${PREFIX}CloseWindows
    Sleep ${RELEASE_POLL_MS}
    Call ${PREFIX}ProgramsInUse
    StrCmp $R3 0 free
    IntOp $R2 $R2 + 1
    IntCmp $R2 ${RELEASE_POLLS} 0 poll 0
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} in $R0 is still in use.$\r$\nClose it and choose Retry." /SD IDCANCEL IDRETRY 0 IDCANCEL busy
    StrCpy $R2 0
    Goto poll
  busy:
    Return
  free:
    StrCpy $R1 1
FunctionEnd

!macroend
!insertmacro SETUP_FUNCTIONS ""
!insertmacro SETUP_FUNCTIONS "un."

; Stops the setup, nothing changed, when a program of ours runs from FOLDER
; and cannot be closed.
!macro CLOSE_PROGRAMS_OR_FAIL PREFIX FOLDER WHAT
  StrCpy $R0 "${FOLDER}"
  Call ${PREFIX}ClosePrograms
  ${If} $R1 != 1
    !insertmacro FAIL "${PREFIX}" 3 "${PRODUCT} in ${FOLDER} is still running: close it and try again. ${WHAT}"
  ${EndIf}
!macroend

Section "${PRODUCT}" SecPrograms
  SectionIn RO
  ReadRegStr $R9 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $6 $R9
  ${If} $6 != ""
    !insertmacro CLOSE_PROGRAMS_OR_FAIL "" "$6" "Nothing was installed."
  ${EndIf}
  !insertmacro CLOSE_PROGRAMS_OR_FAIL "" "$INSTDIR" "Nothing was installed."

  ; An earlier installation, wherever it is, is removed by its own
  ; uninstaller first, so that no file of an older version stays behind.
  ${If} $6 != ""
  ${AndIf} ${FileExists} "$6\${UNINSTALLER}"
    ; _?= keeps the uninstaller in place, so that ExecWait waits for it and
    ; gets its exit status; an older one cannot delete its own running
    ; file, which is done here.
    ; /UPGRADE: the new uninstaller written here must not be deleted after
    ; the old one has ended.
    ClearErrors
    ExecWait '"$6\${UNINSTALLER}" /S /UPGRADE _?=$6' $0
    ${If} ${Errors}
      !insertmacro FAIL "" 3 "The uninstaller of the earlier installation in $6 could not be started. Nothing was installed."
    ${ElseIf} $0 != 0
      !insertmacro FAIL "" $0 "The earlier installation in $6 could not be removed (status $0). Nothing was installed."
    ${EndIf}
    Delete "$6\${UNINSTALLER}"
    RMDir "$6"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "/oname=#qdw.exe" "${QDW_EXE}"
  File "/oname=qd.exe" "${QD_EXE}"
  File "/oname=${GUIDE_NAME}" "${GUIDE}"
  SetOutPath "$INSTDIR\examples"
  !insertmacro INSTALL_EXAMPLES
  ; The web page's shortcut goes into the Start-menu folder.
  CreateDirectory "${MENU_FOLDER}"
  !insertmacro INSTALL_WEB_PAGE
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortCut "${SHORTCUT}" "$INSTDIR\#qdw.exe"
  CreateShortCut "${GUIDE_SHORTCUT}" "$INSTDIR\${GUIDE_NAME}"
  CreateShortCut "${EXAMPLES_SHORTCUT}" "$INSTDIR\examples"
  CreateShortCut "${UNINSTALL_SHORTCUT}" "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\#qdw.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  ; Run in place (_?=, the folder, unquoted and last) the uninstaller waits
  ; for its work and ends with its real exit status.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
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

Section "Add qd.exe to the PATH" SecPath
  File "/oname=$PLUGINSDIR\path_entry.exe" "${PATH_ENTRY_EXE}"
  !insertmacro RUN_PATH_ENTRY add
  ${If} $0 != 0
    IntFmt $1 "0x%08X" $0
    !insertmacro FAIL "" 4 "$INSTDIR could not be put on the PATH (error $1). The programs are installed."
  ${EndIf}
SectionEnd

Function .onInit
  SetShellVarContext all
  InitPluginsDir
  ; /NOPATH: no PATH entry, for silent setups.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOPATH" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecPath}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
  InitPluginsDir
FunctionEnd

; Deletes a program file that was free a moment ago; a program started
; since is waited for.  Pops the file name; pushes 1 when the file is gone,
; 0 when it stays.
Function un.DeleteWhenReleased
  Exch $R1
  Push $R2
  StrCpy $R2 0
  poll:
    Delete "$R1"
    IfFileExists "$R1" 0 gone
    IntOp $R2 $R2 + 1
    IntCmp $R2 ${RELEASE_POLLS} 0 wait 0
    StrCpy $R2 0
    Goto done
  wait:
    Sleep ${RELEASE_POLL_MS}
    Goto poll
  gone:
    StrCpy $R2 1
  done:
  Exch $R2
  Exch
  Pop $R1
FunctionEnd
; Puts #qdw.exe back and registers it again: an uninstall that has to stop
; after the unregistration leaves the program as it was.
Function un.Reinstate
  ${IfNot} ${FileExists} "$INSTDIR\#qdw.exe"
    SetOutPath "$INSTDIR"
    File "/oname=#qdw.exe" "${QDW_EXE}"
    SetOutPath "$PLUGINSDIR"
  ${EndIf}
  !insertmacro RUN_SERVER_SWITCH "$INSTDIR\#qdw.exe" "/RegServer"
FunctionEnd

!macro REMOVE_PROGRAM_FILE FILE
  Push "${FILE}"
  Call un.DeleteWhenReleased
  Pop $1
  ${If} $1 != 1
    Call un.Reinstate
    !insertmacro FAIL "un." 3 "${FILE} is in use: close ${PRODUCT} and try again. The installation is left as it was."
  ${EndIf}
!macroend

Section "Uninstall"
  ; Nothing may run from the folder while anything is removed.
  !insertmacro CLOSE_PROGRAMS_OR_FAIL "un." "$INSTDIR" "Nothing was removed."

  ; The server removes its own registration.  Its type library can only be
  ; unregistered while the registered file is there, so a program deleted by
  ; hand is put back first from the copy this uninstaller carries.
  ${IfNot} ${FileExists} "$INSTDIR\#qdw.exe"
    SetOutPath "$INSTDIR"
    File "/oname=#qdw.exe" "${QDW_EXE}"
    SetOutPath "$PLUGINSDIR"
  ${EndIf}
  File "/oname=$PLUGINSDIR\run_switch.exe" "${RUN_SWITCH_EXE}"
  File "/oname=$PLUGINSDIR\path_entry.exe" "${PATH_ENTRY_EXE}"
  !insertmacro RUN_SERVER_SWITCH "$INSTDIR\#qdw.exe" "/UnregServer"
  ${If} $0 != 0
    IntFmt $1 "0x%08X" $0
    !insertmacro FAIL "un." 2 "The automation server could not be unregistered (error $1). Nothing was removed."
  ${EndIf}

  ; No client can start the server now; a program started by hand in the
  ; meantime is waited for, or the uninstall stops and undoes the above.
  !insertmacro REMOVE_PROGRAM_FILE "$INSTDIR\#qdw.exe"
  !insertmacro REMOVE_PROGRAM_FILE "$INSTDIR\qd.exe"
  Delete "${SHORTCUT}"
  Delete "${GUIDE_SHORTCUT}"
  Delete "${EXAMPLES_SHORTCUT}"
  Delete "${UNINSTALL_SHORTCUT}"
  Delete "$INSTDIR\${GUIDE_NAME}"
  !insertmacro REMOVE_EXAMPLES
  RMDir "$INSTDIR\examples"
  !insertmacro REMOVE_WEB_PAGE
  RMDir "${MENU_FOLDER}"

  !insertmacro RUN_PATH_ENTRY remove
  ${If} $0 != 0
    IntFmt $1 "0x%08X" $0
    !insertmacro FAIL "un." 4 "$INSTDIR could not be taken off the PATH (error $1). Run the uninstaller again."
  ${EndIf}

  ; Run in place (_?=), the uninstaller cannot delete its own running file
  ; (nor move it: it holds it open); a helper in the temp folder deletes it,
  ; and the then empty folder, as soon as this process has ended.
  ; Started by a setup (/UPGRADE), it leaves that to the setup, which
  ; writes a new uninstaller there.
  GetFullPathName /SHORT $1 "$EXEPATH"
  GetFullPathName /SHORT $2 "$INSTDIR\${UNINSTALLER}"
  ${GetParameters} $5
  ClearErrors
  ${GetOptions} $5 "/UPGRADE" $6
  ${If} ${Errors}
    StrCpy $6 0
  ${Else}
    StrCpy $6 1
  ${EndIf}
  ${If} $6 == 1
    ; The setup deletes it and the folder.
  ${ElseIf} $1 == $2
    GetTempFileName $3
    Delete "$3"
    StrCpy $3 "$3.exe"
    File "/oname=$3" "${REMOVE_AFTER_EXIT_EXE}"
    System::Call 'kernel32::GetCurrentProcessId() i .r4'
    Exec '"$3" $4 "$INSTDIR\${UNINSTALLER}" "$INSTDIR"'
  ${Else}
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Not recursive: files the user put there stay, and so does the folder.
    RMDir "$INSTDIR"
  ${EndIf}
  ; Last, so that an uninstall that stopped half-way can be run again.
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
