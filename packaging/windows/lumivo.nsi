; The Windows installer of Lumivo. Made by scripts/windows.sh (make_packages):
;   makensis -DVERSION=<version> -DSTAGE=<tree> -DLISTS=<folder> -DOUTFILE=<installer> lumivo.nsi
; STAGE holds the installation folder as it is laid down: bin\ (the program,
; its libraries and plugins, the icon) and share\lumivo\ (the password file and
; the guide that seed a new user's data folder). LISTS holds files.nsh and
; unfiles.nsh, the lists of what to lay down and what to take away again.
;
; Run by an administrator, it installs for all users under Program Files; run
; by anyone else, for that user alone under the user's own programs folder.
; The user's data (%APPDATA%\Lumivo) is never touched, by either side.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef LISTS
  !error "LISTS is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "Lumivo-${VERSION}-setup.exe"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumivo"
!define UNINSTALLER "Disinstalla Lumivo.exe"

Name "Lumivo ${VERSION}"
OutFile "${OUTFILE}"
Icon "${STAGE}/bin/lumivo.ico"
UninstallIcon "${STAGE}/bin/lumivo.ico"
RequestExecutionLevel highest
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Lumivo"
VIAddVersionKey "CompanyName" "Lumivo Software"
VIAddVersionKey "FileDescription" "Installazione di Lumivo"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Lumivo Software"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The pages speak Italian, as the program does.
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Italian.nlf"

; 1 when installing (or installed) for all users.
Var AllUsers

Function .onInit
  StrCpy $AllUsers 0
  UserInfo::GetAccountType
  Pop $0
  StrCmp $0 "Admin" 0 +2
    StrCpy $AllUsers 1
  ; A folder given with /D= is kept.
  StrCmp $INSTDIR "" 0 done
  StrCmp $AllUsers 1 0 +3
    StrCpy $INSTDIR "$PROGRAMFILES64\Lumivo"
    Goto done
  StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Lumivo"
  done:
  StrCmp $AllUsers 1 0 +2
    SetShellVarContext all
FunctionEnd

Section "Lumivo"
  ; What an earlier version laid down and this one does not is taken away
  ; first, through the list that installation left.
  IfFileExists "$INSTDIR\${UNINSTALLER}" 0 +2
    ExecWait '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'

  !include "${LISTS}/files.nsh"

  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortCut "$SMPROGRAMS\Lumivo.lnk" "$INSTDIR\bin\lumivo.exe" "" "$INSTDIR\bin\lumivo.ico" 0

  StrCmp $AllUsers 1 0 current
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lumivo"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Lumivo Software"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\lumivo.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    Goto registered
  current:
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Lumivo"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Lumivo Software"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\lumivo.ico"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  registered:
SectionEnd

; The uninstaller knows how it was installed from where it is registered: an
; installation for all users is the one HKLM names.
Function un.onInit
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 $INSTDIR 0 +3
    StrCpy $AllUsers 1
    SetShellVarContext all
FunctionEnd

Section "Uninstall"
  ; Only what the installer laid down: a file the user put in the
  ; installation folder keeps it, and the data folder is never touched.
  !include "${LISTS}/unfiles.nsh"
  Delete "$SMPROGRAMS\Lumivo.lnk"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  StrCmp $AllUsers 1 0 +3
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Goto +2
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
