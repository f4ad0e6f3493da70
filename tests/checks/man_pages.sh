#!/bin/sh
# The manual pages: each renders without a single warning, names the version that the program's
# --version prints, and the converter's page describes every switch its help screen lists.
set -eu
root=$1
build=$2
cd "$root/docs/man"
status=0
fail() {
  echo "$*" >&2
  status=1
}
for page in man1/*.1; do
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  text=$(groff -man -Tutf8 "$page" 2>/dev/null)
  [ -n "$text" ] || fail "$page: renders to nothing"
done
# The footer's source field (.TH's fourth) is the program's --version line.
for program in linetidy corescan; do
  said=$("$build/$program" --version | tr -d '\r')
  footer=$(sed -n 's/^\.TH [^ ]* [^ ]* [^ ]* "\([^"]*\)".*/\1/p' "man1/$program.1")
  [ "$said" = "$footer" ] || fail "man1/$program.1: .TH names \"$footer\", --version says \"$said\""
done
# Every "/X" of the help screen's list of switches has its own entry in the page. (Quoted: the
# shell would make /? the names of the root's one-letter entries.)
switches=$("$build/linetidy" '/?' </dev/null | tr -d '\r' | sed -n 's|^    \(/[^ :]*\).*|\1|p')
[ -n "$switches" ] || fail "the help screen of $build/linetidy lists no switch"
for switch in $switches; do
  grep -q "^\.BI\{0,1\} $switch" man1/linetidy.1 || fail "man1/linetidy.1: no entry for $switch"
done
[ $status -eq 0 ] && echo "manual pages render cleanly and match the programs"
exit $status
