"""LINETIDY.EXE at the limits of a DOS machine, under DOSBox: a full disk, a tree deeper than
a DOS path can name, and a command tail whose length byte claims more than the PSP's 127 bytes. The host
has none of these limits, so these compare with the host's conversion of the same text, not
with a host run.

usage: linetidy_limits.py DOS_DIR HELPER_DIR HOST_LINETIDY
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosrun  # noqa: E402

TEXT = b"one  \r\ntwo\rthree\nfour\n\rfive\r\r\nsix\t\ttab \x00nul\r\n"
OLD_OUTPUT = b"the old text of the output\r\n"
DEPTH = 36  # more levels than a DOS path can name, fewer than DOSBox's 80-byte paths allow
# C:\DEEP and a "\D" a level: the deepest directory whose path DOS can name (the drive, ":\"
# and 63 bytes) is level 29.
NAMED = 30
# The deepest tree of one-letter names DOS can hold: C:\D and 30 levels of "\D" below it, 62
# bytes of path.
DEEPEST = 31


def host_conversion(host, data, words):
    code, out, _ = dosrun.run_host(host, "/", words, env={"DOSHOST_LFN": "off"},
                                   stdin=write_temp(data))
    assert code == 0
    return out


def write_temp(data):
    path = os.path.join(ROOT, "input.tmp")
    with open(path, "wb") as f:
        f.write(data)
    return path


def main():
    global ROOT
    dos_dir, helper_dir, host = sys.argv[1:4]
    report = dosrun.Report("LINETIDY.EXE at a full disk, a deep tree and an overlong tail")
    ROOT = dosrun.temp_root("LTLIM")
    try:
        drive = dosrun.new_drive(ROOT, "C")
        dosrun.install(drive, os.path.join(dos_dir, "LINETIDY.EXE"),
                       *[os.path.join(helper_dir, h) for h in ("EXITCODE.COM", "SCRDUMP.COM", "LONGTAIL.COM")])

        # A 160 KB floppy with a 100 KB file whose CR LF copy cannot fit beside it.
        image = os.path.join(ROOT, "FULL.IMG")
        big = b"".join(b"line %05d of a file that fills the disk\n" % i for i in range(2500))
        subprocess.run(["mformat", "-C", "-f", "160", "-i", image, "::"], check=True)
        with open(os.path.join(ROOT, "BIG.TXT"), "wb") as f:
            f.write(big)
        subprocess.run(["mcopy", "-i", image, os.path.join(ROOT, "BIG.TXT"), "::BIG.TXT"],
                       check=True)
        with open(os.path.join(ROOT, "OUT.TXT"), "wb") as f:
            f.write(OLD_OUTPUT)
        subprocess.run(["mcopy", "-i", image, os.path.join(ROOT, "OUT.TXT"), "::OUT.TXT"],
                       check=True)

        # A second full floppy whose text lies one directory down: the run-time stop in a walk.
        stop_image = os.path.join(ROOT, "STOP.IMG")
        subprocess.run(["mformat", "-C", "-f", "160", "-i", stop_image, "::"], check=True)
        subprocess.run(["mmd", "-i", stop_image, "::SUB"], check=True)
        subprocess.run(["mcopy", "-i", stop_image, os.path.join(ROOT, "BIG.TXT"), "::SUB/BIG.TXT"],
                       check=True)

        tree = {"DEEP\\" + "D\\" * level + "A.TXT": TEXT for level in range(DEPTH)}
        dosrun.write_tree(drive, tree)
        dosrun.write_tree(drive, {"TAIL\\A.TXT": TEXT})
        dosrun.write_tree(drive, {"D\\" * level + "A.TXT": TEXT for level in range(1, DEEPEST + 1)})
        # A walk that ends at an error part-way, and walks on a second drive: every drive's
        # current directory is the one it had before.
        dosrun.write_tree(drive, {"ONE\\README.TXT": TEXT, "ONE\\S1\\README.TXT": TEXT,
                                  "ONE\\S2\\OTHER.TXT": TEXT})
        second = os.path.join(ROOT, "DDRIVE")
        dosrun.write_tree(second, {"OTHER\\": None, "SUB\\A.TXT": TEXT, "SUB\\T\\A.TXT": TEXT,
                                   "SUB\\README.TXT": TEXT, "SUB\\T\\U\\B.TXT": TEXT})

        lines = ["A:", "CLS", dosrun.BIN + "LINETIDY.EXE BIG.TXT",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\FULL.RC",
                 dosrun.BIN + "SCRDUMP.COM > C:\\R\\FULL.SCR",
                 dosrun.BIN + "LINETIDY.EXE BIG.TXT OUT.TXT",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\OUT.RC", "C:",
                 "CD \\DEEP", "CLS", dosrun.BIN + "LINETIDY.EXE A.TXT /S /U /Q",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\DEEP.RC",
                 dosrun.BIN + "SCRDUMP.COM > C:\\R\\DEEP.SCR", "CD > C:\\R\\DEEP.CWD",
                 "CD \\TAIL", dosrun.BIN + "LONGTAIL.COM " + dosrun.BIN + "LINETIDY.EXE A.TXT",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\TAIL.RC",
                 "CD \\", dosrun.BIN + "LINETIDY.EXE \\D\\*.TXT /S /U /Q",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\D31.RC", "CD > C:\\R\\D31.CWD",
                 "CD \\ONE", dosrun.BIN + "LINETIDY.EXE README.TXT /S /U /Q",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\ONE.RC", "CD > C:\\R\\ONE.CWD", "CD \\",
                 "D:", "CD \\OTHER", "C:", dosrun.BIN + "LINETIDY.EXE D:\\SUB\\*.TXT /S /U /Q",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\DWALK.RC", "CD > C:\\R\\DWALKC.CWD",
                 "D:", "CD > C:\\R\\DWALKD.CWD", "C:",
                 dosrun.BIN + "LINETIDY.EXE D:\\SUB\\README.TXT /S /U /Q",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\DERR.RC", "CD > C:\\R\\DERRC.CWD",
                 "D:", "CD > C:\\R\\DERRD.CWD", "C:",
                 dosrun.BIN + "LINETIDY.EXE d:\\sub\\readme.txt /S /U /Q",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\DLOW.RC", "CD > C:\\R\\DLOWC.CWD",
                 "D:", "CD > C:\\R\\DLOWD.CWD", "C:",
                 "B:", dosrun.BIN + "LINETIDY.EXE BIG*.TXT /S /Q",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\STOP.RC", "CD > C:\\R\\STOP.CWD", "C:"]
        dosbox = dosrun.DosBox()
        dosbox.run(drive, lines, before=["imgmount a \"%s\" -t floppy" % image,
                                          "imgmount b \"%s\" -t floppy" % stop_image,
                                          "mount d \"%s\"" % second])

        # The full disk: the run-time error stop, and the input as it was.
        report.check("full disk", "exit code", 101, dosrun.exit_code(drive, "FULL.RC"))
        screen = dosrun.screen_lines(dosrun.result(drive, "FULL.SCR") or b"")
        report.check("full disk", "stop line", True,
                     any(line.startswith("Runtime error 101 at ") for line in screen))
        kept = os.path.join(ROOT, "KEPT.TXT")
        subprocess.run(["mcopy", "-n", "-i", image, "::BIG.TXT", kept], check=True)
        with open(kept, "rb") as f:
            report.check("full disk", "input", big, f.read())
        # The stop erases the temporary file it was writing: the floppy is not left full, and
        # an existing output that the text was to replace keeps its old text.
        report.check("full disk", "existing output's exit code", 101,
                     dosrun.exit_code(drive, "OUT.RC"))
        subprocess.run(["mcopy", "-n", "-i", image, "::OUT.TXT", kept], check=True)
        with open(kept, "rb") as f:
            report.check("full disk", "existing output", OLD_OUTPUT, f.read())
        listing = subprocess.run(["mdir", "-b", "-i", image, "::"], capture_output=True, text=True)
        report.check("full disk", "files left", ["::/BIG.TXT", "::/OUT.TXT"],
                     sorted(listing.stdout.split()))

        # The deep tree: converted down to the deepest level DOS can name, untouched below it,
        # ended by one line naming the first directory not walked, back in the start directory.
        report.check("deep tree", "exit code", 3, dosrun.exit_code(drive, "DEEP.RC"))
        screen = dosrun.screen_lines(dosrun.result(drive, "DEEP.SCR") or b"")
        # The line is longer than the screen is wide: its rows are joined again.
        report.check("deep tree", "screen",
                     ["", "", "Error: Path too long while Entering D in C:\\DEEP" + "\\D" * (NAMED - 1)],
                     screen[:2] + ["".join(screen[2:])])
        report.check("deep tree", "current directory", b"C:\\DEEP\r\n",
                     dosrun.result(drive, "DEEP.CWD"))
        converted = host_conversion(host, TEXT, ["/U"])
        states = []
        for level in range(DEPTH):
            path = os.path.join(drive, "DEEP", *(["D"] * level), "A.TXT")
            with open(path, "rb") as f:
                data = f.read()
            states.append("converted" if data == converted else
                          "untouched" if data == TEXT else "damaged")
        walked = states.count("converted")
        report.check("deep tree", "levels", ["converted"] * walked + ["untouched"] * (DEPTH - walked),
                     states)
        report.check("deep tree", "levels walked", NAMED, walked)
        left = [name for base, _, files in os.walk(os.path.join(drive, "DEEP")) for name in files
                if name.upper() != "A.TXT"]
        report.check("deep tree", "files besides the inputs", [], left)
        # The tail's 127 bytes are read, and nothing beyond them: the bytes behind the tail's
        # copy in memory would make a second name.
        report.check("long tail", "exit code", 0, dosrun.exit_code(drive, "TAIL.RC"))
        report.check("long tail", "files", ["A.TXT"], sorted(os.listdir(os.path.join(drive, "TAIL"))))
        with open(os.path.join(drive, "TAIL", "A.TXT"), "rb") as f:
            report.check("long tail", "converted in place", host_conversion(host, TEXT, []), f.read())
        # The deepest tree DOS can hold under short names: every level converted.
        report.check("31 levels", "exit code", 0, dosrun.exit_code(drive, "D31.RC"))
        report.check("31 levels", "current directory", b"C:\\\r\n", dosrun.result(drive, "D31.CWD"))
        states = []
        for level in range(1, DEEPEST + 1):
            with open(os.path.join(drive, *(["D"] * level), "A.TXT"), "rb") as f:
                states.append(f.read() == converted)
        report.check("31 levels", "levels converted", [True] * DEEPEST, states)
        deepest = states.count(True)
        # An error report part-way through the walk: back in the directory the run began in.
        report.check("error in the walk", "exit code", 2, dosrun.exit_code(drive, "ONE.RC"))
        report.check("error in the walk", "current directory", b"C:\\ONE\r\n",
                     dosrun.result(drive, "ONE.CWD"))
        # A walk on another drive leaves that drive's current directory, and the current
        # drive, as they were: at its end and at an error report, the drive's letter written
        # in capitals or in small letters.
        for name, code in (("DWALK", 0), ("DERR", 2), ("DLOW", 2)):
            report.check("walk on D:", name + " exit code", code, dosrun.exit_code(drive, name + ".RC"))
            report.check("walk on D:", name + " current directory of C:", b"C:\\\r\n",
                         dosrun.result(drive, name + "C.CWD"))
            report.check("walk on D:", name + " current directory of D:", b"D:\\OTHER\r\n",
                         dosrun.result(drive, name + "D.CWD"))
        with open(os.path.join(second, "SUB", "T", "U", "B.TXT"), "rb") as f:
            report.check("walk on D:", "converted", converted, f.read())
        # The run-time stop part-way through a walk: back in the directory it started in.
        report.check("stop in the walk", "exit code", 101, dosrun.exit_code(drive, "STOP.RC"))
        report.check("stop in the walk", "current directory", b"B:\\\r\n",
                     dosrun.result(drive, "STOP.CWD"))
        print("deepest tree walked under short names: %d levels below the root" % deepest)
        print("deepest tree walked: %d levels (0 to %d); level %d is too long a path"
              % (walked, walked - 1, walked))
    finally:
        if not os.environ.get("LT_KEEP"):
            shutil.rmtree(ROOT, ignore_errors=True)
    report.finish()


if __name__ == "__main__":
    main()
