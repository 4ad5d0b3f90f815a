# RDKit's side of the coordinate-format peer checks: "pdb FILE" and "mol2 FILE" print RDKit's
# reading of a PDB or MOL2 file, one line per atom: element number, x, y, z, formal charge and
# partial charge; for MOL2 then one line per bond: "bond", the two 1-based atom numbers and the order
# (1.5 for aromatic).
import sys

from rdkit import Chem


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "pdb":
        m = Chem.MolFromPDBFile(path, removeHs=False, sanitize=False)
    elif kind == "mol2":
        m = Chem.MolFromMol2File(path, removeHs=False, sanitize=False)
    else:
        sys.exit("unknown kind " + kind)
    if m is None:
        sys.exit("RDKit could not read " + path)
    conf = m.GetConformer()
    for a in m.GetAtoms():
        p = conf.GetAtomPosition(a.GetIdx())
        charge = a.GetDoubleProp("_TriposPartialCharge") if a.HasProp("_TriposPartialCharge") else 0.0
        print(a.GetAtomicNum(), f"{p.x:.3f}", f"{p.y:.3f}", f"{p.z:.3f}", a.GetFormalCharge(),
              f"{charge:.6f}")
    if kind == "mol2":
        for b in m.GetBonds():
            print("bond", b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1, b.GetBondTypeAsDouble())


main()
