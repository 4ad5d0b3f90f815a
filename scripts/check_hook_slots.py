#!/usr/bin/env python3
"""Lists every slot of the hook structs (every data member of a struct whose name ends in
"Hooks") that no program code fills, and fails when one is not named in the
written list of what is not built (cmake/not_built.txt, lines "hook <header>:<Struct>.<slot>").

Program code is every .cpp and .h outside tests/, bench/ and fuzz/ folders; a slot counts as
filled where some such file assigns it (".slot =", "->slot =", a designated ".slot =", or
for a struct of slots one of its members, also through a reference bound to it).

Usage: check_hook_slots.py <source folder> <not_built.txt>
"""
import os
import pathlib
import re
import sys

SKIPPED = {"tests", "bench", "fuzz", "build", ".git", "Testing"}
STRUCT = re.compile(r"\bstruct\s+(\w*Hooks)\s*\{")
TEMPLATE_ARGUMENTS = re.compile(r"<[^<>]*>")


def program_files(root):
    # The skipped folders are not entered at all: a build folder's files come and go while
    # other tests run, and a folder gone under a walk would end the check.
    found = []
    for folder, dirs, files in os.walk(root):
        top = os.path.samefile(folder, root)
        dirs[:] = [d for d in dirs if d not in SKIPPED and not (top and d.startswith("build"))]
        found += [pathlib.Path(folder) / f for f in files if f.endswith((".cpp", ".h"))]
    return sorted(found)


def members(body):
    """The data members declared at the top level of a struct body."""
    statements, depth, current = [], 0, ""
    for char in body:
        depth += {"{": 1, "}": -1}.get(char, 0)
        if char == ";" and depth == 0:
            statements.append(current)
            current = ""
        else:
            current += char
    for statement in statements:
        statement = statement.strip()
        while TEMPLATE_ARGUMENTS.search(statement):
            statement = TEMPLATE_ARGUMENTS.sub("", statement)
        first = statement.split(None, 1)[0] if statement else ""
        if first in ("using", "enum", "static", "struct", "friend", "typedef") or "(" in statement:
            continue
        for declarator in statement.split(","):
            words = re.findall(r"\w+", declarator.split("=", 1)[0])
            if words:
                yield words[-1]


def struct_bodies(text):
    for match in STRUCT.finditer(text):
        depth, start = 1, match.end()
        at = start
        while depth and at < len(text):
            depth += {"{": 1, "}": -1}.get(text[at], 0)
            at += 1
        yield match.group(1), text[start:at - 1]


def main():
    root = pathlib.Path(sys.argv[1])
    listed = set()
    for line in pathlib.Path(sys.argv[2]).read_text().splitlines():
        words = line.split("#", 1)[0].split()
        if len(words) >= 2 and words[0] == "hook":
            listed.add(words[1])
    texts = {path: path.read_text(errors="replace") for path in program_files(root)}
    slots = []
    for path, text in texts.items():
        if path.suffix != ".h":
            continue
        # Comments would hide or invent members.
        code = re.sub(r"//[^\n]*", "", text)
        for name, body in struct_bodies(code):
            for slot in members(body):
                slots.append((f"{path.relative_to(root)}:{name}.{slot}", slot,
                              path.relative_to(root)))
    unfilled = []
    for key, slot, header in slots:
        # A slot that is itself a struct of slots is filled through its members, directly or
        # through a reference bound to it.
        assigned = re.compile(r"(?:\.|->)\s*" + re.escape(slot) + r"\s*(?:\.\s*\w+\s*)*=(?!=)"
                              r"|&\s*\w+\s*=[^;=]*(?:\.|->)\s*" + re.escape(slot) + r"\s*;")
        if not any(assigned.search(text) for text in texts.values()):
            unfilled.append((key, header))
    unexpected = [key for key, _ in unfilled if key not in listed]
    stale = sorted(listed - {key for key, _ in unfilled})
    for key, header in unfilled:
        print(f"{'not built' if key in listed else 'UNFILLED'}: {key}")
    for key in stale:
        print(f"LISTED BUT FILLED OR GONE: {key}")
    if unexpected or stale:
        print("Fill the slots in the program, or name them in the README's list of what is not "
              "built and in cmake/not_built.txt.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
