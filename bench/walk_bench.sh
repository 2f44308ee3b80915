#!/usr/bin/env bash
# Builds and runs the walk benchmark: the real walks on the main window against
# a bare rename loop, on the root disk. Usage: walk_bench.sh [build dir] [folder] [counts...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
shift || true
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target walk_bench -j2 >/dev/null
folder="${1:-/var/tmp}"
shift || true
echo "walk_bench on $(df --output=source,fstype "$folder" | tail -1)"
QT_QPA_PLATFORM=offscreen "$build/bench/walk_bench" "$folder" "$@"
