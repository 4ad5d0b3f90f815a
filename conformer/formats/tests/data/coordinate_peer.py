# RDKit's side of the coordinate-format peer checks: "pdb FILE" prints RDKit's reading of a
# PDB file, one line per atom: element number, x, y, z and formal charge.
import sys

from rdkit import Chem


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind != "pdb":
        sys.exit("unknown kind " + kind)
    m = Chem.MolFromPDBFile(path, removeHs=False, sanitize=False)
    if m is None:
        sys.exit("RDKit could not read " + path)
    conf = m.GetConformer()
    for a in m.GetAtoms():
        p = conf.GetAtomPosition(a.GetIdx())
        print(a.GetAtomicNum(), f"{p.x:.3f}", f"{p.y:.3f}", f"{p.z:.3f}", a.GetFormalCharge())


main()
