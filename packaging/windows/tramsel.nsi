; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of Tramsel, made by scripts/package-windows:
;   makensis -DVERSION=3.1.4.23 -DFILES=<files.nsh>
;            -DICON=<tramsel.ico> -DSIZE_KB=<size> -DOUTFILE=<setup.exe> tramsel.nsi
; FILES, written by the script from the installed files, holds the File lines of the
; installation and the Delete lines of the uninstaller, so that the
; uninstaller removes exactly what was installed and never a folder whole
; (the user may have chosen a folder that holds other files too).
;
; 64-bit: NSIS makes a 32-bit installer unless told otherwise, and a 32-bit
; installer would write to the 32-bit views of Program Files and registry.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tramsel"

Name "Tramsel"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tramsel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Tramsel ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1029 "ProductName" "Tramsel"
VIAddVersionKey /LANG=1029 "FileDescription" "Instalace programu Tramsel"
VIAddVersionKey /LANG=1029 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1029 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Czech"

; A running program's files cannot be replaced or removed: Windows keeps an
; executable that runs open, so writing to it fails. Until both programs
; can be written, the user is asked to close them; a silent run gives up.
!macro TRAMSEL_ASK_TO_CLOSE PREFIX
Function ${PREFIX}AskToCloseTramsel
  retry:
  StrCpy $1 ""
  IfFileExists "$INSTDIR\tramsel-cli.exe" 0 window
  ClearErrors
  FileOpen $0 "$INSTDIR\tramsel-cli.exe" a
  IfErrors 0 +3
  StrCpy $1 "tramsel-cli"
  Goto window
  FileClose $0
  window:
  IfFileExists "$INSTDIR\tramsel.exe" 0 checked
  ClearErrors
  FileOpen $0 "$INSTDIR\tramsel.exe" a
  IfErrors 0 +3
  StrCpy $1 "Tramsel"
  Goto checked
  FileClose $0
  checked:
  StrCmp $1 "" done
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
    "$1 je spuštěn. Zavřete jej, prosím, a zvolte Opakovat." /SD IDCANCEL IDRETRY retry
  Abort
  done:
FunctionEnd
!macroend
!insertmacro TRAMSEL_ASK_TO_CLOSE ""
!insertmacro TRAMSEL_ASK_TO_CLOSE "un."

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  Call un.AskToCloseTramsel
FunctionEnd

Section "Tramsel"
  ; The folder is chosen by now: an update asks here.
  Call AskToCloseTramsel
  SetOutPath "$INSTDIR"
  !insertmacro TRAMSEL_INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Tramsel.lnk" "$INSTDIR\tramsel.exe" "" "$INSTDIR\tramsel.exe" 0
  ; "Apps & features"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tramsel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Tramsel developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tramsel.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Tramsel.lnk"
  !insertmacro TRAMSEL_UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
