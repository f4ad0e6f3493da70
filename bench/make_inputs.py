#!/usr/bin/env python3
"""Makes the benchmark's inputs in a work directory (never in the repository).

    bench/make_inputs.py WORK [--mb 100] [--text-only | --walks-only]

Text files, each --mb megabytes, from one seeded random stream of words:
  short_crlf.txt   lines of 3 to 18 words, CR LF
  short_lf.txt     the same lines, LF
  tabs_crlf.txt    short lines with tabs among the words, CR LF
  long_crlf.txt    lines of 300 to 3,000 characters, CR LF
  mixed.txt        short lines ended by CR LF, LF, CR, LF CR or CR CR LF at random
  mem_5mb.txt, mem_500mb.txt   short CR LF lines for the peak-memory check
Trees of small CR LF files (520 bytes on average):
  tree/            10,000 files in 100 directories
  flat/            20,000 files in one directory
  flat100k/        100,000 files in one directory (a wildcard run must stay linear in them)
No line has trailing blanks, so that the tools that keep them agree with the converter.
"""
import argparse
import os
import random

WORDS = ["the", "a", "convert", "file", "lines", "text", "0123456789", "<td>", "</a>", "end;",
         "DOS", "x", "unix", "return", "of", "and", "machine", "word", "to", "buffer"]
MB = 1 << 20


def short_lines(rng, count):
    return [" ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 18))) for _ in range(count)]


def tab_lines(rng, count):
    out = []
    for _ in range(count):
        words = [rng.choice(WORDS) for _ in range(rng.randint(3, 18))]
        out.append("".join(w + rng.choice(" \t ") for w in words[:-1]) + words[-1])
    return out


def long_lines(rng, count):
    out = []
    for _ in range(count):
        target = rng.randint(300, 3000)
        words = []
        size = 0
        while size < target:
            w = rng.choice(WORDS)
            words.append(w)
            size += len(w) + 1
        out.append(" ".join(words))
    return out


def join(lines, end):
    return "".join(line + end for line in lines).encode()


def mixed(lines, rng):
    ends = ["\r\n", "\n", "\r", "\n\r", "\r\r\n"]
    return "".join(line + rng.choice(ends) for line in lines).encode()


def write_repeated(path, chunk, size):
    """Repeats a few megabytes of random text up to size bytes, cut at a line end."""
    with open(path, "wb") as f:
        written = 0
        while written + len(chunk) <= size:
            f.write(chunk)
            written += len(chunk)
        rest = chunk[: size - written]
        cut = max(rest.rfind(b"\n"), rest.rfind(b"\r"))
        f.write(rest[: cut + 1])


def make_tree(root, dirs, per_dir, rng):
    for d in range(dirs):
        folder = os.path.join(root, "D%03d" % d) if dirs > 1 else root
        os.makedirs(folder, exist_ok=True)
        for n in range(per_dir):
            lines = []
            size = 0
            while size < 520:
                line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 12)))
                lines.append(line)
                size += len(line) + 2
            with open(os.path.join(folder, "F%05d.TXT" % n), "wb") as f:
                f.write(join(lines, "\r\n"))


def make_walks(work, rng):
    make_tree(os.path.join(work, "tree"), 100, 100, rng)
    make_tree(os.path.join(work, "flat"), 1, 20000, rng)
    make_tree(os.path.join(work, "flat100k"), 1, 100000, rng)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("work")
    p.add_argument("--mb", type=int, default=100)
    p.add_argument("--text-only", action="store_true")
    p.add_argument("--walks-only", action="store_true")
    a = p.parse_args()
    os.makedirs(a.work, exist_ok=True)
    rng = random.Random(11)
    if a.walks_only:
        make_walks(a.work, rng)
        return
    size = a.mb * MB
    short = short_lines(rng, 80000)  # about 4 MB, repeated
    files = {
        "short_crlf.txt": join(short, "\r\n"),
        "short_lf.txt": join(short, "\n"),
        "tabs_crlf.txt": join(tab_lines(rng, 80000), "\r\n"),
        "long_crlf.txt": join(long_lines(rng, 2500), "\r\n"),
        "mixed.txt": mixed(short, rng),
    }
    for name, chunk in files.items():
        write_repeated(os.path.join(a.work, name), chunk, size)
    write_repeated(os.path.join(a.work, "mem_5mb.txt"), files["short_crlf.txt"], 5 * MB)
    write_repeated(os.path.join(a.work, "mem_500mb.txt"), files["short_crlf.txt"], 500 * MB)
    if not a.text_only:
        make_walks(a.work, rng)


if __name__ == "__main__":
    main()
