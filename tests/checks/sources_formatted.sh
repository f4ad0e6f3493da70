#!/bin/sh
# Fails when a source of the tree differs from what clang-format makes of it.
set -e
cd "$1"
find common lfn linetidy corescan platform programs tests -name '*.cpp' -o -name '*.h' |
  xargs clang-format --dry-run -Werror
