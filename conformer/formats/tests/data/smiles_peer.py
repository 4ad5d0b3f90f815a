# RDKit's side of the SMILES peer checks. smiles_fixture.smi holds hand-picked drug-like,
# charged, isotopic, stereo, heteroaromatic and reaction SMILES with names;
# smiles_rdkit_answers.txt is the output of "answers smiles_fixture.smi".
#   answers FIXTURE: RDKit's answers for every fixture line, "name|full|flat": the canonical
#     isomeric SMILES (a reaction per role, joined by ">"), and the canonical SMILES of all
#     components without stereo marks and atom maps, as a record without coordinates keeps
#     them.
#   text FILE: the full form of every SMILES line of FILE.
#   records FILE: the flat form of every record of an SD file.
import sys

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")


def canonical(mol, with_stereo=True):
    if not with_stereo:
        Chem.RemoveStereochemistry(mol)
        for atom in mol.GetAtoms():
            atom.SetAtomMapNum(0)
    return Chem.MolToSmiles(mol, isomericSmiles=True)


def full(smiles):
    parts = smiles.split(">")
    if len(parts) == 1:
        return canonical(Chem.MolFromSmiles(smiles))
    return ">".join(canonical(Chem.MolFromSmiles(p)) if p else "" for p in parts)


def flat(smiles):
    joined = ".".join(p for p in smiles.split(">") if p)
    return canonical(Chem.MolFromSmiles(joined), with_stereo=False)


def lines(path):
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                yield line


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "answers":
        for line in lines(path):
            smiles, _, name = line.partition(" ")
            print(f"{name}|{full(smiles)}|{flat(smiles)}")
    elif command == "text":
        for line in lines(path):
            print(full(line.split("\t")[0]))
    elif command == "records":
        for mol in Chem.ForwardSDMolSupplier(path):
            print(canonical(mol, with_stereo=False) if mol else "unreadable")


main()
