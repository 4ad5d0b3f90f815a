#!/usr/bin/python3
"""RDKit's MMFF94 types, charges and total energy on a broad set of molecules.

    mmff94_typing_set.py OUTPUT_DIR

Writes OUTPUT_DIR/typing_set.sdf (explicit hydrogens, Kekulé bonds, 3D) and
OUTPUT_DIR/typing_set.txt with, per molecule in the same order, the lines
    molecule NAME
    types T1 T2 ...
    charges Q1 Q2 ...
    energy E            (kcal/mol, MMFF94, constant dielectric, no cut-off)
The set: the ligands of rdkit-data's CDK2, EGFR and benzodiazepine-receptor files, peptides
holding each of the twenty amino acids in neutral and charged forms, and the groups where
typing is easy to get wrong (guanidines, amidines, N-halo compounds, small rings). Only
molecules RDKit parameterises completely are written.
"""
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem
from rdkit.ForceField import rdForceField  # noqa: F401 (registers the property class)

RDLogger.DisableLog("rdApp.*")

LIGAND_FILES = [
    ("cdk2", "/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf"),
    ("egfr", "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"),
    ("bzr", "/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf"),
]

# Side chains, neutral and (where one exists) charged.
SIDE_CHAINS = {
    "G": ("[H]", None), "A": ("C", None), "V": ("C(C)C", None), "L": ("CC(C)C", None),
    "I": ("[C@@H](C)CC", None), "F": ("Cc1ccccc1", None), "W": ("Cc1c[nH]c2ccccc12", None),
    "M": ("CCSC", None), "S": ("CO", None), "T": ("[C@@H](C)O", None),
    "C": ("CS", "C[S-]"), "Y": ("Cc1ccc(O)cc1", "Cc1ccc([O-])cc1"), "N": ("CC(N)=O", None),
    "Q": ("CCC(N)=O", None), "D": ("CC(=O)O", "CC(=O)[O-]"),
    "E": ("CCC(=O)O", "CCC(=O)[O-]"), "K": ("CCCCN", "CCCC[NH3+]"),
    "R": ("CCCNC(=N)N", "CCCNC(N)=[NH2+]"), "H": ("Cc1c[nH]cn1", "Cc1c[nH]c[nH+]1"),
}

SMALL = [
    # guanidines and amidines
    ("arginine", "NC(=N)NCCC[C@H](N)C(=O)O"), ("methylguanidine", "CNC(=N)N"),
    ("guanidine", "NC(N)=N"), ("diphenylguanidine", "N=C(Nc1ccccc1)Nc1ccccc1"),
    ("tetramethylguanidine", "CN(C)C(=N)N(C)C"), ("creatine", "CN(CC(=O)O)C(=N)N"),
    ("metformin", "CN(C)C(=N)NC(=N)N"), ("cyanoguanidine", "N#CN=C(N)N"),
    ("imino_guanidine", "CN=C(NC)NC"), ("creatinine", "CN1CC(=O)N=C1N"),
    ("aminoimidazoline", "NC1=NCCN1"), ("guanidinium_methyl", "CNC(N)=[NH2+]"),
    ("acetamidine", "CC(=N)N"), ("benzamidine", "NC(=N)c1ccccc1"),
    ("dimethylacetamidine", "CC(=N)N(C)C"), ("benzamidinium", "NC(=[NH2+])c1ccccc1"),
    ("formamidine", "NC=N"), ("dbu", "C1CCC2=NCCCN2CC1"), ("amidoxime", "CC(N)=NO"),
    ("isourea", "COC(N)=N"), ("isothiourea", "CSC(N)=N"),
    # N-halo compounds
    ("n_chloroacetamide", "CC(=O)NCl"), ("n_chlorosuccinimide", "ClN1C(=O)CCC1=O"),
    ("n_bromosuccinimide", "BrN1C(=O)CCC1=O"), ("n_chlorodimethylamine", "CN(C)Cl"),
    ("n_chloro_n_methylacetamide", "CC(=O)N(C)Cl"), ("n_fluoro_sulfonamide",
                                                    "CS(=O)(=O)N(C)F"),
    ("n_chloroaniline", "ClNc1ccccc1"), ("n_iodosuccinimide", "IN1C(=O)CCC1=O"),
    # three- and four-membered rings
    ("aziridine", "C1CN1"), ("oxirane", "C1CO1"), ("thiirane", "C1CS1"),
    ("azetidine", "C1CNC1"), ("oxetane", "C1COC1"), ("thietane", "C1CSC1"),
    ("azetidinone", "O=C1CCN1"), ("cyclobutanone", "O=C1CCC1"),
    ("methylenecyclopropane", "C=C1CC1"), ("cyclopropylamine", "NC1CC1"),
    ("cyclopropene", "C1=CC1"), ("methylenecyclobutane", "C=C1CCC1"),
    ("bicyclohexane", "C1CC2CCC12"), ("azabicyclobutane", "C1C2CN12"),
    ("penicillin_g", "CC1(C)S[C@@H]2[C@H](NC(=O)Cc3ccccc3)C(=O)N2[C@H]1C(=O)O"),
    ("ezetimibe", "O=C1[C@H](CC[C@H](O)c2ccc(F)cc2)[C@@H](c2ccc(O)cc2)N1c1ccc(F)cc1"),
    ("cyclopropanecarboxamide", "NC(=O)C1CC1"), ("spiropentane", "C1CC12CC2"),
    ("cubane", "C12C3C4C1C5C2C3C45"), ("fused_azetidine", "C1CC2CNC2C1"),
    ("azetine", "C1=CNC1"), ("cyclobutadiene_ketone", "O=C1C=CC1"),
    ("cyclopropyl_ketone", "CC(=O)C1CC1"), ("oxaziridine", "C1NO1"),
]


def peptides():
    out = []
    for letter, (neutral, charged) in SIDE_CHAINS.items():
        if letter == "G":
            core_n, core_c = "NCC(=O)NCC(=O)NCC(=O)O", "[NH3+]CC(=O)NCC(=O)NCC(=O)[O-]"
        else:
            core_n = "NCC(=O)N[C@@H](%s)C(=O)NCC(=O)O" % neutral
            core_c = "[NH3+]CC(=O)N[C@@H](%s)C(=O)NCC(=O)[O-]" % (charged or neutral)
        out.append(("GXG_%s_neutral" % letter, core_n))
        out.append(("GXG_%s_charged" % letter, core_c))
        if letter != "G":
            out.append(("aa_%s" % letter, "N[C@@H](%s)C(=O)O" % neutral))
            out.append(("aa_%s_zwitterion" % letter,
                        "[NH3+][C@@H](%s)C(=O)[O-]" % (charged or neutral)))
    out += [("GPG_neutral", "NCC(=O)N1CCC[C@H]1C(=O)NCC(=O)O"),
            ("GPG_charged", "[NH3+]CC(=O)N1CCC[C@H]1C(=O)NCC(=O)[O-]"),
            ("aa_P", "OC(=O)[C@@H]1CCCN1"), ("aa_P_zwitterion", "[O-]C(=O)[C@@H]1CCC[NH2+]1")]
    return [(n, Chem.MolFromSmiles(s)) for n, s in out] + [
        ("peptide_RGD_neutral", Chem.MolFromSequence("RGDSPK")),
        ("peptide_twenty", Chem.MolFromSequence("ACDEFGHIKLMNPQRSTVWY")),
    ]


def numbers(values, form):
    return " ".join(form % v for v in values)


def molecules():
    for prefix, path in LIGAND_FILES:
        for k, mol in enumerate(Chem.SDMolSupplier(path, removeHs=False)):
            if mol is None:
                continue
            mol = Chem.AddHs(mol, addCoords=True)
            yield "%s_%d" % (prefix, k + 1), mol, False
    for name, mol in peptides() + [(n, Chem.MolFromSmiles(s)) for n, s in SMALL]:
        yield name, Chem.AddHs(mol), True


def main():
    out = sys.argv[1]
    text = []
    blocks = []
    for name, mol, embed in molecules():
        if embed and AllChem.EmbedMolecule(mol, randomSeed=7) != 0:
            continue
        # Both sides read the same four-decimal coordinates: the rounding alone moves the
        # energy of a strained ligand by more than the tolerance.
        mol.SetProp("_Name", name)
        block = Chem.MolToMolBlock(mol, kekulize=True)
        mol = Chem.MolFromMolBlock(block, removeHs=False)
        if mol is None:
            continue
        props = AllChem.MMFFGetMoleculeProperties(mol)
        if props is None or not AllChem.MMFFHasAllMoleculeParams(mol):
            continue
        ff = AllChem.MMFFGetMoleculeForceField(mol, props)
        n = mol.GetNumAtoms()
        text.append("molecule %s" % name)
        text.append("types " + numbers([props.GetMMFFAtomType(i) for i in range(n)], "%d"))
        text.append("charges " + numbers([props.GetMMFFPartialCharge(i) for i in range(n)],
                                         "%.10g"))
        text.append("energy %.10g" % ff.CalcEnergy())
        blocks.append(block + "$$$$\n")
    with open(out + "/typing_set.sdf", "w") as f:
        f.write("".join(blocks))
    with open(out + "/typing_set.txt", "w") as f:
        f.write("\n".join(text) + "\n")


if __name__ == "__main__":
    main()
