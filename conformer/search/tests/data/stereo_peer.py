# Reads SD records from standard input and prints, per record, RDKit's CIP labels perceived
# from the 3D coordinates: "atom:label" (1-based atoms) and "bond:E|Z" (1-based bonds).
# With a SMILES argument, a first line gives that SMILES's labels on the atoms of the first
# record (matched by substructure).
import sys
from rdkit import Chem


def labels(m):
    Chem.AssignStereochemistryFrom3D(m)
    out = []
    for a in m.GetAtoms():
        if a.HasProp("_CIPCode"):
            out.append("%d:%s" % (a.GetIdx() + 1, a.GetProp("_CIPCode")))
    for b in m.GetBonds():
        s = b.GetStereo()
        if s in (Chem.BondStereo.STEREOE, Chem.BondStereo.STEREOZ):
            out.append("b%d:%s" % (b.GetIdx() + 1, "E" if s == Chem.BondStereo.STEREOE else "Z"))
    return " ".join(out)


records = [m for m in Chem.ForwardSDMolSupplier(sys.stdin.buffer, removeHs=False)]
if len(sys.argv) > 1:
    reference = Chem.AddHs(Chem.MolFromSmiles(sys.argv[1]))
    match = records[0].GetSubstructMatch(reference, useChirality=False)
    Chem.AssignStereochemistry(reference, cleanIt=True, force=True)
    out = []
    for ref_atom, atom in enumerate(match):
        a = reference.GetAtomWithIdx(ref_atom)
        if a.HasProp("_CIPCode"):
            out.append("%d:%s" % (atom + 1, a.GetProp("_CIPCode")))
    for b in reference.GetBonds():
        s = b.GetStereo()
        if s in (Chem.BondStereo.STEREOE, Chem.BondStereo.STEREOZ):
            ours = records[0].GetBondBetweenAtoms(match[b.GetBeginAtomIdx()], match[b.GetEndAtomIdx()])
            out.append("b%d:%s" % (ours.GetIdx() + 1, "E" if s == Chem.BondStereo.STEREOE else "Z"))
    print(" ".join(sorted(out)))
for m in records:
    print(" ".join(sorted(labels(m).split())))
