#!/bin/sh
# Node.js and npm from Debian's packages when missing, then the npm packages of the tests that
# run the DOS build under a WebAssembly DOSBox-X (tests/dos/lfn), exactly as the lock file
# names them.
set -e
dir="$(cd "$(dirname "$0")/.." && pwd)/tests/dos/lfn"
need=""
command -v node >/dev/null 2>&1 || need="$need nodejs"
command -v npm >/dev/null 2>&1 || need="$need npm"
if [ -n "$need" ]; then
  as_root=""
  [ "$(id -u)" -eq 0 ] || as_root="sudo"
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $need
fi
# npm ci starts from nothing each time; a copy of the lock file it installed from marks a
# tree that is already complete.
stamp="$dir/node_modules/.installed-from-lock"
if ! cmp -s "$dir/package-lock.json" "$stamp" 2>/dev/null; then
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$dir/package-lock.json" "$stamp"
fi
