#!/usr/bin/env python3
"""Fails when the units of the core and the platform include each other in a loop.

A unit is a header with its source (common/message.h and common/message.cpp are one unit), so
two sources that call each other through their headers form a loop here, as they do in a reader's
head.
"""
import os
import re
import sys

FOLDERS = ("common", "lfn", "linetidy", "corescan", "platform", "programs")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def unit(path):
    return os.path.splitext(path)[0]


def graph(root):
    edges = {}
    for folder in FOLDERS:
        for here, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(here, name), root)
                with open(os.path.join(root, path), encoding="utf-8") as f:
                    text = f.read()
                source = unit(path)
                for target in INCLUDE.findall(text):
                    if os.path.exists(os.path.join(root, target)) and unit(target) != source:
                        edges.setdefault(source, set()).add(unit(target))
    return edges


def find_cycle(edges):
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    cycle = find_cycle(graph(root))
    if cycle:
        print("include cycle: " + " -> ".join(cycle))
        return 1
    print("no include cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
