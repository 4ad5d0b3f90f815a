#!/usr/bin/python3
"""RDKit's answers for the SMARTS and matcher peer checks.

  smarts_peer.py molecules DIR   writes the fixture molecules (run once; they are kept)
  smarts_peer.py answers DIR     prints RDKit's answers for the kept fixtures

The answers follow the program's dialect: an omitted bond is any bond, "*" never matches
hydrogen, and only induced matches count (two atoms the pattern leaves unbonded must not be
bonded in the molecule).
"""
import os
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem, rdMolAlign

RDLogger.DisableLog("rdApp.*")

# Explicit hydrogens throughout, so that H, h, D, X and v mean the same in both programs.
MATCH_SMILES = [
    ("ethanol", "CCO"),
    ("acetic acid", "CC(=O)O"),
    ("pyridine", "c1ccncc1"),
    ("phenol", "Oc1ccccc1"),
    ("cyclohexylamine", "NC1CCCCC1"),
    ("acetonitrile", "CC#N"),
    ("methylammonium", "C[NH3+]"),
    ("isobutene", "C=C(C)C"),
    ("chloroacetone", "ClCC(=O)C"),
    ("benzoate", "[O-]C(=O)c1ccccc1"),
]

# Heavy-atom views of these are matched onto themselves.
SYMMETRIC_SMILES = [
    ("benzene", "c1ccccc1"),
    ("neopentane", "CC(C)(C)C"),
    ("adamantane", "C1C2CC3CC1CC(C2)C3"),
    ("2,2,5,5-tetramethylhexane", "CC(C)(C)CCC(C)(C)C"),
]

# Two conformers each, for the smallest RMSD over symmetric mappings.
CONFORMER_SMILES = [
    ("isobutane", "CC(C)C"),
    ("2,2,5,5-tetramethylhexane", "CC(C)(C)CCC(C)(C)C"),
    ("p-xylene", "Cc1ccc(C)cc1"),
    ("1,3,5-triethylbenzene", "CCc1cc(CC)cc(CC)c1"),
]


def write_flat(path, molecules):
    with Chem.SDWriter(path) as w:
        for name, smiles in molecules:
            m = Chem.AddHs(Chem.MolFromSmiles(smiles))
            AllChem.Compute2DCoords(m)
            m.SetProp("_Name", name)
            w.write(m)


def write_molecules(directory):
    write_flat(os.path.join(directory, "smarts_molecules.sdf"), MATCH_SMILES)
    write_flat(os.path.join(directory, "smarts_symmetric.sdf"), SYMMETRIC_SMILES)
    with Chem.SDWriter(os.path.join(directory, "smarts_conformers.sdf")) as w:
        for name, smiles in CONFORMER_SMILES:
            m = Chem.AddHs(Chem.MolFromSmiles(smiles))
            ids = AllChem.EmbedMultipleConfs(m, numConfs=2, randomSeed=7)
            for k, cid in enumerate(ids):
                m.SetProp("_Name", "%s %d" % (name, k + 1))
                w.write(m, confId=cid)


def dialect_query(text):
    query = Chem.MolFromSmarts(text)
    rw = Chem.RWMol(query)
    for bond in list(rw.GetBonds()):
        if bond.GetSmarts() == "":
            rw.ReplaceBond(bond.GetIdx(), Chem.BondFromSmarts("~"))
    for atom in list(rw.GetAtoms()):
        if atom.GetSmarts() == "*":
            rw.ReplaceAtom(atom.GetIdx(), Chem.AtomFromSmarts("[!#1]"))
    return rw.GetMol()


def induced(query, mol, match):
    for i in range(len(match)):
        for j in range(i + 1, len(match)):
            if query.GetBondBetweenAtoms(i, j) is None and \
                    mol.GetBondBetweenAtoms(match[i], match[j]) is not None:
                return False
    return True


def read(directory, name):
    return [m for m in Chem.SDMolSupplier(os.path.join(directory, name), removeHs=False)]


def answers(directory):
    with open(os.path.join(directory, "smarts_peer_patterns.txt")) as f:
        patterns = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
    molecules = read(directory, "smarts_molecules.sdf")
    for text in patterns:
        query = dialect_query(text)
        for k, mol in enumerate(molecules):
            found = mol.GetSubstructMatches(query, uniquify=False, maxMatches=100000)
            kept = sorted(m for m in found if induced(query, mol, m))
            print("match\t%s\t%d\t%s" % (text, k, ";".join(",".join(map(str, m)) for m in kept)))
    for k, mol in enumerate(read(directory, "smarts_symmetric.sdf")):
        heavy = Chem.RemoveHs(mol)
        count = len(heavy.GetSubstructMatches(heavy, uniquify=False, maxMatches=1000000))
        print("automorphisms\t%d\t%d" % (k, count))
    conformers = read(directory, "smarts_conformers.sdf")
    for k in range(0, len(conformers), 2):
        a, b = Chem.RemoveHs(conformers[k]), Chem.RemoveHs(conformers[k + 1])
        print("bestrms\t%d\t%.6f" % (k // 2, rdMolAlign.GetBestRMS(a, b)))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("molecules", "answers"):
        sys.exit(__doc__)
    (write_molecules if sys.argv[1] == "molecules" else answers)(sys.argv[2])
