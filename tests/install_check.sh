#!/bin/sh
# Installs the build into a fresh prefix and runs the installed programs there.
set -eu
build=$1
samples=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
bin=$prefix/bin
test -x "$bin/linetidy"
test -x "$bin/corescan"
test "$(readlink "$bin/RESFIND")" = corescan
printf 'a\r\nb\r\n' >"$prefix/A.TXT"
(cd "$prefix" && "$bin/linetidy" A.TXT /U /Q >/dev/null)
test "$(od -An -c "$prefix/A.TXT" | tr -d ' \n')" = 'a\nb\n'
"$bin/corescan" '/?' >/dev/null # quoted, or the shell expands it to the root's one-letter names
status=0
CORESCAN_SNAPSHOT=$samples/dos6.snapshot "$bin/RESFIND" SK || status=$?
test "$status" = 1
status=0
CORESCAN_SNAPSHOT=$samples/dos6.snapshot "$bin/RESFIND" DOOM || status=$?
test "$status" = 0
# The manual pages, RESFIND's a link to corescan's that man resolves from the top of the tree.
man=$prefix/share/man
for page in linetidy corescan RESFIND; do
  test -f "$man/man1/$page.1"
  warnings=$(cd "$man" && groff -man -Tutf8 -ww -z "man1/$page.1" 2>&1 >/dev/null)
  test -z "$warnings"
done
grep -qx '\.so man1/corescan\.1' "$man/man1/RESFIND.1"
(cd "$man" && groff -man -Tutf8 man1/RESFIND.1 2>/dev/null) | grep -q '^CORESCAN(1) '
if command -v man >/dev/null 2>&1; then
  test "$(man --manpath="$man" -w RESFIND)" = "$man/man1/corescan.1"
  man --manpath="$man" RESFIND 2>/dev/null | grep -q 'RESFIND name'
fi
echo "installed and ran: linetidy, corescan, RESFIND; manual pages in share/man/man1"
