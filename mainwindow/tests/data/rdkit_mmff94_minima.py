# RDKit's MMFF94 minimum (kcal/mol) reached from the molecule of FOLDER/start.sdf as the file
# gives it, and from the coordinates of FOLDER/start.txt (x y z of every atom in full
# precision, the start the clean minimises), on one line.
import os
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem
from rdkit.Geometry import Point3D

RDLogger.DisableLog("rdApp.*")
folder = sys.argv[1]
mol = Chem.MolFromMolFile(os.path.join(folder, "start.sdf"), removeHs=False)
fromFile = Chem.Mol(mol)
AllChem.MMFFOptimizeMolecule(fromFile, maxIters=100000)
props = AllChem.MMFFGetMoleculeProperties(fromFile)
first = AllChem.MMFFGetMoleculeForceField(fromFile, props).CalcEnergy()
values = [float(v) for v in open(os.path.join(folder, "start.txt")).read().split()]
conf = mol.GetConformer()
for i in range(mol.GetNumAtoms()):
    conf.SetAtomPosition(i, Point3D(*values[3 * i:3 * i + 3]))
ff = AllChem.MMFFGetMoleculeForceField(mol, AllChem.MMFFGetMoleculeProperties(mol))
ff.Minimize(maxIts=100000)
print("%.4f %.4f" % (first, ff.CalcEnergy()))
