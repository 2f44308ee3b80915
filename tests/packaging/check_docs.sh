#!/usr/bin/env bash
# The three descriptions of the command line tell the same options and exit
# codes: "Korvalo --help", the manual page and README's "Command line".
#   check_docs.sh PROGRAM MANUAL_PAGE README
#   check_docs.sh render MANUAL_PAGE
# "render": the manual page is formatted by groff and man with no warning,
# and its NAME line is one that whatis reads.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; failed=1; }
failed=0

if [ "$1" = render ]; then
  page=$2
  command -v groff >/dev/null || { echo "SKIPPED: 'groff' is not installed (Debian package groff-base)"; exit 77; }
  # As a UTF-8 terminal shows it, by groff with every warning on, and by
  # man. (groff's ASCII and PostScript fonts have no Cyrillic letters for the
  # Russian quotes: those devices warn about each.)
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1) || fail "groff -man -Tutf8 failed"
  [ -z "$warnings" ] || fail "groff -man -Tutf8 -ww warns: $warnings"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l failed"
    [ -z "$warnings" ] || fail "man --warnings -l warns: $warnings"
  fi
  # What a terminal shows: the page's own text, Russian quotes included.
  shown=$(groff -man -Tutf8 -P-cbou -rLL=80n "$page" | tr -s ' \n' '  ')
  for text in "COMMAND LINE" "EXIT STATUS" "EXAMPLES" "Korvalo --lower --recursive --mask '*.JPG' ~/Photos" \
      "«Переименовано 1 204 из 1 210, не удалось 6»"; do
    grep -qF -- "$text" <<<"$shown" || fail "the formatted page lacks \"$text\""
  done
  if command -v lexgrog >/dev/null; then
    whatis=$(lexgrog "$page") || fail "lexgrog finds no NAME line"
    echo "$whatis"
  fi
  [ "$failed" -eq 0 ] || exit 1
  echo "the manual page renders without warnings"
  exit 0
fi

program=$1 page=$2 readme=$3

# The long options a text names, one a line, sorted.
options_in() { grep -oE -- '--[a-z][a-z-]*[a-z]' | sort -u; }
# The page with its escapes for "-" resolved.
page_text=$(sed -e 's/\\-/-/g' "$page")
section() { awk -v start="$1" -v stop="$2" '$0 ~ start { on = 1; next } on && $0 ~ stop { exit } on'; }

help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help)
help_options=$(options_in <<<"$help")
[ -n "$help_options" ] || { echo "FAIL: --help names no option" >&2; exit 1; }

page_options=$(section '^\.SH OPTIONS' '^\.SH ' <<<"$page_text" | awk 'prev == ".TP" { print } { prev = $0 }' | options_in)
page_all=$(options_in <<<"$page_text")
readme_section=$(section '^## Command line$' '^## ' <"$readme")
[ -n "$readme_section" ] || fail "README has no section \"## Command line\""
readme_options=$(options_in <<<"$readme_section")

# Lines of the first list that the second lacks.
missing() { comm -23 <(printf '%s\n' "$1") <(printf '%s\n' "$2") | sed '/^$/d'; }
report() {
  local what=$1 list
  list=$(missing "$2" "$3")
  [ -z "$list" ] || fail "$what: $(paste -sd' ' <<<"$list")"
}
report "named by --help, not an item of the manual page's OPTIONS" "$help_options" "$page_options"
report "items of the manual page's OPTIONS that --help does not name" "$page_options" "$help_options"
report "named in the manual page, unknown to --help" "$page_all" "$help_options"
report "named by --help, not in README's \"Command line\"" "$help_options" "$readme_options"
report "named in README's \"Command line\", unknown to --help" "$readme_options" "$help_options"

# "--" itself ends the options in all three.
grep -qE '^ +-- ' <<<"$help" || fail "--help does not tell \"--\""
section '^\.SH OPTIONS' '^\.SH ' <<<"$page_text" | grep -qx '\.B --' || fail "the manual page's OPTIONS lack \"--\""
# shellcheck disable=SC2016 # backquotes of Markdown
grep -qE '^- `--`' <<<"$readme_section" || fail "README's \"Command line\" lacks an item for \"--\""

# The exit codes: "N — ..." after --help's "Код выхода:", the items of the
# page's EXIT STATUS, the items "- `N`" of README's list.
help_codes=$(sed -n '/^Код выхода:/,$p' <<<"$help" | grep -oE '(^|[:;] )[0-9]+ —' | grep -oE '[0-9]+' | sort -u)
page_codes=$(section '^\.SH EXIT STATUS' '^\.SH ' <<<"$page_text" | awk 'prev == ".TP" { print } { prev = $0 }' \
  | sed -n 's/^\.B \([0-9][0-9]*\)$/\1/p' | sort -u)
# shellcheck disable=SC2016 # backquotes of Markdown
readme_codes=$(grep -oE '^- `[0-9]+`' <<<"$readme_section" | grep -oE '[0-9]+' | sort -u)
[ "$(paste -sd' ' <<<"$help_codes")" = "0 1 130 2" ] || fail "--help tells the exit codes '$(paste -sd' ' <<<"$help_codes")'"
[ "$page_codes" = "$help_codes" ] || fail "the manual page's exit codes '$(paste -sd' ' <<<"$page_codes")' are not --help's"
[ "$readme_codes" = "$help_codes" ] || fail "README's exit codes '$(paste -sd' ' <<<"$readme_codes")' are not --help's"

[ "$failed" -eq 0 ] || exit 1
echo "options: $(paste -sd' ' <<<"$help_options") --"
echo "exit codes: $(paste -sd' ' <<<"$help_codes")"
