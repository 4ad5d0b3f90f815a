# Made the geometries of perception_peer.xyz: RDKit ETKDG and MMFF from SMILES (run with
# /usr/bin/python3 perception_peer_geometry.py molecules.smi), ions pulled 8 A apart.
import sys
from rdkit import Chem
from rdkit.Chem import AllChem
out = []
for line in open(sys.argv[1]):
    smi, name = line.split()
    m = Chem.AddHs(Chem.MolFromSmiles(smi))
    AllChem.EmbedMolecule(m, randomSeed=7)
    AllChem.MMFFOptimizeMolecule(m)
    conf = m.GetConformer()
    frags = Chem.GetMolFrags(m)
    if len(frags) > 1:
        # pull fragments apart so that ions are isolated
        for k, frag in enumerate(frags):
            for i in frag:
                p = conf.GetAtomPosition(i)
                conf.SetAtomPosition(i, (p.x + 8.0 * k, p.y, p.z))
    out.append(str(m.GetNumAtoms()))
    out.append(name)
    for a in m.GetAtoms():
        p = conf.GetAtomPosition(a.GetIdx())
        out.append(f"{a.GetSymbol():<2} {p.x:10.5f} {p.y:10.5f} {p.z:10.5f}")
print("\n".join(out))
