# Makes the RDKit files of this folder: charged molecules as SDF (V2000 and V3000) and PDB.
# Run: /usr/bin/python3 make_rdkit.py
from rdkit import Chem
from rdkit.Chem import AllChem

molecules = {
    "acetate": "CC(=O)[O-]",
    "glycine_zwitterion": "[NH3+]CC(=O)[O-]",
    "nitrobenzene": "c1ccccc1[N+](=O)[O-]",
    "tetramethylammonium": "C[N+](C)(C)C",
}
writer = Chem.SDWriter("rdkit_ions.sdf")
for name, smiles in molecules.items():
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=7)
    AllChem.ComputeGasteigerCharges(mol)
    mol.SetProp("_Name", name)
    writer.write(mol)
writer.close()
glycine = Chem.AddHs(Chem.MolFromSmiles(molecules["glycine_zwitterion"]))
AllChem.EmbedMolecule(glycine, randomSeed=7)
glycine.SetProp("_Name", "glycine_zwitterion")
Chem.MolToMolFile(glycine, "rdkit_glycine_v3000.mol", forceV3000=True)
Chem.MolToPDBFile(glycine, "rdkit_glycine.pdb")
