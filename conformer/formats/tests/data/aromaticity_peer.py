# RDKit's side of the aromaticity checks: for every molecule of the file, one line of its
# heavy atoms in file order, each as its aromatic flag ("a" or "-") and its hydrogen count,
# blank-separated; "unread" for a molecule RDKit refuses.
#   smiles FILE: a SMILES (and a name) per line.
#   records FILE: the records of an SD file, hydrogens kept as the file has them.
import sys

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")


def describe(mol):
    if mol is None:
        return "unread"
    return " ".join(("a" if a.GetIsAromatic() else "-") + str(a.GetTotalNumHs(includeNeighbors=True))
                    for a in mol.GetAtoms() if a.GetAtomicNum() != 1)


command, path = sys.argv[1], sys.argv[2]
if command == "smiles":
    for line in open(path):
        words = line.split()
        if words:
            print(describe(Chem.MolFromSmiles(words[0])))
elif command == "records":
    for mol in Chem.SDMolSupplier(path, removeHs=False):
        print(describe(mol))
else:
    sys.exit("unknown command " + command)
