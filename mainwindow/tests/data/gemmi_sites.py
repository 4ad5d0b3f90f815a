# Reads a PDB file with gemmi and prints its atom sites and how many carry an alternate
# location, or gemmi's error.
import sys

import gemmi

structure = gemmi.read_structure(sys.argv[1])
count = 0
alternates = 0
for chain in structure[0]:
    for residue in chain:
        for atom in residue:
            count += 1
            alternates += atom.altloc != "\0"
print(count, alternates)
