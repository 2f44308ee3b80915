#!/bin/sh
# Installs Korvalo with its NSIS installer under wine (silently), starts the
# installed program on an X server of its own, checks that it lists the
# user's Documents folder rather than its own, uninstalls it and checks that
# nothing of ours is left. Needs $WINEPREFIX (tools/test-windows makes it).
#   windows_installer.sh <setup.exe>
set -eu
setup=$1
: "${WINEPREFIX:?}"
export WINEDEBUG=-all
drive_c=$WINEPREFIX/drive_c
install_dir="$drive_c/Program Files/Korvalo"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvalo.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvalo'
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

wine "$setup" /S
[ -f "$install_dir/Korvalo.exe" ] || fail "no Korvalo.exe in Program Files"
[ -f "$install_dir/Uninstall.exe" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start menu entry"
wine reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry in the registry"
extra=$(ls "$install_dir" | grep -v -x -e Korvalo.exe -e Uninstall.exe || true)
[ -z "$extra" ] || fail "the installer put more in its folder: $extra"

# The program's file calls, as wine traces them: the folder it lists.
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
xvfb-run -a sh -c '
  WINEDEBUG=trace+file wine "C:/Program Files/Korvalo/Korvalo.exe" 2>"$1" &
  pid=$!
  tries=120
  while [ $tries -gt 0 ] && ! grep -aq "Documents\\\\\\\\\\*" "$1"; do sleep 0.25; tries=$((tries - 1)); done
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' sh "$trace"
grep -aq 'Documents\\\\\*' "$trace" || fail "the installed program did not list Documents"
if grep -aq 'Program Files\\\\Korvalo\\\\\*' "$trace"; then
  fail "the installed program listed its own folder"
fi

# The uninstaller runs from a copy of itself in %TEMP% and returns at once.
wine "$install_dir/Uninstall.exe" /S
wait_for 60 '[ ! -e "$install_dir" ]' || fail "Program Files/Korvalo is still there"
[ ! -e "$shortcut" ] || fail "the Start menu entry is still there"
if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstall entry is still in the registry"; fi
echo "installer: installed, started on Documents, uninstalled cleanly"
