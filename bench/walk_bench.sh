#!/bin/sh
# The /S walk over a generated tree of small files, against find with dos2unix on a copy of the
# same tree: wall times side by side, and a check that both trees end up byte for byte equal.
#   bench/walk_bench.sh [directories] [files-per-directory] [work-dir]
# Defaults: 1,000 directories (10 of 100 below the top) holding 100,000 files of CR LF text.
# The converter runs with /U so that both tools write LF; it needs standard input to be the
# console to take its name from the command line, so it is started under script(1).
set -e
cd "$(dirname "$0")/.."
dirs=${1:-1000}
per=${2:-100}
work=${3:-$(mktemp -d)}
linetidy=${LINETIDY:-$(pwd)/build/linetidy}
[ -x "$linetidy" ] || { echo "build first: cmake -S . -B build && cmake --build build"; exit 1; }
command -v dos2unix >/dev/null || { echo "dos2unix is missing (apt-get install dos2unix)"; exit 1; }
command -v script >/dev/null || { echo "script is missing (apt-get install bsdutils)"; exit 1; }
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

python3 - "$work/tree" "$dirs" "$per" <<'PY'
import os, random, sys
root, dirs, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(7)
words = ["the", "<td>", "convert", "file;", "x", "lines", "</a>", "0123456789"]
top = max(1, dirs // 100)
made = 0
for t in range(top):
    for s in range(dirs // top):
        d = os.path.join(root, "top%02d" % t, "sub%03d" % s)
        os.makedirs(d, exist_ok=True)
        for f in range(per):
            lines = []
            for _ in range(random.randint(5, 40)):
                lines.append(" ".join(random.choice(words) for _ in range(random.randint(0, 12))))
            with open(os.path.join(d, "f%03d.txt" % f), "wb") as fh:
                fh.write("".join(l + "\r\n" for l in lines).encode())
            made += 1
print("tree: %d directories below the top, %d files" % (top * (dirs // top), made))
PY
cp -a "$work/tree" "$work/copy"
sync

now() { date +%s.%N; }
cd "$work"
start=$(now)
script -qec "'$linetidy' 'tree\\*.TXT' /S /U /Q" /dev/null > "$work/linetidy.out"
mid=$(now)
find copy -name '*.txt' -exec dos2unix -q {} +
end=$(now)

if diff -r tree copy > /dev/null; then same="identical"; else same="DIFFERENT"; fi
files=$(find tree -name '*.txt' | wc -l)
awk -v a="$start" -v b="$mid" -v c="$end" -v n="$files" -v same="$same" 'BEGIN {
    printf "%-44s %8.2f s  %8.0f files/s\n", "linetidy tree\\*.TXT /S /U /Q", b - a, n / (b - a);
    printf "%-44s %8.2f s  %8.0f files/s\n", "find -name *.txt -exec dos2unix -q {} +", c - b, n / (c - b);
    printf "results: %s\n", same }'
