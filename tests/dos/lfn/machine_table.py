"""What the DOS programs meet on a DOS machine that the host build has no twin for, under
DOSBox-X: the processor (an 8086, 80186 or 286 must be refused in one line), files with the
hidden, system and read-only attributes (set with DOSBox-X's ATTRIB), with and without the
long-name services, the deepest trees a long path holds, and files named by their 8.3 aliases.
Each session is one machine; its cases pin exit code, standard output, standard error and
every file left. No case redirects a stream or loads high: the DOSBox-X of the tests crashed in
most sessions that did.

usage: machine_table.py HELPER_DIR DOS_DIR [SESSION...]
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import dosrun  # noqa: E402

TEXT = "one  \r\ntwo\nthree\r\n"
TEXT_UNIX = "one\ntwo\nthree\n"
PROGRAMS = ("CORESCAN.EXE", "LINETIDY.EXE", "MEMSNAP.EXE", "RESFIND.EXE")
Case = dosrun.Case


class Session:
    """One machine: the processor it emulates (cpu), whether it offers long names (lfn), its
    time limit in seconds (timeout) and its cases."""

    def __init__(self, name, cases, cpu=None, lfn=True, timeout=None):
        self.name, self.cases = name, cases
        self.machine = {"cpu": cpu, "lfn": lfn}
        if timeout:
            self.machine["timeout"] = timeout


def old_processor(cpu):
    """Every program refuses an old processor before it does anything; CPUPROBE says which
    processor the session has, so that a session that ignored its cputype cannot pass."""
    def refused(name, files):
        return {"exit": 255, "stdout": "", "files": files,
                "stderr": "%s needs an 80386 or later processor.\r\n" % name}
    return Session("cpu-" + cpu, cpu=cpu, cases=[
        Case("processor", {}, "CPUPROBE.COM", "",
             expect={"exit": 0, "stdout": cpu + "\r\n", "stderr": "", "files": {}}),
        Case("LINETIDY", {"A.TXT": TEXT}, "LINETIDY.EXE", "A.TXT /U",
             expect=refused("LINETIDY", {"A.TXT": TEXT})),
        Case("CORESCAN", {}, "CORESCAN.EXE", "", expect=refused("CORESCAN", {})),
        # The same program as CORESCAN.EXE: the name comes from the path DOS started it by.
        Case("RESFIND", {}, "RESFIND.EXE", "CON", expect=refused("RESFIND", {})),
        Case("MEMSNAP", {}, "MEMSNAP.EXE", "SNAP.BIN", expect=refused("MEMSNAP", {})),
    ])


def attributes(lfn):
    """Hidden and system files are no text to convert, and a hidden directory no place to
    walk: with the long-name searches (714Eh) and with the short ones (4Eh)."""
    attrib = ["ATTRIB +H H.TXT", "ATTRIB +S S.TXT", "ATTRIB +H +S HS.TXT", "ATTRIB +H HID"]
    files = {"H.TXT": TEXT, "S.TXT": TEXT, "HS.TXT": TEXT, "P.TXT": TEXT, "SUB\\Q.TXT": TEXT,
             "HID\\R.TXT": TEXT}
    left = dict(files, **{"P.TXT": TEXT_UNIX, "SUB\\Q.TXT": TEXT_UNIX})
    return Session("attributes-long-names" if lfn else "attributes-short-names", lfn=lfn, cases=[
        Case("wildcard", files, "LINETIDY.EXE", "*.TXT /U", before=attrib,
             expect={"exit": 0, "stdout": "\r\nConverting P.TXT\r\n", "stderr": "",
                     "files": dict(left, **{"SUB\\Q.TXT": TEXT})}),
        Case("tree", files, "LINETIDY.EXE", "*.TXT /S /U /Q", before=attrib,
             expect={"exit": 0, "stdout": "\r\n", "stderr": "", "files": left}),
    ])


def read_only(lfn):
    """A read-only output is refused before anything is written, with the long-name opens
    (716Ch) and with the short ones (3Ch). The create does not refuse a read-only file here:
    the attribute is asked first. The messages are the host's for its read-only file."""
    def refused(name):
        return Case("read-only output " + name, {"A.TXT": TEXT, name: "kept\r\n"},
                    "LINETIDY.EXE", "A.TXT " + name, before=["ATTRIB +R " + name],
                    expect={"exit": 5, "stdout": "\r\nConverting A.TXT to %s\r\n" % name,
                            "stderr": "\r\nError: Access Denied while Opening %s\r\n" % name,
                            "files": {"A.TXT": TEXT, name: "kept\r\n"}})
    cases = [refused("RO2.TXT")] + ([refused("Read-Only-Output.text")] if lfn else [])
    return Session("read-only-long-names" if lfn else "read-only-short-names", lfn=lfn,
                   cases=cases)


def deep_trees():
    """/S walks every tree a 255-byte long path can hold: one-letter directories down to the
    deepest level, and 20 levels of long names, each entered by its alias. Every long-name
    search holds a file handle here: a walk that kept one open a level would run out of the
    program's 20 handles at level 13. This DOSBox-X opens no file and lists no directory whose
    full path (pattern included) passes 253 bytes, so the one-letter tree ends at level 122
    (C:\\C1 and 122 levels of "\\D", 249 bytes), whose subdirectory takes the path to 255
    bytes. (The same tree with a directory whose path passes 255 bytes crashed this emulator in
    every attempt: the walk's stop there is tested under DOSBox and on the host.) The emulator
    resolves every path a component at a time: a deep walk takes it about 20 s."""
    def file_at(name, k, files_to):
        return "\\".join([name] * k + ["A.TXT" if k <= files_to else "B.DAT"])

    def tree(name, levels, files_to, converted):
        return {file_at(name, k, files_to): TEXT_UNIX if converted and k <= files_to else TEXT
                for k in range(levels + 1)}
    last = {"\\".join(["D"] * 122 + ["EEEEE", "B.DAT"]): TEXT}
    return Session("deep-long-names", timeout=120, cases=[
        # Its headers end with the 255-byte directory and the count of every level.
        Case("255 bytes", dict(tree("D", 122, 121, False), **last), "LINETIDY.EXE",
             "*.TXT /S /U",
             expect={"exit": 0, "stderr": "", "files": dict(tree("D", 122, 121, True), **last),
                     "stdout_end": "Converting Directory: C:\\C1%s\\EEEEE\r\n\r\n"
                                   "\r\n122 Files Converted in 124 Directories\r\n"
                                   % ("\\D" * 122)}),
        Case("long names", tree("LongDirName", 20, 20, False), "LINETIDY.EXE",
             "*.TXT /S /U /Q",
             expect={"exit": 0, "stdout": "\r\n", "stderr": "",
                     "files": tree("LongDirName", 20, 20, True)}),
    ])


def own_names():
    """In place under long names, a file named by its 8.3 alias keeps its own long name and
    letter case (the host build has no aliases to name a file by)."""
    def by_alias(name, files, words, left):
        return Case(name, files, "LINETIDY.EXE", words + " /U",
                    expect={"exit": 0, "stdout": "\r\nConverting %s\r\n" % words, "stderr": "",
                            "files": left})
    return Session("own-names", cases=[
        by_alias("alias", {"LongAliasTarget.text": TEXT, "Other.txt": TEXT}, "LONGAL~1.TEX",
                 {"LongAliasTarget.text": TEXT_UNIX, "Other.txt": TEXT}),
        by_alias("alias path", {"Long Folder Name\\Another Long File.txt": TEXT},
                 "LONGFO~1\\ANOTHE~1.TXT", {"Long Folder Name\\Another Long File.txt": TEXT_UNIX}),
        by_alias("alias in other letters", {"Mixed Case Name.Txt": TEXT}, "mixedc~1.txt",
                 {"Mixed Case Name.Txt": TEXT_UNIX}),
    ])


SESSIONS = [
    old_processor("8086"),
    old_processor("80186"),
    old_processor("286"),
    # A 386 runs the programs as ever.
    Session("cpu-386", cpu="386", cases=[
        Case("processor", {}, "CPUPROBE.COM", "",
             expect={"exit": 0, "stdout": "386+\r\n", "stderr": "", "files": {}}),
        Case("LINETIDY", {"A.TXT": TEXT}, "LINETIDY.EXE", "A.TXT /U /Q",
             expect={"exit": 0, "stdout": "\r\n", "stderr": "", "files": {"A.TXT": TEXT_UNIX}}),
        Case("RESFIND", {}, "RESFIND.EXE", "NOSUCHTSR",
             expect={"exit": 0, "stdout": "", "stderr": "", "files": {}}),
    ]),
    attributes(True),
    attributes(False),
    read_only(True),
    read_only(False),
    deep_trees(),
    own_names(),
]


def main():
    helper_dir, dos_dir = sys.argv[1:3]
    only = sys.argv[3:]
    sessions = [s for s in SESSIONS if not only or s.name in only]
    emulator = dosrun.DosBoxX.or_skip()
    report = dosrun.Report("The DOS programs on DOSBox-X machines: " +
                           " ".join(s.name for s in sessions))
    programs = [os.path.join(helper_dir, "CPUPROBE.COM")] + [os.path.join(dos_dir, p)
                                                             for p in PROGRAMS]
    root = dosrun.temp_root("LFNMACH")
    not_started = []
    try:
        for s in sessions:
            try:
                session, results = dosrun.run_cases(
                    emulator, os.path.join(root, s.name), s.cases, programs,
                    os.path.join(helper_dir, "RUNCASE.COM"), **s.machine)
            except dosrun.EmulatorDidNotStart as e:
                not_started.append("%s: %s" % (s.name, e))
                continue
            except (dosrun.SessionCrashed, dosrun.SessionHung) as e:
                report.fail(s.name, "%s: %s" % (type(e).__name__, e))
                continue
            print("%s: dosbox-x, %d attempt(s)" % (s.name, session.attempts))
            for case, got in zip(s.cases, results):
                dosrun.check_case(report, "%s: %s" % (s.name, case.name), case.expect, got)
    finally:
        if not os.environ.get("LT_KEEP"):
            shutil.rmtree(root, ignore_errors=True)
    # Skipped only when the emulator reached no batch at all; where it ran others, a session
    # that never started is a crash of its own.
    if not_started and len(not_started) == len(sessions):
        dosrun.skip("the emulator did not start: %s" % not_started[-1])
    for n in not_started:
        report.fail(n.split(":")[0], "the emulator never reached the batch: " + n)
    report.finish()


if __name__ == "__main__":
    main()
