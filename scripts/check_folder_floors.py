#!/usr/bin/env python3
"""Fails when two top-level folders include each other's headers, directly or through others.

    check_folder_floors.py ROOT ALLOWED

The suite's top-level folders stand on floors: a folder's code includes headers of folders on
its floor's foundations only, never of one that includes it back. ROOT is the source tree;
the libraries' and windows' code is looked at, not the tests, fuzz targets, benchmarks or the
programs' mains, which stand above everything. Folders that reach each other are named with
one include each way. ALLOWED lists the pairs still doing so, "a b  # reason" a line; the list
only shrinks: an allowed pair that no longer reaches each other is named too.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9]+)/[^"]+"')
SKIPPED_PARTS = {"tests", "fuzz", "bench"}
SKIPPED_TOPS = {"apps", "bench", "build", "cmake", "scripts", ".git"}


def include_graph(root):
    """{folder: {included folder: first "file:line" including it}}"""
    edges = {}
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        parts = [] if rel == "." else rel.split(os.sep)
        if parts and (parts[0] in SKIPPED_TOPS or parts[0].startswith("build")):
            dirs[:] = []
            continue
        if SKIPPED_PARTS & set(parts):
            dirs[:] = []
            continue
        dirs.sort()
        if not parts:
            continue
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if match and match.group(1) != parts[0]:
                        where = "%s:%d" % ("/".join(parts + [name]), number)
                        edges.setdefault(parts[0], {}).setdefault(match.group(1), where)
    return edges


def reaches(edges, start):
    seen, todo = set(), [start]
    while todo:
        for nxt in edges.get(todo.pop(), {}):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def path_between(edges, start, goal):
    """The first include of each step on a shortest way from start to goal."""
    previous, todo = {start: None}, [start]
    while todo:
        now = todo.pop(0)
        if now == goal:
            break
        for nxt in sorted(edges.get(now, {})):
            if nxt not in previous:
                previous[nxt] = now
                todo.append(nxt)
    steps, at = [], goal
    while previous.get(at) is not None:
        steps.append(edges[previous[at]][at])
        at = previous[at]
    return list(reversed(steps))


def read_allowed(path):
    allowed = set()
    if path and os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].split()
                if len(line) == 2:
                    allowed.add(tuple(sorted(line)))
    return allowed


def main():
    root, allowed_path = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else ""
    edges = include_graph(root)
    allowed = read_allowed(allowed_path)
    found = set()
    bad = []
    for a in sorted(edges):
        for b in sorted(reaches(edges, a)):
            if a < b and a in reaches(edges, b):
                found.add((a, b))
                if (a, b) in allowed:
                    continue
                there = ", ".join(path_between(edges, a, b))
                back = ", ".join(path_between(edges, b, a))
                bad.append("%s and %s include each other: %s; back: %s" % (a, b, there, back))
    for pair in sorted(allowed - found):
        bad.append("%s and %s: allowed, but no longer include each other (to come off the list)"
                   % pair)
    if bad:
        print("Top-level folders not on floors:\n  " + "\n  ".join(bad))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
