"""CORESCAN.EXE, RESFIND.EXE and MEMSNAP.EXE on a live machine under DOSBox, without and with
upper memory, with a resident program of the tests' own loaded.

In each session MEMSNAP.EXE writes a snapshot and CORESCAN.EXE maps the machine right after;
the host build's answers over that snapshot must equal the live ones: the listing (except the
rows of the two programs themselves and the free block after them), FREE, RESFIND and the help
screens. SIZE must give the tool's own block as the executable's header lays it out.

usage: corescan_table.py DOS_DIR HELPER_DIR HOST_CORESCAN HOST_RESFIND
"""

import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosrun  # noqa: E402

B = dosrun.BIN
R = dosrun.RESULTS

# RESFIND words, each answered live and by the host over the first snapshot.
RESIDENCY = ["TSRDEMO", "tsrdemo", "NOSUCH", "NUL", "COMMAND"]


def session_lines(umb):
    lines = [("LH " if umb else "") + B + "TSRDEMO.COM",
             B + "MEMSNAP.EXE " + R + "SNAP1.BIN", B + "EXITCODE.COM > " + R + "SNAP1.RC",
             B + "CORESCAN.EXE > " + R + "LIVE1.TXT",
             B + "CORESCAN.EXE FREE > " + R + "FREE1.TXT", B + "EXITCODE.COM > " + R + "FREE1.RC",
             B + "MEMSNAP.EXE " + R + "SNAP2.BIN",
             B + "CORESCAN.EXE FREE > " + R + "FREE2.TXT", B + "EXITCODE.COM > " + R + "FREE2.RC",
             B + "CORESCAN.EXE SIZE", B + "EXITCODE.COM > " + R + "SIZE.RC",
             B + "CORESCAN.EXE /? > " + R + "HELP1.TXT",
             B + "RESFIND.EXE /? > " + R + "HELP2.TXT",
             B + "CORESCAN.EXE RESFIND /? > " + R + "HELP3.TXT"]
    for i, word in enumerate(RESIDENCY):
        lines += [B + "CORESCAN.EXE RESFIND " + word, B + "EXITCODE.COM > %sRF%d.RC" % (R, i),
                  B + "RESFIND.EXE " + word, B + "EXITCODE.COM > %sRN%d.RC" % (R, i)]
    return lines


def failure_lines():
    # A directory that does not exist, and a floppy that fills up on the way.
    return [B + "ERRTO.COM " + R + "NODIR.ERR " + B + "MEMSNAP.EXE C:\\NODIR\\SNAP.BIN > "
            + R + "NODIR.OUT", B + "EXITCODE.COM > " + R + "NODIR.RC",
            B + "ERRTO.COM " + R + "FULL.ERR " + B + "MEMSNAP.EXE A:\\SNAP.BIN > " + R
            + "FULL.OUT", B + "EXITCODE.COM > " + R + "FULL.RC",
            B + "MEMSNAP.EXE > " + R + "NONAME.OUT", B + "EXITCODE.COM > " + R + "NONAME.RC",
            B + "MEMSNAP.EXE /? > " + R + "HELP.OUT", B + "EXITCODE.COM > " + R + "HELP.RC"]


def rows_apart_from(listing, names):
    """The listing without the rows of the named programs and the free block right after."""
    kept = []
    skip_free = False
    for line in listing.decode("latin-1").split("\r\n"):
        program = line[17:29].strip()
        if program in names:
            skip_free = True
            continue
        if skip_free and "-- free --" in line:
            skip_free = False
            continue
        skip_free = False
        kept.append(line)
    return kept


def own_block_bytes(exe):
    with open(exe, "rb") as f:
        header = f.read(32)
    code_paragraphs = struct.unpack_from("<H", header, 14)[0]  # SS: the data segment
    return (0x10 + code_paragraphs + 0xFFF) * 16  # PSP, code, data segment up to its stack top


def main():
    dos_dir, helper_dir, host, host_resfind = sys.argv[1:5]
    report = dosrun.Report("CORESCAN.EXE and MEMSNAP.EXE under DOSBox against the host build")
    root = dosrun.temp_root("LTCS")
    try:
        programs = [os.path.join(dos_dir, p) for p in
                    ("CORESCAN.EXE", "RESFIND.EXE", "MEMSNAP.EXE")]
        helpers = [os.path.join(helper_dir, h) for h in
                   ("EXITCODE.COM", "ERRTO.COM", "TSRDEMO.COM")]
        drives = {}
        for umb in (False, True):
            drives[umb] = dosrun.new_drive(root, "UMB" if umb else "CONV")
            dosrun.install(drives[umb], *programs, *helpers)
        failing = dosrun.new_drive(root, "FAIL")
        dosrun.install(failing, *programs, *helpers)
        image = os.path.join(root, "FULL.IMG")
        subprocess.run(["mformat", "-C", "-f", "160", "-i", image, "::"], check=True)
        filler = os.path.join(root, "FILLER")
        with open(filler, "wb") as f:
            f.write(b"x" * 150000)
        subprocess.run(["mcopy", "-i", image, filler, "::FILLER"], check=True)

        dosbox = dosrun.DosBox()
        dosrun.run_side_by_side([
            lambda: dosbox.run(drives[False], session_lines(False)),
            lambda: dosbox.run(drives[True], session_lines(True), umb=True),
            lambda: dosbox.run(failing, failure_lines(),
                               before=["imgmount a \"%s\" -t floppy" % image]),
        ])

        for umb, drive in drives.items():
            where = "umb=%s" % ("true" if umb else "false")

            def on_host(snapshot, words, program=host):
                env = {"CORESCAN_SNAPSHOT": os.path.join(drive, "R", snapshot)}
                return dosrun.run_host(program, drive, words, env=env)

            report.check(where, "MEMSNAP exit code", 0, dosrun.exit_code(drive, "SNAP1.RC"))
            live = dosrun.result(drive, "LIVE1.TXT") or b""
            code, mapped, err = on_host("SNAP1.BIN", [])
            report.check(where, "host listing of the snapshot", (0, b""), (code, err))
            report.check(where, "listing",
                         rows_apart_from(mapped, {"MEMSNAP.EXE"}),
                         rows_apart_from(live, {"CORESCAN.EXE"}))
            report.check(where, "resident program listed", True, b"TSRDEMO.COM" in live)
            if umb:
                upper = [r for r in live.decode("latin-1").split("\r\n")
                         if r[:4] >= "A000" and "TSRDEMO" in r]
                report.check(where, "resident program loaded high", True, len(upper) > 0)
            for snapshot, name in (("SNAP1.BIN", "FREE1"), ("SNAP2.BIN", "FREE2")):
                code, out, _ = on_host(snapshot, ["FREE"])
                report.check(where, name, (code, out),
                             (dosrun.exit_code(drive, name + ".RC"),
                              dosrun.result(drive, name + ".TXT")))
            report.check(where, "FREE gave something back", True,
                         b"TSRDEMO" in (dosrun.result(drive, "FREE1.TXT") or b""))
            report.check(where, "SIZE", own_block_bytes(programs[0]) // 10000,
                         dosrun.exit_code(drive, "SIZE.RC"))
            report.check(where, "own row", True,
                         (b" %d CORESCAN.EXE" % own_block_bytes(programs[0])) in live)
            for name, words, program in (("HELP1", ["/?"], host),
                                         ("HELP2", ["/?"], host_resfind),
                                         ("HELP3", ["RESFIND", "/?"], host)):
                code, out, _ = on_host("SNAP1.BIN", words, program)
                report.check(where, name, out, dosrun.result(drive, name + ".TXT"))
            for i, word in enumerate(RESIDENCY):
                code, _, _ = on_host("SNAP1.BIN", ["RESFIND", word])
                report.check(where, "CORESCAN RESFIND " + word, code,
                             dosrun.exit_code(drive, "RF%d.RC" % i))
                report.check(where, "RESFIND.EXE " + word, code,
                             dosrun.exit_code(drive, "RN%d.RC" % i))
            report.check(where, "RESFIND answers", [1, 1, 0, 1],
                         [dosrun.exit_code(drive, "RF%d.RC" % i) for i in range(4)])

        # MEMSNAP's failures: one line, a code that is not 0, and no file left.
        for name, code in (("NODIR", 3), ("FULL", 101)):
            report.check("MEMSNAP " + name, "exit code", code, dosrun.exit_code(failing, name + ".RC"))
            err = dosrun.result(failing, name + ".ERR") or b""
            report.check("MEMSNAP " + name, "one line", 1, err.count(b"\r\n"))
            report.check("MEMSNAP " + name, "standard output", b"",
                         dosrun.result(failing, name + ".OUT"))
        usage = b"MEMSNAP FILE writes this machine's memory to FILE as a memory snapshot.\r\n"
        for name, code in (("NONAME", 1), ("HELP", 0)):
            report.check("MEMSNAP " + name, "exit code", code, dosrun.exit_code(failing, name + ".RC"))
            report.check("MEMSNAP " + name, "usage line", usage, dosrun.result(failing, name + ".OUT"))
        listing = subprocess.run(["mdir", "-b", "-i", image, "::"], capture_output=True).stdout
        report.check("MEMSNAP FULL", "files on the floppy", b"::/FILLER\n", listing)
    finally:
        if not os.environ.get("LT_KEEP"):
            shutil.rmtree(root, ignore_errors=True)
    report.finish()


if __name__ == "__main__":
    main()
