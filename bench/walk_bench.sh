#!/usr/bin/env bash
# Builds and runs the walk benchmark: the real walks on the main window against
# a bare rename loop (two renames through another name for a case-only change
# on a case-insensitive volume), on the root disk or the given folder.
# The case walk is also undone (Ctrl+Z, "Да" at once), timed to the question and to
# its end, against a bare loop renaming the bare copy back.
# Usage: walk_bench.sh [--case] [build dir] [folder] [counts...]; --case skips the extension walk.
# On a real X server: QT_QPA_PLATFORM=xcb xvfb-run -a bench/walk_bench.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
only=()
if [ "${1:-}" = "--case" ]; then only=(--case); shift; fi
build="${1:-$here/../build}"
shift || true
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target walk_bench -j2 >/dev/null
folder="${1:-/var/tmp}"
shift || true
echo "walk_bench on $(df --output=source,fstype "$folder" | tail -1)"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bench/walk_bench" "${only[@]}" "$folder" "$@"
