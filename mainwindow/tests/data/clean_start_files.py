# Writes caffeine, sildenafil and imatinib for the clean, into the folder given: NAME_min.sdf at RDKit's
# MMFF94 minimum; NAME_rough.sdf, an ETKDG embedding without any optimisation with every
# coordinate moved by up to 0.1 A (a rough drawing); NAME_rough_rdkit.sdf, RDKit's MMFF94
# minimum from that rough start. NAME_strained.sdf: salbutamol and a dodecapeptide of alanine
# embedded from random coordinates, as the clean benchmark starts them, with
# NAME_strained_rdkit.sdf, RDKit's MMFF94 minimum from that record, as MMFFOptimizeMolecule
# reaches it.
import os
import random
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem
from rdkit.Geometry import Point3D

RDLogger.DisableLog("rdApp.*")
folder = sys.argv[1]
shake = random.Random(5)


def minimise(mol):
    ff = AllChem.MMFFGetMoleculeForceField(mol, AllChem.MMFFGetMoleculeProperties(mol))
    ff.Minimize(maxIts=100000, forceTol=1e-8, energyTol=1e-14)


for name, smiles in (("caffeine", "Cn1cnc2c1c(=O)n(C)c(=O)n2C"),
                     ("sildenafil", "CCCc1nn(C)c2c(=O)[nH]c(-c3cc(S(=O)(=O)N4CCN(C)CC4)ccc3OCC)nc12"),
                     ("imatinib", "Cc1ccc(NC(=O)c2ccc(CN3CCN(C)CC3)cc2)cc1Nc1nccc(-c2cccnc2)n1")):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=42)
    rough = Chem.Mol(mol)
    conf = rough.GetConformer()
    for i in range(rough.GetNumAtoms()):
        p = conf.GetAtomPosition(i)
        conf.SetAtomPosition(i, Point3D(*(v + shake.uniform(-0.1, 0.1) for v in (p.x, p.y, p.z))))
    Chem.MolToMolFile(rough, os.path.join(folder, name + "_rough.sdf"), kekulize=True)
    minimise(rough)
    Chem.MolToMolFile(rough, os.path.join(folder, name + "_rough_rdkit.sdf"), kekulize=True)
    minimise(mol)
    Chem.MolToMolFile(mol, os.path.join(folder, name + "_min.sdf"), kekulize=True)
for name, smiles, seed in (("salbutamol", "CC(C)(C)NC[C@@H](O)c1ccc(O)c(CO)c1", 23),
                           ("alanine12", "NCC(=O)" + "NC(C)C(=O)" * 12 + "O", 11)):
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=seed, useRandomCoords=True)
    start = os.path.join(folder, name + "_strained.sdf")
    Chem.MolToMolFile(mol, start, kekulize=True)
    mol = Chem.MolFromMolFile(start, removeHs=False)
    AllChem.MMFFOptimizeMolecule(mol, maxIters=100000)
    Chem.MolToMolFile(mol, os.path.join(folder, name + "_strained_rdkit.sdf"), kekulize=True)
print("ok")
