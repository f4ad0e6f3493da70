"""The emulator under test offers what the long-name tables rely on: LFNPROBE.COM creates a
file under a long name (716Ch), reads back its full and short names (7160h) and finds it by a
long pattern (714Eh); RUNCASE.COM hands over the tail, standard error and exit code.

usage: lfn_selftest.py HELPER_DIR
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import dosrun  # noqa: E402

PROBE_OUTPUT = ("716C CF=0 AX=0005\r\n"
                "7160/0 CF=0 AX=0000\r\nC:\\C1\\A long file name.txt\r\n"
                "7160/1 CF=0 AX=0000\r\nC:\\C1\\ALONGF~1.TXT\r\n"
                "714E CF=0 AX=0004\r\nA long file name.txt\r\n")

CASES = [
    # The long-name requests answer, and the file is there under its long name.
    dosrun.Case("LongNameRequests", {}, "LFNPROBE.COM", "",
                expect={"exit": 0, "how": "0 0", "stdout": PROBE_OUTPUT, "stderr": "",
                        "files": {"A long file name.txt": "hello\r\n"}}),
    # A program that is not there is reported, not taken for an exit code.
    dosrun.Case("MissingProgram", {"KEEP.TXT": "x"}, "NOSUCH.EXE", "",
                expect={"exit": None, "how": "exec error 2", "stdout": "", "stderr": "",
                        "files": {"KEEP.TXT": "x"}}),
]


def main():
    helper_dir = sys.argv[1]
    emulator = dosrun.DosBoxX.or_skip()
    report = dosrun.Report("RUNCASE.COM and the long-name services under DOSBox-X")
    root = dosrun.temp_root("LFNSELF")
    with dosrun.one_session(report, root):
        session, results = dosrun.run_cases(
            emulator, root, CASES, [os.path.join(helper_dir, "LFNPROBE.COM")],
            os.path.join(helper_dir, "RUNCASE.COM"))
        print("dosbox-x: %d attempt(s)" % session.attempts)
        for case, got in zip(CASES, results):
            dosrun.check_case(report, case.name, case.expect, got)
    report.finish()


if __name__ == "__main__":
    main()
