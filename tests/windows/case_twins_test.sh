#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Case twins under Wine: a Linux folder holds README and readme, which Win32
# cannot tell apart. Title case would make both "Readme": the dry run and
# the pass refuse both with the same Windows reason, no file is left under
# a temporary name, and the other file of the folder is renamed and taken
# back as usual.
#   case_twins_test.sh TRAMSEL-CLI.EXE
set -euo pipefail
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'upper' >"$dir/README"
printf 'lower' >"$dir/readme"
printf 'other' >"$dir/notes"
# Wine maps the Linux root to Z:.
windows_dir="Z:${dir//\//\\}"

fail() {
  echo "case_twins_test: $*" >&2
  exit 1
}
run() { wine "$cli" "$@" "$windows_dir" </dev/null 2>&1 | tr -d '\r'; }
reason='nepřípustný název souboru ve Windows: v adresáři je jiný soubor, jehož název se liší jen velikostí písmen'

dry=$(run --dry-run --case title) || true
echo "$dry"
for name in README readme; do
  grep -qxF "$name -> Readme  [konflikt: $reason]" <<<"$dry" || fail "dry run of $name"
done
grep -qxF 'notes -> Notes' <<<"$dry" || fail "dry run of notes"

real=$(run --case title) || true
echo "$real"
for name in README readme; do
  grep -qxF "$name -> Readme  [selhalo: $reason]" <<<"$real" || fail "pass of $name"
done
grep -qxF 'notes -> Notes' <<<"$real" || fail "pass of notes"

listed=$(cd "$dir" && LC_ALL=C ls)
[[ $listed == $'Notes\nREADME\nreadme' ]] || fail "the folder holds: $listed"
[[ $(cat "$dir/README") == upper && $(cat "$dir/readme") == lower &&
   $(cat "$dir/Notes") == other ]] || fail "a file's content changed"

undo=$(run --undo)
echo "$undo"
listed=$(cd "$dir" && LC_ALL=C ls)
[[ $listed == $'README\nnotes\nreadme' ]] || fail "after the undo the folder holds: $listed"
echo "case_twins_test: passed"
