# Two starts of a polyethylene glycol of 230 atoms for the clean, into the folder given:
# peg32_7.sdf and peg32_11.sdf, embedded from random coordinates with seeds 7 and 11, as the
# clean benchmark starts them.
import os
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

RDLogger.DisableLog("rdApp.*")
folder = sys.argv[1]
for seed in (7, 11):
    mol = Chem.AddHs(Chem.MolFromSmiles("CO" + "CCO" * 32))
    AllChem.EmbedMolecule(mol, randomSeed=seed, useRandomCoords=True)
    mol.SetProp("_Name", "peg32_%d" % seed)
    Chem.MolToMolFile(mol, os.path.join(folder, "peg32_%d.sdf" % seed), kekulize=True)
print("ok")
