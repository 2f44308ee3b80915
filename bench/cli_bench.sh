#!/usr/bin/env bash
# Builds and runs the command line benchmark: the real program, without a
# display and with a state folder of the run's own, against bare loops of
# the same system calls in the same run, taking turns for several rounds:
#   case  --lower FOLDER (100,000 files) and --undo FOLDER, against renameat2(RENAME_NOREPLACE)
#   tree  --lower/--upper --recursive over 250, 500 and 1,000 folders of 100 files,
#         against opendir/readdir + renameat2 in each folder
#   dry   --lower --dry-run of 1,000,000 names to /dev/null and to a file, against opendir/readdir
# Usage: cli_bench.sh [build dir] [folder] [case|tree|dry ...]
# ROUNDS (5), CASE_FILES (100000) and DRY_NAMES (1000000) change the sizes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
shift || true
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target Korvalo cli_bench -j2 >/dev/null
folder="${1:-/var/tmp}"
shift || true
echo "cli_bench on $(df --output=source,fstype "$folder" | tail -1)"
env -u DISPLAY -u WAYLAND_DISPLAY "$build/bench/cli_bench" "$build/main_window/Korvalo" "$folder" "$@"
