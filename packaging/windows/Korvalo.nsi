; The Windows installer: the program, its console companion Korvalo.com and
; its licences under %ProgramFiles%,
; a Start menu entry, "Открыть в Korvalo" in the installing user's context
; menu of folders, and an uninstaller. makensis gets VERSION, VERSION4, EXE,
; COM, ICON, LICENSE, THIRDPARTY and OUTFILE with -D.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define NAME "Korvalo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvalo"
; The context menu of a folder and of a folder's empty space, for this user.
!define MENU_FOLDER "Software\Classes\Directory\shell\Korvalo"
!define MENU_BACKGROUND "Software\Classes\Directory\Background\shell\Korvalo"
!define MENU_TEXT "Открыть в Korvalo"
; Exit code of a run that changed nothing because Korvalo stayed open.
!define EXIT_RUNNING 2

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=1049 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1049 "FileDescription" "${NAME}: установка"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "MIT (Expat)"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Запустить Korvalo"
!define MUI_FINISHPAGE_RUN_FUNCTION StartKorvalo
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; Korvalo holds a named mutex while it runs (either name; see RunningMark).
; These functions exist twice, for the installer and with "un." for the
; uninstaller.
!macro RUNNING_CHECKS UN
; $0 = 1 while some Korvalo runs, else 0.
Function ${UN}KorvaloRunning
  StrCpy $0 0
  ; SYNCHRONIZE is all that opening needs.
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\KorvaloRunning") p .r1'
  ${If} $1 == 0
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\KorvaloRunning") p .r1'
  ${EndIf}
  ${If} $1 != 0
    System::Call 'kernel32::CloseHandle(p r1)'
    StrCpy $0 1
  ${EndIf}
FunctionEnd

; Returns with $0 = 0 once no Korvalo runs. Otherwise asks the user to close
; it, again and again until they cancel; a silent run waits ten seconds instead.
; $0 = 1 when Korvalo is still open: the caller then stops, having changed nothing.
Function ${UN}WaitForKorvaloClosed
  StrCpy $2 40
  ${Do}
    Call ${UN}KorvaloRunning
    ${If} $0 == 0
    ${OrIf} $2 == 0
      ${Break}
    ${EndIf}
    ${If} ${Silent}
      Sleep 250
      IntOp $2 $2 - 1
    ${Else}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Korvalo сейчас открыт. Закройте его и повторите попытку." IDRETRY retry
      ${Break}
      retry:
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro RUNNING_CHECKS ""
!insertmacro RUNNING_CHECKS "un."

Function .onInit
  Call WaitForKorvaloClosed
  ${If} $0 == 1
    SetErrorLevel ${EXIT_RUNNING}
    Quit
  ${EndIf}
FunctionEnd

Function un.onInit
  Call un.WaitForKorvaloClosed
  ${If} $0 == 1
    SetErrorLevel ${EXIT_RUNNING}
    Quit
  ${EndIf}
FunctionEnd

; The finish page's "Запустить Korvalo". Through Explorer, so that the program
; runs as the signed-in user and not with the installer's administrator rights.
Function StartKorvalo
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\Korvalo.exe"'
FunctionEnd

Section
  SetShellVarContext all
  ; Korvalo may have been started while the pages were shown.
  Call WaitForKorvaloClosed
  ${If} $0 == 1
    SetErrorLevel ${EXIT_RUNNING}
    Abort "Korvalo открыт: установка не выполнена."
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; The program first: if it cannot be written, nothing else has changed yet.
  ClearErrors
  File "/oname=Korvalo.exe" "${EXE}"
  ${If} ${Errors}
    SetErrorLevel ${EXIT_RUNNING}
    Abort "Не удалось записать Korvalo.exe: установка не выполнена."
  ${EndIf}
  File "/oname=Korvalo.com" "${COM}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  File "/oname=THIRD-PARTY.txt" "${THIRDPARTY}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\Korvalo.exe"

  ; "Открыть в Korvalo" on a folder (%1) and on a folder's empty space (%V).
  WriteRegStr HKCU "${MENU_FOLDER}" "" "${MENU_TEXT}"
  WriteRegStr HKCU "${MENU_FOLDER}" "Icon" '"$INSTDIR\Korvalo.exe"'
  WriteRegStr HKCU "${MENU_FOLDER}\command" "" '"$INSTDIR\Korvalo.exe" "%1"'
  WriteRegStr HKCU "${MENU_BACKGROUND}" "" "${MENU_TEXT}"
  WriteRegStr HKCU "${MENU_BACKGROUND}" "Icon" '"$INSTDIR\Korvalo.exe"'
  WriteRegStr HKCU "${MENU_BACKGROUND}\command" "" '"$INSTDIR\Korvalo.exe" "%V"'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Korvalo developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Korvalo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; What the folder holds, in KiB, as "Programs and Features" shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Call un.WaitForKorvaloClosed
  ${If} $0 == 1
    SetErrorLevel ${EXIT_RUNNING}
    Abort "Korvalo открыт: удаление не выполнено."
  ${EndIf}
  ; The program first: if it is open after all, everything else stays too.
  Delete "$INSTDIR\Korvalo.exe"
  ${If} ${FileExists} "$INSTDIR\Korvalo.exe"
    SetErrorLevel ${EXIT_RUNNING}
    Abort "Korvalo.exe занят: удаление не выполнено."
  ${EndIf}
  Delete "$INSTDIR\Korvalo.com"
  DeleteRegKey HKCU "${MENU_FOLDER}"
  DeleteRegKey HKCU "${MENU_BACKGROUND}"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
