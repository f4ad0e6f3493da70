#!/bin/sh
# Installs what the tests need, builds everything and runs every test: once as released, once
# with the address and undefined-behaviour sanitizers watching the programs and the tests. The
# two configurations are the presets of CMakePresets.json (binary directories build and
# build-sanitize); every test has at most 600 s.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
for preset in release sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
