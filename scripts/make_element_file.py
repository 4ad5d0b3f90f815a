#!/usr/bin/env python3
"""Writes fileio/data/atoms.xjx, the shipped element and settings file, and the five colour
sets of View > Color Set beside it.

The element data (mass, covalent and van der Waals radius, colour) come from the Blue
Obelisk Data Repository as Debian ships it (package bodr); the program paths are those
found on this computer (empty where a program is not installed). Run it from the
repository root after installing the packages of scripts/install-deps.sh.

The colour sets are complete element and settings files that differ from atoms.xjx only in
the element colours (the program takes nothing else from them but the element table, and
keeps the user's radii):
  atoms_new.xjx     "Quorvalen": the repository's colours, as atoms.xjx (the default set)
  atoms_gview.xjx   "Gaussview": pastel, every component moved 30 % of the way to white
  atoms_jmol.xjx    "Jmol": saturated, every colour scaled until its largest component is 255
  atoms_rasmol.xjx  "Rasmol": deep, every component at 75 %
  atoms_old.xjx     "Quorvalen (Old)": grey, every colour replaced by its luminance
"""
import shutil
import xml.etree.ElementTree as ET

NS = {"cml": "http://www.xml-cml.org/schema"}
SOURCE = "/usr/share/bodr/elements.xml"
FOLDER = "fileio/data/"
LAST_ELEMENT = 108
# The entries behind the elements: the ghost atom, the translation vector, the dummy atom
# and the cell corner.
EXTRA = ["Bq", "Tv", "X", "XX"]


def number(value):
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def pastel(rgb):
    return [c + (1 - c) * 0.3 for c in rgb]


def saturated(rgb):
    top = max(rgb)
    return [c / top for c in rgb] if top > 0 else rgb


def deep(rgb):
    return [c * 0.75 for c in rgb]


def grey(rgb):
    luminance = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]
    return [luminance] * 3


def same(rgb):
    return rgb


SETS = [
    ("atoms.xjx", same),
    ("atoms_new.xjx", same),
    ("atoms_gview.xjx", pastel),
    ("atoms_jmol.xjx", saturated),
    ("atoms_rasmol.xjx", deep),
    ("atoms_old.xjx", grey),
]


def colour_text(rgb):
    return "".join("%03d" % round(c * 255) for c in rgb)


def elements():
    root = ET.parse(SOURCE).getroot()
    table = {}
    for atom in root.findall("cml:atom", NS):
        fields = {}
        for scalar in atom.findall("cml:scalar", NS):
            fields[scalar.get("dictRef")] = scalar.text
        symbol = atom.find("cml:label[@dictRef='bo:symbol']", NS).get("value")
        colour = [float(c) for c in
                  atom.find("cml:array[@dictRef='bo:elementColor']", NS).text.split()]
        n = int(fields["bo:atomicNumber"])
        table[n] = (
            symbol,
            float(fields.get("bo:radiusVDW", "2.0")),
            colour,
            float(fields.get("bo:mass", "0")),
            float(fields.get("bo:radiusCovalent", "1.5")),
        )
    return table


def program(*names):
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return ""


def main():
    table = elements()
    for name, recolour in SETS:
        write(FOLDER + name, table, recolour)


def write(target, table, recolour):
    lines = ["5000 %d 1 1 0 0 25 10 100 0 1 4096 100000" % (LAST_ELEMENT + 1 + len(EXTRA))]
    dummy = colour_text(recolour(table[0][2]))
    for n in range(LAST_ELEMENT + 1):
        symbol, vdw, colour, mass, cov = table[n]
        if n == 0:
            symbol, vdw = "Du", 0.5
        lines.append(" ".join([str(n), symbol, number(vdw), colour_text(recolour(colour)),
                               number(mass), number(cov)]))
    for k, symbol in enumerate(EXTRA):
        lines.append(" ".join([str(LAST_ELEMENT + 1 + k), symbol, "0.5", dummy, "0", "0"]))
    lines += ["200255255000026064", "200200200", "000000000"]
    mopac = program("mopac")
    lines.append(program("rungms", "gamess") + ",1,")
    # The other paths in the order of the program-path table.
    lines += [
        program("gedit", "gnome-text-editor", "kate", "mousepad", "xed", "pluma", "nano", "vim",
                "vi", "xdg-open"),
        mopac, "", mopac, mopac, "", program("g16", "g09"), program("nwchem"), program("pw.x"),
        program("fdmnes"), "", program("mpiexec"), program("jmol"), program("povray"),
        program("mercury"), "", "", program("lmp", "lmp_serial"), program("openscad"),
    ]
    # Empty folder lines stand for the monomer and polymer folders inside the program folder.
    lines += ["", ""]
    with open(target, "w", newline="") as out:
        out.write("".join(line + "\r\n" for line in lines))


if __name__ == "__main__":
    main()
