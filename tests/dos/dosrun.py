"""Running the DOS programs under an emulator, and the host build beside them.

A table of cases builds a drive (a host directory mounted as C:), writes one batch file for a
whole session and runs it. Every session runs under a timeout and is killed with SIGKILL: a
program that waits for a key hangs DOSBox, and a hung DOSBox ignores SIGTERM.

Another emulator plugs in as a class with the same run(drive, lines, ...) as DosBox.
"""

import concurrent.futures
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import tty

# C:\BIN holds the programs and helpers, C:\R the results; cases live in their own directories.
BIN = "C:\\BIN\\"
RESULTS = "C:\\R\\"


class SessionHung(Exception):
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
        process = subprocess.Popen([self.executable, "-conf", config], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   env=env, start_new_session=True)
        try:
            process.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise SessionHung("%s did not end within %d s" % (self.name, self.timeout))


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
    """files: DOS-style relative paths ("SUB\\A.TXT") to bytes; an entry ending in \\ is a
    directory."""
    for path, data in files.items():
        target = os.path.join(root, *path.split("\\"))
        if path.endswith("\\"):
            os.makedirs(target, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)


def read_tree(root, skip=()):
    """Every file left under root: upper-cased relative path to bytes (directories as None)."""
    tree = {}
    for base, dirs, files in os.walk(root):
        rel = os.path.relpath(base, root)
        for d in dirs:
            tree[os.path.normpath(os.path.join(rel, d)).upper() + "\\"] = None
        for f in files:
            key = os.path.normpath(os.path.join(rel, f)).upper().replace("/", "\\")
            if key not in skip:
                with open(os.path.join(base, f), "rb") as fh:
                    tree[key] = fh.read()
    return {k.replace("/", "\\"): v for k, v in tree.items()}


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


def run_host(program, cwd, args, env=None, stdin=None, console=False, timeout=120, append=None):
    """Runs the host build in cwd with args as its words. console: standard output and error
    (and standard input, unless stdin names a file) are a terminal, as DOS's console; the
    result's text is what the terminal received. append: standard output appends to that file
    instead (DOS's >>). Otherwise standard input is the file stdin (or empty), and output and
    error are captured apart. Returns (exit code, output, error)."""
    full_env = dict(os.environ, **(env or {}))
    if console:
        master, slave = pty.openpty()
        tty.setraw(slave)  # no line-end translation: the bytes as the program wrote them
        source = open(stdin, "rb") if stdin else None
        target = open(append, "ab") if append else None
        process = subprocess.Popen([program] + args, cwd=cwd, stdin=source or slave,
                                   stdout=target or slave, stderr=slave, env=full_env,
                                   start_new_session=True)
        if source:
            source.close()
        if target:
            target.close()
        os.close(slave)
        received = bytearray()
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            received += chunk
        code = process.wait(timeout=timeout)
        os.close(master)
        return code, bytes(received), b""
    with open(stdin if stdin else os.devnull, "rb") as source:
        done = subprocess.run([program] + args, cwd=cwd, stdin=source, capture_output=True,
                              env=full_env, timeout=timeout, start_new_session=True)
    return done.returncode, done.stdout, done.stderr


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


def temp_root(prefix):
    # Short upper-case names: the host prints paths in directory headers as they are spelled.
    return tempfile.mkdtemp(prefix=prefix)


def normalise_paths(data, host_dir, dos_dir):
    """Host output with the host path of a case directory spelt as the DOS one."""
    host = ("C:" + os.path.abspath(host_dir).replace("/", "\\")).encode("latin-1")
    return re.sub(re.escape(host), dos_dir.encode("latin-1").replace(b"\\", b"\\\\"), data,
                  flags=re.IGNORECASE)
