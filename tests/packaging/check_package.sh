#!/usr/bin/env bash
# Checks of the Debian package that "cpack -G DEB" made.
#   check_package.sh CHECK DEB VERSION
# CHECK is one of: fields contents desktop folders metainfo lintian run.
# Exits 77 (CTest: skipped) with a message when a tool it needs is missing.
set -euo pipefail

check=$1 deb=$2 version=$3
app_id=org.example.korvalo

fail() { echo "FAIL: $*" >&2; exit 1; }
need() {
  command -v "$1" >/dev/null || { echo "SKIPPED: '$1' is not installed (Debian package $2)"; exit 77; }
}
[ -f "$deb" ] || fail "no package $deb; cpack -G DEB did not make it"

need dpkg-deb dpkg
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unpack() { dpkg-deb -x "$deb" "$scratch/root"; }

case $check in
fields)
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = korvalo ] || fail "Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
  [ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
  [[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
  description=$(field Description)
  summary=$(head -n1 <<<"$description")
  [ -n "$summary" ] && [ ${#summary} -le 80 ] || fail "bad summary '$summary'"
  [ "$(wc -l <<<"$description")" -ge 3 ] || fail "no paragraph after the summary"
  grep -q "interface is in Russian" <<<"$description" || fail "the description does not name the interface's language"

  depends=$(field Depends)
  echo "Depends: $depends"
  # Linked (found by dpkg-shlibdeps) and loaded at run time (listed by hand).
  for pkg in libc6 'libstdc\+\+6' libqt6core6 libqt6gui6 libqt6widgets6 'libicu[0-9]+' libqt6svg6 qt6-translations-l10n; do
    grep -Eq "(^|, )$pkg( \(|,|$)" <<<"$depends" || fail "Depends lacks $pkg"
  done
  # Every name must be a package the archive knows, or apt-get cannot install it.
  if ! apt-cache show --no-all-versions libc6 >/dev/null 2>&1; then
    echo "apt has no package lists (apt-get update): names in Depends not looked up"
  else
    names=$(sed -e 's/([^)]*)//g' -e 's/[,|]/ /g' <<<"$depends")
    # shellcheck disable=SC2086 # one name per word
    policy=$(apt-cache policy $names 2>/dev/null)
    for pkg in $names; do
      grep -qx "$pkg:" <<<"$policy" || fail "Depends names '$pkg', which apt does not know"
    done
    if grep -q "Candidate: (none)" <<<"$policy"; then
      fail "Depends names a package that apt cannot install: $policy"
    fi
  fi
  ;;

contents)
  # Files (not folders) with their mode and owner, as dpkg would install them.
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort >"$scratch/got"
  sort >"$scratch/want" <<LIST
-rwxr-xr-x root/root ./usr/bin/Korvalo
-rw-r--r-- root/root ./usr/share/applications/$app_id.desktop
-rw-r--r-- root/root ./usr/share/bash-completion/completions/Korvalo
-rw-r--r-- root/root ./usr/share/doc/korvalo/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/korvalo/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/korvalo.svg
-rw-r--r-- root/root ./usr/share/man/man1/Korvalo.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/$app_id.metainfo.xml
LIST
  diff -u "$scratch/want" "$scratch/got" || fail "package contents differ (- expected, + found)"
  if dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' | grep .; then
    fail "folders above are not 0755 root/root"
  fi
  unpack
  need file file
  file -b "$scratch/root/usr/bin/Korvalo" | grep -q "stripped" || fail "program is not an ELF file"
  file -b "$scratch/root/usr/bin/Korvalo" | grep -q "not stripped" && fail "program is not stripped"
  zcat "$scratch/root/usr/share/doc/korvalo/changelog.gz" | head -n1 | grep -q "^korvalo ($version) " \
    || fail "changelog.gz does not begin with version $version"
  grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$scratch/root/usr/share/doc/korvalo/copyright" || fail "copyright is not in the machine-readable format"
  # The manual page tells the command line; the completion is for the
  # program's name, where bash-completion loads it by that name.
  zcat "$scratch/root/usr/share/man/man1/Korvalo.1.gz" | grep -q '^\.SH COMMAND LINE$' \
    || fail "the manual page has no section COMMAND LINE"
  completion=$scratch/root/usr/share/bash-completion/completions/Korvalo
  bash -n "$completion" || fail "the bash completion is no bash script"
  grep -qx 'complete -F _korvalo Korvalo' <(sed 's/^ *//' "$completion") || fail "the bash completion is not for Korvalo"
  ;;

desktop)
  need desktop-file-validate desktop-file-utils
  unpack
  entry=$scratch/root/usr/share/applications/$app_id.desktop
  desktop-file-validate "$entry" || fail "desktop-file-validate"
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -x "$scratch/root/usr/bin/$exec" ] || fail "Exec=$exec is not a program of the package"
  [ -f "$scratch/root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not in the package"
  ;;

folders)
  # The entry takes a folder, so that file managers offer it under "Open
  # with" for folders, but installing it must not make it their default.
  need xdg-mime xdg-utils
  need update-desktop-database desktop-file-utils
  unpack
  entry=$scratch/root/usr/share/applications/$app_id.desktop
  grep -qx 'MimeType=inode/directory;' "$entry" || fail "the entry is not offered for folders"
  grep -Eqx 'Exec=[^ ]+ %f' "$entry" || fail "Exec does not take the folder (%f)"
  if find "$scratch/root" \( -name '*mimeapps.list' -o -name 'defaults.list' \) | grep .; then
    fail "the package sets default applications"
  fi

  # A desktop session as Debian's desktops set one up: this system's menu
  # entries, a file manager, and the desktop's own list of defaults naming it.
  # The file manager's id sorts after ours, as most do.
  sys=$scratch/sys
  apps=$sys/share/applications
  mkdir -p "$apps" "$sys/config" "$sys/home"
  cp /usr/share/applications/*.desktop "$apps/" 2>/dev/null || true
  printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Files' 'Exec=true %U' 'MimeType=inode/directory;' \
    >"$apps/org.kde.files.desktop"
  printf '%s\n' '[Default Applications]' 'inode/directory=org.kde.files.desktop' >"$apps/x-test-mimeapps.list"
  query() {
    env -i PATH="$PATH" HOME="$sys/home" XDG_CURRENT_DESKTOP=X-Test XDG_CONFIG_HOME="$sys/home/config" \
      XDG_DATA_HOME="$sys/home/data" XDG_CONFIG_DIRS="$sys/config" XDG_DATA_DIRS="$sys/share" \
      xdg-mime query default inode/directory
  }
  update-desktop-database "$apps"
  before=$(query)
  [ "$before" = org.kde.files.desktop ] || fail "the session's default for folders is '$before' before installing"
  # As dpkg installs the entry; its trigger then renews the cache of handlers.
  cp "$entry" "$apps/"
  update-desktop-database "$apps"
  grep -q "^inode/directory=.*$app_id.desktop;" "$apps/mimeinfo.cache" || fail "not listed as a handler of folders"
  after=$(query)
  [ "$after" = "$before" ] || fail "installing made '$after' the default for folders (was '$before')"
  echo "default for folders: $after before and after installing; offered: $(grep '^inode/directory=' "$apps/mimeinfo.cache")"
  ;;

metainfo)
  need appstreamcli appstream
  unpack
  metainfo=$scratch/root/usr/share/metainfo/$app_id.metainfo.xml
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || fail "no release entry for $version"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "the launchable is not the package's desktop entry"
  ;;

lintian)
  need lintian lintian
  # As root, lintian warns about itself on stderr; the findings go to stdout.
  lintian --no-tag-display-limit --display-info "$deb" >"$scratch/report" 2>/dev/null || true
  cat "$scratch/report"
  if grep -q '^E:' "$scratch/report"; then
    fail "lintian reports errors"
  fi
  echo "lintian: no errors"
  ;;

run)
  unpack
  program=$scratch/root/usr/bin/Korvalo
  if ldd "$program" | grep "not found"; then
    fail "libraries above are missing"
  fi
  cd "$scratch"
  env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$program" 2>"$scratch/stderr" &
  pid=$!
  # The program takes SIGTERM over (SigCgt of /proc/PID/status) once its window
  # is built; it must then stay up in its event loop until told to end.
  catches() {
    local mask
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
  }
  for _ in $(seq 600); do
    catches && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 0.5
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || true
    cat "$scratch/stderr" >&2
    fail "the program ended by itself"
  fi
  catches || fail "the program does not take SIGTERM over within 60 s"
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  cat "$scratch/stderr" >&2
  [ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
  if grep -Ei "cannot|could not|failed|not found" "$scratch/stderr"; then
    fail "the program reported the problems above"
  fi
  ;;

*)
  fail "unknown check '$check'"
  ;;
esac
