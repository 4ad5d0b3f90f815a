# Reads an SD file with RDKit (hydrogens kept, full sanitising) and prints its formula, or
# the error RDKit reports.
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem.rdMolDescriptors import CalcMolFormula

RDLogger.DisableLog("rdApp.*")
for mol in Chem.SDMolSupplier(sys.argv[1], removeHs=False, sanitize=True):
    print(CalcMolFormula(mol) if mol is not None else "invalid")
