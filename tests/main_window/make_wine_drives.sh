#!/bin/sh
# Makes the drives that tst_drives_win32 expects in the wine prefix
# ($WINEPREFIX): m: with the label "Архив" and two files, n: without a
# label, s: with two names that differ in case alone, and o: a CD drive, p: a network drive, r: a removable drive, whose
# kinds are set in wine's drive table in the registry. Each is a folder under
# the given one, linked in dosdevices. Run it while no wineserver runs and
# before wine's services start: the registry file is read when the server
# starts, and the mount manager reads the drives once.
set -eu
dir=$1
rm -rf "$dir"
mkdir -p "$dir/m/Папка" "$dir/n" "$dir/o" "$dir/p" "$dir/r"
printf 'Архив' > "$dir/m/.windows-label"
echo one > "$dir/m/Первый.TXT"
echo two > "$dir/m/second.doc"
ln -sfn "$dir/m" "$WINEPREFIX/dosdevices/m:"
# s: holds two names that differ in case alone, as only a Linux folder can,
# for the case-only moves of tst_caserenaming.
mkdir -p "$dir/s"
echo upper > "$dir/s/NOTES.TXT"
echo mixed > "$dir/s/Notes.txt"
ln -sfn "$dir/s" "$WINEPREFIX/dosdevices/s:"
for drive in n o p r; do
  ln -sfn "$dir/$drive" "$WINEPREFIX/dosdevices/$drive:"
done
# "floppy" on a letter past b: makes a removable disk.
cat >> "$WINEPREFIX/system.reg" <<'EOF'

[Software\\Wine\\Drives] 1700000000
"o:"="cdrom"
"p:"="network"
"r:"="floppy"
EOF
