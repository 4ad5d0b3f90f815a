"""Checks the genetic search's conformer files against RDKit:
vorlune_ga_peer.py RMSDTOL FULLFORCE INPUT OUTPUT [INPUT OUTPUT ...]

Every record must read; every energy must lie within 10 + 0.5 x rotatable bonds of the
lowest of its molecule; RDKit's MMFF94 must give each conformer its "energy" item within
5e-3 kcal/mol (the file's four decimals of a minimum cut off after at most 100 iterations) (without the electrostatic term unless FULLFORCE is 1), and a gradient RMS within
the search's tolerance of 0.1 kcal/(mol A) plus 0.05 for the coordinates' four decimals (each
conformer is written at a minimum); every pair of
conformers must lie farther apart than RMSDTOL by RDKit's symmetry-aware heavy-atom RMSD;
every conformer must lie on the first one as written (its RMSD in place equals its best
RMSD after alignment); and each must carry the CIP labels of its input molecule, perceived
from 3D (from the SMILES text for a ".smi" input). Prints one line "file records" per output and "FAIL ..." lines for what is wrong."""
import sys

from rdkit import Chem
from rdkit.Chem import AllChem
from rdkit.Chem import Lipinski
from rdkit.Chem import rdMolAlign

from vorlune_peer import inputs, labels


def field(mol, full):
    props = AllChem.MMFFGetMoleculeProperties(mol)
    if not full:
        props.SetMMFFEleTerm(False)
    return AllChem.MMFFGetMoleculeForceField(mol, props)


def energy(mol, full):
    return field(mol, full).CalcEnergy()


def gradient_rms(mol, full):
    g = field(mol, full).CalcGrad()
    return (sum(v * v for v in g) / len(g)) ** 0.5 if g else 0.0


def check(input_path, output_path, tolerance, full):
    reference, from3d = next(iter(inputs(input_path).values()))
    want = labels(Chem.Mol(reference), from3d)
    window = 10.0 + 0.5 * Lipinski.NumRotatableBonds(reference)
    conformers = []
    for index, mol in enumerate(Chem.SDMolSupplier(output_path, removeHs=False)):
        if mol is None:
            print("FAIL %s record %d does not read" % (output_path, index + 1))
            continue
        conformers.append(mol)
    energies = [float(m.GetProp("energy")) for m in conformers]
    for mol, written in zip(conformers, energies):
        name = mol.GetProp("_Name")
        ours = energy(mol, full)
        if abs(ours - written) > 5e-3:
            print("FAIL %s %s energy %.6f, RDKit %.6f" % (output_path, name, written, ours))
        rms = gradient_rms(mol, full)
        if rms > 0.15:
            print("FAIL %s %s gradient RMS %.3f above the tolerance" % (output_path, name, rms))
        if written > min(energies) + window:
            print("FAIL %s %s energy %.3f outside the window" % (output_path, name, written))
        got = labels(Chem.Mol(mol), True)
        if got != want:
            print("FAIL %s %s labels %s, input %s" % (output_path, name, got, want))
    heavy = [Chem.RemoveHs(m) for m in conformers]
    for i in range(len(heavy)):
        for j in range(i + 1, len(heavy)):
            # An acid's two oxygens differ by their hydrogen, which the heavy-atom view
            # drops; RDKit would otherwise take them as one.
            best = rdMolAlign.GetBestRMS(Chem.Mol(heavy[j]), heavy[i],
                                         symmetrizeConjugatedTerminalGroups=False)
            if best <= tolerance - 1e-3:
                print("FAIL %s records %d and %d only %.4f A apart" % (output_path, i + 1,
                                                                        j + 1, best))
            if i == 0:
                in_place = rdMolAlign.CalcRMS(heavy[j], heavy[0],
                                              symmetrizeConjugatedTerminalGroups=False)
                if abs(in_place - best) > 1e-3:
                    print("FAIL %s record %d not on the first: %.4f A in place, %.4f A best"
                          % (output_path, j + 1, in_place, best))
    print("%s %d" % (output_path, len(conformers)))


def main(args):
    tolerance, full = float(args[0]), args[1] == "1"
    for input_path, output_path in zip(args[2::2], args[3::2]):
        check(input_path, output_path, tolerance, full)


if __name__ == "__main__":
    main(sys.argv[1:])
