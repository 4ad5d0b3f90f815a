"""Writes what cclib reads of each engine output named on the command line, one block per
file, for the corpus comparison of our readers:

    @ PATH
    natom N
    coords x y z ...      last geometry, Å
    mulliken q ...        total density
    lowdin q ...
    dipole x y z          Debye
    freq f ...            cm-1
    ir i ...              km/mol
    alpha e ...           orbital energies, hartree
    beta e ...
    homos a [b]           0-based as cclib counts them
    energy e              the last SCF energy, hartree
    energies e ...        every SCF energy, hartree
    charge c
    mult m

A field cclib does not read is left out; a file cclib cannot read gets "error TEXT". cclib 1.6
stops on the first block of a file it cannot read (the basis summaries and tags of NWChem 6.5 and
later); such a file is read again with each of its blocks cclib stops on passed, and that
reading follows the error as "partial" and the fields cclib's reading of the other blocks gave.
An NWChem output of several tasks ("Task  times" after each) also gets cclib's reading of its
first task alone, the output up to that task's end, as "first_natom", "first_charge" and
"first_mult": the molecule a deck gives is its first task's.
Usage: cclib_values.py OUTPUT FILE...
"""
import logging
import os
import sys
import tempfile
import types

import cclib
from cclib.parser.utils import convertor


def read_passing_failures(path):
    """cclib's reading of the blocks it can read, with the ones it stops on passed."""
    parser = cclib.io.ccopen(path, loglevel=logging.ERROR)
    if parser is None and is_mopac(path):
        parser = cclib.parser.MOPAC(path, loglevel=logging.ERROR)
    if parser is None:
        return None
    extract, after_parsing = parser.extract, parser.after_parsing

    # cclib checks that extract takes (self, inputfile, line): bound to the parser, as its own.
    def extract_or_pass(self, inputfile, line):
        try:
            extract(inputfile, line)
        except Exception:  # noqa: BLE001 - the block cclib cannot read is passed
            pass

    def after_or_pass(self):
        try:
            after_parsing()
        except Exception:  # noqa: BLE001 - what cclib could not finish stays unread
            pass

    parser.extract = types.MethodType(extract_or_pass, parser)
    parser.after_parsing = types.MethodType(after_or_pass, parser)
    return parser.parse()


def coordinates_in_bohr(path):
    """Whether an NWChem output prints its geometry only in bohr ("Output coordinates in a.u."),
    which cclib 1.6 takes for Å."""
    with open(path, errors="replace") as f:
        text = f.read()
    return "Output coordinates in a.u." in text and "Output coordinates in angstroms" not in text


def is_mopac(path):
    """Debian's cclib does not recognise MOPAC 2016 and 22 listings by their head."""
    with open(path, errors="replace") as f:
        return "MOPAC" in f.read(4000)


def read(path):
    data = cclib.io.ccread(path, loglevel=logging.ERROR)
    if data is None and is_mopac(path):
        data = cclib.parser.MOPAC(path, loglevel=logging.ERROR).parse()
    return data


def numbers(values):
    return " ".join(repr(float(v)) for v in values)


def block(path, data):
    lines = ["@ " + path]
    attrs = data.getattributes()
    if "natom" in attrs:
        lines.append("natom %d" % data.natom)
    if "atomcoords" in attrs and len(data.atomcoords):
        coords = data.atomcoords[-1].flatten()
        if data.metadata.get("package") == "NWChem" and coordinates_in_bohr(path):
            coords = [convertor(c, "bohr", "Angstrom") for c in coords]
        lines.append("coords " + numbers(coords))
        lines.append("ngeom %d" % len(data.atomcoords))
    charges = attrs.get("atomcharges", {})
    for name in ("mulliken", "lowdin"):
        if name in charges:
            values = list(charges[name])
            if data.metadata.get("package") == "NWChem":
                # cclib 1.6 reads NWChem's Mulliken charges with the opposite sign.
                values = [-v for v in values]
            lines.append(name + " " + numbers(values))
    if "moments" in attrs and len(data.moments) > 1:
        lines.append("dipole " + numbers(data.moments[1]))
    if "vibfreqs" in attrs:
        lines.append("freq " + numbers(data.vibfreqs))
    if "vibirs" in attrs:
        lines.append("ir " + numbers(data.vibirs))
    if "moenergies" in attrs:
        for name, energies in zip(("alpha", "beta"), data.moenergies):
            lines.append(name + " " + numbers(convertor(e, "eV", "hartree") for e in energies))
    if "scfenergies" in attrs and len(data.scfenergies):
        energies = [convertor(e, "eV", "hartree") for e in data.scfenergies]
        lines.append("energy " + numbers(energies[-1:]))
        lines.append("energies " + numbers(energies))
    if "homos" in attrs:
        lines.append("homos " + " ".join(str(int(h)) for h in data.homos))
    for name in ("charge", "mult"):
        if name in attrs:
            lines.append("%s %d" % (name, attrs[name]))
    return lines


def first_task(path):
    """cclib's atom count, charge and multiplicity of an NWChem output's first task, when the
    output ran more than one."""
    with open(path, errors="replace") as f:
        lines = f.readlines()
    if not any("Northwest Computational Chemistry Package" in l for l in lines[:400]):
        return []
    ends = [i for i, l in enumerate(lines) if l.startswith(" Task  times  cpu:")]
    if len(ends) < 2:
        return []
    with tempfile.NamedTemporaryFile("w", suffix=".out", delete=False) as t:
        t.writelines(lines[: ends[0] + 1])
        name = t.name
    try:
        try:
            data = read(name)
        except Exception:  # noqa: BLE001 - read again with the blocks cclib stops on passed
            data = read_passing_failures(name)
        if data is None:
            return []
        return ["first_" + l for l in block(name, data)[1:]
                if l.split()[0] in ("natom", "charge", "mult")]
    except Exception:  # noqa: BLE001 - no reading of the first task: the whole file's stands
        return []
    finally:
        os.unlink(name)


def main():
    out = []
    for path in sys.argv[2:]:
        try:
            data = read(path)
            out += block(path, data) if data is not None else ["@ " + path, "error not read"]
        except Exception as e:  # noqa: BLE001 - the test names the file and cclib's reason
            out += ["@ " + path, "error %s: %s" % (type(e).__name__, e)]
            try:
                data = read_passing_failures(path)
                if data is not None:
                    out += ["partial"] + block(path, data)[1:]
            except Exception:  # noqa: BLE001 - no reading at all: the error stands alone
                pass
        out += first_task(path)
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


main()
