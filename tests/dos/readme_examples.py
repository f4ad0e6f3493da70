"""The README's DOS examples as written, under DOSBox in a copy of build/dos (the folder that
"dosbox build/dos" mounts as C:). Every line of the example block runs in one batch, except the
help screen, which waits for a key after each screenful. Checked: the exit code of each line
that the next line does not test itself, SAMPLE.TXT converted as the host build converts it,
and what the last lines left on the screen (the ECHO of the ERRORLEVEL test, and no error).

usage: readme_examples.py README DOS_DIR HELPER_DIR HOST_LINETIDY
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosrun  # noqa: E402

PROGRAMS = ("LINETIDY", "CORESCAN", "RESFIND", "MEMSNAP")


def example_lines(readme):
    """The indented block that follows "dosbox build/dos" in the README."""
    with open(readme, encoding="utf-8") as f:
        lines = f.read().splitlines()
    at = lines.index("    dosbox build/dos") + 1
    while not lines[at].startswith("    "):
        at += 1
    block = []
    while at < len(lines) and lines[at].startswith("    "):
        block.append(lines[at][4:])
        at += 1
    return block


def main():
    readme, dos_dir, helper_dir, host = sys.argv[1:5]
    report = dosrun.Report("The README's DOS examples under DOSBox")
    root = dosrun.temp_root("LTRDM")
    try:
        drive = dosrun.new_drive(root, "C")
        for name in os.listdir(dos_dir):
            shutil.copy(os.path.join(dos_dir, name), drive)
        dosrun.install(drive, *[os.path.join(helper_dir, h) for h in ("EXITCODE.COM", "SCRDUMP.COM")])
        examples = [line for line in example_lines(readme) if "/?" not in line]
        # The texts the examples convert in place, as the build left them.
        inputs = {}
        for line in examples:
            words = line.split()
            if words[0].upper() == "LINETIDY" and not words[1].startswith("/"):
                path = os.path.join(dos_dir, words[1])
                inputs[line] = (words[1], open(path, "rb").read() if os.path.exists(path) else None)
        lines = ["CLS"]
        checked = []
        for i, line in enumerate(examples):
            lines.append(line)
            following = examples[i + 1] if i + 1 < len(examples) else ""
            if line.split()[0].upper() in PROGRAMS and not following.upper().startswith("IF "):
                lines.append(dosrun.BIN + "EXITCODE.COM > %sL%d.RC" % (dosrun.RESULTS, i))
                checked.append((i, line))
        lines.append(dosrun.BIN + "SCRDUMP.COM > %sSCREEN.TXT" % dosrun.RESULTS)
        dosrun.DosBox().run(drive, lines)

        for i, line in checked:
            report.check(line, "exit code", 0, dosrun.exit_code(drive, "L%d.RC" % i))
        screen = dosrun.screen_lines(dosrun.result(drive, "SCREEN.TXT") or b"")
        report.check("IF ERRORLEVEL 1 ECHO resident", "echoed", True, "resident" in screen)
        report.check("screen", "error lines", [],
                     [row for row in screen if row.startswith("Error") or "Bad command" in row])
        for line, (name, before) in inputs.items():
            if before is None:
                report.fail(line, "%s is not beside the executables" % name)
                continue
            original = os.path.join(root, "ORIGINAL.TXT")
            with open(original, "wb") as f:
                f.write(before)
            _, want, _ = dosrun.run_host(host, root, line.split()[2:],
                                         env={"DOSHOST_LFN": "off"}, stdin=original)
            with open(os.path.join(drive, name), "rb") as f:
                report.check(line, name, want, f.read())
    finally:
        if not os.environ.get("LT_KEEP"):
            shutil.rmtree(root, ignore_errors=True)
    report.finish()


if __name__ == "__main__":
    main()
