#!/bin/sh
# Builds the converter and turns a sample of mixed line ends into UNIX text, through a pipe as
# DOS would run it: with both standard streams redirected the converter filters.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target linetidy >/dev/null
echo "before:"; od -c samples/mixed.txt
echo "after LINETIDY /U /T:"; ./build/linetidy /U /T < samples/mixed.txt | od -c
