#!/usr/bin/env python3
"""Times the converter beside dd, tr and dos2unix on the same inputs, in one run.

    bench/make_inputs.py WORK            # once: the inputs (about 1.2 GB, never committed)
    bench/run_bench.py WORK [--runs 7] [--only text|walk|dos] [--linetidy build/linetidy]

Every command of a case runs once per round, in a new random order each round, so that a
drift of the machine's speed touches them alike; before each, outside its time, the disk gets
what the commands before it wrote (sync), so that none pays for another's 100 MB of write-back.
A ratio is taken inside each round and the table shows the median over the rounds:
  lt/dd   linetidy's wall time over `dd bs=1M` copying the same file (lower is better)
  tr/lt   how many times faster than `tr -d '\\r'` on the same file linetidy is
  d2u/lt  how many times faster than dos2unix (unix2dos for LF in) on the same file
Walk rows compare `linetidy *.TXT /S /U /Q` with `find | xargs -0 dos2unix -q` (both convert
in place); before each command the files get their CR LF ends back, outside the timing, so that
every run converts. The unchanged rows give the tree LF ends first (all of them, or all but
every fourth file): linetidy leaves a file that is already right as it is, dos2unix rewrites
it; the check row runs `linetidy --check` over the same tree. Peak memory is the largest
resident size of linetidy over a 5 MB and a 500 MB input (GNU time, package time).

The DOS row (`--only dos`, not part of the other runs) times LINETIDY.EXE under Debian's DOSBox
(`cycles=max`) converting a 2 MB file of the short CR LF lines to LF, file to file, beside the
tests' COPY16.COM copying the same file in 16 KB blocks. Each program runs --dos-repeat times
in one session, and each session's wall time less that of an empty session is what the
programs took: lt/copy is the ratio of the two, taken inside a round, median over the rounds.
"""
import argparse
import os
import random
import shutil
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "dos"))
import dosrun  # noqa: E402
import make_inputs  # noqa: E402


def run(command, cwd=None):
    """Wall seconds of one shell command."""
    start = time.monotonic()
    p = subprocess.Popen(["sh", "-c", command], cwd=cwd, stdin=subprocess.DEVNULL)
    status = p.wait()
    wall = time.monotonic() - start
    if status != 0:
        sys.exit("failed (%d): %s" % (status, command))
    return wall


def peak_kb(linetidy, path):
    """Peak resident KB of linetidy /U over one input, as GNU time reports it."""
    report = path + ".peak"
    with open(path, "rb") as src:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, linetidy, "/U"], stdin=src,
                       stdout=subprocess.DEVNULL, check=True)
    with open(report) as f:
        kb = int(f.read().split()[-1])
    os.remove(report)
    return kb


def text_cases(work, lt):
    def f(name):
        return shlex.quote(os.path.join(work, name))

    out = shlex.quote(os.path.join(work, "out"))

    def case(title, name, options, yardstick, to_file=False):
        src = f(name)
        if to_file:
            # The converter creates its output itself. Names relative to the work directory
            # serve every build, also one that reads a leading "/" as a switch.
            command = "cd %s && %s %s %s out.lt > /dev/null" % (
                shlex.quote(work), lt, options, shlex.quote(name))
        else:
            command = "%s %s < %s > %s.lt" % (lt, options, src, out)
        return title, {
            "lt": command,
            "dd": "dd if=%s of=%s.dd bs=1M status=none" % (src, out),
            "tr": "tr -d '\\r' < %s > %s.tr" % (src, out),
            "d2u": "%s < %s > %s.d2u" % (yardstick, src, out),
        }

    return [
        case("CR LF to LF, short lines (/U)", "short_crlf.txt", "/U", "dos2unix"),
        case("the same, file to file (/U IN OUT)", "short_crlf.txt", "/U", "dos2unix", True),
        case("LF to CR LF, short lines", "short_lf.txt", "", "unix2dos"),
        case("/T /U, short lines with tabs", "tabs_crlf.txt", "/T /U", "dos2unix"),
        case("/W:80 /U, long lines", "long_crlf.txt", "/W:80 /U", "dos2unix"),
        case("/U, long lines (/W:255)", "long_crlf.txt", "/U", "dos2unix"),
        case("/U, mixed line ends", "mixed.txt", "/U", "dos2unix"),
    ]


def walk_cases(work, lt):
    # A name on the command line is a file whatever the streams are, so the converter runs as
    # a script would start it. The wildcard is the converter's to expand, never the shell's.
    def walk(folder, switches):
        return {
            "lt": "%s '*.TXT' %s/U /Q < /dev/null > /dev/null" % (lt, switches),
            "d2u": "find . -name '*.TXT' -print0 | xargs -0 dos2unix -q",
        }, os.path.join(work, folder)

    return [
        ("walk: 10,000 files in 100 directories (/S)",) + walk("tree", "/S "),
        ("wildcard: 20,000 files in one directory",) + walk("flat", ""),
        ("wildcard: 100,000 files in one directory",) + walk("flat100k", ""),
    ]


def unchanged_cases(work, lt):
    """The tree again with files that are already LF: left as they are by linetidy, rewritten
    by dos2unix; the check of that tree; and the tree with a quarter of its files CR LF."""
    d2u = "find . -name '*.TXT' -print0 | xargs -0 dos2unix -q"
    tree = os.path.join(work, "tree")
    return [
        ("walk: 10,000 files already LF (/S /U)",
         {"lt": "%s '*.TXT' /S /U /Q < /dev/null > /dev/null" % lt, "d2u": d2u}, tree,
         lambda: set_line_ends(tree, 0)),
        ("check: the same tree (--check /S /U)",
         {"lt": "%s --check '*.TXT' /S /U < /dev/null > /dev/null" % lt, "d2u": d2u}, tree,
         lambda: set_line_ends(tree, 0)),
        ("walk: a quarter of the files change (/S /U)",
         {"lt": "%s '*.TXT' /S /U /Q < /dev/null > /dev/null" % lt, "d2u": d2u}, tree,
         lambda: set_line_ends(tree, 4)),
    ]


def set_line_ends(folder, every):
    """Every file LF, and every `every`-th one (in name order) CR LF; 0: none."""
    k = 0
    for base, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            if not name.endswith(".TXT"):
                continue
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                data = f.read()
            want = data.replace(b"\r\n", b"\n")
            if every and k % every == 0:
                want = want.replace(b"\n", b"\r\n")
            k += 1
            if want != data:
                with open(path, "wb") as f:
                    f.write(want)


def dos_input(size):
    """The start of the benchmark's short CR LF lines, cut at a line end below size bytes."""
    text = make_inputs.join(make_inputs.short_lines(random.Random(11), 80000), "\r\n")
    return text[: text.rfind(b"\n", 0, size) + 1]


def dos_session(drive, lines):
    """Wall seconds of one session of the DOSBox tables' emulator that runs lines as its batch."""
    start = time.monotonic()
    dosrun.DosBox(timeout=600).run(drive, lines)
    return time.monotonic() - start


def dos_row(work, dos_dir, helper_dir, runs, repeat):
    """LINETIDY.EXE /U against COPY16.COM on the same 2 MB file, each beyond an empty session."""
    parent = tempfile.mkdtemp(prefix="lt-dos-", dir=work)
    drive = os.path.join(parent, "C")
    os.makedirs(drive)
    try:
        shutil.copy(os.path.join(dos_dir, "LINETIDY.EXE"), drive)
        shutil.copy(os.path.join(helper_dir, "COPY16.COM"), drive)
        data = dos_input(2 * make_inputs.MB)
        with open(os.path.join(drive, "IN.TXT"), "wb") as f:
            f.write(data)
        sessions = {
            "empty": [],
            "lt": ["LINETIDY.EXE IN.TXT OUT.TXT /U /Q"] * repeat,
            "copy": ["COPY16.COM IN.TXT OUT.TXT"] * repeat,
        }
        dos_session(drive, sessions["lt"])  # warm the page cache; check the output
        with open(os.path.join(drive, "OUT.TXT"), "rb") as f:
            if f.read() != data.replace(b"\r\n", b"\n"):
                sys.exit("LINETIDY.EXE /U under DOSBox wrote another text than expected")
        rounds = measure({k: None for k in sessions}, runs,
                         run_one=lambda k, _: dos_session(drive, sessions[k]))
    finally:
        shutil.rmtree(parent)
    lt = [(r["lt"] - r["empty"]) / repeat for r in rounds]
    copy = [(r["copy"] - r["empty"]) / repeat for r in rounds]
    ratios = sorted(a / b for a, b in zip(lt, copy))
    print("| DOS: LINETIDY.EXE /U, 2 MB of short lines, against COPY16 | %.3f | %.3f | %.2f "
          "(%.2f to %.2f) | %.3f |" % (
              statistics.median(lt), statistics.median(copy), statistics.median(ratios),
              ratios[0], ratios[-1], statistics.median(r["empty"] for r in rounds)), flush=True)
    return rounds


def median_ratio(rounds, a, b):
    return statistics.median(r[a] / r[b] for r in rounds)


def measure(commands, runs, cwd=None, prepare=None, run_one=None):
    """Each command once a round, in a new random order each round. Before each, outside its
    time, what the commands before it wrote goes to the disk (sync): a command's time is then
    its own, not that of the write-back of the 100 MB another left behind."""
    rounds = []
    order = list(commands)
    for _ in range(runs):
        times = {}
        random.shuffle(order)
        for k in order:
            if prepare:
                prepare()
            os.sync()
            times[k] = run_one(k, commands[k]) if run_one else run(commands[k], cwd)
        rounds.append(times)
    return rounds


def restore_crlf(folder):
    """Gives the tree's converted files their CR LF line ends back."""
    for base, _, names in os.walk(folder):
        for name in names:
            if not name.endswith(".TXT"):
                continue
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                data = f.read()
            if b"\r\n" not in data:
                with open(path, "wb") as f:
                    f.write(data.replace(b"\n", b"\r\n"))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("work")
    p.add_argument("--runs", type=int, default=7)
    p.add_argument("--only", choices=["text", "walk", "dos"])
    p.add_argument("--linetidy", default=os.path.join(HERE, "..", "build", "linetidy"))
    p.add_argument("--dos", default=os.path.join(HERE, "..", "build", "dos"),
                   help="the folder of LINETIDY.EXE")
    p.add_argument("--helpers", default=os.path.join(HERE, "..", "build", "tests", "dos", "helpers"),
                   help="the folder of COPY16.COM")
    p.add_argument("--dos-repeat", type=int, default=3,
                   help="runs of each DOS program in one session")
    a = p.parse_args()
    lt = shlex.quote(os.path.abspath(a.linetidy))
    work = os.path.abspath(a.work)
    os.makedirs(work, exist_ok=True)
    if a.only == "dos":
        print("| case | LINETIDY.EXE (s) | COPY16 (s) | lt/copy (min to max) | empty session (s) |")
        print("|---|---|---|---|---|")
        rounds = dos_row(work, os.path.abspath(a.dos), os.path.abspath(a.helpers), a.runs,
                         a.dos_repeat)
        for r in rounds:
            print("round: empty %.3f s, LINETIDY.EXE %.3f s, COPY16 %.3f s (whole sessions)"
                  % (r["empty"], r["lt"], r["copy"]))
        return

    print("| case | linetidy (s) | lt/dd | tr/lt | d2u/lt |")
    print("|---|---|---|---|---|")
    if a.only != "walk":
        for title, commands in text_cases(work, lt):
            run(commands["lt"])  # warm the page cache and the output file
            rounds = measure(commands, a.runs)
            print("| %s | %.3f | %.2f | %.1f | %.1f |" % (
                title, statistics.median(r["lt"] for r in rounds),
                median_ratio(rounds, "lt", "dd"), median_ratio(rounds, "tr", "lt"),
                median_ratio(rounds, "d2u", "lt")), flush=True)
    if a.only != "text":
        walls = {}
        for title, commands, cwd in walk_cases(work, lt):
            if not os.path.isdir(cwd):
                continue
            run(commands["lt"], cwd)
            rounds = measure(commands, max(3, a.runs // 2), cwd, lambda: restore_crlf(cwd))
            walls[os.path.basename(cwd)] = statistics.median(r["lt"] for r in rounds)
            print("| %s | %.3f | | | %.1f |" % (
                title, walls[os.path.basename(cwd)],
                median_ratio(rounds, "d2u", "lt")), flush=True)
        for title, commands, cwd, prepare in unchanged_cases(work, lt):
            if not os.path.isdir(cwd):
                continue
            prepare()
            run(commands["lt"], cwd)
            rounds = measure(commands, max(3, a.runs // 2), cwd, prepare)
            print("| %s | %.3f | | | %.1f |" % (
                title, statistics.median(r["lt"] for r in rounds),
                median_ratio(rounds, "d2u", "lt")), flush=True)
        restore_crlf(os.path.join(work, "tree"))
        if "flat" in walls and "flat100k" in walls:
            # Five times the files: a run linear in them takes about five times as long.
            print("\nwildcard over 100,000 files against 20,000 in one directory: %.1fx the time"
                  % (walls["flat100k"] / walls["flat"]))
    if a.only != "walk":
        peaks = [peak_kb(a.linetidy, os.path.join(work, n)) for n in ("mem_5mb.txt", "mem_500mb.txt")]
        print("\npeak memory of linetidy: %d KB at 5 MB, %d KB at 500 MB" % tuple(peaks))


if __name__ == "__main__":
    main()
