# Reads each SD file with RDKit: every record a molecule, an "energy" item on each, in
# ascending energy. Prints "<file> <records>" per file; exits 1 on the first fault.
import sys

from rdkit import Chem

for path in sys.argv[1:]:
    energies = []
    for mol in Chem.SDMolSupplier(path, removeHs=False):
        if mol is None:
            sys.exit(path + ": a record RDKit cannot read")
        if not mol.HasProp("energy"):
            sys.exit(path + ": a record without its energy item")
        energies.append(float(mol.GetProp("energy")))
    if not energies:
        sys.exit(path + ": no records")
    if energies != sorted(energies):
        sys.exit(path + ": energies not ascending: " + repr(energies))
    print(path, len(energies))
