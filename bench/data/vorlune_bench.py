"""Helpers of conformer_vorlune_bench (Debian's python3 with RDKit).

  vorlune_bench.py coverage INPUT.sdf CONFORMERS.sdf
      best heavy-atom RMSD (GetBestRMS) of each input molecule's conformers to the input;
      prints "molecules f0.5 f1.0 f1.5 f2.0 unmatched produced" (fractions of the input
      molecules, the molecules none of whose conformers RDKit could map onto the input, and
      the molecules with at least one conformer).
  vorlune_bench.py rdkit INPUT.sdf N SEED
      ETKDGv3 with N conformers and MMFFOptimizeMoleculeConfs per molecule; prints
      "conformers cpu_seconds f0.5 f1.0 f1.5 f2.0 embedded" (embedded: the molecules with at
      least one conformer).
  vorlune_bench.py counts INPUT.sdf
      one line "name atoms rotatable_bonds" per molecule (atoms with hydrogens added).
  vorlune_bench.py lowest INPUT.smi N SEED CONFORMERS.sdf
      ETKDGv3 with N conformers and MMFFOptimizeMoleculeConfs (200 iterations) per SMILES
      line; then RDKit's MMFF94 energy of every conformer of both sets as it stands (no
      minimisation), the lowest per molecule. Prints "cpu_seconds" and then one line
      "name rdkit_lowest ours_lowest" per molecule (nan where a set has none)."""
import sys
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem, Lipinski, rdMolAlign

RDLogger.DisableLog("rdApp.*")
LIMITS = (0.5, 1.0, 1.5, 2.0)


def fractions(best, count):
    return " ".join("%.3f" % (sum(1 for b in best if b <= limit) / max(count, 1))
                    for limit in LIMITS)


def coverage(input_path, conformer_path):
    references = {m.GetProp("_Name"): Chem.RemoveAllHs(m) for m in Chem.SDMolSupplier(input_path)}
    best = {}
    unmatched = set()
    produced = set()
    for mol in Chem.SDMolSupplier(conformer_path, removeHs=False):
        if mol is None:
            continue
        # Conformers are named as their input, or with "_k" appended.
        name = mol.GetProp("_Name")
        if name not in references:
            name = name.rsplit("_", 1)[0]
        reference = references.get(name)
        if reference is None:
            continue
        produced.add(name)
        try:
            rms = rdMolAlign.GetBestRMS(Chem.RemoveAllHs(mol), reference)
        except RuntimeError:
            # Bond orders or charges written otherwise than the input's: no atom mapping, so
            # the molecule counts as not reproduced.
            unmatched.add(name)
            continue
        best[name] = min(best.get(name, rms), rms)
    print("%d %s %d %d" % (len(references), fractions(best.values(), len(references)),
                           len(unmatched - set(best)), len(produced)))


def rdkit(input_path, n, seed):
    mols = [m for m in Chem.SDMolSupplier(input_path)]
    start = time.process_time()
    made = 0
    embedded = 0
    best = []
    for reference in mols:
        mol = Chem.AddHs(reference)
        params = AllChem.ETKDGv3()
        params.randomSeed = seed
        ids = list(AllChem.EmbedMultipleConfs(mol, n, params))
        AllChem.MMFFOptimizeMoleculeConfs(mol)
        made += len(ids)
        embedded += 1 if ids else 0
        heavy = Chem.RemoveHs(mol)
        spent = time.process_time()
        if ids:
            best.append(min(rdMolAlign.GetBestRMS(heavy, Chem.RemoveHs(reference), prbId=i)
                            for i in ids))
        start += time.process_time() - spent
    cpu = time.process_time() - start
    print("%d %.3f %s %d" % (made, cpu, fractions(best, len(mols)), embedded))


def counts(input_path):
    for mol in Chem.SDMolSupplier(input_path):
        if mol is not None:
            print("%s %d %d" % (mol.GetProp("_Name"), Chem.AddHs(mol).GetNumAtoms(),
                                Lipinski.NumRotatableBonds(mol)))


def mmff_energy(mol):
    props = AllChem.MMFFGetMoleculeProperties(mol)
    if props is None:
        return float("nan")
    # A salt's ions are one molecule to MMFF94: RDKit leaves the pairs across fragments out
    # unless told.
    field = AllChem.MMFFGetMoleculeForceField(mol, props, nonBondedThresh=100.0,
                                              ignoreInterfragInteractions=False)
    return field.CalcEnergy() if field is not None else float("nan")


def lowest(smiles_path, n, seed, conformer_path):
    entries = []
    for line in open(smiles_path):
        words = line.split()
        if len(words) >= 2:
            entries.append((words[1], words[0]))
    start = time.process_time()
    theirs = {}
    for name, smiles in entries:
        mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
        params = AllChem.ETKDGv3()
        params.randomSeed = seed
        ids = list(AllChem.EmbedMultipleConfs(mol, n, params))
        AllChem.MMFFOptimizeMoleculeConfs(mol, maxIters=200, ignoreInterfragInteractions=False)
        theirs[name] = (mol, ids)
    cpu = time.process_time() - start
    print("%.3f" % cpu)
    ours = {}
    for mol in Chem.SDMolSupplier(conformer_path, removeHs=False):
        if mol is None:
            continue
        # Distance-geometry conformers are named as the entry with "_k" appended.
        name = mol.GetProp("_Name").rsplit("_", 1)[0]
        ours[name] = min(ours.get(name, float("inf")), mmff_energy(mol))
    for name, _ in entries:
        mol, ids = theirs[name]
        best = float("nan")
        for i in ids:
            single = Chem.Mol(mol, confId=i)
            conformer = Chem.Conformer(mol.GetConformer(i))
            single.RemoveAllConformers()
            single.AddConformer(conformer, assignId=True)
            e = mmff_energy(single)
            best = e if best != best or e < best else best
        print("%s %.4f %.4f" % (name, best, ours.get(name, float("nan"))))


if __name__ == "__main__":
    if sys.argv[1] == "coverage":
        coverage(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "counts":
        counts(sys.argv[2])
    elif sys.argv[1] == "lowest":
        lowest(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
    else:
        rdkit(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
