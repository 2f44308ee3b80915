#!/bin/sh
# Builds and runs the refill benchmark: bench/refill_bench.sh [build dir] [folder] [file count]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target refill_bench -j2 >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/refill_bench" "${2:-/var/tmp}" "${3:-100000}"
