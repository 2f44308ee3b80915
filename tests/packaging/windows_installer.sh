#!/bin/sh
# The NSIS installer under wine, silently: installs Korvalo with Korvalo.com,
# its licences and the folder context menu, starts the installed program on an X
# server of its own and checks that it lists the user's Documents folder.
# While it runs, a second install and the uninstaller refuse with exit code 2
# and change nothing. Once it is closed, the uninstaller removes all of ours
# and keeps the user's own history. Needs $WINEPREFIX (tools/test-windows
# makes it).
#   windows_installer.sh <setup.exe>
set -eu
setup=$1
: "${WINEPREFIX:?}"
export WINEDEBUG=-all
drive_c=$WINEPREFIX/drive_c
install_dir="$drive_c/Program Files/Korvalo"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvalo.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvalo'
menu_folder='HKCU\Software\Classes\Directory\shell\Korvalo'
menu_background='HKCU\Software\Classes\Directory\Background\shell\Korvalo'
history="$drive_c/users/$(id -un)/AppData/Local/Korvalo"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $1 seconds for the shell test $2 to hold.
wait_for() {
  tries=$(($1 * 4))
  while [ "$tries" -gt 0 ]; do
    if eval "$2"; then return 0; fi
    sleep 0.25
    tries=$((tries - 1))
  done
  return 1
}

# The registry value $2 of key $1, as reg prints it (ASCII values only: reg
# prints other letters as "?" into a pipe).
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

# Key $1 and its subkeys as a .reg file writes them, in UTF-8.
reg_export() {
  rm -f "$drive_c/korvalo-test.reg"
  wine reg export "$1" 'C:\korvalo-test.reg' /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$drive_c/korvalo-test.reg" | tr -d '\r'
}

# Everything the installer leaves, listed so that two states can be compared.
installed_state() {
  ls -l --time-style=+%s "$install_dir" 2>/dev/null | sed 1d
  [ -e "$shortcut" ] && echo shortcut
  for k in "$key" "$menu_folder\\command" "$menu_background\\command"; do
    wine reg query "$k" 2>/dev/null | tr -d '\r' | grep -v '^$' || true
  done
}

# Install.
wine "$setup" /S || fail "the installer failed: $?"
for f in Korvalo.exe Korvalo.com Uninstall.exe LICENSE.txt THIRD-PARTY.txt; do
  [ -f "$install_dir/$f" ] || fail "no $f in Program Files"
done
[ -f "$shortcut" ] || fail "no Start menu entry"
extra=$(ls "$install_dir" | grep -v -x -e Korvalo.exe -e Korvalo.com -e Uninstall.exe -e LICENSE.txt -e THIRD-PARTY.txt || true)
[ -z "$extra" ] || fail "the installer put more in its folder: $extra"
grep -q 'Qt 6.4.2' "$install_dir/THIRD-PARTY.txt" || fail "THIRD-PARTY.txt names no Qt"
grep -q 'MIT License' "$install_dir/LICENSE.txt" || fail "LICENSE.txt is not our licence"
[ -n "$(reg_value "$key" UninstallString)" ] || fail "no uninstall entry in the registry"
size=$(reg_value "$key" EstimatedSize)
# The folder's size in KiB, as the uninstall entry gives it.
size_kib=$(($(cat "$install_dir"/* | wc -c) / 1024))
[ -n "$size" ] && [ $((size)) -ge $((size_kib - 8)) ] && [ $((size)) -le $((size_kib + 8)) ] ||
  fail "EstimatedSize is '$size', the folder holds $size_kib KiB"

# The context menu: folder and folder background, each opening Korvalo on it.
for entry in "$menu_folder|%1" "$menu_background|%V"; do
  k=${entry%|*} arg=${entry#*|}
  exported=$(reg_export "$k")
  printf "%s\n" "$exported" | grep -qxF '@="Открыть в Korvalo"' || fail "$k has no text: $exported"
  printf "%s\n" "$exported" | grep -qxF '@="\"C:\\Program Files\\Korvalo\\Korvalo.exe\" \"'"$arg"'\""' ||
    fail "$k does not run Korvalo.exe on $arg: $exported"
done

# The user's own history, which the uninstaller must keep.
mkdir -p "$history"
echo plan >"$history/history-kept-by-uninstall"

# Start the installed program: the folder it lists, as wine traces it.
work=$(mktemp -d)
trap 'kill "$(cat "$work/pid" 2>/dev/null)" 2>/dev/null || true; rm -rf "$work"' EXIT
xvfb-run -a sh -c '
  WINEDEBUG=trace+file wine "C:/Program Files/Korvalo/Korvalo.exe" 2>"$1/trace" &
  echo $! >"$1/pid"
  wait
' sh "$work" &
wait_for 30 '[ -s "$work/pid" ] && grep -aq "Documents\\\\\\\\\\*" "$work/trace"' ||
  fail "the installed program did not list Documents"
if grep -aq 'Program Files\\\\Korvalo\\\\\*' "$work/trace"; then
  fail "the installed program listed its own folder"
fi

# While it runs: a second install and the uninstaller give up with exit code
# 2 and leave everything as it was.
before=$(installed_state)
code=0; wine "$setup" /S || code=$?
[ "$code" = 2 ] || fail "installing over the running program returned $code"
[ "$(installed_state)" = "$before" ] || fail "installing over the running program changed the installation"
# In place (_?=, which must stay unquoted: so from a batch file), the
# uninstaller's exit code reaches us.
printf '%s\r\n' '@echo off' '"C:\Program Files\Korvalo\Uninstall.exe" /S _?=C:\Program Files\Korvalo' \
  'exit /b %errorlevel%' >"$drive_c/uninstall-in-place.bat"
code=0; wine cmd /c 'C:\uninstall-in-place.bat' || code=$?
rm -f "$drive_c/uninstall-in-place.bat"
[ "$code" = 2 ] || fail "uninstalling the running program returned $code"
[ "$(installed_state)" = "$before" ] || fail "uninstalling the running program changed the installation"
# As users start it: from a copy in %TEMP%, which returns at once.
wine "$install_dir/Uninstall.exe" /S
wait_for 60 '! pgrep -f "[~]nsu[^ ]*[.]tmp" >/dev/null' || fail "the uninstaller did not give up"
[ "$(installed_state)" = "$before" ] || fail "the uninstaller removed parts of the running program's installation"

# Close the program; now the uninstaller removes everything of ours.
kill "$(cat "$work/pid")"
wait_for 30 '! kill -0 "$(cat "$work/pid")" 2>/dev/null' || fail "the program did not close"
wine "$install_dir/Uninstall.exe" /S
wait_for 60 '[ ! -e "$install_dir" ]' || fail "Program Files/Korvalo is still there"
[ ! -e "$shortcut" ] || fail "the Start menu entry is still there"
if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstall entry is still in the registry"; fi
for k in "$menu_folder" "$menu_background"; do
  if wine reg query "$k" >/dev/null 2>&1; then fail "$k is still in the registry"; fi
done
[ -f "$history/history-kept-by-uninstall" ] || fail "the uninstaller removed the user's history"
echo "installer: installed with licences and context menu, refused while running, uninstalled cleanly"
