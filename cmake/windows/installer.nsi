; The Windows installer of Wavtwin, written by `make windows`:
;   makensis -DVERSION=0.2.0 -DFILE_VERSION=0.3.0.47 -DSTAGE=folder -DOUTFILE=setup.exe
;            -DICON=wavtwin.ico installer.nsi
; A per-user install that needs no administrator: the programs under the
; user's own programs folder, a Start-menu entry for the window, an "Open
; with" entry for .wav files, and an uninstaller that takes away all of it.
; A 64-bit installer for 64-bit programs (and one that a 64-bit-only wine runs).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

Name "Wavtwin"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Wavtwin"
InstallDirRegKey HKCU "Software\Wavtwin" "InstallLocation"
BrandingText "Wavtwin ${VERSION}"

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1041 "ProductName" "Wavtwin"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=1041 "FileDescription" "Wavtwin ${VERSION} のセットアップ"
VIAddVersionKey /LANG=1041 "LegalCopyright" "MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wavtwin"
!define APPLICATION_KEY "Software\Classes\Applications\wavtwin.exe"

Section "Wavtwin"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\wavtwin.exe"
  !if /FileExists "${STAGE}\wavtwin-cli.exe"
    File "${STAGE}\wavtwin-cli.exe"
  !endif
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  !if /FileExists "${STAGE}\libsndfile.dll"
    File "${STAGE}\libsndfile.dll"
  !endif
  !if /FileExists "${STAGE}\licenses\*.*"
    File /r "${STAGE}\licenses"
  !endif
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Wavtwin.lnk" "$INSTDIR\wavtwin.exe" "" "$INSTDIR\wavtwin.exe" 0

  ; "Open with" for .wav files: the window takes the file as its first name.
  WriteRegStr HKCU "${APPLICATION_KEY}" "FriendlyAppName" "Wavtwin"
  WriteRegStr HKCU "${APPLICATION_KEY}\DefaultIcon" "" '"$INSTDIR\wavtwin.exe",0'
  WriteRegStr HKCU "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\wavtwin.exe" "%1"'
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".wav" ""
  WriteRegStr HKCU "Software\Classes\.wav\OpenWithList\wavtwin.exe" "" ""

  WriteRegStr HKCU "Software\Wavtwin" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Wavtwin"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Wavtwin developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\wavtwin.exe",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Wavtwin.lnk"
  DeleteRegKey HKCU "${APPLICATION_KEY}"
  DeleteRegKey HKCU "Software\Classes\.wav\OpenWithList\wavtwin.exe"
  DeleteRegKey /ifempty HKCU "Software\Classes\.wav\OpenWithList"
  DeleteRegKey /ifempty HKCU "Software\Classes\.wav"
  DeleteRegKey HKCU "Software\Wavtwin"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$INSTDIR\wavtwin.exe"
  Delete "$INSTDIR\wavtwin-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\libsndfile.dll"
  RMDir /r "$INSTDIR\licenses"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
