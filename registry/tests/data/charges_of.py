# The charges RDKit and Open Babel (its obabel program) read from each file named: one line
# per file and reader, "<reader> <file> total <q> formal <q1> <q2> ... [partial <p1> ...]", or
# "<reader> <file> error <reason>". Partial charges only for MOL2 files, which hold them.
# Open Babel's reading is taken from the MOL2 text it writes of the file: its formal charges
# stand in UNITY_ATOM_ATTR, its partial charges in the atom lines.
import subprocess
import sys

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
PER_ATOM = (".sdf", ".mol", ".mol2", ".pdb")


def rdkit_line(path):
    if path.endswith(".mol2"):
        mol = Chem.MolFromMol2File(path, removeHs=False)
    elif path.endswith(".pdb"):
        mol = Chem.MolFromPDBFile(path, removeHs=False)
    else:
        mol = Chem.MolFromMolFile(path, removeHs=False)
    if mol is None:
        return "rdkit %s error cannot read" % path
    formal = [a.GetFormalCharge() for a in mol.GetAtoms()]
    line = "rdkit %s total %d formal %s" % (path, sum(formal), " ".join(map(str, formal)))
    if path.endswith(".mol2"):
        partial = [a.GetDoubleProp("_TriposPartialCharge") for a in mol.GetAtoms()]
        line += " partial " + " ".join("%.4f" % q for q in partial)
    return line


def obabel(path, out_format):
    run = subprocess.run(["obabel", path, "-o" + out_format], capture_output=True, text=True)
    return run.stdout if run.returncode == 0 and run.stdout.strip() else None


def babel_line(path):
    text = obabel(path, "mol2")
    if text is None:
        return "babel %s error cannot read" % path
    atoms, formal, partial, section = [], {}, [], ""
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.startswith("@<TRIPOS>"):
            section = line[9:]
            if section == "MOLECULE" and atoms:
                break
            continue
        fields = line.split()
        if section == "ATOM" and len(fields) >= 6:
            atoms.append(fields)
            partial.append(float(fields[8]) if len(fields) > 8 else 0.0)
        elif section == "UNITY_ATOM_ATTR" and len(fields) == 2 and fields[0] == "charge":
            formal[int(lines[i - 1].split()[0])] = int(fields[1])
    charges = [formal.get(k + 1, 0) for k in range(len(atoms))]
    line = "babel %s total %d formal %s" % (path, sum(charges), " ".join(map(str, charges)))
    if path.endswith(".mol2"):
        line += " partial " + " ".join("%.4f" % q for q in partial)
    return line


for path in sys.argv[1:]:
    if path.endswith(PER_ATOM):
        print(rdkit_line(path))
        print(babel_line(path))
