#!/bin/sh
# Compiles every core source as the dos build will: 16-bit i386 code, no library, no exceptions.
root=${1:-.}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for f in "$root"/common/*.cpp "$root"/lfn/*.cpp "$root"/linetidy/*.cpp "$root"/corescan/*.cpp; do
  [ -e "$f" ] || continue
  if ! g++ -std=c++17 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pie \
       -nostdlib -Wall -Wextra -Werror -I"$root" -c "$f" -o "$out/x.o"; then
    echo "not freestanding: $f"
    status=1
  fi
done
exit $status
