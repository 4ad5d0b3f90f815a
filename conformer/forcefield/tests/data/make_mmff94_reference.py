#!/usr/bin/python3
"""Writes the MMFF94 reference fixtures from RDKit (python3-rdkit 2022.09 of Debian).

    make_mmff94_reference.py OUTPUT_DIR

mmff94_reference.sdf holds the molecules (explicit hydrogens, Kekulé bonds, RDKit's
embedded coordinates, not minimised so that every gradient component is non-trivial);
mmff94_reference.txt holds per molecule RDKit's atom types, partial charges and, for each
term alone, the energy and the gradient with a constant dielectric, and the electrostatics
again with a distance-dependent one.
Only molecules RDKit parameterises completely are kept. Tropone is left out: RDKit calls its
seven-ring aromatic when it picks the bond classes, which MMFF94's aromaticity never does.
"""
import sys

from rdkit import Chem
from rdkit.Chem import AllChem
from rdkit.ForceField import rdForceField  # noqa: F401 (registers the property class)

MOLECULES = [
    ("ethanol", "CCO"), ("water", "O"), ("methylamine", "CN"), ("acetic_acid", "CC(=O)O"),
    ("acetate", "CC(=O)[O-]"), ("methylammonium", "C[NH3+]"),
    ("tetramethylammonium", "C[N+](C)(C)C"), ("glycine_zwitterion", "[NH3+]CC(=O)[O-]"),
    ("toluene", "Cc1ccccc1"), ("phenol", "Oc1ccccc1"), ("pyridine", "c1ccncc1"),
    ("pyridinium", "c1cc[nH+]cc1"), ("pyridine_n_oxide", "[O-][n+]1ccccc1"),
    ("trimethylamine_n_oxide", "C[N+](C)(C)[O-]"), ("nitromethane", "C[N+](=O)[O-]"),
    ("pyrrole", "c1cc[nH]c1"), ("furan", "c1ccoc1"), ("thiophene", "c1ccsc1"),
    ("imidazole", "c1c[nH]cn1"), ("imidazolium", "c1c[nH+]c[nH]1"), ("oxazole", "c1cocn1"),
    ("pyrazole", "c1cn[nH]c1"), ("tetrazolate", "c1nn[n-]n1"), ("indole", "c1ccc2[nH]ccc2c1"),
    ("acetamide", "CC(N)=O"), ("guanidinium", "NC(N)=[NH2+]"), ("acetamidinium", "CC(N)=[NH2+]"),
    ("dimethyl_sulfoxide", "CS(C)=O"), ("dimethyl_sulfone", "CS(C)(=O)=O"),
    ("methanesulfonamide", "CS(N)(=O)=O"), ("methanesulfonate", "CS(=O)(=O)[O-]"),
    ("trimethyl_phosphate", "COP(=O)(OC)OC"), ("methanethiol", "CS"),
    ("dimethyl_disulfide", "CSSC"), ("dimethyl_peroxide", "COOC"), ("cyclopropane", "C1CC1"),
    ("cyclobutane", "C1CCC1"), ("bicyclobutane", "C1C2CC12"), ("cyclobutene", "C1=CCC1"),
    ("cyclopentane", "C1CCCC1"), ("halomethane", "FC(Cl)Br"), ("iodomethane", "CI"),
    ("acetonitrile", "CC#N"), ("propyne", "CC#C"), ("methyl_isocyanide", "C[N+]#[C-]"),
    ("methyl_azide", "CN=[N+]=[N-]"), ("imine", "CC=NC"), ("methyl_vinyl_ether", "C=COC"),
    ("acrolein", "C=CC=O"), ("methyl_acetate", "COC(C)=O"), ("urea", "NC(N)=O"),
    ("aniline", "Nc1ccccc1"), ("acetone", "CC(C)=O"), ("methoxide", "C[O-]"),
    ("phenoxide", "[O-]c1ccccc1"), ("methanethiolate", "C[S-]"), ("thioacetamide", "CC(N)=S"),
    ("methylsilane", "C[SiH3]"), ("trimethylphosphine", "CP(C)C"), ("butadiene", "C=CC=C"),
    ("biphenyl", "c1ccc(cc1)-c1ccccc1"), ("naphthalene", "c1ccc2ccccc2c1"),
    ("anthracene", "c1ccc2cc3ccccc3cc2c1"), ("cycloheptatriene", "C1=CC=CC=CC1"),
("pyridone", "O=c1cccc[nH]1"), ("hydrazine", "NN"),
    ("hydroxylamine", "NO"), ("formic_acid", "OC=O"), ("enol", "C=CO"),
    ("nitrobenzene", "[O-][N+](=O)c1ccccc1"), ("benzoate", "[O-]C(=O)c1ccccc1"),
    ("dimethyl_ether", "COC"), ("cyclohexene", "C1=CCCCC1"),
]

TERMS = ["Bond", "Angle", "StretchBend", "Oop", "Torsion", "VdW", "Ele"]


def numbers(values):
    return " ".join("%.10g" % v for v in values)


def reference(mol, dielectric, terms=TERMS):
    lines = []
    for term in terms:
        props = AllChem.MMFFGetMoleculeProperties(mol)
        # 1 constant, 2 distance-dependent.
        props.SetMMFFDielectricModel(2 if dielectric else 1)
        for other in TERMS:
            getattr(props, "SetMMFF%sTerm" % other)(other == term)
        ff = AllChem.MMFFGetMoleculeForceField(mol, props)
        lines.append("energy %s %.12g" % (term, ff.CalcEnergy()))
        lines.append("gradient %s %s" % (term, numbers(ff.CalcGrad())))
    return lines


def main():
    out = sys.argv[1]
    writer = Chem.SDWriter(out + "/mmff94_reference.sdf")
    text = ["# RDKit %s MMFF94 per-term energies (kcal/mol) and gradients (kcal/mol/A)"
            % Chem.rdBase.rdkitVersion]
    seen = set()
    for name, smiles in MOLECULES:
        if name in seen:
            continue
        seen.add(name)
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        if AllChem.EmbedMolecule(mol, randomSeed=7) != 0:
            continue
        if not AllChem.MMFFHasAllMoleculeParams(mol):
            print("skipped (not fully parameterised): " + name, file=sys.stderr)
            continue
        # A few steps from the embedded geometry: realistic, but far from any minimum.
        AllChem.MMFFOptimizeMolecule(mol, maxIters=5)
        kekule = Chem.Mol(mol)
        Chem.Kekulize(kekule, clearAromaticFlags=True)
        kekule.SetProp("_Name", name)
        block = Chem.MolToMolBlock(kekule)
        writer.write(kekule)
        # The answers belong to the coordinates as the file holds them (four decimals).
        mol = Chem.MolFromMolBlock(block, removeHs=False)
        props = AllChem.MMFFGetMoleculeProperties(mol)
        text.append("molecule " + name)
        text.append("types " + " ".join(str(props.GetMMFFAtomType(i))
                                       for i in range(mol.GetNumAtoms())))
        text.append("charges " + numbers(props.GetMMFFPartialCharge(i)
                                        for i in range(mol.GetNumAtoms())))
        text += reference(mol, False)
        text += [line.replace("energy ", "energy_distance ").replace("gradient ",
                                                                    "gradient_distance ")
                 for line in reference(mol, True, ["Ele"])]
    writer.close()
    with open(out + "/mmff94_reference.txt", "w") as f:
        f.write("\n".join(text) + "\n")


if __name__ == "__main__":
    main()
