# Reads an SDF, MOL2, PDB or XYZ file with RDKit (hydrogens kept, full sanitising; an XYZ file
# holds no bonds: pairs closer than 1.3 times RDKit's covalent radii count) and prints the
# formula of the atoms it holds and its bond count, or "invalid".
import sys
from collections import Counter

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
path = sys.argv[1]
extension = path.rsplit(".", 1)[-1].lower()
if extension == "sdf":
    mol = Chem.MolFromMolFile(path, removeHs=False)
elif extension == "mol2":
    mol = Chem.MolFromMol2File(path, removeHs=False)
elif extension == "pdb":
    mol = Chem.MolFromPDBFile(path, removeHs=False)
else:
    mol = Chem.MolFromXYZFile(path)
bonds = 0
if mol is not None:
    bonds = mol.GetNumBonds()
    if extension == "xyz":
        table, positions = Chem.GetPeriodicTable(), mol.GetConformer().GetPositions()
        atoms = list(mol.GetAtoms())
        radius = [table.GetRcovalent(a.GetAtomicNum()) for a in atoms]
        bonds = sum(
            1
            for i in range(len(atoms))
            for j in range(i)
            if ((positions[i] - positions[j]) ** 2).sum() ** 0.5 < 1.3 * (radius[i] + radius[j]))
if mol is None:
    print("invalid")
else:
    counts = Counter(atom.GetSymbol() for atom in mol.GetAtoms())
    order = sorted(counts, key=lambda e: (e != "C", e != "H", e))
    print("".join(f"{e}{counts[e] if counts[e] > 1 else ''}" for e in order), bonds)
