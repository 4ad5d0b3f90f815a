#!/usr/bin/env python3
"""Writes MMFF94.mff, the conformer generator's default parameter file.

The numbers come from the published MMFF94 tables as Debian's Open Babel data ships them
(package libopenbabel7, /usr/share/openbabel/3.1.1/); the typing rules come from the
project's own rule file. The build runs this script and puts the result beside the
programs; the converted file is not kept in the repository.

    make_mmff94_file.py --tables DIR --rules RULES --output FILE

Units are chosen so that the energy expression of the force field uses the stored values
as they stand:
  stretch   LEN = r0 (Å), K2 = 143.9325/2 * kb, third value 0 (the bond charge increment
            is filled in when a bond is given its record)
  angle     ANGLE = theta0 in radians, K2 = 143.9325/2 * ka (the published 0.043844/2 per
            squared degree expressed per squared radian)
  stb       KBIJK, KBKJI = 143.9325 * kba (2.51210 per degree expressed per radian)
  torsion   V1, V2, V3 = half the published values
  oop       KOOP = 143.9325/2 * koop
  vdW       RADIUS = A alpha^(1/4) / 2, WELL = the combination rule for a pair of the same
            type, SQRTAN = sqrt(alpha / N), DONOR 1 / -1 / 0 for D / A / -
  EEMENEG, EEMHARD = -A and B / 2 of the atom's element in Bultinck's EEM set (eem.txt of
            the same package), so that the system 2 EEMHARD_i q_i + sum_j q_j 0.529177/r_ij
            + mu = EEMENEG_i is Open Babel's B_i q_i + sum_j kappa q_j / r_ij - chi = -A_i
  SFKEEMENEG, SFKEEMHARD are left out: Debian ships no published set, and a made-up value
            would give charges that look computed
A table that is missing or differs from the one this script was written against stops the
script with a message naming it.
"""
import argparse
import hashlib
import math
import os
import sys

TABLES = {
    "mmffprop.par": "858af09bf8abe7d962f159ee6c359fb8d45534143e978c90df4d0c76a096e501",
    "mmffdef.par": "6c84f481e7739bc3a32e42f1fd166b6f33b337ca8dee4d3f61f889c6affd5e99",
    "mmffbond.par": "d5c35449f9f0e8f837085bcb151d218a29135ff4752cd978f07b945b28b31ea0",
    "mmffang.par": "f92d3da67485547b911b00f2dbdec2006266abe6141651dc735927618903e000",
    "mmffstbn.par": "20210a8d42f03a31d8014766417a547de28eba876767be174e1ada4a06597bbe",
    "mmffdfsb.par": "7be7c5cffc48887510f64ce60a86828cc29199ae2d1c63d1ea48a90b4b6457d6",
    "mmfftor.par": "7a177831ef85766cbf9353706e76f72d572b7b8ec7d255a029653b56fe84ef70",
    "mmffoop.par": "04e1214e822c2963167b0b480c4defb4ea45db4f39908be12ec183094fbacf33",
    "mmffvdw.par": "49533f22d26a4b1e309de17eaf771c2fde708b377f29b9dab8867c5e714d9657",
    "mmffchg.par": "5981e35adb32044b59981571a1ad35311b6b7d52ea22726e3c94c1846cd8c9cc",
    "mmffpbci.par": "2b5e7300b076687c0cb68eeaa5dda8d9bf525fc4e45e3033c2a386e3ed8b3edc",
    "mmffbndk.par": "8a12815fb74f9b51acf0c35670d5994d77b8f86a2e2258c9bd31b2fd76dc4972",
}

EEM_TABLE = ("eem.txt", "77ca01de68bd9f7f3fe670fce72734ed141b4ddd6e93b4f487b92c81f6bfc969")

HALF_MDYNE = 71.96625  # 143.9325 / 2: mdyn/Å to kcal/(mol Å^2), with MMFF's factor 1/2
MDYNE = 143.9325
DEGREE = math.pi / 180.0

ELEMENTS = {1: "H", 3: "Li", 6: "C", 7: "N", 8: "O", 9: "F", 11: "Na", 12: "Mg", 14: "Si",
            15: "P", 16: "S", 17: "Cl", 19: "K", 20: "Ca", 26: "Fe", 29: "Cu", 30: "Zn",
            35: "Br", 53: "I"}

# Formal charge of each type: fixed, or 10 where the charge is shared among atoms and the
# charge model's sharing rules decide. The amidinium and guanidinium nitrogens always share
# one charge among two and three atoms.
SHARED = 10
FIXED_CHARGES = {34: 1, 49: 1, 51: 1, 54: 1, 58: 1, 92: 1, 93: 1, 94: 1, 97: 1, 87: 2, 95: 2,
                 96: 2, 98: 2, 99: 2, 88: 3, 35: -1, 62: -1, 89: -1, 90: -1, 91: -1,
                 32: SHARED, 55: 0.5, 56: 1.0 / 3.0, 61: SHARED, 72: SHARED, 76: SHARED,
                 81: SHARED}


class TableError(Exception):
    pass


def read_table(directory, name, digest=None):
    path = os.path.join(directory, name)
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise TableError(f"{path}: cannot read the table ({e.strerror})")
    if hashlib.sha256(data).hexdigest() != (digest or TABLES[name]):
        raise TableError(f"{path}: the table differs from the one this converter knows")
    return data.decode("latin-1").splitlines()


def rows(lines):
    """The data rows of a table: comment lines start with '*', '$' ends the table."""
    for line in lines:
        if line.startswith("$"):
            break
        if line.startswith("*") or not line.strip():
            continue
        yield line.split()


def notice(lines):
    return [line.strip("* ").strip() for line in lines[:4] if "Copyright" in line or "Rights" in line]


def number(value):
    if isinstance(value, float) and math.isnan(value):
        return "nan"
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def read_eem(lines):
    """Per element symbol: (EEMENEG, EEMHARD); '*' for the elements the set does not list."""
    table = {}
    for line in lines:
        fields = line.split()
        if len(fields) != 4 or fields[0] == "kappa":
            continue
        a, b = float(fields[2]), float(fields[3])
        table[fields[0]] = (-a, b / 2.0)
    return table


def read_types(tables):
    props = {int(r[0]): [int(x) for x in r[1:9]] for r in rows(tables["mmffprop.par"])}
    symbols, descriptions, levels = {}, {}, {}
    for line in tables["mmffdef.par"]:
        if line.startswith("$"):
            break
        if line.startswith("*") or not line.strip():
            continue
        fields = line.split()
        t = int(fields[1])
        symbols[t] = fields[0]
        descriptions[t] = line[36:].strip() if len(line) > 36 else ""
        levels[t] = [int(x) for x in fields[2:6]]
    return props, symbols, descriptions, levels


def build(tables, rules_lines, script_name):
    props, symbols, descriptions, levels = read_types(tables)
    eem = read_eem(tables[EEM_TABLE[0]])
    numbers = sorted(props)
    symbol = {0: "*"}
    symbol.update(symbols)
    out = []
    w = out.append
    w("/**")
    w("\tParameters for MMFF94")
    w("\tThe published MMFF94 force-field tables as Debian's libopenbabel7 3.1.1 installs")
    w(f"\tthem, converted by {script_name}; typing rules written for this program.")
    w("\tNotice of the tables' originator:")
    for text in sorted(set(sum((notice(tables[n]) for n in TABLES), []))):
        w("\t  " + text)
    w("")
    w("\tEEMENEG and EEMHARD: the EEM parameters of Bultinck et al. (J. Phys. Chem. A 2002,")
    w("\t106, 7887-7894) per element, from eem.txt of the same package (kappa 0.529176),")
    w("\tas EEMENEG = -A and EEMHARD = B / 2. No SFKEEM parameters are published there;")
    w("\ttheir columns are left out.")
    w(f"\t$Id: MMFF94.mff from the libopenbabel7 3.1.1 MMFF94 tables by {script_name} $")
    w("*/")
    w("")
    w('title\t"MMFF94"')
    w('ref\t"Halgren, T. A. J. Comput. Chem. 1996, 17, 490-519; the published MMFF94 tables '
      f'of Merck and Co., Inc. as Debian\'s libopenbabel7 3.1.1 ships them, converted by {script_name}"')
    w("")
    w("//  symbol  element   description")
    w('type  *     Du  "wild card"')
    for t in numbers:
        w(f'type  {symbol[t]:<6}{ELEMENTS[props[t][0]]:<4}"{descriptions[t]} ({t})"')

    w("\n\n[rules]\n")
    w(rules_lines)

    w("\n\n[equivalence]\n")
    for t in numbers:
        w("  ".join(symbol[x] for x in [t] + levels[t]))

    w("\n\n[property]\n")
    w("//type\tPILP\tMLTB\tAROM\tLIN\tSBMB")
    for t in numbers:
        p = props[t]
        w(f"{symbol[t]:<6} " + " ".join(str(x) for x in p[3:8]))

    vdw = {}
    for r in rows(tables["mmffvdw.par"]):
        t = int(r[0])
        alpha, n, a, g = (float(x) for x in r[1:5])
        donor = {"D": 1, "A": -1}.get(r[5], 0)
        radius = a * alpha ** 0.25 / 2.0
        sqrtan = math.sqrt(alpha / n)
        well = 181.16 * g * alpha * g * alpha / (2.0 * sqrtan * (2.0 * radius) ** 6)
        vdw[t] = (radius, well, alpha, n, donor, g, sqrtan)
    # The magnesium cation has no row; as a free ion it has no bonds to give increments to.
    pbci = {int(r[1]): (float(r[2]), float(r[3])) for r in rows(tables["mmffpbci.par"])}
    w("\n\n[nonbonded]\n")
    w("//type\tRADIUS\tWELL\tATMPOL\tNEFF\tDONOR\tQ0\tFCADJ\tPBCI\tGSCALE\tSQRTAN"
      "\tMCMENEG\tMCMHARD\tEEMENEG\tEEMHARD\tSFKEEMENEG\tSFKEEMHARD")
    # The MCM columns have no published source and stand at 0 (no model reads them); the
    # SFKEEM ones, last, are left out so that the model reports them missing.
    for t in numbers:
        radius, well, alpha, n, donor, g, sqrtan = vdw[t]
        electronegativity, hardness = eem.get(ELEMENTS[props[t][0]], eem["*"])
        values = [radius, well, alpha, n, donor, FIXED_CHARGES.get(t, 0),
                  pbci.get(t, (0.0, 0.0))[1], pbci.get(t, (0.0, 0.0))[0], g, sqrtan,
                  0, 0, electronegativity, hardness]
        w(f"{symbol[t]:<6} " + " ".join(number(v) for v in values))

    def types(fields):
        return "  ".join(f"{symbol[int(x)]:<5}" for x in fields)

    w("\n\n[stretch]\n")
    for r in rows(tables["mmffbond.par"]):
        w(f"{r[0]}  {types(r[1:3])} {number(float(r[4]))} {number(HALF_MDYNE * float(r[3]))} 0")
    w("\n\n[angle]\n")
    for r in rows(tables["mmffang.par"]):
        w(f"{r[0]}  {types(r[1:4])} {number(float(r[5]) * DEGREE)} "
          f"{number(HALF_MDYNE * float(r[4]))}")
    w("\n\n[stb]\n")
    for r in rows(tables["mmffstbn.par"]):
        w(f"{r[0]}  {types(r[1:4])} {number(MDYNE * float(r[4]))} {number(MDYNE * float(r[5]))}")
    w("\n\n[torsion]\n")
    for r in rows(tables["mmfftor.par"]):
        w(f"{r[0]}  {types(r[1:5])} " + " ".join(number(float(x) / 2.0) for x in r[5:8]))
    w("\n\n[oop]\n")
    for r in rows(tables["mmffoop.par"]):
        w(f"{types(r[0:4])} {number(HALF_MDYNE * float(r[4]))}")
    w("\n\n[bci]\n")
    for r in rows(tables["mmffchg.par"]):
        w(f"{r[0]}  {types(r[1:3])} {number(float(r[3]))}")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tables", default="/usr/share/openbabel/3.1.1")
    parser.add_argument("--rules", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    try:
        tables = {name: read_table(args.tables, name) for name in TABLES}
        tables[EEM_TABLE[0]] = read_table(args.tables, *EEM_TABLE)
        with open(args.rules, encoding="utf-8") as f:
            rules = f.read().rstrip("\n")
        text = build(tables, rules, "scripts/make_mmff94_file.py")
    except (TableError, OSError) as e:
        print(f"make_mmff94_file: error: {e}", file=sys.stderr)
        return 1
    temporary = args.output + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temporary, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
