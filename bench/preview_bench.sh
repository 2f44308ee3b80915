#!/usr/bin/env bash
# Builds and runs the preview benchmark: how soon the status line's summary
# (and the preview window's rows, while open) is ready after a change of the
# case mode or the new extension, for 100,000 names; the target is 0.2 s.
# Usage: preview_bench.sh [build dir] [folder] [count]
# On a real X server: QT_QPA_PLATFORM=xcb xvfb-run -a bench/preview_bench.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
shift || true
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target preview_bench -j2 >/dev/null
folder="${1:-/var/tmp}"
echo "preview_bench on $(df --output=source,fstype "$folder" | tail -1)"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bench/preview_bench" "$folder" "${2:-100000}"
