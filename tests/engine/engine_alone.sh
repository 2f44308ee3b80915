#!/bin/sh
# The program links no Qt library but Qt Core, loads no Qt plugin, and runs
# through without a display.
set -u
program=$1
if objdump -p "$program" | grep -E 'NEEDED.*(Qt6Gui|Qt6Widgets|Qt6DBus|libX11|libxcb|wayland)'; then
    echo "FAIL: $program links more than Qt Core"
    exit 1
fi
out=$("$program" 2>&1)
status=$?
printf '%s\n' "$out"
if printf '%s\n' "$out" | grep -E 'Loaded library|loaded library|QFactoryLoader.*(platforms|imageformats)'; then
    echo "FAIL: a Qt plugin was loaded"
    exit 1
fi
exit $status
