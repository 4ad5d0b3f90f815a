#!/usr/bin/env python3
"""Writes a GROMACS run-parameter file: the template's entries with those of a second file
added or replacing the ones of the same name.

    editmdp.py --temp gmx_tmp.mdp -w fe.mdp -o new.mdp

Names are compared as grompp compares them: case, "-" and "_" do not count, so "sc_alpha"
in the second file replaces "sc-alpha" of the template. A replaced entry keeps its place; new
entries follow the template's lines in their own order. Comments and blank lines of the
template stay. Any failure (a file that cannot be read or written, a line that is neither an
entry nor a comment) prints "error: ..." naming the file and line and exits with status 1;
the output file is then left as it was.
"""

import argparse
import os
import sys
import tempfile


class MdpError(Exception):
    pass


def key_of(name):
    return name.strip().lower().replace("-", "").replace("_", "")


def parse(path):
    """The file's lines as (line, name, value) with name None for comments and blanks."""
    try:
        with open(path, encoding="utf-8", errors="replace") as handle:
            text = handle.read()
    except OSError as error:
        raise MdpError("cannot read %s: %s" % (path, error.strerror))
    entries = []
    for number, line in enumerate(text.splitlines(), 1):
        body = line.split(";", 1)[0].strip()
        if not body:
            entries.append((line, None, None))
            continue
        if "=" not in body:
            raise MdpError('%s:%d: expected "name = value", found "%s"' % (path, number, line))
        name, value = body.split("=", 1)
        if not name.strip():
            raise MdpError('%s:%d: expected a name before "=", found "%s"'
                           % (path, number, line))
        entries.append((line, name.strip(), value.strip()))
    return entries


def merge(template, changes):
    wanted = {}
    order = []
    for _, name, value in changes:
        if name is None:
            continue
        key = key_of(name)
        if key not in wanted:
            order.append(key)
        wanted[key] = (name, value)
    out = []
    done = set()
    for line, name, _ in template:
        if name is None:
            out.append(line)
            continue
        key = key_of(name)
        if key in wanted:
            # grompp refuses a name given twice, so later copies of a replaced one go.
            if key not in done:
                out.append("%s = %s" % wanted[key])
                done.add(key)
        else:
            out.append(line)
    for key in order:
        if key not in done:
            out.append("%s = %s" % wanted[key])
    return out


def write(path, lines):
    folder = os.path.dirname(os.path.abspath(path))
    temporary = None
    try:
        handle, temporary = tempfile.mkstemp(prefix=".editmdp", dir=folder)
        with os.fdopen(handle, "w", encoding="utf-8", newline="\n") as out:
            out.write("".join(line + "\n" for line in lines))
        os.replace(temporary, path)
    except OSError as error:
        if temporary is not None and os.path.exists(temporary):
            os.remove(temporary)
        raise MdpError("cannot write %s: %s" % (path, error.strerror))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("--temp", required=True, help="template parameters (gmx_tmp.mdp)")
    parser.add_argument("-w", required=True, help="entries to add or replace (fe.mdp)")
    parser.add_argument("-o", required=True, help="output parameters (new.mdp)")
    args = parser.parse_args(argv)
    try:
        write(args.o, merge(parse(args.temp), parse(args.w)))
    except MdpError as error:
        print("error: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
