#!/bin/sh
# Installs from Debian's packages what building and testing need, when it is not there yet.
set -e
packages="cmake make g++ g++-multilib binutils libgtest-dev libgmock-dev dos2unix dosbox mtools clang-format python3 strace groff-base"
missing=""
for p in $packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  as_root=""
  [ "$(id -u)" -eq 0 ] || as_root="sudo"
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
fi
"$(dirname "$0")/install-node-deps.sh"
