#!/usr/bin/env python3
"""Fails when a library's code includes a header of another library it does not link.

    check_include_links.py ROOT GRAPH SOURCES ALLOWED

ROOT is the source tree, GRAPH the libraries' direct links (cmake/link_graph.cmake, one library
a line, "name: dep dep"), SOURCES each library's folder and sources (one library a line,
"name<TAB>folder<TAB>source;source"), ALLOWED the includes still made without a link, one
"file: header" a line with the reason behind "#".

A header belongs to the library whose source of the same name it declares (x.h beside x.cpp);
a header without such a source belongs to every library built in its folder. An include is
backed when the including library is the header's or links it, directly or through the
libraries it links. Headers of no library (test helpers, generated files) are not looked at.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_graph(path):
    links = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("window-side:") or ":" not in line:
                continue
            name, deps = line.split(":", 1)
            links[name.strip()] = deps.split()
    return links


def read_sources(path):
    libraries = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 3:
                continue
            name, folder, sources = parts
            libraries[name] = (folder, [s for s in sources.split(";") if s])
    return libraries


def read_allowed(path):
    allowed = set()
    if not path or not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                file, header = (p.strip() for p in line.split(":", 1))
                allowed.add((file, header))
    return allowed


def closure(name, links, memo):
    if name in memo:
        return memo[name]
    memo[name] = {name}
    reached = {name}
    for dep in links.get(name, []):
        reached |= closure(dep, links, memo)
    memo[name] = reached
    return reached


def main(argv):
    if len(argv) != 5:
        print(__doc__)
        return 2
    root, graph, sources_file, allowed_file = argv[1:]
    links = read_graph(graph)
    libraries = read_sources(sources_file)
    allowed = read_allowed(allowed_file)

    owners = {}  # header path from the root -> libraries it belongs to
    by_folder = {}
    for name, (folder, sources) in libraries.items():
        by_folder.setdefault(folder, set()).add(name)
        for source in sources:
            stem, ext = os.path.splitext(source)
            if ext in (".cpp", ".cc", ".c"):
                owners.setdefault(stem + ".h", set()).add(name)
            elif ext == ".h":
                owners.setdefault(source, set()).add(name)

    def owner_of(header):
        if header in owners:
            return owners[header]
        if not os.path.exists(os.path.join(root, header)):
            return set()
        return by_folder.get(os.path.dirname(header), set())

    memo = {}
    bad = []
    used_allowances = set()

    def check(file, includers):
        """Checks the includes of one file, whose code any of `includers` compiles."""
        path = os.path.join(root, file)
        if not os.path.exists(path):
            return
        reach = set()
        for lib in includers:
            reach |= closure(lib, links, memo)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(1)
                theirs = owner_of(header)
                if not theirs or theirs & reach:
                    continue
                if (file, header) in allowed:
                    used_allowances.add((file, header))
                    continue
                bad.append(f"{file}:{number}: {' or '.join(sorted(includers))} includes "
                           f"{header} of {' or '.join(sorted(theirs))} without linking it")

    checked = set()
    # Each source and the header it declares, as the library that compiles it.
    for name, (folder, sources) in sorted(libraries.items()):
        for source in sources:
            stem, ext = os.path.splitext(source)
            check(source, {name})
            checked.add(source)
            if ext in (".cpp", ".cc", ".c"):
                check(stem + ".h", owners.get(stem + ".h", {name}))
                checked.add(stem + ".h")
    # The headers of a library's folder that no source declares, as any library of the folder.
    for folder, names in sorted(by_folder.items()):
        folder_path = os.path.join(root, folder)
        if not folder or not os.path.isdir(folder_path):
            continue
        for entry in sorted(os.listdir(folder_path)):
            header = os.path.join(folder, entry)
            if entry.endswith(".h") and header not in checked:
                check(header, owner_of(header))
                checked.add(header)
    stale = sorted(allowed - used_allowances)
    if bad or stale:
        if bad:
            print(f"includes not backed by a link ({len(bad)}):")
            for b in bad:
                print("  " + b)
        if stale:
            print(f"allowed includes that are backed now or gone ({len(stale)}):")
            for file, header in stale:
                print(f"  {file}: {header}")
        return 1
    print("every include is backed by a link")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
