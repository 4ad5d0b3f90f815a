# RDKit's side of the MDL peer checks. "make DIR" writes the records the checks start
# from; "view FILE" prints RDKit's reading of every record of an SD file, one line each:
# name|atoms|bonds|data items|parities|CIP labels.
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

RDLogger.DisableLog("rdApp.*")

SMILES = [
    ("alanine", "C[C@H](N)C(=O)O"),
    ("butanol", "C[C@@H](O)CC"),
    ("halomethane", "F[C@](Cl)(Br)I"),
    ("sulfoxide", "C[S@](=O)c1ccccc1"),
    ("ammonium", "C[N+](C)(C)C"),
    ("acetate", "CC(=O)[O-].[Na+]"),
    ("labelled", "[13CH3][13C@@H](O)Cl"),
    ("deuterated", "[2H]C([2H])([2H])O"),
    ("aminocyclohexanol", "O[C@@H]1CCCC[C@H]1N"),
    ("decalin", "C1CC[C@H]2CCCC[C@@H]2C1"),
    ("phenylalanine", "N[C@@H](Cc1ccccc1)C(=O)O"),
    ("glucose", "OC[C@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O"),
    ("methyloxolane", "C[C@@H]1CCCO1"),
    ("methylpentanol", "CC[C@H](C)[C@@H](C)O"),
    ("methyl", "[CH3]"),
    ("carbazole", "c1ccc2c(c1)[nH]c1ccccc12"),
    ("nitrobenzene", "O=[N+]([O-])c1ccccc1"),
    ("androstanediol", "C[C@]12CC[C@H]3[C@@H](CC[C@H]4C[C@@H](O)CC[C@]34C)[C@@H]1CC[C@@H]2O"),
]


def make(folder):
    writer3d = Chem.SDWriter(folder + "/input3d.sdf")
    writer2d = open(folder + "/input2d.sdf", "w")
    for name, smiles in SMILES:
        m = Chem.AddHs(Chem.MolFromSmiles(smiles))
        AllChem.EmbedMolecule(m, randomSeed=42)
        m.SetProp("_Name", name)
        m.SetProp("source", smiles)
        m.SetProp("heavy atoms", str(m.GetNumHeavyAtoms()))
        writer3d.write(m)
        flat = Chem.Mol(m)
        AllChem.Compute2DCoords(flat)
        writer2d.write(Chem.MolToMolBlock(flat, includeStereo=False) + "$$$$\n")
    writer3d.close()
    writer2d.close()
    # Aliases, several data items (one of two lines), a radical and CR LF line ends.
    text = ""
    for k, (name, smiles) in enumerate(SMILES[:6]):
        m = Chem.AddHs(Chem.MolFromSmiles(smiles))
        AllChem.Compute2DCoords(m)
        m.SetProp("_Name", name)
        m.GetAtomWithIdx(0).SetProp("molFileAlias", "R%d" % (k + 1))
        m.SetProp("energy", "%.17g" % (-1.25 * (k + 1)))
        m.SetProp("comment", "first line\nsecond line")
        m.SetProp("index", str(k))
        block = Chem.MolToMolBlock(m, forceV3000=(k % 2 == 1))
        text += block
        for key in ("energy", "comment", "index"):
            text += ">  <%s>  (%d) \n%s\n\n" % (key, k + 1, m.GetProp(key))
        text += "$$$$\n"
    open(folder + "/aliases_crlf.sdf", "w", newline="").write(text.replace("\n", "\r\n"))


def cip_labels(m):
    try:
        copy = Chem.Mol(m)
        Chem.SanitizeMol(copy)
        if copy.GetNumConformers() and copy.GetConformer().Is3D():
            Chem.AssignStereochemistryFrom3D(copy)
        else:
            Chem.AssignStereochemistry(copy, cleanIt=True, force=True)
        return " ".join("%d%s" % (i + 1, c) for i, c in
                        Chem.FindMolChiralCenters(copy, includeUnassigned=True))
    except Exception as e:  # a record RDKit cannot sanitise has no labels to compare
        return "unsanitisable " + type(e).__name__


def view(path):
    for m in Chem.SDMolSupplier(path, sanitize=False, removeHs=False):
        if m is None:
            print("unreadable")
            continue
        atoms = []
        for a in m.GetAtoms():
            alias = a.GetProp("molFileAlias") if a.HasProp("molFileAlias") else ""
            atoms.append("%d,%d,%d,%d,%s" % (a.GetAtomicNum(), a.GetFormalCharge(), a.GetIsotope(),
                                             a.GetNumRadicalElectrons(), alias))
        kinds = {Chem.BondType.SINGLE: 1, Chem.BondType.DOUBLE: 2, Chem.BondType.TRIPLE: 3,
                 Chem.BondType.AROMATIC: 4}
        bonds = ["%d-%d:%d" % (b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1,
                               kinds.get(b.GetBondType(), 0)) for b in m.GetBonds()]
        props = ";".join("%s=%s" % (k, m.GetProp(k).replace("\n", "\\n"))
                         for k in sorted(m.GetPropNames()))
        parities = " ".join("%d:%d" % (a.GetIdx() + 1, a.GetIntProp("molParity"))
                            for a in m.GetAtoms()
                            if a.HasProp("molParity") and a.GetIntProp("molParity") in (1, 2))
        name = m.GetProp("_Name") if m.HasProp("_Name") else ""
        print("|".join([name, " ".join(atoms), " ".join(bonds), props, parities, cip_labels(m)]))


if __name__ == "__main__":
    {"make": make, "view": view}[sys.argv[1]](sys.argv[2])
