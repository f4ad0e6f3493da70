#!/usr/bin/env python3
"""Converts random texts with two builds of the converter and compares what they make.

    bench/compare_outputs.py OLD NEW [--count 2000] [--seed 1] [--jobs 6]

For a change that must not change behaviour (a faster copy, a new buffer size): OLD is a build
from before it, NEW the one with it. Each input is a random mix of short and long lines, ended
by CR LF, LF, CR or odder runs, with tabs, trailing blanks, high bytes, NULs, ^Z and other
control bytes, from a few bytes to several buffers long; each runs under a random mix of /U,
/M, /7, /T and /W:N, as a filter, from one file into another or in place. Both builds run in a
directory made for the input, and their exit codes, standard output, standard error and output
files must be equal. An input that differs is kept in a directory of its own, named in the report.
"""
import argparse
import multiprocessing
import os
import random
import subprocess
import sys
import tempfile

WORDS = [b"the", b"a", b"convert", b"0123456789", b"<td>", b"</a>", b"x", b"unix", b"\xe9t\xe9",
         b"\xff\xfe", b"<", b">"]
ENDS = [b"\r\n", b"\n", b"\r", b"\n\r", b"\r\r\n", b"\r\r", b"\n\n", b"\r\n\r\n", b"\r\r\r\n",
        b"\n\r\r"]
CONTROLS = [0, 0x1A, 1, 0x1F, 0x8D, 0x8A, 0x89, 0x80, 0x9A, 0x0C, 0x0D, 0x0A]
WIDTHS = [1, 2, 7, 8, 9, 16, 40, 55, 56, 57, 63, 64, 65, 79, 80, 100, 111, 112, 113, 127, 128,
          129, 200, 254, 255]


def make_text(rng):
    # Sizes up to about three of the host's 256 KB blocks, so that lines cross them.
    size = rng.choice([rng.randint(0, 300), rng.randint(0, 5000), rng.randint(200000, 700000)])
    # Each file its own mix: some almost clean, some chaotic.
    p_ctrl = rng.choice([0.0, 0.001, 0.01, 0.1])
    p_tab = rng.choice([0.0, 0.02, 0.2])
    p_blank_end = rng.choice([0.0, 0.1, 0.5])
    p_long = rng.choice([0.0, 0.01, 0.1])
    p_high = rng.choice([0.0, 0.05])
    main_end = rng.choice([b"\r\n", b"\n", b"\r"])
    p_other_end = rng.choice([0.0, 0.01, 0.2, 0.8])
    out = bytearray()
    while len(out) < size:
        n = rng.randint(100, 3000) if rng.random() < p_long else rng.randint(0, 120)
        line = bytearray()
        while len(line) < n:
            r = rng.random()
            if r < p_tab:
                line += b"\t"
            elif r < p_tab + p_ctrl:
                line.append(rng.choice(CONTROLS))
            elif r < p_tab + p_ctrl + p_high:
                line.append(rng.randint(0x80, 0xFF))
            else:
                line += rng.choice(WORDS) + b" " * rng.choice([1, 1, 1, 2, 0])
        if rng.random() < p_blank_end:
            line += rng.choice([b" ", b"  ", b"\t", b" \t ", b" " * 40])
        out += line
        out += rng.choice(ENDS) if rng.random() < p_other_end else main_end
    r = rng.random()
    if r < 0.1:
        out += b"\x1a"
    elif r < 0.15:
        out += b"\x1a" + bytes(rng.randint(0, 255) for _ in range(20))
    elif r < 0.3:
        out = out[:len(out) - rng.randint(0, 3)]
    return bytes(out)


def make_switches(rng):
    switches = [s for s, p in (("/U", 0.5), ("/M", 0.2), ("/7", 0.3), ("/T", 0.35))
                if rng.random() < p]
    if rng.random() < 0.35:
        switches.append("/W:%d" % rng.choice(WIDTHS + [rng.randint(1, 255)]))
    rng.shuffle(switches)
    return switches


def run(program, switches, folder, mode, text):
    source = os.path.join(folder, "in.txt")
    with open(source, "wb") as f:
        f.write(text)
    if mode == "in place":
        p = subprocess.run([program, "in.txt"] + switches, cwd=folder, stdin=subprocess.DEVNULL,
                           capture_output=True)
        with open(source, "rb") as f:
            return p.returncode, p.stdout, p.stderr, f.read()
    if mode == "file to file":
        p = subprocess.run([program, "in.txt", "out.txt"] + switches, cwd=folder,
                           stdin=subprocess.DEVNULL, capture_output=True)
        out = os.path.join(folder, "out.txt")
        with open(out, "rb") as f:
            made = f.read()
        os.remove(out)
        return p.returncode, p.stdout, p.stderr, made
    with open(source, "rb") as f:
        p = subprocess.run([program] + switches, cwd=folder, stdin=f, capture_output=True)
    return p.returncode, p.stdout, p.stderr


def compare(job):
    old, new, seed, i = job
    rng = random.Random(seed * 1000003 + i)
    text = make_text(rng)
    switches = make_switches(rng)
    mode = rng.choice(["filter", "filter", "file to file", "in place"])
    with tempfile.TemporaryDirectory() as folder:
        if run(old, switches, folder, mode, text) == run(new, switches, folder, mode, text):
            return None
    kept = tempfile.mkdtemp(prefix="compare-outputs-")
    with open(os.path.join(kept, "in.txt"), "wb") as f:
        f.write(text)
    return "differs: input %d, switches '%s', %s, kept in %s" % (i, " ".join(switches), mode, kept)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("old")
    p.add_argument("new")
    p.add_argument("--count", type=int, default=2000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--jobs", type=int, default=6)
    a = p.parse_args()
    old, new = os.path.abspath(a.old), os.path.abspath(a.new)
    jobs = [(old, new, a.seed, i) for i in range(a.count)]
    with multiprocessing.Pool(a.jobs) as pool:
        differ = [r for r in pool.imap_unordered(compare, jobs, chunksize=8) if r]
    for line in differ[:20]:
        print(line)
    print("%d inputs compared, %d differ" % (a.count, len(differ)))
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
