"""LINETIDY.EXE under DOSBox against the host build, case by case on the same files.

Each case runs in a directory of its own: under DOSBox (all cases of a session in one batch,
several sessions side by side) and as the host build with long names off. Compared: the exit
code, what the console showed (or standard output and standard error apart, for a filter),
and every file left in the case's directory.

usage: linetidy_table.py DOS_DIR HELPER_DIR HOST_LINETIDY
"""

import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosrun  # noqa: E402

MIXED = b"one  \r\ntwo\rthree\nfour\n\rfive\r\r\nsix\t\ttab \x00nul\r\n\x01ctl\x7f \n"
WRAP = (b"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron "
        b"<tag>x</tag>;semi;colon; " * 4 + b"\r\n" + b"x" * 300 + b"\n")
HIGH = b"caf\xe9 na\xefve \xc4\xd6\xdc\r\n\xff\xfe\r"
TABS = b"\ta\tbb\tccc\tdddd\t\r\n  \t  \r\n\t\t\tend"
# A tab after every count of characters, then a second tab after every count: each place of a
# tab within a word of the copy, from each column of a tab stop.
TAB_STOPS = b"".join(b"x" * p + b"\t" + b"y" * q + b"\tz\r\n"
                     for p in range(17) for q in range(10))
EOF_MARK = b"kept\r\n\x1adropped\r\n"
EMPTY = b""
CRS = b"a\r\r\r\rb\n\r\n\rc"


def random_text(seed, size):
    """Lines of words with, at random places, every kind of byte the copy of a line must stop
    at or pass: controls, bytes 80h to 9Fh (controls once /7 strips them), other high bytes,
    tabs, runs of CRs and every line end; the lines' lengths put them at every offset of a
    word, and the text crosses the 16 KB block of the DOS build."""
    rng = random.Random(seed)
    odd = [0x00, 0x01, 0x09, 0x0D, 0x1F, 0x7F, 0x80, 0x89, 0x8A, 0x8D, 0x9A, 0x9F, 0xA0, 0xFF]
    ends = [b"\r\n", b"\n", b"\r", b"\n\r", b"\r\r\n"]
    out = bytearray()
    while len(out) < size:
        line = bytearray()
        for _ in range(rng.randint(0, 40)):
            line += bytes(rng.randint(0x21, 0x7E) for _ in range(rng.randint(1, 9)))
            if rng.random() < 0.9:
                line += b"\t" if rng.random() < 0.1 else b" "
            if rng.random() < 0.03:
                line.append(rng.choice(odd))
        if rng.random() < 0.1:
            line += b"  "
        out += line + rng.choice(ends if rng.random() < 0.3 else ends[:1])
    return bytes(out)


RANDOM_TEXT = random_text(7, 40000)


def width_edges(width, size):
    """Plain lines of every length from a little below the width to a little beyond it, ending
    in blanks (A0h a blank once /7 strips it) or not, in LF and CR LF, at every offset of a
    word, as far as size (beyond the 16 KB block of the DOS build): where the copy of a whole
    line gives way to the wrap."""
    out = bytearray()
    letters = bytes(range(0x41, 0x5B)) * 10
    while len(out) < size:
        for n in range(width - 5, width + 5):
            for tail in (b"", b" ", b" \xa0 "):
                for end in (b"\r\n", b"\n"):
                    out += letters[: n - len(tail)] + tail + end
        out += b"\r\n"
    return bytes(out)

# (name, files, words, mode, stdin)
#   mode "console": standard streams are the console; the screen is compared.
#   mode "filter": standard input from the file stdin, output and error captured apart.
CASES = [
    ("INPLACE", {"A.TXT": MIXED}, "A.TXT", "console", None),
    ("UNIX", {"A.TXT": MIXED}, "A.TXT /U", "console", None),
    ("MAC", {"A.TXT": MIXED}, "A.TXT /M", "console", None),
    ("TABS", {"A.TXT": TABS}, "A.TXT /T", "console", None),
    ("TABSTOPS", {"A.TXT": TAB_STOPS}, "A.TXT /T /U", "console", None),
    ("SEVEN", {"A.TXT": HIGH}, "A.TXT /7", "console", None),
    ("HIGH", {"A.TXT": HIGH}, "A.TXT /U", "console", None),
    ("WRAP40", {"A.TXT": WRAP}, "A.TXT /W:40", "console", None),
    ("WRAP10", {"A.TXT": WRAP}, "A.TXT /W:10 /U", "console", None),
    ("WRAPBAD", {"A.TXT": WRAP}, "A.TXT /W:9", "console", None),
    ("WRAPMAX", {"A.TXT": WRAP}, "A.TXT /W:255", "console", None),
    ("JOINED", {"A.TXT": WRAP + TABS}, "A.TXT /U/T/W:20/7", "console", None),
    ("QUIET", {"A.TXT": MIXED}, "A.TXT /Q /U", "console", None),
    ("EOFMARK", {"A.TXT": EOF_MARK}, "A.TXT /U", "console", None),
    ("EMPTY", {"A.TXT": EMPTY}, "A.TXT", "console", None),
    ("CRRUNS", {"A.TXT": CRS}, "A.TXT /U", "console", None),
    ("TOFILE", {"A.TXT": MIXED}, "A.TXT B.TXT /U", "console", None),
    ("OVER", {"A.TXT": MIXED, "B.TXT": b"old text\r\n" * 50}, "A.TXT B.TXT /M", "console", None),
    ("SAMENAME", {"A.TXT": MIXED}, "A.TXT .\\A.TXT /U", "console", None),
    ("INSUB", {"SUB\\A.TXT": MIXED}, "SUB\\A.TXT /U", "console", None),
    ("TOSUB", {"A.TXT": MIXED, "SUB\\": None}, "A.TXT SUB\\B.TXT", "console", None),
    ("WILD", {"A.TXT": MIXED, "B.TXT": TABS, "C.DOC": MIXED, "D.TXT": HIGH}, "*.TXT /U",
     "console", None),
    ("WILDQ", {"A1.TXT": MIXED, "A2.TXT": TABS, "AB.TXT": MIXED}, "A?.TXT /M", "console", None),
    ("WILDNONE", {"A.TXT": MIXED}, "*.XYZ", "console", None),
    ("WILDSUB", {"SUB\\A.TXT": MIXED, "SUB\\B.TXT": WRAP}, "SUB\\*.TXT /W:30", "console", None),
    ("TREE", {"A.TXT": MIXED, "S1\\B.TXT": TABS, "S1\\S2\\C.TXT": WRAP, "S3\\D.TXT": HIGH,
              "S3\\E.DOC": MIXED, "S4\\": None}, "*.TXT /S /U", "console", None),
    ("TREEQ", {"A.TXT": MIXED, "S1\\B.TXT": TABS, "S1\\S2\\C.TXT": WRAP}, "*.TXT /S /Q /T",
     "console", None),
    ("TREEONE", {"X\\A.TXT": MIXED, "X\\Y\\A.TXT": TABS, "Z\\B.TXT": MIXED}, "A.TXT /S",
     "console", None),
    ("TREEFROM", {"SUB\\A.TXT": MIXED, "SUB\\S1\\B.TXT": TABS, "C.TXT": MIXED},
     "SUB\\*.TXT /S /M", "console", None),
    ("TREENODIR", {"A.TXT": MIXED}, "NODIR\\*.TXT /S", "console", None),
    ("TREEWRAP", {"S\\A.TXT": WRAP, "S\\T\\B.TXT": WRAP}, "*.* /S /W:25 /7", "console", None),
    ("WRAPBIG", {"A.TXT": WRAP}, "A.TXT /W:256", "console", None),
    ("WRAPNONE", {"A.TXT": WRAP}, "A.TXT /W:", "console", None),
    ("LOWER", {"A.TXT": MIXED}, "a.txt /u /t", "console", None),
    ("MISSING", {"A.TXT": MIXED}, "NOPE.TXT", "console", None),
    ("NODIR", {"A.TXT": MIXED}, "NODIR\\A.TXT /U", "console", None),
    ("OUTNODIR", {"A.TXT": MIXED}, "A.TXT NODIR\\B.TXT", "console", None),
    # Standard input redirected from a file while a name is given.
    ("STDINSELF", {"A.TXT": MIXED}, "A.TXT /U", "console", "A.TXT"),
    ("STDINOTHER", {"A.TXT": MIXED, "B.TXT": TABS}, "B.TXT /M", "console", "A.TXT"),
    ("FILTER", {"IN.TXT": MIXED}, "", "filter", "IN.TXT"),
    ("FILTERU", {"IN.TXT": MIXED + WRAP}, "/U /W:50", "filter", "IN.TXT"),
    ("FILTERM", {"IN.TXT": TABS + HIGH}, "/M /T /7", "filter", "IN.TXT"),
    ("FILTEREM", {"IN.TXT": EMPTY}, "/U", "filter", "IN.TXT"),
    ("FILTEREOF", {"IN.TXT": EOF_MARK + MIXED}, "", "filter", "IN.TXT"),
    # Standard output appended to a file (">> NAME" ends the words): the converted text goes
    # there; appended to the input itself it would feed the input without end, and the run is
    # refused before anything is written.
    ("APPENDSELF", {"A.TXT": MIXED}, "A.TXT /U >> A.TXT", "console", None),
    ("APPENDSTDIN", {"B.TXT": WRAP}, "/W:30 >> B.TXT", "console", "B.TXT"),
    ("APPENDOTHER", {"A.TXT": MIXED, "B.TXT": TABS}, "A.TXT /M >> B.TXT", "console", None),
    ("HELP", {}, "/?", "filter", None),
    # A longer random text under mixes of the options, through both streams and files.
    ("RANDU", {"IN.TXT": RANDOM_TEXT}, "/U", "filter", "IN.TXT"),
    ("RANDCRLF", {"IN.TXT": RANDOM_TEXT}, "", "filter", "IN.TXT"),
    ("RANDM7", {"IN.TXT": RANDOM_TEXT}, "/M /7", "filter", "IN.TXT"),
    ("RANDT", {"IN.TXT": RANDOM_TEXT}, "/T /U", "filter", "IN.TXT"),
    ("RANDW", {"IN.TXT": RANDOM_TEXT}, "/W:37 /U", "filter", "IN.TXT"),
    ("RANDALL", {"IN.TXT": RANDOM_TEXT}, "/7 /T /W:60 /M", "filter", "IN.TXT"),
    ("RANDFILE", {"A.TXT": RANDOM_TEXT}, "A.TXT B.TXT /7 /U /Q", "console", None),
    ("EDGE38", {"IN.TXT": width_edges(38, 20000)}, "/W:38 /U", "filter", "IN.TXT"),
    ("EDGE40", {"IN.TXT": width_edges(40, 20000)}, "/W:40 /7", "filter", "IN.TXT"),
    ("EDGEMAX", {"IN.TXT": width_edges(255, 20000)}, "/U", "filter", "IN.TXT"),
]


def dos_lines(index, name, words, mode, stdin):
    tag = "T%02d" % index
    lines = ["CD \\" + tag]
    if mode == "console":
        source = (" < " + stdin) if stdin else ""
        lines += ["CLS", dosrun.BIN + "LINETIDY.EXE " + words + source,
                  dosrun.BIN + "EXITCODE.COM > " + dosrun.RESULTS + tag + ".RC",
                  dosrun.BIN + "SCRDUMP.COM > " + dosrun.RESULTS + tag + ".SCR"]
    else:
        source = (" < " + stdin) if stdin else " < NUL"
        lines += [dosrun.BIN + "ERRTO.COM " + dosrun.RESULTS + tag + ".ERR " + dosrun.BIN
                  + "LINETIDY.EXE " + words + source + " > " + dosrun.RESULTS + tag + ".OUT",
                  dosrun.BIN + "EXITCODE.COM > " + dosrun.RESULTS + tag + ".RC"]
    return lines


def main():
    dos_dir, helper_dir, host = sys.argv[1:4]
    dosbox = dosrun.DosBox()
    report = dosrun.Report("LINETIDY.EXE under DOSBox against the host build")
    root = dosrun.temp_root("LTDOS")
    try:
        sessions = 6
        groups = [list(range(i, len(CASES), sessions)) for i in range(sessions)]
        drives = []
        for g, members in enumerate(groups):
            drive = dosrun.new_drive(root, "S%d" % g)
            dosrun.install(drive, os.path.join(dos_dir, "LINETIDY.EXE"),
                           *[os.path.join(helper_dir, h) for h in
                             ("EXITCODE.COM", "ERRTO.COM", "SCRDUMP.COM")])
            for i in members:
                dosrun.write_tree(os.path.join(drive, "T%02d" % i), CASES[i][1])
                os.makedirs(os.path.join(drive, "T%02d" % i), exist_ok=True)
            drives.append(drive)

        def session(g):
            lines = []
            for i in groups[g]:
                name, files, words, mode, stdin = CASES[i]
                lines += dos_lines(i, name, words, mode, stdin)
            def job():
                try:
                    dosbox.run(drives[g], lines)
                except dosrun.SessionHung as hung:
                    return str(hung)
                return None
            return job

        def host_case(i):
            def job():
                name, files, words, mode, stdin = CASES[i]
                where = os.path.join(root, "HOST", "T%02d" % i)
                os.makedirs(where)
                dosrun.write_tree(where, files)
                args = words.split()
                append = None
                if ">>" in args:
                    append = os.path.join(where, args[args.index(">>") + 1])
                    args = args[:args.index(">>")]
                code, out, err = dosrun.run_host(
                    host, where, args, env={"DOSHOST_LFN": "off",
                                            "DOSHOST_COMMAND_LINE": "dos"},
                    stdin=os.path.join(where, stdin) if stdin else None,
                    console=(mode == "console"), append=append)
                out = dosrun.normalise_paths(out, where, "C:\\T%02d" % i)
                return code, out, err
            return job

        jobs = [session(g) for g in range(sessions)] + [host_case(i) for i in range(len(CASES))]
        results = dosrun.run_side_by_side(jobs, workers=8)
        host_results = results[sessions:]
        for g, members in enumerate(groups):
            if results[g]:
                report.fail("session %d (%s)" % (g, ", ".join(CASES[i][0] for i in members)),
                            results[g])
                continue
            for i in members:
                name, files, words, mode, stdin = CASES[i]
                tag = "T%02d" % i
                case = "%s (LINETIDY %s)" % (name, words)
                code, out, err = host_results[i]
                report.check(case, "exit code", code, dosrun.exit_code(drives[g], tag + ".RC"))
                if mode == "console":
                    screen = dosrun.result(drives[g], tag + ".SCR") or b""
                    report.check(case, "screen", dosrun.render(out),
                                 dosrun.screen_lines(screen))
                else:
                    report.check(case, "standard output", out,
                                 dosrun.result(drives[g], tag + ".OUT"))
                    report.check(case, "standard error", err,
                                 dosrun.result(drives[g], tag + ".ERR"))
                report.check(case, "files left",
                             dosrun.read_tree(os.path.join(root, "HOST", tag)),
                             dosrun.read_tree(os.path.join(drives[g], tag)))
    finally:
        if not os.environ.get("LT_KEEP"):
            shutil.rmtree(root, ignore_errors=True)
    report.finish()


if __name__ == "__main__":
    main()
