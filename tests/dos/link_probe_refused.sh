#!/bin/sh
# link_probe_refused.sh CHECKER DOS_H PROBE_SOURCE CORE_ARCHIVE...
# The link check must refuse a core file that needs the C++ library, libc or libgcc.
checker=$1 dos_h=$2 probe=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pie \
  -c "$probe" -o "$work/probe.o" || exit 1
if "$checker" "$dos_h" "$work/probe.o" "$@" >"$work/report"; then
  echo "the link check passed a probe that uses the library"
  exit 1
fi
for needed in "operator new" memcpy __udivdi3 "static constructor"; do
  grep -q "$needed" "$work/report" || { echo "not reported: $needed"; cat "$work/report"; exit 1; }
done
