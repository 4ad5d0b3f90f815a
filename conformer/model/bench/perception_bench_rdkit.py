#!/usr/bin/python3
"""The work of perception_bench with RDKit: smallest rings, aromaticity, kekulization and
symmetry ranks on a 10,000-atom polystyrene chain and on 10,000 drug-sized molecules."""
import sys
import time

from rdkit import Chem


def perceive(mol):
    Chem.GetSymmSSSR(mol)
    Chem.SetAromaticity(mol)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    Chem.CanonicalRankAtoms(mol, breakTies=False)


def main():
    units = int(sys.argv[2]) if len(sys.argv) > 2 else 625
    polymer = Chem.AddHs(Chem.MolFromSmiles("CC(c1ccccc1)" * units))
    Chem.Kekulize(polymer, clearAromaticFlags=True)
    start = time.perf_counter()
    perceive(polymer)
    print("polymer atoms", polymer.GetNumAtoms(), "seconds", time.perf_counter() - start)
    records = [m for m in Chem.SDMolSupplier(sys.argv[1], removeHs=False)]
    molecules = [Chem.Mol(records[i % len(records)]) for i in range(10000)]
    start = time.perf_counter()
    for mol in molecules:
        perceive(mol)
    print("molecules", len(molecules), "seconds", time.perf_counter() - start)


if __name__ == "__main__":
    main()
