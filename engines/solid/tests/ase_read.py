"""Prints what python3-ase reads from a pw.x input or output, for the peer tests.

Usage: ase_read.py in|out FILE
Each frame: "frame <energy in Ry or nan>", three "cell x y z" lines (Å) and one
"atom <symbol> x y z" line per atom (Å).
"""
import math
import sys

import ase.io
from ase.units import Ry

mode, path = sys.argv[1], sys.argv[2]
if mode == "in":
    frames = [ase.io.read(path, format="espresso-in")]
else:
    frames = ase.io.read(path, format="espresso-out", index=":")
for atoms in frames:
    energy = math.nan
    if mode == "out":
        energy = atoms.get_potential_energy() / Ry
    print("frame %.10f" % energy)
    for v in atoms.cell[:]:
        print("cell %.10f %.10f %.10f" % tuple(v))
    for s, p in zip(atoms.get_chemical_symbols(), atoms.positions):
        print("atom %s %.10f %.10f %.10f" % (s, p[0], p[1], p[2]))
