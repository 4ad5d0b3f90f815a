# Writes ethanol with its hydrogens as a chemist's files: SDF, PDB and XYZ from RDKit, MOL2 from
# Open Babel's obabel, into the folder given.
import os
import subprocess
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

RDLogger.DisableLog("rdApp.*")
folder = sys.argv[1]
mol = Chem.AddHs(Chem.MolFromSmiles("CCO"))
AllChem.EmbedMolecule(mol, randomSeed=7)
AllChem.MMFFOptimizeMolecule(mol)
Chem.MolToMolFile(mol, os.path.join(folder, "ethanol.sdf"))
Chem.MolToPDBFile(mol, os.path.join(folder, "ethanol.pdb"))
Chem.MolToXYZFile(mol, os.path.join(folder, "ethanol.xyz"))
subprocess.run(["obabel", os.path.join(folder, "ethanol.sdf"), "-O",
                os.path.join(folder, "ethanol.mol2")], check=True, capture_output=True)
print("ok")
