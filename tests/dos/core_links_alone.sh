#!/bin/sh
# core_links_alone.sh DOS_H OBJECT_OR_ARCHIVE...
# The core links with nothing but itself and the platform's requests: every symbol that one of
# its objects needs must be defined by another of them or be a request declared in DOS_H or in
# the DOS platform's stream blocks beside it (dos/stream/stream_block_platform.h, which the
# core's streams include).
# Anything else (operator new, memcpy, 64-bit division, a container's helpers) is reported, and
# so is a static constructor.
set -e
dos_h=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nm -g --defined-only "$@" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u >"$work/defined"
nm -u "$@" 2>/dev/null | awk '$1 == "U" { print $2 }' | sort -u >"$work/needed"
# The requests: every name that dos_requests.h declares as a function.
grep -hoE '[A-Za-z_][A-Za-z0-9_]*\(' "$dos_h" "$(dirname "$dos_h")/dos/stream/stream_block_platform.h" |
  tr -d '(' | sort -u >"$work/requests"
status=0
for symbol in $(comm -23 "$work/needed" "$work/defined"); do
  plain=$(echo "$symbol" | c++filt)
  name=${plain%%(*}
  if ! grep -qx "$name" "$work/requests"; then
    echo "needs what neither the core nor dos_requests.h offers: $plain"
    status=1
  fi
done
# A static constructor would run before the program, from the start-up's .init_array.
for object in $(objdump -h "$@" 2>/dev/null | awk '/file format/ { sub(":", "", $1); o = $1 }
                                                  /\.init_array/ { print o }' | sort -u); do
  echo "has a static constructor: $object"
  status=1
done
[ "$status" -eq 0 ] && echo "the core needs only itself and the requests of $(basename "$dos_h")"
exit $status
