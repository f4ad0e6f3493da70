"""LINETIDY with long names: each case runs once as LINETIDY.EXE under DOSBox-X with the
long-name services and once as the host build (long names on) over the same files, and both
must leave the same exit code, standard output (as the emulator's console shows it), standard
error and every file and directory. `expect` pins what both must agree on, so that two equal
wrong answers still fail.

Words go to DOS as one blank-separated command tail: names hold no blanks there, but the files
around them may. Every case runs in a fresh directory of its own.

usage: lfn_table.py HELPER_DIR LINETIDY.EXE HOST_LINETIDY [CASE...]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import dosrun  # noqa: E402

MIXED = "first line\nsecond  \r\nthird\rlast"
MIXED_DOS = "first line\r\nsecond\r\nthird\r\nlast\r\n"
DOS_TEXT = "alpha\r\nbeta \r\n"
DOS_TEXT_UNIX = "alpha\nbeta\n"

Case = dosrun.Case
CASES = [
    # A long output name cannot be created by the short-name create: the text goes through
    # $TEMP.$$$, which takes the long name at the end.
    Case("IntoLongOutputName", {"A.TXT": MIXED}, "LINETIDY.EXE", "A.TXT Converted-Output.text",
         expect={"exit": 0, "files": {"A.TXT": MIXED, "Converted-Output.text": MIXED_DOS}}),
    # In place under a long name: through the temporary file, which replaces the input.
    Case("InPlaceLongName", {"Long-Name-Input.text": MIXED, "Other file.txt": DOS_TEXT},
         "LINETIDY.EXE", "Long-Name-Input.text",
         expect={"exit": 0, "files": {"Long-Name-Input.text": MIXED_DOS,
                                      "Other file.txt": DOS_TEXT}}),
    # In place in a long-named directory given with its path: the temporary file lies in the
    # current directory and the rename moves it into place.
    Case("InPlaceInLongDirectory", {"Sub-Folder-Long\\Inner.File.Name.txt": DOS_TEXT},
         "LINETIDY.EXE", "Sub-Folder-Long\\Inner.File.Name.txt /U",
         expect={"exit": 0, "files": {"Sub-Folder-Long\\Inner.File.Name.txt": DOS_TEXT_UNIX}}),
    # In place, the long name typed in other letters: the same file, through the temporary
    # file, which takes the file's own name and letter case, as on the host.
    Case("InPlaceLongNameInOtherCase", {"Long-Name-Input.text": MIXED}, "LINETIDY.EXE",
         "long-name-input.TEXT", expect={"exit": 0, "files": {"Long-Name-Input.text": MIXED_DOS}}),
    # In place by a short name in other letters than the file's: the file keeps its own.
    Case("InPlaceShortNameInOtherCase", {"MixedCase.Txt": DOS_TEXT}, "LINETIDY.EXE",
         "MIXEDCASE.TXT /U", expect={"exit": 0, "files": {"MixedCase.Txt": DOS_TEXT_UNIX}}),
    # A wildcard without /S matches long names and converts each in place.
    Case("WildcardOverLongNames",
         {"First Long Name.txt": DOS_TEXT, "Second-Long-Name.txt": MIXED, "short.dat": DOS_TEXT},
         "LINETIDY.EXE", "*.txt /U",
         expect={"exit": 0, "files": {"First Long Name.txt": DOS_TEXT_UNIX,
                                      "Second-Long-Name.txt": "first line\nsecond\nthird\nlast\n",
                                      "short.dat": DOS_TEXT}}),
    # A long input into a short output: opened by its long name, created directly.
    Case("LongInputShortOutput", {"Meeting-Notes.text": MIXED}, "LINETIDY.EXE",
         "Meeting-Notes.text NOTES.TXT",
         expect={"exit": 0, "files": {"Meeting-Notes.text": MIXED, "NOTES.TXT": MIXED_DOS}}),
    # /S over long-named directories and files: every match converted where it lies, other
    # files untouched, no temporary file left anywhere.
    Case("WalkLongNames",
         {"plain.txt": DOS_TEXT, "Top Level Dir\\First file.txt": DOS_TEXT,
          "Top Level Dir\\Second.Level.Folder\\deep name.txt": DOS_TEXT,
          "Top Level Dir\\Second.Level.Folder\\keep.dat": DOS_TEXT,
          "Another Folder\\Shouting.TXT": DOS_TEXT},
         "LINETIDY.EXE", "*.txt /S /U",
         expect={"exit": 0, "files": {
             "plain.txt": DOS_TEXT_UNIX, "Top Level Dir\\First file.txt": DOS_TEXT_UNIX,
             "Top Level Dir\\Second.Level.Folder\\deep name.txt": DOS_TEXT_UNIX,
             "Top Level Dir\\Second.Level.Folder\\keep.dat": DOS_TEXT,
             "Another Folder\\Shouting.TXT": DOS_TEXT_UNIX}}),
    # /S from a long-named start directory given in the pattern: its canonical path is long,
    # and the walk must still get in.
    Case("WalkFromLongStartDirectory",
         {"outside.txt": DOS_TEXT, "Start-Here-Folder\\inside.txt": DOS_TEXT,
          "Start-Here-Folder\\Deeper Level\\bottom.txt": DOS_TEXT},
         "LINETIDY.EXE", "Start-Here-Folder\\*.txt /S /Q /U",
         expect={"exit": 0, "files": {
             "outside.txt": DOS_TEXT, "Start-Here-Folder\\inside.txt": DOS_TEXT_UNIX,
             "Start-Here-Folder\\Deeper Level\\bottom.txt": DOS_TEXT_UNIX}}),
    # A missing long-named input: the error report on standard error, exit code 2.
    Case("MissingLongInput", {"Present-File.text": DOS_TEXT}, "LINETIDY.EXE",
         "Absent-File.text Output-Name.text",
         expect={"exit": 2, "files": {"Present-File.text": DOS_TEXT}}),
]


def run_host(host, base, index, case):
    """The host build at its twin of the DOS prompt: the terminal as standard input and
    output, as the DOS side has the console, long names on. Its /S headers name the temporary
    directory, whose DOS form is mapped onto C:, where the DOS case directory lies."""
    cwd = os.path.join(base, dosrun.case_dir(index))
    os.makedirs(cwd)
    dosrun.write_tree(cwd, case.files)
    code, out, err = dosrun.run_host(host, cwd, case.words.split(), env={"DOSHOST_LFN": None},
                                     console=True, error_apart=True, timeout=30)
    return (code, dosrun.normalise_paths(out, base, "C:").decode("latin-1"),
            err.decode("latin-1"), dosrun.read_tree(cwd, keep_case=True))


def main():
    helper_dir, exe, host = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    only = sys.argv[4:]
    cases = [c for c in CASES if not only or c.name in only]
    emulator = dosrun.DosBoxX.or_skip()
    report = dosrun.Report("LINETIDY.EXE with long names under DOSBox-X against the host build")
    root = os.path.realpath(dosrun.temp_root("LFNTAB"))
    with dosrun.one_session(report, root):
        session, results = dosrun.run_cases(emulator, os.path.join(root, "DOS"), cases, [exe],
                                            os.path.join(helper_dir, "RUNCASE.COM"))
        print("dosbox-x: %d attempt(s)" % session.attempts)
        base = os.path.join(root, "HOST")
        for i, (case, dos) in enumerate(zip(cases, results)):
            dosrun.check_case(report, case.name, case.expect, dos)
            if not dos.ran:
                continue
            code, out, err, tree = run_host(host, base, i, case)
            report.check(case.name, "exit code (host, DOS)", code, dos.exit)
            report.check(case.name, "standard output (host, DOS)", out, dos.stdout)
            report.check(case.name, "standard error (host, DOS)", err, dos.stderr)
            report.check(case.name, "files and directories (host, DOS)", tree, dos.tree)
    report.finish()


if __name__ == "__main__":
    main()
