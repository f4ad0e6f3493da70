"""Running the DOS programs under an emulator, and the host build beside them.

A table of cases builds a drive (a host directory mounted as C:), writes one batch file for a
whole session and runs it. Two emulators have the same run(drive, lines, ...): DosBox, Debian's
DOSBox 0.74, and DosBoxX, the WebAssembly DOSBox-X of the npm package `emulators`, which offers
the long-name services and older processors. Either leaves the drive as the session left it and
answers a Session. Every run (emulator or host build) has a time limit and is killed with its
whole process group when it passes it: a program that waits for a key hangs DOSBox, and a hung
DOSBox ignores SIGTERM.

run_cases runs a table's cases in one session, each in a directory of its own through
RUNCASE.COM, and cuts the session's console text into one CaseResult per case.
"""

import base64
import concurrent.futures
import contextlib
import json
import os
import select
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty

# C:\BIN holds the programs and helpers, C:\R the results; cases live in their own directories.
BIN = "C:\\BIN\\"
RESULTS = "C:\\R\\"


class SessionHung(Exception):
    """The session (or a host run) did not end within its time limit."""


class SessionCrashed(Exception):
    """Every attempt of the session ended before the batch did."""


class EmulatorDidNotStart(Exception):
    """No attempt got the emulator as far as the batch: it cannot run here."""


class Session:
    """What a session gives back besides the drive: the console text (None where the emulator
    does not report it; the batch then reads the screen with SCRDUMP) and how many attempts
    it took."""

    def __init__(self, console=None, attempts=1):
        self.console = console
        self.attempts = attempts


class Limited:
    """The end of a limited run: exit code (None when it was killed at the limit), standard
    output and standard error."""

    def __init__(self, code, out, err):
        self.code, self.out, self.err = code, out, err


def run_limited(argv, timeout, **popen):
    """Runs argv in a process group of its own; at the time limit the whole group is killed
    (SIGKILL) and what the run wrote so far is still answered, with code None."""
    process = subprocess.Popen(argv, start_new_session=True, **popen)
    try:
        out, err = process.communicate(timeout=timeout)
        return Limited(process.returncode, out, err)
    except subprocess.TimeoutExpired:
        kill_group(process)
        out, err = process.communicate()
        return Limited(None, out, err)


def kill_group(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class DosBox:
    """Debian's DOSBox 0.74, headless."""

    name = "dosbox"

    def __init__(self, executable="dosbox", timeout=120):
        self.executable = executable
        self.timeout = timeout

    def available(self):
        return shutil.which(self.executable) is not None

    def run(self, drive, lines, umb=False, before=(), memsize=16):
        """Runs lines as C:\\RUN.BAT with drive mounted as C:. before: commands of the
        autoexec that come before the batch (image mounts, for example)."""
        batch = ["@ECHO OFF"] + list(lines) + ["exit"]
        # A batch started from the autoexec never returns: it must end the session itself.
        with open(os.path.join(drive, "RUN.BAT"), "wb") as f:
            f.write(("\r\n".join(batch) + "\r\n").encode("latin-1"))
        config = os.path.join(drive, "..", os.path.basename(drive) + ".conf")
        with open(config, "w") as f:
            f.write(
                "[sdl]\noutput=surface\n[dosbox]\nmemsize=%d\n[cpu]\ncore=normal\ncycles=max\n"
                "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[dos]\nxms=true\nems=false\n"
                "umb=%s\n[autoexec]\nmount c \"%s\"\n%s\nc:\nRUN.BAT\n"
                % (memsize, "true" if umb else "false", drive, "\n".join(before)))
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        done = run_limited([self.executable, "-conf", config], self.timeout,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, env=env)
        if done.code is None:
            raise SessionHung("%s did not end within %d s" % (self.name, self.timeout))
        return Session()


# The DOSBox-X session's batch starts and ends with a marker: the start shows that the emulator
# got as far as the batch, the end that the batch has run.
READY = "{{@@READY}}"
DONE = "{{@@DONE}}"
DRIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lfn", "dosbox_x.js")


class DosBoxX:
    """The WebAssembly DOSBox-X of the npm package `emulators` (installed by npm ci in
    tests/dos/lfn), driven by lfn/dosbox_x.js under Node: the drive's files go in, the
    console text and the files on C: at the end of the batch come back.

    This DOSBox-X crashes now and then on its own (at times several times in a row): an
    attempt that ends before the batch does is retried, up to `tries` attempts. A batch still
    running at the time limit is not retried (a program waiting for a key would only wait
    again): SessionHung, with what the console last showed. It also crashed in most sessions
    that redirected a program's output (PROG > F) or loaded high: keep both out of its batches.
    """

    name = "dosbox-x"

    def __init__(self, node=None, timeout=20, tries=6, log=print):
        self.node = node or shutil.which("node") or shutil.which("nodejs")
        self.timeout = timeout
        self.tries = tries
        self.log = log

    def missing(self):
        """Why the emulator cannot be run here (Node or the package not installed), or None."""
        if not self.node:
            return "Node.js is not installed (scripts/install-deps.sh installs it)"
        done = run_limited([self.node, DRIVER, "--check"], 60, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.code != 0:
            return ('the npm package "emulators" is not installed (scripts/install-deps.sh runs '
                    "npm ci in tests/dos/lfn)")
        return None

    def available(self):
        return self.missing() is None

    @classmethod
    def or_skip(cls):
        """The emulator, where it can run here; else the table is skipped (under CI, which
        installs everything itself, it fails)."""
        emulator = cls()
        missing = emulator.missing()
        if missing:
            skip(missing, install_fault=True)
        return emulator

    def run(self, drive, lines, cpu=None, lfn=True, timeout=None):
        """Runs lines as C:\\SESSION.BAT with drive's files on C:. cpu: the processor emulated
        (its cputype: 8086, 80186, 286, 386; a 386 or later unless given); lfn: whether the
        long-name services are offered (DOS 7.10 with them, as a Windows 95 DOS box)."""
        files, all_dirs, holding = [], [], set()
        for base, dirs, names in os.walk(drive):
            rel = os.path.relpath(base, drive)
            all_dirs += [os.path.normpath(os.path.join(rel, d)) for d in dirs]
            for n in names:
                path = os.path.normpath(os.path.join(rel, n))
                with open(os.path.join(drive, path), "rb") as f:
                    files.append({"path": path, "data": base64.b64encode(f.read()).decode()})
                while "/" in path:
                    path = path.rsplit("/", 1)[0]
                    holding.add(path)
        # Files alone reach the emulator: the batch makes the directories that hold none.
        made = ["md %s" % dos_word("\\" + d.replace("/", "\\"))
                for d in sorted(all_dirs) if d not in holding]
        batch = ["@echo off", "echo " + READY] + made + list(lines) + ["echo " + DONE, ""]
        files.append({"path": "SESSION.BAT", "data": base64.b64encode(
            "\r\n".join(batch).encode("latin-1")).decode("ascii")})
        job = {"config": dosbox_x_config(cpu, lfn), "files": files, "end": DONE}
        limit = timeout or self.timeout
        with tempfile.TemporaryDirectory(prefix="dosbox-x-") as work:
            job_path = os.path.join(work, "job.json")
            with open(job_path, "w") as f:
                json.dump(job, f)
            reached_batch = False
            for attempt in range(1, self.tries + 1):
                done = run_limited([self.node, DRIVER, job_path], limit, cwd=work,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
                shown, end = driver_records(done.out)
                ready = READY in shown
                reached_batch = reached_batch or ready
                if done.code == 0 and end is not None:
                    write_back(drive, end)
                    return Session(console=shown[shown.index(READY) + len(READY) + 2:
                                                 shown.rindex(DONE)], attempts=attempt)
                why = ("no end after %d s" % limit if done.code is None
                       else "exit %d" % done.code)
                self.log("%s attempt %d: %s%s: %s" % (self.name, attempt, why,
                                                     "" if ready else " before the batch started",
                                                     last_words(done.err)))
                if done.code is None and ready:
                    last = shown[shown.index(READY) + len(READY):][-300:]
                    raise SessionHung("%s; the console last showed %r" % (why, last))
            reason = last_words(done.err)
            if not reached_batch:
                raise EmulatorDidNotStart(reason)
            raise SessionCrashed("%d attempts, the last: %s" % (self.tries, reason))


def dosbox_x_config(cpu, lfn):
    # Without lfn=true this DOSBox-X reports DOS 5.00 and every 71xxh request answers 7100h.
    return ("[sdl]\nautolock=false\n[dosbox]\nmemsize=16\n[cpu]\ncore=normal\ncputype=%s\n"
            "cycles=max\n[mixer]\nnosound=true\n[dos]\nver=7.10\nlfn=%s\n"
            "[autoexec]\nmount c .\nc:\nSESSION.BAT\n"
            % (cpu or "auto", "true" if lfn else "false"))


def dos_word(text):
    return '"%s"' % text if " " in text else text


def driver_records(out):
    """The console text and the closing record of the driver's output (None when it never
    came: the last line of a killed run may be cut off)."""
    shown, end = "", None
    for line in out.decode("utf-8", "replace").splitlines():
        try:
            record = json.loads(line)
        except ValueError:
            continue
        if "console" in record:
            shown += record["console"]
        elif "files" in record:
            end = record
    return shown, end


def write_back(drive, end):
    """The drive becomes what the session left on C: (its batch file apart)."""
    for entry in os.listdir(drive):
        target = os.path.join(drive, entry)
        if os.path.isdir(target) and not os.path.islink(target):
            shutil.rmtree(target)
        else:
            os.remove(target)
    # The package keeps the configuration in C:\\.JSDOS.
    for d in end["dirs"]:
        if d.split("/")[0] != ".jsdos":
            os.makedirs(os.path.join(drive, d), exist_ok=True)
    for f in end["files"]:
        if f["path"] == "SESSION.BAT" or f["path"].split("/")[0] == ".jsdos":
            continue
        target = os.path.join(drive, f["path"])
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as fh:
            fh.write(base64.b64decode(f["data"]))


def last_words(err):
    """What a failed attempt said: the error line of its last words, else those words (without
    the places Node names in the minified package, where there is more)."""
    lines = [l.strip() for l in err.decode("utf-8", "replace").split("\n")]
    lines = [l for l in lines if l and len(l) < 300 and not l.startswith("at ")]
    errors = [l for l in lines if re.match(r"^\w*Error\b|^Aborted\(", l)]
    said = [l for l in lines if not re.search(r"\.js:\d+$", l)] or lines
    return errors[-1] if errors else " | ".join(said[-2:]) or "no output"


def new_drive(parent, name):
    """A fresh directory to mount as C:, with C:\\BIN and C:\\R."""
    drive = os.path.join(parent, name)
    os.makedirs(os.path.join(drive, "BIN"))
    os.makedirs(os.path.join(drive, "R"))
    return drive


def install(drive, *files):
    for f in files:
        shutil.copy(f, os.path.join(drive, "BIN", os.path.basename(f)))


def write_tree(root, files):
    """files: DOS-style relative paths ("SUB\\A.TXT") to bytes (or text, as Latin-1); an entry
    ending in \\ is a directory."""
    for path, data in files.items():
        target = os.path.join(root, *path.split("\\"))
        if path.endswith("\\"):
            os.makedirs(target, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data.encode("latin-1") if isinstance(data, str) else data)


def read_tree(root, skip=(), keep_case=False):
    """Every file left under root: relative DOS-style path ("SUB\\A.TXT") to bytes, upper-cased
    unless keep_case; directories as "SUB\\" to None. skip: paths (as they are answered) to
    leave out."""
    tree = {}
    for base, dirs, files in os.walk(root):
        rel = os.path.relpath(base, root)
        def key(name):
            path = os.path.normpath(os.path.join(rel, name)).replace("/", "\\")
            return path if keep_case else path.upper()

        for d in dirs:
            tree[key(d) + "\\"] = None
        for f in files:
            if key(f) not in skip:
                with open(os.path.join(base, f), "rb") as fh:
                    tree[key(f)] = fh.read()
    return tree


def result(drive, name):
    """A result file the session wrote into C:\\R, or None when it is not there."""
    path = os.path.join(drive, "R", name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def exit_code(drive, name):
    text = result(drive, name)
    return int(text.strip()) if text and text.strip().isdigit() else None


def screen_lines(dump):
    """The rows of a SCRDUMP result, without the empty rows at the end."""
    rows = dump.decode("latin-1").split("\r\n")
    while rows and rows[-1] == "":
        rows.pop()
    return rows


def render(output, cols=80, rows=25):
    """What console output leaves on a text screen of rows x cols, as SCRDUMP reads it back."""
    screen = [[]]
    col = 0
    for ch in output.decode("latin-1"):
        if ch == "\r":
            col = 0
        elif ch == "\n":
            screen.append([])
        elif ch == "\b":
            col = max(col - 1, 0)
        elif ch == "\a":
            pass
        else:
            if col == cols:
                screen.append([])
                col = 0
            line = screen[-1]
            while len(line) < col:
                line.append(" ")
            if col < len(line):
                line[col] = ch
            else:
                line.append(ch)
            col += 1
    # A cursor at the start of a new row leaves that row empty.
    lines = ["".join(r).rstrip(" ") for r in screen]
    lines = lines[-rows:]
    while lines and lines[-1] == "":
        lines.pop()
    return lines


def run_host(program, cwd, args, env=None, stdin=None, console=False, timeout=120, append=None,
             error_apart=False):
    """Runs the host build in cwd with args as its words. env: variables to set (None: to
    remove). console: standard output and error (and standard input, unless stdin names a
    file) are a terminal, as DOS's console; the result's text is what the terminal received;
    error_apart: standard error is captured apart instead. append: standard output appends to
    that file instead (DOS's >>). Otherwise standard input is the file stdin (or empty), and
    output and error are captured apart. Returns (exit code, output, error); a run still going
    at the time limit is killed with its process group (SessionHung)."""
    full_env = dict(os.environ)
    for name, value in (env or {}).items():
        if value is None:
            full_env.pop(name, None)
        else:
            full_env[name] = value
    if not console:
        with open(stdin if stdin else os.devnull, "rb") as source:
            done = run_limited([program] + args, timeout, cwd=cwd, stdin=source,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=full_env)
        if done.code is None:
            raise SessionHung("%s %s did not end within %d s" % (program, args, timeout))
        return done.code, done.out, done.err
    master, slave = pty.openpty()
    tty.setraw(slave)  # no line-end translation: the bytes as the program wrote them
    source = open(stdin, "rb") if stdin else None
    target = open(append, "ab") if append else None
    process = subprocess.Popen([program] + args, cwd=cwd, stdin=source or slave,
                               stdout=target or slave,
                               stderr=subprocess.PIPE if error_apart else slave, env=full_env,
                               start_new_session=True)
    for f in (source, target):
        if f:
            f.close()
    os.close(slave)
    streams = {master: bytearray()}
    if error_apart:
        streams[process.stderr.fileno()] = bytearray()
    deadline = time.monotonic() + timeout
    open_fds = list(streams)
    while open_fds:
        left = deadline - time.monotonic()
        ready = select.select(open_fds, [], [], max(left, 0))[0] if left > 0 else []
        if not ready:
            kill_group(process)
            process.wait()
            os.close(master)
            raise SessionHung("%s %s did not end within %d s" % (program, args, timeout))
        for fd in ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:  # the terminal's last holder closed it
                chunk = b""
            if chunk:
                streams[fd] += chunk
            else:
                open_fds.remove(fd)
    code = process.wait()
    os.close(master)
    error = bytes(streams[process.stderr.fileno()]) if error_apart else b""
    if error_apart:
        process.stderr.close()
    return code, bytes(streams[master]), error


def run_side_by_side(jobs, workers=None):
    """Runs callables in parallel (each one a whole session); returns their results in order.
    Emulator sessions are mostly start-up, so several run well side by side."""
    workers = workers or min(8, os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        return list(pool.map(lambda job: job(), jobs))


class Report:
    """Collects failures of a table and ends the test run with its verdict."""

    def __init__(self, title):
        self.title = title
        self.failures = []
        self.passed = 0

    def check(self, case, what, expected, actual):
        if expected == actual:
            self.passed += 1
            return True
        self.failures.append("%s: %s differs\n  expected: %r\n  actual:   %r"
                             % (case, what, expected, actual))
        return False

    def fail(self, case, message):
        self.failures.append("%s: %s" % (case, message))

    def finish(self):
        for f in self.failures:
            print(f)
        print("%s: %d checks passed, %d failed" % (self.title, self.passed, len(self.failures)))
        sys.exit(1 if self.failures else 0)


SKIPPED = 77  # the exit code ctest counts as skipped (SKIP_RETURN_CODE)


def skip(reason, install_fault=False):
    """Ends a table that cannot run here, saying why. A missing install (install_fault) is a
    fault of the machine's set-up: under CI, which installs everything itself, it fails."""
    if install_fault and os.environ.get("CI"):
        print("FAILED: " + reason)
        sys.exit(1)
    print("SKIPPED: " + reason)
    sys.exit(SKIPPED)


class Case:
    """One program run of a session: name, files (DOS-style paths to bytes or text) in a
    directory of its own, program (a file of C:\\BIN), words (its command tail), before (batch
    lines run in the directory first: ATTRIB, for example), and whatever else the table keeps
    with it (expect)."""

    def __init__(self, name, files, program, words, before=(), **rest):
        self.name, self.files, self.program = name, files, program
        self.words = words if isinstance(words, str) else " ".join(words)
        self.before = list(before)
        self.__dict__.update(rest)


class CaseResult:
    """What one case left: ran (RUNCASE reported its end), exit (None when it could not be
    started), how (RUNCASE's end: "code type" or "exec error N"), stdout (its console text),
    stderr, and tree (read_tree of its directory, letter case kept)."""

    def __init__(self, ran, exit, how, stdout, stderr, tree):
        self.ran, self.exit, self.how = ran, exit, how
        self.stdout, self.stderr, self.tree = stdout, stderr, tree


CASE_MARK = "{{@@CASE %d}}"
RUNCASE_FRAME = re.compile(r"\{\{@@BEGIN\}\}\r\n(.*?)\{\{@@END ([^}]*)\}\}\r\n", re.DOTALL)


def case_dir(index):
    return "C%d" % (index + 1)


def run_cases(emulator, root, cases, programs, runcase, **machine):
    """Runs cases in one session of emulator (one whose Session has the console text): case i
    in C:\\C<i+1>, its program started by RUNCASE.COM, which sends standard error into
    C:\\R\\E<i+1>.TXT and frames the console output and exit code with markers. programs: files
    put into C:\\BIN. machine: the emulator's run options (cpu, lfn, timeout). Answers the
    Session and a CaseResult per case."""
    drive = new_drive(root, "C")
    install(drive, runcase, *programs)
    lines = []
    for i, c in enumerate(cases):
        os.makedirs(os.path.join(drive, case_dir(i)))
        write_tree(os.path.join(drive, case_dir(i)), c.files)
        lines += ["cd \\" + case_dir(i)] + c.before + [
            "echo " + CASE_MARK % (i + 1),
            "%sRUNCASE.COM %sE%d.TXT %s%s %s" % (BIN, RESULTS, i + 1, BIN, c.program, c.words),
            "cd \\"]
    session = emulator.run(drive, lines, **machine)
    results = []
    for i in range(len(cases)):
        # A case's console text runs from its mark to the next case's.
        text = session.console.partition(CASE_MARK % (i + 1) + "\r\n")[2]
        text = text.partition(CASE_MARK % (i + 2) + "\r\n")[0]
        frame = RUNCASE_FRAME.search(text)
        end = frame.group(2) if frame else "never ran"
        error = result(drive, "E%d.TXT" % (i + 1))
        results.append(CaseResult(
            ran=frame is not None,
            exit=int(end.split()[0]) if frame and end.split()[0].isdigit() else None,
            how=end, stdout=frame.group(1) if frame else "",
            stderr=(error or b"").decode("latin-1"),
            tree=read_tree(os.path.join(drive, case_dir(i)), keep_case=True)))
    return session, results


# DOSBox-X keeps the attributes of a file on a host folder in a file of its own beside it.
ATTRIBUTE_FILE = ".DBLOCALFILE_ATR_"


def tree_files(tree):
    """The files of a read_tree as text (Latin-1), without DOSBox-X's attribute files."""
    return {k: v.decode("latin-1") for k, v in tree.items()
            if v is not None and not k.rsplit("\\", 1)[-1].startswith(ATTRIBUTE_FILE)}


def check_case(report, name, expect, got):
    """Holds a CaseResult to what expect pins: exit, how, stdout (or only its end, stdout_end),
    stderr, files (every file left, DOS-style paths to text); a key left out is not checked."""
    if not got.ran:
        report.fail(name, "never ran (%s)" % got.how)
        return
    for what in ("exit", "how", "stdout", "stderr"):
        if what in expect:
            report.check(name, what, expect[what], getattr(got, what))
    if "stdout_end" in expect:
        report.check(name, "end of stdout", expect["stdout_end"],
                     got.stdout[-len(expect["stdout_end"]):])
    if "files" in expect:
        report.check(name, "files", expect["files"], tree_files(got.tree))


def temp_root(prefix):
    # Short upper-case names: the host prints paths in directory headers as they are spelled.
    return tempfile.mkdtemp(prefix=prefix)


@contextlib.contextmanager
def one_session(report, root):
    """Around a table's one DOSBox-X session: an emulator that never reached the batch skips
    the test, a session that crashed or hung fails it, and root goes at the end (unless
    LT_KEEP is set)."""
    try:
        yield
    except EmulatorDidNotStart as e:
        skip("the emulator did not start: %s" % e)
    except (SessionCrashed, SessionHung) as e:
        report.fail("session", "%s: %s" % (type(e).__name__, e))
    finally:
        if not os.environ.get("LT_KEEP"):
            shutil.rmtree(root, ignore_errors=True)


def normalise_paths(data, host_dir, dos_dir):
    """Host output with the host path of a case directory spelt as the DOS one."""
    host = ("C:" + os.path.abspath(host_dir).replace("/", "\\")).encode("latin-1")
    return re.sub(re.escape(host), dos_dir.encode("latin-1").replace(b"\\", b"\\\\"), data,
                  flags=re.IGNORECASE)
