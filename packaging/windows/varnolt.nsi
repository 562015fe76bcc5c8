; SPDX-License-Identifier: MIT
; The Windows installer, made by makensis (Debian's nsis) from the download's folder, as the
; Windows build's target windows_download runs it:
;   makensis -INPUTCHARSET UTF8 -DVERSION=V -DARCH=x86_64|i686 -DSTAGE=FOLDER -DICON=ICON
;            -DOUTFILE=SETUP.exe varnolt.nsi
; It installs the folder's files into Program Files, for every user of the machine, with an
; entry in the Start menu and in the list of installed programs; its uninstaller removes
; exactly those again. The viewer's settings are each user's own and no business of either.
Unicode true
!include LogicLib.nsh
!include x64.nsh

!define PRODUCT "OpenGL Varnolt"
; the key of the list of installed programs
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OpenGL Varnolt"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
!if "${ARCH}" == "x86_64"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
!else
InstallDir "$PROGRAMFILES\${PRODUCT}"
!endif

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "OpenGL Varnolt developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 the OpenGL Varnolt developers; MIT licence"

LicenseData "${STAGE}\LICENSE.txt"
Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The 64-bit programs need 64-bit Windows, and their entries its 64-bit view of the registry
; (the installer itself is a 32-bit program).
!macro use_word_size
!if "${ARCH}" == "x86_64"
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} for 64-bit Windows does not run on this 32-bit Windows; take the download for 32-bit Windows (i686)."
    Abort
  ${EndIf}
  SetRegView 64
!endif
!macroend

Function .onInit
  !insertmacro use_word_size
FunctionEnd

Function un.onInit
  !insertmacro use_word_size
FunctionEnd

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\varnolt.exe"
  File "${STAGE}\varnolt-ephemeris.exe"
  File "${STAGE}\default.txt"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  SetOutPath "$INSTDIR\images"
  File "${STAGE}\images\earth.jpg"
  File "${STAGE}\images\night.jpg"
  File "${STAGE}\images\COPYRIGHT.txt"
  File "${STAGE}\images\GPL-2.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The viewer starts in its own folder, as from the zip's.
  SetOutPath "$INSTDIR"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\varnolt.exe" "" "$INSTDIR\varnolt.exe" 0 SW_SHOWNORMAL "" \
    "Watch satellites and other bodies move about the Earth in 3-D"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "OpenGL Varnolt developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varnolt.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; What the installer put there, file by file: a folder the user chose may hold files of
; their own, which stay, and with them the folder.
Section "Uninstall"
  SetShellVarContext all
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\varnolt.exe"
  Delete "$INSTDIR\varnolt-ephemeris.exe"
  Delete "$INSTDIR\default.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\images\earth.jpg"
  Delete "$INSTDIR\images\night.jpg"
  Delete "$INSTDIR\images\COPYRIGHT.txt"
  Delete "$INSTDIR\images\GPL-2.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\images"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The uninstaller runs as a copy of itself in a folder of the user's temporary files, which
  ; it cannot remove while it runs: Windows removes the copy and its folder at its next start.
  Delete /REBOOTOK "$EXEPATH"
  RMDir /REBOOTOK "$EXEDIR"
SectionEnd
