#!/bin/sh
# Builds and runs the landing race benchmark: another program writing to (or
# renaming onto) a file's new name while the file lands there.
# Usage: bench/landing_race.sh [build dir] [tries] [folder]
# Without a folder (as root) it makes a fresh exFAT image on a loop device and
# runs on it through exfat-fuse, as root (who may lease the placeholder) and as
# nobody (who may not), and through the kernel's exfat driver where there is one.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tries=${2:-400}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target landing_race -j2 >/dev/null
bench="$build/bench/landing_race"
if [ -n "$3" ]; then
    "$bench" "$3" "$tries"
    exit
fi
[ "$(id -u)" -eq 0 ] || { echo "landing_race.sh: without a folder it needs root" >&2; exit 1; }
work=$(mktemp -d)
chmod 755 "$work"
loop=
cleanup() {
    umount "$work/mnt" 2>/dev/null || true
    [ -n "$loop" ] && losetup -d "$loop"
    rm -rf "$work"
}
trap cleanup EXIT
truncate -s 64M "$work/volume.img"
loop=$(losetup -f --show "$work/volume.img")
mkdir "$work/mnt"
mkfs.exfat "$loop" >/dev/null

# umask=0: nobody may write there too, in files that stay root's.
mount.exfat-fuse -o umask=0 "$loop" "$work/mnt"
echo "== exfat-fuse ($(dpkg-query -W -f '${Version}' exfat-fuse 2>/dev/null)), as root"
"$bench" "$work/mnt" "$tries"
echo "== exfat-fuse, as nobody (no lease on root's files)"
setpriv --reuid=nobody --regid=nogroup --clear-groups "$bench" "$work/mnt" "$tries"
umount "$work/mnt"

if grep -qw exfat /proc/filesystems || modprobe exfat 2>/dev/null; then
    mount -t exfat -o umask=0 "$loop" "$work/mnt"
    echo "== kernel exfat driver"
    "$bench" "$work/mnt" "$tries"
    umount "$work/mnt"
else
    echo "== kernel exfat driver: not in this kernel ($(uname -r)), not measured"
fi
