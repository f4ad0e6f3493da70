#!/bin/sh
# Compiles every core source as the dos build will: 16-bit i386 code, no library, no exceptions,
# with the dos platform's headers. No object may call a routine of a C or compiler runtime
# (memcpy and its kin, string routines, 64-bit division and other helpers the compiler emits).
root=${1:-.}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for f in "$root"/common/*.cpp "$root"/lfn/*.cpp "$root"/linetidy/*.cpp "$root"/corescan/*.cpp; do
  [ -e "$f" ] || continue
  if ! g++ -std=c++17 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pie \
       -nostdlib -Wall -Wextra -Werror -I"$root" -I"$root/platform/dos" -c "$f" -o "$out/x.o"; then
    echo "not freestanding: $f"
    status=1
    continue
  fi
  runtime=$(nm -u "$out/x.o" | awk '{ print $2 }' | grep -E '^(__|mem|str[a-z]*$|abort$)')
  if [ -n "$runtime" ]; then
    echo "needs a runtime routine: $f:" $runtime
    status=1
  fi
done
exit $status
