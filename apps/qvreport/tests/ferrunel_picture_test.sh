#!/usr/bin/env bash
# "qvreport picture" of a Ferrunel trajectory: the converter that counts its frames is the one
# of the program folder qvreport is given, not one beside the caller's working folder.
#   ferrunel_picture_test.sh PROGRAM_FOLDER TOOLS_FOLDER
set -euo pipefail
prog="$(realpath "$1")" tools="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A program folder of links to the built one, with Ferrunel and a stand-in converter added.
mkdir -p "$work/prog/ferrunel" "$work/run" "$work/cwd"
for f in "$prog"/*; do [ "$(basename "$f")" = ferrunel ] || ln -s "$f" "$work/prog/"; done
: > "$work/prog/ferrunel/atoms.nano"
printf '#!/bin/sh\necho "nframe 3" > quorva_tmp.frame\n' > "$work/prog/ferrunel/an2txt"
chmod +x "$work/prog/ferrunel/an2txt"
# Three frames of Si and two O, each with a cell, as Fortran records.
python3 - "$work/run/run.out" <<'PY'
import struct, sys
def rec(b): return struct.pack('<i', len(b)) + b + struct.pack('<i', len(b))
def ints(*v): return rec(struct.pack('<%di' % len(v), *v))
def reals(*v): return rec(struct.pack('<%df' % len(v), *v))
out = ints(2, 3, 1) + rec(b"Si   O    ") + ints(1, 2, 2) + ints(1, 2)
for z in (0.0, 1.0, 2.0):
    out += reals(0, 0, z, 1, 0, z, 0, 1, z) + rec(struct.pack('<i', 3) + b'\0' * 84)
    out += rec(b''.join(struct.pack('<if', c, v) for c, v in ((2, 10), (3, 11), (4, 12 + z))))
open(sys.argv[1], 'wb').write(out)
PY
cd "$work/cwd"
"$tools/qvreport" picture ../prog ../run/run.out out.png
test -s out.png
# The converter ran in the trajectory's folder.
test -f "$work/run/quorva_tmp.frame"
