#!/usr/bin/env bash
# The bash completion of Korvalo, run as bash-completion runs it: loaded by
# its installed name, then asked for COMPREPLY with the words bash would
# split a command line into.
#   check_completion.sh COMPLETION_FILE
# Exits 77 (CTest: skipped) when bash-completion is not installed.
set -uo pipefail

completion=$1
framework=/usr/share/bash-completion/bash_completion
if [ ! -r "$framework" ]; then
  echo "SKIPPED: bash-completion is not installed (Debian package bash-completion)"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Where bash-completion looks for a user's completions, holding ours under
# the name the package gives it.
mkdir -p "$scratch/data/bash-completion/completions"
cp "$completion" "$scratch/data/bash-completion/completions/Korvalo"
export BASH_COMPLETION_USER_DIR=$scratch/data/bash-completion

# shellcheck disable=SC1090
. "$framework"
__load_completion Korvalo || { echo "FAIL: bash-completion does not load a completion for Korvalo"; exit 1; }
[[ $(complete -p Korvalo) == "complete -F _korvalo Korvalo" ]] \
  || { echo "FAIL: loaded as '$(complete -p Korvalo)'"; exit 1; }

# A folder to complete in: folders, a file, a folder whose name looks like
# an option, a hidden folder.
mkdir "$scratch/folder"
cd "$scratch/folder" || exit 1
mkdir -p Photos/DCIM Pictures "with space" -- -x --odd .hidden
touch Plan.txt Photos/IMG_0001.JPG

failures=0
# expect "WANTED" "LINE": LINE as typed up to the cursor, split into words
# as bash splits it (at spaces, and "=" a word of its own); WANTED is
# COMPREPLY sorted, its entries parted by "|".
expect() {
  local wanted=$1 line=$2 token
  local -a tokens
  read -ra tokens <<<"$line"
  COMP_WORDS=()
  for token in "${tokens[@]}"; do
    if [[ $token == *=* ]]; then
      COMP_WORDS+=("${token%%=*}" "=")
      [ -n "${token#*=}" ] && COMP_WORDS+=("${token#*=}")
    else
      COMP_WORDS+=("$token")
    fi
  done
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _korvalo Korvalo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort | paste -sd'|')
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: '$line' completes to '$got', not '$wanted'"
    failures=$((failures + 1))
  else
    echo "ok: '$line' -> '$got'"
  fi
}

every_option="--|--dry-run|--ext|--first-capital|--help|--history|--lower|--mask|--recursive|--redo|--remove-ext|--undo|--upper|--verbose|--version"
folders="--odd|-x|.hidden|Photos|Pictures|with space"
# Options: all of them first, then those that go with what is given.
expect "$every_option" "Korvalo --"
expect "--lower" "Korvalo --lo"
expect "--|--dry-run|--mask|--recursive|--verbose" "Korvalo --lower --"
expect "--|--dry-run|--mask|--verbose" "Korvalo --upper --recursive --"
expect "--|--dry-run|--recursive|--verbose" "Korvalo --ext txt --mask '*.htm' --"
expect "--|--dry-run|--recursive|--verbose" "Korvalo --ext=txt --mask=*.htm --"
expect "--|--verbose" "Korvalo --undo --"
expect "--" "Korvalo --history --"
expect "--|--dry-run|--ext|--first-capital|--lower|--recursive|--remove-ext|--upper|--verbose" "Korvalo --mask '*.JPG' --"
expect "" "Korvalo --help --"
# Folders only, never a file; below a folder; a name with a space.
expect "$folders" "Korvalo "
expect "Photos|Pictures" "Korvalo --lower --recursive P"
expect "Photos/DCIM" "Korvalo --first-capital Photos/"
expect "with space" "Korvalo --remove-ext wi"
expect "Photos|Pictures" "Korvalo --undo P"
expect "Photos|Pictures" "Korvalo --ext txt P"
expect "" "Korvalo --redo Photos "
expect "" "Korvalo --version "
# Nothing for the values of --ext and --mask.
expect "" "Korvalo --ext "
expect "" "Korvalo --mask P"
expect "" "Korvalo --ext="
expect "" "Korvalo --mask=P"
# After "--", folders even where they look like options.
expect "--odd" "Korvalo --lower -- --"
expect "--odd|-x" "Korvalo --lower Photos -- -"
expect "$folders" "Korvalo -- "

if [ "$failures" -gt 0 ]; then
  echo "FAIL: $failures case(s) above"
  exit 1
fi
echo "all cases complete as expected"
