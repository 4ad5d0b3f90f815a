#!/usr/bin/python3
"""Writes rdkit_reference.sdf: small molecules with explicit hydrogens in Kekule form, each
with RDKit's symmetrized smallest set of smallest rings (atom numbers), its symmetry ranks
(CanonicalRankAtoms without tie breaking) and its aromatic bonds as data items.
Run once with python3-rdkit installed; the tests read only the written file."""
from rdkit import Chem

SMILES = [
    ("ethane", "CC"), ("ethanol", "CCO"), ("benzene", "c1ccccc1"), ("toluene", "Cc1ccccc1"),
    ("naphthalene", "c1ccc2ccccc2c1"), ("anthracene", "c1ccc2cc3ccccc3cc2c1"),
    ("phenanthrene", "c1ccc2c(c1)ccc1ccccc12"), ("cubane", "C12C3C4C1C5C2C3C45"),
    ("spiro[4.4]nonane", "C1CCC2(C1)CCCC2"), ("adamantane", "C1C2CC3CC1CC(C2)C3"),
    ("norbornane", "C1CC2CCC1C2"), ("cyclohexane", "C1CCCCC1"), ("decalin", "C1CCC2CCCCC2C1"),
    ("pyridine", "c1ccncc1"), ("pyrrole", "c1cc[nH]c1"), ("furan", "c1ccoc1"),
    ("thiophene", "c1ccsc1"), ("indole", "c1ccc2[nH]ccc2c1"), ("quinoline", "c1ccc2ncccc2c1"),
    ("purine", "c1ncc2[nH]cnc2n1"), ("caffeine", "Cn1cnc2c1c(=O)n(C)c(=O)n2C"),
    ("aspirin", "CC(=O)Oc1ccccc1C(=O)O"), ("ibuprofen", "CC(C)Cc1ccc(cc1)C(C)C(=O)O"),
    ("paracetamol", "CC(=O)Nc1ccc(O)cc1"), ("acetic acid", "CC(=O)O"), ("glycine", "NCC(=O)O"),
    ("cyclopropane", "C1CC1"), ("bicyclo[2.2.2]octane", "C1CC2CCC1CC2"),
    ("biphenyl", "c1ccc(cc1)-c1ccccc1"), ("triphenylmethane", "C(c1ccccc1)(c1ccccc1)c1ccccc1"),
    ("cyclooctatetraene", "C1=CC=CC=CC=C1"), ("azulene", "c1ccc2cccc2cc1"),
    ("camphor", "CC1(C)C2CCC1(C)C(=O)C2"), ("tropone", "O=C1C=CC=CC=C1"),
    ("benzoquinone", "O=C1C=CC(=O)C=C1"), ("pyrene", "c1cc2ccc3cccc4ccc(c1)c2c34"),
    ("steroid skeleton", "C1CCC2C(C1)CCC1C2CCC2CCCC12"), ("piperazine", "C1CNCCN1"),
    ("dioxane", "C1COCCO1"), ("triazine", "c1ncncn1"), ("tetralin", "c1ccc2CCCCc2c1"),
    ("fluorene", "c1ccc2c(c1)Cc1ccccc12"), ("biphenylene", "c1ccc2c(c1)-c1ccccc1-2"),
]


def main():
    writer = Chem.SDWriter("rdkit_reference.sdf")
    for name, smiles in SMILES:
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        aromatic = [str(b.GetIdx() + 1) for b in mol.GetBonds() if b.GetIsAromatic()]
        ranks = list(Chem.CanonicalRankAtoms(mol, breakTies=False))
        rings = sorted(sorted(a + 1 for a in r) for r in Chem.GetSymmSSSR(mol))
        Chem.Kekulize(mol, clearAromaticFlags=True)
        mol.SetProp("_Name", name)
        mol.SetProp("smiles", smiles)
        mol.SetProp("symmetric_rings", ";".join(" ".join(map(str, r)) for r in rings))
        mol.SetProp("symmetry_ranks", " ".join(map(str, ranks)))
        mol.SetProp("aromatic_bonds", " ".join(aromatic))
        writer.write(mol)
    writer.close()


if __name__ == "__main__":
    main()
