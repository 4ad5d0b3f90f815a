#!/usr/bin/env python3
"""Writes fileio/data/atoms.xjx, the shipped element and settings file.

The element data (mass, covalent and van der Waals radius, colour) come from the Blue
Obelisk Data Repository as Debian ships it (package bodr); the program paths are those
found on this computer (empty where a program is not installed). Run it from the
repository root after installing the packages of scripts/install-deps.sh.
"""
import shutil
import xml.etree.ElementTree as ET

NS = {"cml": "http://www.xml-cml.org/schema"}
SOURCE = "/usr/share/bodr/elements.xml"
TARGET = "fileio/data/atoms.xjx"
LAST_ELEMENT = 108
# The entries behind the elements: the ghost atom, the translation vector, the dummy atom
# and the cell corner.
EXTRA = ["Bq", "Tv", "X", "XX"]


def number(value):
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def elements():
    root = ET.parse(SOURCE).getroot()
    table = {}
    for atom in root.findall("cml:atom", NS):
        fields = {}
        for scalar in atom.findall("cml:scalar", NS):
            fields[scalar.get("dictRef")] = scalar.text
        symbol = atom.find("cml:label[@dictRef='bo:symbol']", NS).get("value")
        colour = atom.find("cml:array[@dictRef='bo:elementColor']", NS).text.split()
        n = int(fields["bo:atomicNumber"])
        table[n] = (
            symbol,
            float(fields.get("bo:radiusVDW", "2.0")),
            "".join("%03d" % round(float(c) * 255) for c in colour),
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
    lines = ["5000 %d 1 1 0 0 25 10 100 0 1" % (LAST_ELEMENT + 1 + len(EXTRA))]
    dummy = table[0]
    for n in range(LAST_ELEMENT + 1):
        symbol, vdw, colour, mass, cov = table[n]
        if n == 0:
            symbol, vdw = "Du", 0.5
        lines.append(" ".join([str(n), symbol, number(vdw), colour, number(mass), number(cov)]))
    for k, symbol in enumerate(EXTRA):
        lines.append(" ".join([str(LAST_ELEMENT + 1 + k), symbol, "0.5", dummy[2], "0", "0"]))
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
    with open(TARGET, "w", newline="") as out:
        out.write("".join(line + "\r\n" for line in lines))


if __name__ == "__main__":
    main()
