"""Recomputes the test run's best RMSDs with RDKit:
testrun_rmsd_peer.py INPUT CONFORMERS STATISTICS

For every row of the statistics table, the smallest of RDKit's symmetry-aware heavy-atom
RMSDs (rdMolAlign.GetBestRMS) of the molecule's written conformers against its input
structure must equal the row's bestRMSD within 0.01 A. Prints "name ours rdkit" per row and
"FAIL ..." lines for what is wrong."""
import sys

from rdkit import Chem
from rdkit.Chem import rdMolAlign


def records(path):
    by_name = {}
    for mol in Chem.SDMolSupplier(path, removeHs=False, sanitize=True):
        if mol is None:
            print("FAIL unreadable record in", path)
            continue
        by_name.setdefault(mol.GetProp("_Name"), []).append(Chem.RemoveHs(mol))
    return by_name


def main(input_path, conformers_path, statistics_path):
    references = records(input_path)
    conformers = records(conformers_path)
    with open(statistics_path) as table:
        rows = [line.rstrip("\n").split("\t") for line in table][1:]
    if not rows:
        print("FAIL no rows")
    for row in rows:
        name, ours = row[0], float(row[2])
        if name not in references or not conformers.get(name):
            print("FAIL no input or conformers for", name)
            continue
        reference = references[name][0]
        best = min(rdMolAlign.GetBestRMS(Chem.Mol(c), reference) for c in conformers[name])
        print(name, ours, round(best, 4))
        if abs(best - ours) > 0.01:
            print("FAIL", name, "bestRMSD", ours, "RDKit", best)


if __name__ == "__main__":
    main(*sys.argv[1:4])
