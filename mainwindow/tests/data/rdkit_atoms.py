# Reads an SD file with RDKit (hydrogens kept, full sanitising) and prints the formula of the
# atoms the file holds (no implicit hydrogens added) and the sizes of its rings, or "invalid".
import sys
from collections import Counter

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
for mol in Chem.SDMolSupplier(sys.argv[1], removeHs=False, sanitize=True):
    if mol is None:
        print("invalid")
        continue
    counts = Counter(atom.GetSymbol() for atom in mol.GetAtoms())
    order = sorted(counts, key=lambda e: (e != "C", e != "H", e))
    rings = sorted(len(ring) for ring in mol.GetRingInfo().AtomRings())
    print("".join(f"{e}{counts[e]}" for e in order), rings)
