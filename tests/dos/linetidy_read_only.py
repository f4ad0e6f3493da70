"""A read-only output under DOSBox: LINETIDY.EXE converts into a file whose read-only attribute
is set on a disk image (DOSBox's folders carry no attributes). DOSBox's create does not refuse
such a file, so the program must ask the attribute itself: the run ends with "Access Denied"
and exit code 5, the input and the read-only file as they were.

usage: linetidy_read_only.py DOS_DIR HELPER_DIR
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosrun  # noqa: E402

TEXT = b"one  \r\ntwo\rthree\n"
FILES = {"A.TXT": TEXT, "RO2.TXT": b"kept\r\n"}


def main():
    dos_dir, helper_dir = sys.argv[1:3]
    report = dosrun.Report("LINETIDY.EXE into a read-only file on a disk image")
    root = dosrun.temp_root("LTRO")
    try:
        drive = dosrun.new_drive(root, "C")
        dosrun.install(drive, os.path.join(dos_dir, "LINETIDY.EXE"),
                       *[os.path.join(helper_dir, h) for h in ("EXITCODE.COM", "SCRDUMP.COM")])
        image = os.path.join(root, "RO.IMG")
        subprocess.run(["mformat", "-C", "-f", "160", "-i", image, "::"], check=True)
        for name, data in FILES.items():
            with open(os.path.join(root, name), "wb") as f:
                f.write(data)
            subprocess.run(["mcopy", "-i", image, os.path.join(root, name), "::" + name],
                           check=True)
        subprocess.run(["mattrib", "-i", image, "+r", "::RO2.TXT"], check=True)

        lines = ["A:", "CLS", dosrun.BIN + "LINETIDY.EXE A.TXT RO2.TXT",
                 dosrun.BIN + "EXITCODE.COM > C:\\R\\RO.RC",
                 dosrun.BIN + "SCRDUMP.COM > C:\\R\\RO.SCR", "C:"]
        dosrun.DosBox().run(drive, lines, before=["imgmount a \"%s\" -t floppy" % image])

        report.check("read-only output", "exit code", 5, dosrun.exit_code(drive, "RO.RC"))
        screen = dosrun.screen_lines(dosrun.result(drive, "RO.SCR") or b"")
        report.check("read-only output", "error line", True,
                     "Error: Access Denied while Opening RO2.TXT" in screen)
        kept = os.path.join(root, "KEPT.TXT")
        for name, data in FILES.items():
            subprocess.run(["mcopy", "-o", "-n", "-i", image, "::" + name, kept], check=True)
            with open(kept, "rb") as f:
                report.check("read-only output", name, data, f.read())
    finally:
        if not os.environ.get("LT_KEEP"):
            shutil.rmtree(root, ignore_errors=True)
    report.finish()


if __name__ == "__main__":
    main()
