; The Windows program's installer, for one user and without administrator
; rights: the program under the user's own programs folder, a Send To and a
; Start-menu shortcut, and an uninstaller that Settings (Apps) lists and
; that removes all of it. packaging/Windows.cmake gives VERSION, PROGRAM,
; ICON, LICENSE and OUTFILE.
Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "FileFunc.nsh"

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sumvane"

Name "Sumvane"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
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

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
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

; Only what the installer put there: the folder goes only if it is then
; empty, as the user may have chosen one that holds more.
Section "Uninstall"
  Delete "$SENDTO\Sumvane.lnk"
  Delete "$SMPROGRAMS\Sumvane.lnk"
  Delete "$INSTDIR\sumvane.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
SectionEnd
