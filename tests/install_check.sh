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
"$bin/corescan" /? >/dev/null
status=0
CORESCAN_SNAPSHOT=$samples/dos6.snapshot "$bin/RESFIND" SK || status=$?
test "$status" = 1
status=0
CORESCAN_SNAPSHOT=$samples/dos6.snapshot "$bin/RESFIND" DOOM || status=$?
test "$status" = 0
echo "installed and ran: linetidy, corescan, RESFIND"
