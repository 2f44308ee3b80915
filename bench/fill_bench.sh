#!/bin/sh
# Builds and runs the file list fill benchmark: bench/fill_bench.sh [build dir] [file counts...]
# (100,000 and 1,000,000 names unless counts are given), each in a process of its own.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 100000 1000000

# ls must sort as a Russian user's would.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target fill_bench -j2 >/dev/null
for count in "$@"; do
    QT_QPA_PLATFORM=offscreen LC_ALL=ru_RU.UTF-8 "$build/bench/fill_bench" "$count"
done
