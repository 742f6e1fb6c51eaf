; The Windows program's installer, for one user and without administrator
; rights: the program under the user's own programs folder, a Send To and a
; Start-menu shortcut, and an uninstaller that Settings (Apps) lists and
; that removes all of it. It writes only into a folder of its own, so that
; it overwrites and removes nothing of another program's. Its last page
; says how the program is used. packaging/Windows.cmake gives VERSION,
; PROGRAM, ICON, LICENSE and OUTFILE.
Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sumvane"

Name "Sumvane"
OutFile "${OUTFILE}"
; Where Windows itself puts programs installed for one user.
InstallDir "$LOCALAPPDATA\Programs\Sumvane"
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
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Sumvane has been installed on your computer.$\r$\n$\r$\n\
To use it, select files in Explorer, right-click them and choose Send To > Sumvane."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The folder the files go into: the one chosen where it is new or empty, or
; where this program's last install went, which it then updates; otherwise
; a Sumvane folder in it. $Refused is set when that one, too, holds files
; that are not this program's.
Var Refused
Function OwnFolder
  StrCpy $Refused ""
  ReadRegStr $0 HKCU "${KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Return
  ${EndIf}
  ${DirState} "$INSTDIR" $1
  ${If} $1 <> 1
    Return
  ${EndIf}
  StrCpy $INSTDIR "$INSTDIR\Sumvane"
  ${DirState} "$INSTDIR" $1
  ${If} $1 = 1
  ${AndIf} $0 != $INSTDIR
    StrCpy $Refused 1
  ${EndIf}
FunctionEnd

Function DirectoryLeave
  StrCpy $2 $INSTDIR
  Call OwnFolder
  ${If} $Refused != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$2 holds another program's files, and so does its \
      Sumvane folder. Please choose another folder."
    StrCpy $INSTDIR $2
    Abort
  ${EndIf}
FunctionEnd

Section
  ; Again for a silent install, which shows no pages.
  Call OwnFolder
  ${If} $Refused != ""
    Abort "$INSTDIR holds another program's files"
  ${EndIf}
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
; only if it is then empty, as the user may have added to it.
Section "Uninstall"
  Delete "$SENDTO\Sumvane.lnk"
  Delete "$SMPROGRAMS\Sumvane.lnk"
  Delete "$INSTDIR\sumvane.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
SectionEnd
