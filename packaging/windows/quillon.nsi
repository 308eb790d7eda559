; The Windows installer of Quillon, made by makensis from the folder that scripts/package
; windows stages: everything in it goes to Program Files\Quillon, the program's folder.
;   makensis -DVERSION=0.1 -DSTAGE=<staged folder> -DOUTFILE=<setup.exe> quillon.nsi
Unicode true
; A 64-bit installer for a 64-bit program: it runs where Quillon runs, Wine without its
; 32-bit half included.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

!define APPNAME "Quillon"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"

Name "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APPNAME}"
InstallDirRegKey HKLM "${UNINSTKEY}" "InstallLocation"
BrandingText "${APPNAME} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1036 "ProductName" "${APPNAME}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ${APPNAME}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "Quillon"

!define MUI_ICON "${STAGE}\quillon.ico"
!define MUI_UNICON "${STAGE}\quillon.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quillon.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Lancer Quillon"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Quillon demande une version 64 bits de Windows."
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Quillon" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; The staged folder, listed by scripts/package windows into files.nsh, so that the
  ; uninstaller removes exactly what was installed.
  !include "${STAGE}\..\files.nsh"
  WriteUninstaller "$INSTDIR\desinstaller.exe"

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${APPNAME}"
  ; A shortcut starts its program in $OUTDIR. Quillon's starts in the Documents of whoever
  ; opens it (the shortcut is everyone's, so the folder is named by the variable Windows expands
  ; at each start, as for the command prompt's own shortcut), never in Program Files, where a
  ; standard account can write nothing. The variable is set without SetOutPath, which would make
  ; a folder of that name.
  StrCpy $OUTDIR "%USERPROFILE%\Documents"
  CreateShortcut "$SMPROGRAMS\${APPNAME}\Quillon.lnk" "$INSTDIR\quillon.exe" "" "$INSTDIR\quillon.ico"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${APPNAME}\Désinstaller Quillon.lnk" "$INSTDIR\desinstaller.exe"

  WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "${APPNAME}"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTKEY}" "Publisher" "Quillon"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\quillon.ico"
  WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\desinstaller.exe"'
  WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\desinstaller.exe" /S'
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APPNAME}\Quillon.lnk"
  Delete "$SMPROGRAMS\${APPNAME}\Désinstaller Quillon.lnk"
  RMDir "$SMPROGRAMS\${APPNAME}"
  !include "${STAGE}\..\unfiles.nsh"
  Delete "$INSTDIR\desinstaller.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTKEY}"
SectionEnd
