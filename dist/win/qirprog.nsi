; SPDX-License-Identifier: GPL-2.0-or-later
; The Windows installer of QIR!Prog, built by scripts/win/package.sh:
;   makensis -DVERSION=1.0.0 -DFILES=<files.nsh> -DMANIFEST=<manifest.txt> -DLICENSE=<COPYING.txt>
;            -DICON=<.ico> -DDOCICON=<document .ico> -DWIZARD=<side picture .bmp> [-DMAKERWEB=<address>]
;            -DOUTFILE=<setup.exe>
;            dist/win/qirprog.nsi
; For the current user or for all users (the page, or /CurrentUser and
; /AllUsers with /S), a Start-menu folder of the user's choice, a desktop
; shortcut when asked for (/DesktopShortcut with /S), .qir files opened by
; the editor with a document icon of their own, and an uninstaller that
; removes what the install made and nothing else.
; The files installed are listed in install-manifest.txt in the install
; folder: an upgrade removes those the older version listed (and this one
; may no longer ship) before it copies its own, the uninstaller removes
; those listed, and a file the user put into the folder stays there.
; A 64-bit installer for a 64-bit program: it runs where the program runs,
; and sees the same registry and Program Files.
Target amd64-unicode
SetCompressor /SOLID lzma
!define APPNAME "QIR!Prog"
!define PROGID "QIRProg.Document"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QIRProg"
!define MANIFEST_NAME "install-manifest.txt"
!define DOCICON_NAME "qirprog-document.ico"
; The marks the running editor holds (src/app/EditorRunningMarkWin.cpp).
!define EDITOR_MARK "QIRProg.Editor"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "QIR!Prog"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "UninstallString"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

Name "${APPNAME} ${VERSION}"
; The window's title and the footer: the program's own words only.
Caption "Установка ${APPNAME} ${VERSION}"
UninstallCaption "Удаление ${APPNAME} ${VERSION}"
BrandingText "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The program's own picture beside the first and last pages.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD}"
; The one choice, the desktop shortcut, needs no description beside it.
!define MUI_COMPONENTSPAGE_NODESC

Var StartMenuFolder

; Every page keeps the window's title as it is: the pages of this kind of
; installer add a bare space to it, while their own header names the page.
Function PlainTitle
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:Установка ${APPNAME} ${VERSION}"
FunctionEnd
Function un.PlainTitle
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:Удаление ${APPNAME} ${VERSION}"
FunctionEnd

!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "${APPNAME}"
!define MUI_STARTMENUPAGE_REGISTRY_ROOT SHCTX
!define MUI_STARTMENUPAGE_REGISTRY_KEY "${UNINST_KEY}"
!define MUI_STARTMENUPAGE_REGISTRY_VALUENAME "StartMenuFolder"
!insertmacro MUI_PAGE_STARTMENU Application $StartMenuFolder
!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Запустить ${APPNAME}"
!define MUI_FINISHPAGE_RUN_FUNCTION RunEditor
!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.PlainTitle
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.PlainTitle
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.PlainTitle
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${APPNAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка ${APPNAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "GPL-2.0-or-later"

; The functions both the installer and the uninstaller call ("un." before
; the uninstaller's names).
!macro SHARED_FUNCTIONS un
; Asks the user to close the editor while it runs; a refusal (and silent
; mode, which cannot ask) ends with nothing changed.
Function ${un}WaitEditorClosed
  check:
  StrCpy $R9 "${EDITOR_MARK}"
  Call ${un}MarkExists
  ${If} $R8 == 0
  ${AndIf} $MultiUser.InstallMode == AllUsers
    ; An install for all users: the editor may run in another session.
    StrCpy $R9 "Global\${EDITOR_MARK}"
    Call ${un}MarkExists
  ${EndIf}
  ${If} $R8 == 1
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${APPNAME} запущен. Закройте все его окна и нажмите $\"Повтор$\"." /SD IDCANCEL IDRETRY check
    DetailPrint "${APPNAME} запущен: ничего не изменено."
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

; $R8 = 1 when the named mutex $R9 exists (in another user's session it
; exists but may not be opened).
Function ${un}MarkExists
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w R9) p .r9 ?e'
  Pop $R7
  StrCpy $R8 0
  ${If} $9 != 0
    System::Call 'kernel32::CloseHandle(p r9)'
    StrCpy $R8 1
  ${ElseIf} $R7 == 5
    StrCpy $R8 1
  ${EndIf}
FunctionEnd

; Removes what the install folder's manifest lists: files, then the folders
; (listed after them, deepest first, each with a trailing backslash) when
; they are empty. A line that is not a plain name inside the folder is
; passed over.
Function ${un}RemoveListed
  ClearErrors
  FileOpen $R0 "$INSTDIR\${MANIFEST_NAME}" r
  ${If} ${Errors}
    Return
  ${EndIf}
  ${Do}
    ClearErrors
    FileRead $R0 $R1
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${Do}
      StrCpy $R2 $R1 1 -1
      ${If} $R2 == "$\n"
      ${OrIf} $R2 == "$\r"
        StrCpy $R1 $R1 -1
      ${Else}
        ${Break}
      ${EndIf}
    ${Loop}
    Call ${un}IsPlainName
    ${If} $R3 == 1
      StrCpy $R2 $R1 1 -1
      ${If} $R2 == "\"
        RMDir "$INSTDIR\$R1"
      ${Else}
        Delete "$INSTDIR\$R1"
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $R0
FunctionEnd

; $R3 = 1 when $R1 names something inside the install folder: not empty,
; not rooted, no drive, no "..".
Function ${un}IsPlainName
  StrCpy $R3 0
  StrCpy $R2 $R1 1
  ${If} $R1 == ""
  ${OrIf} $R2 == "\"
  ${OrIf} $R2 == "/"
    Return
  ${EndIf}
  StrCpy $R4 0
  ${Do}
    StrCpy $R2 $R1 1 $R4
    ${If} $R2 == ""
      ${Break}
    ${EndIf}
    StrCpy $R5 $R1 2 $R4
    ${If} $R2 == ":"
    ${OrIf} $R5 == ".."
      Return
    ${EndIf}
    IntOp $R4 $R4 + 1
  ${Loop}
  StrCpy $R3 1
FunctionEnd
!macroend
!insertmacro SHARED_FUNCTIONS ""
!insertmacro SHARED_FUNCTIONS "un."

Section "-${APPNAME}"
  SetOutPath "$INSTDIR"
  Call WaitEditorClosed
  ; An upgrade: the older version's files go first, so that none that this
  ; version no longer ships stays behind.
  Call RemoveListed
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  File "/oname=${DOCICON_NAME}" "${DOCICON}"
  File "/oname=${MANIFEST_NAME}" "${MANIFEST}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
    CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
    CreateShortCut "$SMPROGRAMS\$StartMenuFolder\${APPNAME}.lnk" "$INSTDIR\qirprog.exe"
  !insertmacro MUI_STARTMENU_WRITE_END

  ; The file type: per user or per machine, as the install (SHCTX); the
  ; editor is also offered under "Open with" when another program takes
  ; .qir over.
  WriteRegStr SHCTX "Software\Classes\.qir" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\.qir\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Набор программ QIR!Prog"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\${DOCICON_NAME},0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\qirprog.exe" "%1"'

  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${APPNAME}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "QIR!Prog developers"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\qirprog.exe,0"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  !ifdef MAKERWEB
    WriteRegStr SHCTX "${UNINST_KEY}" "URLInfoAbout" "${MAKERWEB}"
  !endif
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1
  ; The installed size in KiB, as "Apps" shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" "$0"
  ; Explorer shows the new icon at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section /o "Ярлык на рабочем столе" SecDesktop
  CreateShortCut "$DESKTOP\${APPNAME}.lnk" "$INSTDIR\qirprog.exe"
  WriteRegDWORD SHCTX "${UNINST_KEY}" "DesktopShortcut" 1
SectionEnd

; The editor started from the finish page runs as the user: an install for
; all users runs elevated, so the shell starts it.
Function RunEditor
  ${If} $MultiUser.InstallMode == AllUsers
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\qirprog.exe"'
  ${Else}
    Exec '"$INSTDIR\qirprog.exe"'
  ${EndIf}
FunctionEnd

Function .onInit
  SetRegView 64
  !insertmacro MULTIUSER_INIT
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DesktopShortcut" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecDesktop}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Uninstall"
  Call un.WaitEditorClosed
  Call un.RemoveListed
  Delete "$INSTDIR\${MANIFEST_NAME}"
  Delete "$INSTDIR\uninstall.exe"
  ; Never recursive: what the user put into the folder stays, and so does
  ; the folder then.
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\*.*"
    StrCpy $0 "Папка $INSTDIR не удалена: в ней остались файлы, которые установщик не создавал."
    DetailPrint "$0"
    MessageBox MB_OK|MB_ICONINFORMATION "$0" /SD IDOK
    ; Silent mode shows no message: it is left in the temporary folder.
    ${If} ${Silent}
      FileOpen $1 "$TEMP\qirprog-uninstall.log" w
      FileWriteUTF16LE /BOM $1 "$0$\r$\n"
      FileClose $1
    ${EndIf}
  ${EndIf}

  !insertmacro MUI_STARTMENU_GETFOLDER Application $0
  ${If} $0 != ""
    Delete "$SMPROGRAMS\$0\${APPNAME}.lnk"
    RMDir "$SMPROGRAMS\$0"
  ${EndIf}
  ReadRegDWORD $0 SHCTX "${UNINST_KEY}" "DesktopShortcut"
  ${If} $0 == 1
    Delete "$DESKTOP\${APPNAME}.lnk"
  ${EndIf}

  ; .qir is left to a program that has taken it over since.
  DeleteRegValue SHCTX "Software\Classes\.qir\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.qir\OpenWithProgids"
  ReadRegStr $0 SHCTX "Software\Classes\.qir" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue SHCTX "Software\Classes\.qir" ""
  ${EndIf}
  DeleteRegKey /ifempty SHCTX "Software\Classes\.qir"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${UNINST_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
