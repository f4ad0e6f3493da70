#!/usr/bin/env python3
"""Fails when a source includes a header of a room that its own room may not use.

The tree is built in rooms, and includes point down only:

    programs/host, programs/dos   the programs of each platform
    linetidy, corescan            the two programs' logic
    lfn                           long-name file operations (the converter's alone)
    common                        the shared library
    platform                      the requests both platforms answer (platform/*.h)
    platform/host, platform/dos   each platform's answers

ALLOWED below is the whole table. The core (common, lfn, linetidy, corescan and the platform's
own headers) names no platform's folder and only the headers that a freestanding compiler gives.

Each core room but the platform keeps its names in a namespace of the room's name (common, lfn,
linetidy, corescan); a room that uses a lower one says so with a using-directive inside its own.
The platform's requests are the boundary's own, global and named Dos...

A header not named from the top of the tree (found beside the source or by include path) is
refused, except for the seams in SEAMS: a header that every platform gives under one name,
picked by the build's include path.

    layering.py ROOT               checks the tree at ROOT
    layering.py --self-test ROOT   checks that wrong includes planted in a copy of ROOT fail
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Longest prefix first: a file's room is the first whose folder holds it.
ROOMS = ("programs/host", "programs/dos", "platform/host", "platform/dos", "platform",
         "linetidy", "corescan", "lfn", "common")

ALLOWED = {
    "programs/host": {"linetidy", "corescan", "common", "platform", "platform/host"},
    "programs/dos": {"linetidy", "corescan", "common", "platform", "platform/dos"},
    "linetidy": {"lfn", "common", "platform"},
    "corescan": {"common", "platform"},
    "lfn": {"common", "platform"},
    "common": {"platform"},
    "platform": set(),
    "platform/host": {"platform"},
    "platform/dos": {"platform"},
}

CORE = {"common", "lfn", "linetidy", "corescan", "platform"}

# The standard headers that a freestanding C++17 compiler gives; nothing else reaches the core.
FREESTANDING = {"cstddef", "cfloat", "climits", "cstdint", "limits", "new", "type_traits",
                "initializer_list", "cstdarg", "atomic", "ciso646"}

# Header name -> (the rooms that may include it, the platform folders that each give it).
SEAMS = {
    "stream_block_platform.h": ({"platform"}, ("platform/host/stream", "platform/dos/stream")),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
SUFFIXES = (".cpp", ".h", ".S")


def room_of(path):
    for room in ROOMS:
        if path == room or path.startswith(room + "/"):
            return room
    return None


def sources(root):
    for top in sorted({room.split("/")[0] for room in ROOMS}):
        for here, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    yield os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        text = f.read()
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        yield line, match.group(1), match.group(2)


def wrong_arrows(root):
    """Answers (file, line, what is wrong) for every include against the table."""
    faults = []
    for path in sources(root):
        room = room_of(path)
        for line, kind, target in includes(root, path):
            where = "%s:%d" % (path, line)
            if os.path.isfile(os.path.join(root, target)):
                to = room_of(target)
                if to is None or to == room:
                    continue
                if to not in ALLOWED[room]:
                    faults.append((where, "%s -> %s (%s)" % (room, to, target)))
            elif kind == '"':
                seam = SEAMS.get(target)
                if seam is None:
                    faults.append((where, "\"%s\" is not named from the top of the tree "
                                          "(it is found beside the source or by include "
                                          "path)" % target))
                    continue
                rooms, platforms = seam
                if room not in rooms:
                    faults.append((where, "%s may not use the seam \"%s\"" % (room, target)))
                for platform in platforms:
                    if not os.path.isfile(os.path.join(root, platform, target)):
                        faults.append((where, "the seam \"%s\" is missing from %s" %
                                       (target, platform)))
            elif room in CORE and target not in FREESTANDING:
                faults.append((where, "%s names <%s>, which a freestanding build lacks" %
                               (room, target)))
    return faults


# Each room of the core keeps its names in a namespace of its own name; the platform's requests
# are the boundary's, global and named Dos... instead.
NAMESPACED = ("common", "lfn", "linetidy", "corescan")


def missing_namespaces(root):
    faults = []
    for path in sources(root):
        room = room_of(path)
        if room not in NAMESPACED or not path.endswith((".cpp", ".h")):
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        code = [l for l in text.splitlines()
                if l.strip() and not l.lstrip().startswith(("//", "#"))]
        if code and not re.search(r"^namespace %s \{" % room, text, re.M):
            faults.append((path, "declares nothing in namespace %s" % room))
    return faults


def check(root):
    faults = wrong_arrows(root) + missing_namespaces(root)
    for where, what in faults:
        print("%s: %s" % (where, what))
    if faults:
        print("%d fault(s) against the layering table in %s" % (len(faults), __file__))
        return 1
    print("every include follows the layering table; every core room keeps its namespace")
    return 0


# Each wrong arrow is planted as an include of the first header of the room it points to, in the
# first source of the room it leaves, and must be refused; so must the other faults below.
PLANTED_ARROWS = (
    ("corescan", "lfn"),
    ("corescan", "linetidy"),
    ("lfn", "linetidy"),
    ("common", "lfn"),
    ("common", "platform/host"),
    ("linetidy", "platform/dos"),
    ("platform", "common"),
    ("platform/host", "linetidy"),
    ("programs/dos", "platform/host"),
)
PLANTED_FAULTS = (
    ("corescan", '#include "stream_block_platform.h"', "corescan may not use the seam"),
    ("lfn", '#include "full_path.h"', "not named from the top of the tree"),
    ("common", "#include <unistd.h>", "freestanding build lacks"),
)


def first_in(tree, room, suffixes):
    return next(p for p in sources(tree) if room_of(p) == room and p.endswith(suffixes))


def self_test(root):
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "tree")
        for top in sorted({room.split("/")[0] for room in ROOMS}):
            shutil.copytree(os.path.join(root, top), os.path.join(copy, top))
        if wrong_arrows(copy) or missing_namespaces(copy):
            print("the unchanged copy fails the check")
            return 1
        planted = [(source, '#include "%s"' % first_in(copy, to, (".h",)),
                    "%s -> %s" % (source, to)) for source, to in PLANTED_ARROWS]
        # A core file whose names left their room's namespace (the namespace line lost).
        dropped = [(room, None, "declares nothing in namespace %s" % room)
                   for room in NAMESPACED]
        for room, line, expected in planted + list(PLANTED_FAULTS) + dropped:
            target = first_in(copy, room, (".cpp", ".h"))
            full = os.path.join(copy, target)
            with open(full, encoding="utf-8") as f:
                original = f.read()
            if line is None:
                line = "namespace %s {" % room
                changed = original.replace(line, "namespace other {")
            else:
                changed = original + "\n" + line + "\n"
            with open(full, "w", encoding="utf-8") as f:
                f.write(changed)
            run = subprocess.run([sys.executable, __file__, copy], capture_output=True,
                                 text=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(original)
            if run.returncode == 0 or expected not in run.stdout:
                print("not refused: %s in %s\n%s" % (line, target, run.stdout))
                failures += 1
            else:
                print("refused: %s in %s" % (line, target))
    return 1 if failures else 0


def main():
    args = sys.argv[1:]
    if args and args[0] == "--self-test":
        return self_test(args[1] if len(args) > 1 else ".")
    return check(args[0] if args else ".")


if __name__ == "__main__":
    sys.exit(main())
