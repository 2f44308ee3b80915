#!/bin/sh
# Makes the drives that tst_drives_win32 expects in the wine prefix
# ($WINEPREFIX): m: with the label "Архив" and two files, n: without a
# label. Each is a folder under the given one, linked in dosdevices. Run it
# before wine's services start: the mount manager reads the drives once.
set -eu
dir=$1
rm -rf "$dir"
mkdir -p "$dir/m/Папка" "$dir/n"
printf 'Архив' > "$dir/m/.windows-label"
echo one > "$dir/m/Первый.TXT"
echo two > "$dir/m/second.doc"
ln -sfn "$dir/m" "$WINEPREFIX/dosdevices/m:"
ln -sfn "$dir/n" "$WINEPREFIX/dosdevices/n:"
