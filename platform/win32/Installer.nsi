; The Windows program's installer, for one user and without administrator
; rights: the program under the user's own programs folder, a Send To and a
; Start-menu shortcut, and an uninstaller that Settings (Apps) lists and
; that removes all of it. It writes only into a folder of its own, so that
; it overwrites and removes nothing of another program's; run again, it
; updates the one copy there is. Its last page says where the program went
; and how it is used. packaging/Windows.cmake gives VERSION, PROGRAM, ICON,
; LICENSE, PICTURES and OUTFILE.
Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "nsDialogs.nsh"
!include "WinMessages.nsh"

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sumvane"

Name "Sumvane"
OutFile "${OUTFILE}"
; Where Windows itself puts programs installed for one user; an update goes
; where the last install went.
InstallDir "$LOCALAPPDATA\Programs\Sumvane"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
BrandingText "Sumvane ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Sumvane"
VIAddVersionKey "CompanyName" "Vornhal"
VIAddVersionKey "FileDescription" "Sumvane ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 Vornhal"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURES}\finish-100.bmp"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirectoryShow
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Sumvane has been installed in $INSTDIR.$\r$\n$\r$\n\
To use it, select files in Explorer, right-click them and choose Send To > Sumvane."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The directory page's line that says where the files will go, as the
; harness finds it.
!define NOTE_ID 1300
!define /ifndef SWP_NOMOVE 0x0002
!define /ifndef SWP_NOZORDER 0x0004
!define /ifndef SWP_NOACTIVATE 0x0010

Var Previous  ; where the last install went, as Canonical spells it, or ""
Var Target    ; where the folder chosen puts the files
Var Refused   ; set when that folder, too, holds files that are not ours
Var Note      ; the directory page's line

; Removes the program file, or says that Sumvane is running (Windows keeps
; a running program's file) and offers to try again; Aborts when the user
; cancels, and when silent. Nothing else is removed before this, so that a
; cancelled removal leaves the install whole. A file that another program
; has open only for a moment (a virus scanner, the shell reading its icon)
; is given two seconds before the question.
!macro REMOVE_PROGRAM_FUNCTION PREFIX
Function ${PREFIX}RemoveProgram
  Exch $0
  Push $1
  ${Do}
    ${For} $1 1 8
      Delete "$0\sumvane.exe"
      ${IfNot} ${FileExists} "$0\sumvane.exe"
        Pop $1
        Pop $0
        Return
      ${EndIf}
      Sleep 250
    ${Next}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Sumvane is running, so \
      $0\sumvane.exe cannot be removed.$\r$\n$\r$\nClose Sumvane's box and choose Retry, or \
      choose Cancel to leave Sumvane as it is." /SD IDCANCEL IDCANCEL`
      ${Break}
    ${EndIf}
  ${Loop}
  SetErrorLevel 2
  Abort "Sumvane is running: nothing was changed."
FunctionEnd
!macroend
!insertmacro REMOVE_PROGRAM_FUNCTION ""
!insertmacro REMOVE_PROGRAM_FUNCTION "un."

; The path as the system spells it: full, with long names and without a
; trailing separator, so that two spellings of one folder compare equal
; (the comparisons ignore case, as the file system does).
Function Canonical
  Exch $0
  Push $1
  Push $2
  System::Call 'kernel32::GetFullPathNameW(w r0, i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
  ${If} $2 > 0
  ${AndIf} $2 < ${NSIS_MAX_STRLEN}
    StrCpy $0 $1
  ${EndIf}
  ; Fails for a folder that does not exist yet, which keeps its full path.
  System::Call 'kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r2'
  ${If} $2 > 0
  ${AndIf} $2 < ${NSIS_MAX_STRLEN}
    StrCpy $0 $1
  ${EndIf}
  StrCpy $1 $0 1 -1
  StrLen $2 $0
  ${If} $1 == "\"
  ${AndIf} $2 > 3
    StrCpy $0 $0 -1
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

Function .onInit
  ReadRegStr $Previous HKCU "${KEY}" "InstallLocation"
  ${If} $Previous != ""
    Push $Previous
    Call Canonical
    Pop $Previous
  ${EndIf}
  InitPluginsDir
  File "/oname=$PLUGINSDIR\finish-125.bmp" "${PICTURES}\finish-125.bmp"
  File "/oname=$PLUGINSDIR\finish-150.bmp" "${PICTURES}\finish-150.bmp"
  File "/oname=$PLUGINSDIR\finish-175.bmp" "${PICTURES}\finish-175.bmp"
  File "/oname=$PLUGINSDIR\finish-200.bmp" "${PICTURES}\finish-200.bmp"
FunctionEnd

; The names that a file's version gives, added to OUT as "|name"; read to
; the length the version gives, never past it.
!macro APPEND_VERSION_NAME INFO NAME OUT
  System::Call 'version::VerQueryValueW(p ${INFO}, w "\StringFileInfo\040904B0\${NAME}", \
    *p .r1, *i .r5) i .r3'
  ${If} $3 <> 0
  ${AndIf} $5 > 0
  ${AndIf} $5 < 64
    System::Call '*$1(&w$5 .r3)'
    StrCpy ${OUT} "${OUT}|$3"
  ${EndIf}
!macroend

; Whether the file on the stack is one of this program's own, by the names
; its version gives: 1 or "" on the stack.
Function IsOwnFile
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  StrCpy $4 ""
  System::Call 'version::GetFileVersionInfoSizeW(w r0, p 0) i .r1'
  ${If} $1 > 0
    System::Alloc $1
    Pop $2
    System::Call 'version::GetFileVersionInfoW(w r0, i 0, i r1, p r2) i .r3'
    ${If} $3 <> 0
      !insertmacro APPEND_VERSION_NAME $2 ProductName $4
      !insertmacro APPEND_VERSION_NAME $2 CompanyName $4
    ${EndIf}
    System::Free $2
  ${EndIf}
  StrCpy $0 ""
  ${If} $4 == "|Sumvane|Vornhal"
    StrCpy $0 1
  ${EndIf}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Whether the folder on the stack holds an install of this program, though
; no Apps entry names it: its program file and its uninstaller are this
; program's own (a copy from the zip has no uninstaller, and may stand
; among another program's files). 1 or "" on the stack.
Function IsOwnInstall
  Exch $0
  Push $1
  Push "$0\sumvane.exe"
  Call IsOwnFile
  Pop $1
  ${If} $1 != ""
    Push "$0\uninstall.exe"
    Call IsOwnFile
    Pop $1
  ${EndIf}
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

; Whether the folder on the stack may take the files: it is where the last
; install went, it is new or empty, or it holds an install of this
; program, which is then updated. 1 or "" on the stack.
Function IsOwnFolder
  Exch $0
  Push $1
  ${DirState} "$0" $1
  ${If} $0 == $Previous
  ${OrIf} $1 <> 1
    StrCpy $0 1
  ${Else}
    Push $0
    Call IsOwnInstall
    Pop $0
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; Where the files go for the folder chosen, $INSTDIR: the folder itself
; where it is this program's own, otherwise a Sumvane folder in it. Sets
; $Target, and $Refused when that one, too, holds files that are not this
; program's.
Function Destination
  Push $0
  StrCpy $Refused ""
  Push $INSTDIR
  Call Canonical
  Pop $Target
  Push $Target
  Call IsOwnFolder
  Pop $0
  ${If} $0 == ""
    StrCpy $0 $Target 1 -1
    ${If} $0 == "\"
      StrCpy $Target "$TargetSumvane"
    ${Else}
      StrCpy $Target "$Target\Sumvane"
    ${EndIf}
    Push $Target
    Call IsOwnFolder
    Pop $0
    ${If} $0 == ""
      StrCpy $Refused 1
    ${EndIf}
  ${EndIf}
  Pop $0
FunctionEnd

; Whether the last install's copy is to be removed for $Target: it is in
; another folder, and its uninstaller is this program's own (another
; program's is never run). 1 or "" on the stack.
Function IsPreviousElsewhere
  Push $0
  StrCpy $0 ""
  ${If} $Previous != ""
  ${AndIf} $Previous != $Target
    Push "$Previous\uninstall.exe"
    Call IsOwnFile
    Pop $0
  ${EndIf}
  Exch $0
FunctionEnd

; The note under the page's text: where the files will go when that is not
; the folder typed, and what becomes of the copy installed elsewhere.
Function ShowDestination
  Push $0
  Push $1
  Call Destination
  Push $INSTDIR
  Call Canonical
  Pop $0
  StrCpy $1 ""
  ${If} $Refused != ""
    StrCpy $1 "$0 holds another program's files, and so does its Sumvane folder. \
      Please choose another folder."
  ${ElseIf} $Target != $0
    StrCpy $1 "$0 holds other files, so Sumvane will go into a folder of its own \
      there:$\r$\n$Target"
  ${ElseIf} ${FileExists} "$Target\sumvane.exe"
    StrCpy $1 "Sumvane is installed in this folder and will be updated."
  ${EndIf}
  Call IsPreviousElsewhere
  Pop $0
  ${If} $Refused == ""
  ${AndIf} $0 != ""
    ${If} $1 != ""
      StrCpy $1 "$1$\r$\n"
    ${EndIf}
    StrCpy $1 "$1The copy in $Previous will be removed."
  ${EndIf}
  ${If} $Note != ""
    SendMessage $Note ${WM_SETTEXT} 0 "STR:$1"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Called on each change of the folder on the page; a refused folder greys
; the Install button.
Function .onVerifyInstDir
  Call ShowDestination
  ${If} $Refused != ""
    Abort
  ${EndIf}
FunctionEnd

; The note stands above the Destination Folder box, four lines high and as
; wide as the box; the page's text above it ends where the note begins.
Function DirectoryShow
  System::Call '*(i, i, i, i) p .r1'
  System::Call 'user32::GetWindowRect(p $mui.DirectoryPage.Text, p r1)'
  System::Call 'user32::MapWindowPoints(p 0, p $mui.DirectoryPage, p r1, i 2)'
  System::Call '*$1(i .r9, i .r7, i .r8, i)'
  IntOp $8 $8 - $9
  System::Call 'user32::GetWindowRect(p $mui.DirectoryPage.DirectoryBox, p r1)'
  System::Call 'user32::MapWindowPoints(p 0, p $mui.DirectoryPage, p r1, i 2)'
  System::Call '*$1(i .r2, i .r3, i .r4, i)'
  System::Call '*$1(i 0, i 0, i 0, i 36)'
  System::Call 'user32::MapDialogRect(p $mui.DirectoryPage, p r1)'
  System::Call '*$1(i, i, i, i .r6)'
  System::Free $1
  IntOp $4 $4 - $2
  IntOp $3 $3 - $6
  IntOp $5 $3 - $7
  ${If} $5 > 0
    System::Call 'user32::SetWindowPos(p $mui.DirectoryPage.Text, p 0, i 0, i 0, i r8, i r5, \
      i ${SWP_NOMOVE}|${SWP_NOZORDER}|${SWP_NOACTIVATE})'
  ${EndIf}
  IntOp $6 $6 - 4
  System::Call 'user32::CreateWindowExW(i 0, w "Static", w "", \
    i ${WS_CHILD}|${WS_VISIBLE}|${SS_LEFT}|${SS_NOPREFIX}, i r2, i r3, i r4, i r6, \
    p $mui.DirectoryPage, p ${NOTE_ID}, p 0, p 0) p .r1'
  StrCpy $Note $1
  SendMessage $mui.DirectoryPage ${WM_GETFONT} 0 0 $1
  SendMessage $Note ${WM_SETFONT} $1 1
  Call ShowDestination
FunctionEnd

Function DirectoryLeave
  Call Destination
  ${If} $Refused != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$INSTDIR holds another program's files, and so \
      does its Sumvane folder. Please choose another folder."
    Abort
  ${EndIf}
  StrCpy $INSTDIR $Target
FunctionEnd

; The picture drawn for the page's own scale, never stretched: the
; smallest that covers the place's height (its width follows the font, not
; only the scale), or falls short of it by less than a tenth of a step, as
; the place's size rounds with the font; centred, the rest of the place in
; the picture's edges' colour.
Function FinishShow
  System::Call '*(i, i, i, i) p .r1'
  System::Call 'user32::GetClientRect(p $mui.FinishPage.Image, p r1)'
  System::Call '*$1(i, i, i, i .r2)'
  System::Free $1
  ; The scale in quarters, 4 to 8 for 100% to 200%, of 314 pixels at 100%.
  IntOp $2 $2 * 4
  IntOp $2 $2 + 282
  IntOp $2 $2 / 314
  ${If} $2 < 4
    StrCpy $2 4
  ${ElseIf} $2 > 8
    StrCpy $2 8
  ${EndIf}
  IntOp $2 $2 * 25
  ${If} $2 = 100
    StrCpy $1 "$PLUGINSDIR\modern-wizard.bmp"
  ${Else}
    StrCpy $1 "$PLUGINSDIR\finish-$2.bmp"
  ${EndIf}
  ${NSD_AddStyle} $mui.FinishPage.Image ${SS_CENTERIMAGE}
  ; The picture's edges, which Windows takes from its corner, Wine from the
  ; control's colour.
  SetCtlColors $mui.FinishPage.Image "" 1D5C6B
  System::Call 'user32::LoadImageW(p 0, w r1, i ${IMAGE_BITMAP}, i 0, i 0, \
    i ${LR_LOADFROMFILE}) p .r3'
  SendMessage $mui.FinishPage.Image ${STM_SETIMAGE} ${IMAGE_BITMAP} $3
  ${NSD_FreeImage} $mui.FinishPage.Image.Bitmap
  StrCpy $mui.FinishPage.Image.Bitmap $3
FunctionEnd

; The copy that the last install put elsewhere goes, through its own
; uninstaller run from here and waited for. Its program file goes first, as
; an uninstaller's does: while it runs, the user is asked to close it
; (silent: the install fails) before anything is changed, whatever the
; version of that uninstaller.
Function RemovePrevious
  Call IsPreviousElsewhere
  Pop $0
  ${If} $0 == ""
    Return
  ${EndIf}
  Push $Previous
  Call RemoveProgram
  CopyFiles /SILENT "$Previous\uninstall.exe" "$PLUGINSDIR\previous-uninstall.exe"
  ExecWait '"$PLUGINSDIR\previous-uninstall.exe" /S _?=$Previous'
  Delete "$PLUGINSDIR\previous-uninstall.exe"
FunctionEnd

Section
  ; Again for a silent install, which shows no pages.
  Call Destination
  ${If} $Refused != ""
    SetErrorLevel 2
    Abort "$INSTDIR holds another program's files"
  ${EndIf}
  StrCpy $INSTDIR $Target
  Call RemovePrevious
  ; An update over a running copy would fail halfway through.
  Push $INSTDIR
  Call RemoveProgram
  SetOutPath "$INSTDIR"
  File "/oname=sumvane.exe" "${PROGRAM}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SENDTO\Sumvane.lnk" "$INSTDIR\sumvane.exe"
  CreateShortcut "$SMPROGRAMS\Sumvane.lnk" "$INSTDIR\sumvane.exe"

  WriteRegStr HKCU "${KEY}" "DisplayName" "Sumvane"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "Vornhal"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\sumvane.exe,0"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${KEY}" "EstimatedSize" "$0"
SectionEnd

; Only what the installer put there, in its own folder: the folder goes
; only if it is then empty, as the user may have added to it. The Apps
; entry goes last, once the files are gone.
Section "Uninstall"
  Push $INSTDIR
  Call un.RemoveProgram
  Delete "$SENDTO\Sumvane.lnk"
  Delete "$SMPROGRAMS\Sumvane.lnk"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
SectionEnd
