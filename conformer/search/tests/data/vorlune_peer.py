"""Checks vorlune's conformer files against RDKit: vorlune_peer.py INPUT OUTPUT [INPUT OUTPUT ...]

Every record must read; RDKit's MMFF94 must give each conformer its "energy" item within
1e-3 kcal/mol; each conformer must carry the CIP labels of its input molecule (perceived from
3D on both sides, or from the SMILES text); and RDKit's own MMFF94 minimum started from the
conformer must keep every bond length within 0.05 A and every angle within 5 degrees.
Prints one line "file records" per output and "FAIL ..." lines for what is wrong."""
import math
import sys

from rdkit import Chem
from rdkit.Chem import AllChem
from rdkit.Chem import rdMolTransforms as T


def labels(mol, from3d):
    if from3d:
        Chem.AssignStereochemistryFrom3D(mol)
    else:
        Chem.AssignStereochemistry(mol, cleanIt=True, force=True)
    # Keyed by the heavy atoms' order: a SMILES reader may place the hydrogens elsewhere.
    heavy = {}
    for atom in mol.GetAtoms():
        if atom.GetAtomicNum() > 1:
            heavy[atom.GetIdx()] = len(heavy)
    found = {}
    for atom in mol.GetAtoms():
        if atom.HasProp("_CIPCode"):
            found["a%d" % heavy[atom.GetIdx()]] = atom.GetProp("_CIPCode")
    for bond in mol.GetBonds():
        if bond.GetStereo() in (Chem.BondStereo.STEREOE, Chem.BondStereo.STEREOZ):
            ends = sorted((heavy[bond.GetBeginAtomIdx()], heavy[bond.GetEndAtomIdx()]))
            found["b%d-%d" % tuple(ends)] = str(bond.GetStereo())
    return found


def inputs(path):
    if path.endswith(".smi"):
        result = {}
        for line in open(path):
            words = line.split()
            if words:
                mol = Chem.AddHs(Chem.MolFromSmiles(words[0]))
                result[words[1] if len(words) > 1 else words[0]] = (mol, False)
        return result
    return {m.GetProp("_Name"): (m, True) for m in Chem.SDMolSupplier(path, removeHs=False)}


def geometry_failures(mol):
    ours = Chem.Mol(mol)
    props = AllChem.MMFFGetMoleculeProperties(ours)
    ff = AllChem.MMFFGetMoleculeForceField(ours, props)
    ff.Minimize(maxIts=5000)
    a, b = mol.GetConformer(), ours.GetConformer()
    worst_bond = max(abs(T.GetBondLength(a, x.GetBeginAtomIdx(), x.GetEndAtomIdx()) -
                         T.GetBondLength(b, x.GetBeginAtomIdx(), x.GetEndAtomIdx()))
                     for x in mol.GetBonds())
    worst_angle = 0.0
    for atom in mol.GetAtoms():
        n = [x.GetIdx() for x in atom.GetNeighbors()]
        for i in range(len(n)):
            for j in range(i + 1, len(n)):
                worst_angle = max(worst_angle, abs(
                    T.GetAngleDeg(a, n[i], atom.GetIdx(), n[j]) -
                    T.GetAngleDeg(b, n[i], atom.GetIdx(), n[j])))
    failures = []
    if worst_bond > 0.05:
        failures.append("bond off by %.3f A" % worst_bond)
    if worst_angle > 5.0:
        failures.append("angle off by %.2f deg" % worst_angle)
    return failures


def main(args):
    for input_path, output_path in zip(args[0::2], args[1::2]):
        references = inputs(input_path)
        supplier = Chem.SDMolSupplier(output_path, removeHs=False)
        records = 0
        for index, mol in enumerate(supplier):
            if mol is None:
                print("FAIL %s record %d does not read" % (output_path, index + 1))
                continue
            records += 1
            name = mol.GetProp("_Name")
            base = name.rsplit("_", 1)[0]
            props = AllChem.MMFFGetMoleculeProperties(mol)
            energy = AllChem.MMFFGetMoleculeForceField(mol, props).CalcEnergy()
            written = float(mol.GetProp("energy"))
            if abs(energy - written) > 1e-3:
                print("FAIL %s %s energy %.6f, RDKit %.6f" % (output_path, name, written, energy))
            reference, from3d = references[base]
            want = labels(Chem.Mol(reference), from3d)
            got = labels(Chem.Mol(mol), True)
            if want != got:
                print("FAIL %s %s labels %s, input %s" % (output_path, name, got, want))
            for failure in geometry_failures(mol):
                print("FAIL %s %s %s" % (output_path, name, failure))
        print("%s %d" % (output_path, records))


if __name__ == "__main__":
    main(sys.argv[1:])
