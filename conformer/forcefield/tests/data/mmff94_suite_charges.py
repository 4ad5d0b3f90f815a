#!/usr/bin/python3
"""RDKit's MMFF94 types and partial charges on MMFF94's validation suite.

    mmff94_suite_charges.py SUITE_DIR OUTPUT_FILE

Reads SUITE_DIR/MMFF94_dative.sdf and SUITE_DIR/MMFF94_hypervalent.sdf and writes, per
molecule of each file in order, the lines
    molecule FILE NAME
    types T1 T2 ...
    charges Q1 Q2 ...
The reference logs give no charges; RDKit's stand in for them wherever its types are the
reference's, because MMFF94's charges follow from the types, bonds and formal charges alone.
A molecule RDKit cannot set up is written with its name only.
"""
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

RDLogger.DisableLog("rdApp.*")


def main():
    suite, output = sys.argv[1], sys.argv[2]
    with open(output, "w", encoding="utf-8") as out:
        for form in ("MMFF94_dative.sdf", "MMFF94_hypervalent.sdf"):
            for mol in Chem.SDMolSupplier(f"{suite}/{form}", removeHs=False):
                if mol is None:
                    continue
                out.write(f"molecule {form} {mol.GetProp('_Name')}\n")
                props = AllChem.MMFFGetMoleculeProperties(mol)
                if props is None:
                    continue
                n = mol.GetNumAtoms()
                out.write("types " + " ".join(str(props.GetMMFFAtomType(i)) for i in range(n)) + "\n")
                out.write("charges " +
                          " ".join(f"{props.GetMMFFPartialCharge(i):.6f}" for i in range(n)) + "\n")


if __name__ == "__main__":
    main()
