#!/bin/sh
# Throughput of converting CR LF text to LF: linetidy against dos2unix, tr and cat, side by
# side in one run, with peak memory for a 5 MB and a 500 MB input.
#   bench/convert_bench.sh [MB] [work-dir]
set -e
cd "$(dirname "$0")/.."
size_mb=${1:-500}
work=${2:-$(mktemp -d)}
linetidy=${LINETIDY:-$(pwd)/build/linetidy}
[ -x "$linetidy" ] || { echo "build first: cmake -S . -B build && cmake --build build"; exit 1; }
command -v dos2unix >/dev/null || { echo "dos2unix is missing (apt-get install dos2unix)"; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is missing (apt-get install time)"; exit 1; }
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# 5 MB of CR LF text: lines of 0 to 130 characters of words, blanks and some HTML, without
# trailing blanks, so that the converter and dos2unix must agree byte for byte.
awk 'BEGIN { srand(7); w[0]="the"; w[1]="<td>"; w[2]="convert"; w[3]="file;"; w[4]="x";
       w[5]="lines"; w[6]="</a>"; w[7]="0123456789"; n = 0;
       while (n < 5 * 1048576) { len = int(rand() * 120); s = "";
         while (length(s) < len) s = s (s == "" ? "" : " ") w[int(rand() * 8)];
         printf "%s\r\n", s; n += length(s) + 2 } }' > "$work/small.txt"
: > "$work/big.txt"
i=0
while [ $i -lt $((size_mb / 5)) ]; do cat "$work/small.txt" >> "$work/big.txt"; i=$((i + 1)); done
bytes=$(stat -c %s "$work/big.txt")

now() { date +%s.%N; }
# run NAME COMMAND...: wall time, MB/s and peak resident memory of one command
run() {
  name=$1; shift
  sync
  start=$(now)
  /usr/bin/time -f %M -o "$work/rss" "$@"
  end=$(now)
  awk -v n="$name" -v b="$bytes" -v s="$start" -v e="$end" -v r="$(cat "$work/rss")" \
    'BEGIN { t = e - s; printf "  %-10s %8.2f s %9.1f MB/s %8d KB peak\n", n, t, b / 1048576 / t, r }'
}

echo "input: $((bytes / 1048576)) MB of CR LF text"
# Each tool reads the file through standard input. Into /dev/null the figures are the tools'
# own work; into a file they include what the kernel spends on storing the output.
for sink in /dev/null file; do
  echo "output to $sink:"
  to() { if [ "$sink" = file ]; then echo "$work/out.$1"; else echo /dev/null; fi; }
  run linetidy sh -c "'$linetidy' /U < '$work/big.txt' > $(to linetidy)"
  run dos2unix sh -c "dos2unix < '$work/big.txt' > $(to dos2unix)"
  run tr sh -c "tr -d '\r' < '$work/big.txt' > $(to tr)"
  run cat sh -c "cat '$work/big.txt' | cat > $(to cat)"
done
cmp "$work/out.linetidy" "$work/out.dos2unix" && echo "linetidy and dos2unix agree byte for byte"
rm -f "$work"/out.*

# Constant memory: the same peak for 5 MB and for the full size.
/usr/bin/time -f %M -o "$work/rss" sh -c "'$linetidy' /U < '$work/small.txt' > /dev/null"
small_rss=$(cat "$work/rss")
/usr/bin/time -f %M -o "$work/rss" sh -c "'$linetidy' /U < '$work/big.txt' > /dev/null"
echo "linetidy peak memory: $small_rss KB for 5 MB, $(cat "$work/rss") KB for $((bytes / 1048576)) MB"
