# Prints RDKit's MMFF94 energy (kcal/mol) of the molecule in the SD file given.
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

RDLogger.DisableLog("rdApp.*")
mol = Chem.MolFromMolFile(sys.argv[1], removeHs=False)
ff = AllChem.MMFFGetMoleculeForceField(mol, AllChem.MMFFGetMoleculeProperties(mol))
print("%.4f" % ff.CalcEnergy())
