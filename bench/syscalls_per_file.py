#!/usr/bin/env python3
"""System calls per converted file of a wildcard run, counted by strace (package strace).

    bench/syscalls_per_file.py [--files 2000] [--dirs 1] [--linetidy build/linetidy] [--dos-names]

Makes that many small CR LF files in a fresh temporary directory, runs
`linetidy '*.TXT' /U /Q` there under `strace -f -c` once with the files and once with one
file, and prints each call's count per file from the difference, so that what a run does once
(start-up, the directory read) drops out. --dos-names gives the files lower-case names and
turns the long-name services off (DOSHOST_LFN=off), so that every name the search hands out
is found by the case-insensitive lookup. --dirs spreads the files over that many directories
and walks them with /S.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def counts(linetidy, folder, env, walk):
    report = os.path.join(folder, "..", "strace.out")
    words = ["*.TXT", "/S", "/U", "/Q"] if walk else ["*.TXT", "/U", "/Q"]
    subprocess.run(["strace", "-f", "-c", "-o", report, linetidy] + words,
                   cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   check=True)
    calls = {}
    with open(report) as f:
        for line in f:
            parts = line.split()
            # usecs/call is left out when a call took no measurable time
            if len(parts) >= 5 and parts[0][0].isdigit() and not parts[-1].startswith("total"):
                calls[parts[-1]] = int(parts[3])
    os.remove(report)
    return calls


def make(folder, n, lower, dirs=1):
    os.makedirs(folder)
    for i in range(n):
        name = ("f%05d.txt" if lower else "F%05d.TXT") % i
        where = folder
        if dirs > 1:
            where = os.path.join(folder, ("d%04d" if lower else "D%04d") % (i % dirs))
            os.makedirs(where, exist_ok=True)
        with open(os.path.join(where, name), "wb") as f:
            f.write(b"a short line of text\r\nand another one\r\n" * 12)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--files", type=int, default=2000)
    p.add_argument("--linetidy", default=os.path.join(HERE, "..", "build", "linetidy"))
    p.add_argument("--dirs", type=int, default=1)
    p.add_argument("--dos-names", action="store_true")
    a = p.parse_args()
    linetidy = os.path.abspath(a.linetidy)
    env = dict(os.environ)
    if a.dos_names:
        env["DOSHOST_LFN"] = "off"
    with tempfile.TemporaryDirectory() as work:
        many, one = os.path.join(work, "many"), os.path.join(work, "one")
        make(many, a.files, a.dos_names, a.dirs)
        make(one, 1, a.dos_names, 1 if a.dirs == 1 else 2)
        walk = a.dirs > 1
        big = counts(linetidy, many, env, walk)
        small = counts(linetidy, one, env, walk)
    per = {k: (big.get(k, 0) - small.get(k, 0)) / (a.files - 1) for k in set(big) | set(small)}
    per = {k: v for k, v in per.items() if abs(v) >= 0.005}
    for name, v in sorted(per.items(), key=lambda kv: -kv[1]):
        print("%-12s %6.2f" % (name, v))
    print("%-12s %6.2f" % ("per file", sum(per.values())))


if __name__ == "__main__":
    sys.exit(main())
