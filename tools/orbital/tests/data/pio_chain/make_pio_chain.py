#!/usr/bin/python3
"""Makes the PIO chain's fixtures and the expected results, with NumPy alone.

Writes a.out, b.out and ab.out: GAMESS-like outputs of fragment A (4 basis functions on two
atoms, 2 occupied orbitals), fragment B (3 functions on one atom, 1 occupied) and the
composite (7 functions, 3 occupied), holding only the lines the PIO tools look for. The
overlap matrix is a random Gram matrix with unit diagonal; every orbital set is orthonormal
in its block of it. pio_reference.txt receives what a PIO analysis of these runs must
report for each orbital-space choice ISPC 0 to 3, computed here from the numbers as the
outputs print them (six decimals, energies four), by a singular value decomposition.

The Gaussian twins of the same runs carry the same numbers: a.log, b.log and ab.log (the
lines the Gaussian PIO tools and quorvalen's log reader look for), the punch files fort.7a,
fort.7b and fort.7ab, and the formatted checkpoint ab.fch of the composite; the Gaussian
chain read from them must give the same pio_reference.txt.

Run it from this folder: /usr/bin/python3 make_pio_chain.py

The golden texts beside these files (n pio.inp, n pio.out, n pio.fraga, n pio.fragb for the
ISPC digit n, and 0pio.out-a, -b, -ab from dunsabel) are what the chain writes (line ends
taken out); pio_chain_test.cpp checks their numbers against pio_reference.txt.
"""

import numpy as np

rng = np.random.default_rng(20240611)
NA, NB = 4, 3
NAB = NA + NB
NOCCA, NOCCB, NOCCAB = 2, 1, 3
# (symbol, atom number within the output, shell label) of every basis function
AOS_A = [("O", 1, "S"), ("O", 1, "X"), ("O", 1, "Y"), ("H", 2, "S")]
AOS_B = [("N", 1, "S"), ("N", 1, "X"), ("N", 1, "Y")]
AOS_AB = AOS_A + [(s, n + 2, t) for s, n, t in AOS_B]


def overlap():
    g = np.eye(NAB) + 0.2 * rng.normal(size=(NAB, NAB))
    s = g.T @ g
    d = np.sqrt(np.diag(s))
    return s / np.outer(d, d)


def inverse_sqrt(m):
    w, v = np.linalg.eigh(m)
    return v @ np.diag(w ** -0.5) @ v.T


def orbitals(s_block):
    q, _ = np.linalg.qr(rng.normal(size=s_block.shape))
    return inverse_sqrt(s_block) @ q


def energies(n):
    return np.sort(rng.uniform(-1.5, 1.0, size=n))


def gamess_output(title, aos, c, e, nocc):
    n = len(aos)
    lines = [
        " SYNTHETIC " + title + " FROM make_pio_chain.py: ONLY THE LINES THE PIO TOOLS READ",
        " ",
        " TOTAL NUMBER OF BASIS FUNCTIONS      =%5d" % n,
        " NUMBER OF ELECTRONS                  =%5d" % (2 * nocc),
        " CHARGE OF MOLECULE                   =    0",
        " SPIN MULTIPLICITY                    =    1",
        " NUMBER OF OCCUPIED ORBITALS (ALPHA)  =%5d" % nocc,
        " ",
        "          ------------",
        "          EIGENVECTORS",
        "          ------------",
    ]
    for first in range(0, n, 5):
        block = range(first, min(n, first + 5))
        lines.append("")
        lines.append(" " * 15 + "".join("%11d" % (k + 1) for k in block))
        lines.append(" " * 15 + "".join("%11.4f" % e[k] for k in block))
        lines.append(" " * 16 + "".join("     A     " for _ in block))
        for i, (symbol, atom, shell) in enumerate(aos):
            prefix = "%5d  %-2s%2d  %-2s" % (i + 1, symbol, atom, shell)
            lines.append(prefix + "".join("%11.6f" % c[i, k] for k in block))
    lines += [
        "",
        " ...... END OF RHF CALCULATION ......",
        " ",
        "     ----------------",
        "     PROPERTY VALUES",
        "     ----------------",
        " EXECUTION OF GAMESS TERMINATED NORMALLY",
    ]
    with open(title.lower().replace(" ", "_") + ".out", "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def printed(x, decimals):
    """The value as a fixed-column output with that many decimals reads back."""
    return np.round(x, decimals)


s = overlap()
ca, cb, cab = orbitals(s[:NA, :NA]), orbitals(s[NA:, NA:]), orbitals(s)
ea, eb, eab = energies(NA), energies(NB), energies(NAB)
# Outputs are written with their own names below; files are a.out, b.out, ab.out.
gamess_output("A", AOS_A, ca, ea, NOCCA)
gamess_output("B", AOS_B, cb, eb, NOCCB)
gamess_output("AB", AOS_AB, cab, eab, NOCCAB)

# Where the atoms stand (Angstrom) in the Gaussian logs: O and H of A, N of B.
GEOMETRY = {"O": (8, (0.0, 0.0, 0.0)), "H": (7, (0.96, 0.0, 0.0)), "N": (7, (0.0, 0.0, 3.0))}
ATOMIC_NUMBERS = {"O": 8, "H": 1, "N": 7}
SHELLS = {"S": "1S", "X": "2PX", "Y": "2PY"}


def atoms_of(aos):
    seen = []
    for symbol, atom, _ in aos:
        if (symbol, atom) not in seen:
            seen.append((symbol, atom))
    return seen


def d_format(x, width, decimals):
    """Fortran's D edit descriptor: 0.12345678D+00."""
    if x == 0:
        mantissa, exponent = 0.0, 0
    else:
        exponent = int(np.floor(np.log10(abs(x)))) + 1
        mantissa = x / 10.0 ** exponent
        if round(abs(mantissa), decimals) >= 1.0:
            mantissa /= 10.0
            exponent += 1
    text = "%.*fD%+03d" % (decimals, mantissa, exponent)
    text = text.replace("0.", ".", 1) if len(text) > width else text
    return text.rjust(width)


def gaussian_log(name, title, aos, c, e, nocc):
    n = len(aos)
    atoms = atoms_of(aos)
    lines = [
        " Entering Gaussian System, Link 0=g03",
        " SYNTHETIC " + title + " FROM make_pio_chain.py: ONLY THE LINES THE PIO TOOLS READ",
        " %chk=ab",
        " ----------------------------------------------------------",
        " #p rhf/sto-3g punch=all nosymm pop=full gfinput gfprint",
        " ----------------------------------------------------------",
        " ---",
        " PIO",
        " ---",
        " Symbolic Z-matrix:",
        " Charge =  0 Multiplicity = 1",
    ]
    for symbol, _ in atoms:
        x, y, z = GEOMETRY[symbol][1]
        lines.append(" %-2s%20.6f%10.6f%10.6f" % (symbol, x, y, z))
    lines += [
        " ",
        "                          Standard orientation:                         ",
        " ---------------------------------------------------------------------",
        " Center     Atomic      Atomic             Coordinates (Angstroms)",
        " Number     Number       Type             X           Y           Z",
        " ---------------------------------------------------------------------",
    ]
    for k, (symbol, _) in enumerate(atoms):
        x, y, z = GEOMETRY[symbol][1]
        lines.append(" %6d%11d%12d%16.6f%12.6f%12.6f" % (k + 1, ATOMIC_NUMBERS[symbol], 0, x, y, z))
    lines += [
        " ---------------------------------------------------------------------",
        " Standard basis: STO-3G (5D, 7F)",
        "    Raffenetti 2 integral format.",
        " Two-electron integral symmetry is turned off.",
        "%6d basis functions,%6d primitive gaussians,%6d cartesian basis functions" % (n, 3 * n, n),
        "%6d alpha electrons%9d beta electrons" % (nocc, nocc),
        " NBasis=%6d RedAO= T  NBF=%6d" % (n, n),
        " NBsUse=%6d 1.00D-06 NBFU=%6d" % (n, n),
        " SCF Done:  E(RHF) =  -100.000000000     A.U. after    8 cycles",
        " ",
        " **********************************************************************",
        " ",
        "            Population analysis using the SCF density.",
        " ",
        " **********************************************************************",
        "     Molecular Orbital Coefficients:",
    ]
    for first in range(0, n, 5):
        block = range(first, min(n, first + 5))
        lines.append(" " * 17 + "".join("%10d" % (k + 1) for k in block))
        lines.append(" " * 18 + "".join("%10s" % ("O" if k < nocc else "V") for k in block))
        lines.append(" " + "    Eigenvalues --  " + "".join("%10.4f" % e[k] for k in block))
        last_atom = None
        for i, (symbol, atom, shell) in enumerate(aos):
            if atom != last_atom:
                prefix = "%4d %-3d %-2s %-9s" % (i + 1, atom, symbol, SHELLS[shell])
            else:
                prefix = "%4d%8s%-9s" % (i + 1, "", SHELLS[shell])
            last_atom = atom
            lines.append(prefix + "".join("%10.6f" % c[i, k] for k in block))
    density = 2.0 * c[:, :nocc] @ c[:, :nocc].T
    # The heading stands past column 20, so the AO-centre reader sees the block end there.
    lines.append(" " * 21 + "Density Matrix:")
    lines.append(" " * 17 + "".join("%10d" % (k + 1) for k in range(min(n, 5))))
    for i in range(n):
        lines.append("%4d%17s" % (i + 1, "") + "".join("%10.5f" % density[i, k]
                                                     for k in range(min(i + 1, 5))))
    lines += [
        " Normal termination of Gaussian 03 at Thu Dec 17 10:00:00 2026.",
    ]
    with open(name + ".log", "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def gaussian_punch(name, c, e):
    n = c.shape[0]
    lines = [" SYNTHETIC PUNCH FILE FROM make_pio_chain.py", " Alpha MO coefficients (5D15.8)"]
    for j in range(n):
        lines.append("%5d Alpha MO OE=%s" % (j + 1, d_format(e[j], 15, 8).strip()))
        for first in range(0, n, 5):
            lines.append("".join(d_format(c[i, j], 15, 8) for i in range(first, min(n, first + 5))))
    with open("fort.7" + name, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def gaussian_fchk(c, e, nocc, aos):
    n = c.shape[0]
    atoms = atoms_of(aos)

    def reals(label, values):
        out = ["%-40s   R   N=%12d" % (label, len(values))]
        for first in range(0, len(values), 5):
            out.append("".join("%16.8E" % v for v in values[first:first + 5]))
        return out

    def integers(label, values):
        out = ["%-40s   I   N=%12d" % (label, len(values))]
        for first in range(0, len(values), 6):
            out.append("".join("%12d" % v for v in values[first:first + 6]))
        return out

    bohr = 1.0 / 0.52917721092
    coordinates = [v * bohr for symbol, _ in atoms for v in GEOMETRY[symbol][1]]
    density = 2.0 * c[:, :nocc] @ c[:, :nocc].T
    lines = ["AB SYNTHETIC FROM make_pio_chain.py", "SP        RHF                                                         STO-3G"]
    for label, value in (("Number of atoms", len(atoms)), ("Charge", 0), ("Multiplicity", 1),
                         ("Number of electrons", 2 * nocc), ("Number of alpha electrons", nocc),
                         ("Number of beta electrons", nocc), ("Number of basis functions", n),
                         ("Number of independent functions", n)):
        lines.append("%-40s   I     %12d" % (label, value))
    lines += integers("Atomic numbers", [ATOMIC_NUMBERS[s] for s, _ in atoms])
    lines += reals("Current cartesian coordinates", coordinates)
    lines += reals("Alpha Orbital Energies", list(e))
    lines += reals("Alpha MO coefficients", [c[i, j] for j in range(n) for i in range(n)])
    lines += reals("Total SCF Density", [density[i, k] for i in range(n) for k in range(i + 1)])
    with open("ab.fch", "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


# The Gaussian twins carry the numbers as the GAMESS outputs print them.
for name, title, aos, c_, e_, nocc_ in (("a", "A", AOS_A, ca, ea, NOCCA), ("b", "B", AOS_B, cb, eb, NOCCB),
                                       ("ab", "AB", AOS_AB, cab, eab, NOCCAB)):
    c6, e4 = printed(c_, 6), printed(e_, 4)
    gaussian_log(name, title, aos, c6, e4, nocc_)
    gaussian_punch(name, c6, e4)
    if name == "ab":
        gaussian_fchk(c6, e4, nocc_, aos)

# What the chain reads back: coefficients with six decimals, energies with four, and the
# composite's density and overlap as the extractor forms them, written with ten decimals.
ca, cb, cab = printed(ca, 6), printed(cb, 6), printed(cab, 6)
ea, eb = printed(ea, 4), printed(eb, 4)
density = printed(2.0 * cab[:, :NOCCAB] @ cab[:, :NOCCAB].T, 10)
inverse = np.linalg.inv(cab)
s = printed(inverse.T @ inverse, 10)


def analysis(ispc):
    """The sign-free results of the PIO analysis for one choice of spaces."""
    sel_a = {0: range(NA), 1: range(NOCCA), 2: range(NOCCA), 3: range(NOCCA, NA)}[ispc]
    sel_b = {0: range(NB), 1: range(NOCCB), 2: range(NOCCB, NB), 3: range(NOCCB)}[ispc]
    sel_a, sel_b = list(sel_a), list(sel_b)
    nsa, nsb = len(sel_a), len(sel_b)
    npair = min(nsa, nsb)
    t0 = np.zeros((NAB, NAB))
    t0[:NA, :NA] = s[:NA, :NA] @ ca
    t0[NA:, NA:] = s[NA:, NA:] @ cb
    d = t0.T @ density @ t0  # over the canonical orbitals
    rows_b = [NA + k for k in sel_b]
    dab = d[np.ix_(sel_a, rows_b)]
    u, sigma, vt = np.linalg.svd(dab, full_matrices=True)
    v = vt.T
    sigma = np.concatenate([sigma, np.zeros(max(nsa, nsb) - len(sigma))])

    def x_and_q(c0a, c0b, den):
        c0 = np.zeros((NAB, NAB))
        c0[:NA, :NA], c0[NA:, NA:] = c0a, c0b
        x = c0.T @ s @ c0
        return x, x * den

    # Canonical orbitals: the interacting system's table.
    _, q = x_and_q(ca, cb, d)
    canonical = []
    pop_a = [q[:, a].sum() for a in sel_a]
    pop_b = [q[:, b].sum() for b in rows_b]
    for i in range(npair):
        canonical.append([i + 1, pop_a[i], pop_b[i]])
    for i in range(nsb, nsa):
        canonical.append([i + 1, pop_a[i]])
    for i in range(nsa, nsb):
        canonical.append([i + 1, pop_b[i]])
    canonical.append([sum(pop_a), sum(pop_b), sum(pop_a) + sum(pop_b)])

    # The PIOs: U and V over the selected canonical orbitals, the unpaired ones after them.
    ta, tb = np.eye(NA), np.eye(NB)
    ta[np.ix_(sel_a, sel_a)] = u
    tb[np.ix_(sel_b, sel_b)] = v
    c0a, c0b = ca @ ta, cb @ tb
    t = np.zeros((NAB, NAB))
    t[:NA, :NA], t[NA:, NA:] = ta, tb
    x, q = x_and_q(c0a, c0b, t.T @ d @ t)
    rows_b_pio = rows_b
    pop_a = [q[:, a].sum() for a in sel_a]
    pop_b = [q[:, b].sum() for b in rows_b_pio]
    interacting, isolated = [], []
    occupied_a = [k for k, a in enumerate(sel_a) if a < NOCCA]
    occupied_b = [k for k, b in enumerate(sel_b) if b < NOCCB]
    iso_a = [2.0 * sum(u[k, i] ** 2 for k in occupied_a) for i in range(nsa)]
    iso_b = [2.0 * sum(v[k, i] ** 2 for k in occupied_b) for i in range(nsb)]
    for table, pa, pb, with_overlap in ((interacting, pop_a, pop_b, True),
                                        (isolated, iso_a, iso_b, False)):
        total_overlap = 0.0
        for i in range(npair):
            o = 2.0 * q[sel_a[i], rows_b_pio[i]] if with_overlap else 0.0
            table.append([i + 1, pa[i], pb[i], pa[i] + pb[i], o])
            total_overlap += o
        for i in range(nsb, nsa):
            table.append([i + 1, pa[i], pa[i]])
        for i in range(nsa, nsb):
            table.append([i + 1, pb[i], pb[i]])
        table.append([sum(pa[:nsa]), sum(pb[:nsb]), sum(pa[:nsa]) + sum(pb[:nsb]), total_overlap])

    energy_a = [sum(u[k, i] ** 2 * ea[a] for k, a in enumerate(sel_a)) for i in range(npair)]
    energy_b = [sum(v[k, i] ** 2 * eb[b] for k, b in enumerate(sel_b)) for i in range(npair)]

    def shares(c, s_block):
        return [[c[m, j] * (s_block[m, :] @ c[:, j]) for j in range(npair)]
                for m in range(c.shape[0])]

    pio_a, pio_b = (ca @ ta)[:, sel_a], (cb @ tb)[:, sel_b]
    local_a = shares(pio_a, s[:NA, :NA])
    local_b = shares(pio_b, s[NA:, NA:])
    atoms_a = [[sum(local_a[m][j] for m, ao in enumerate(AOS_A) if ao[1] == atom)
                for j in range(npair)] for atom in (1, 2)]
    return {
        "eigenvalues": [list(sigma[:npair] ** 2)],
        "canonical": canonical,
        "interacting": interacting,
        "isolated": isolated,
        "pio energies A": [energy_a],
        "pio energies B": [energy_b],
        "localization A ao": local_a,
        "localization A atom": atoms_a,
        "localization B ao": local_b,
    }


with open("pio_reference.txt", "w", newline="\n") as f:
    f.write("# Expected PIO results for a.out, b.out and ab.out, from make_pio_chain.py\n")
    for ispc in range(4):
        for name, rows in analysis(ispc).items():
            f.write("ispc %d %s\n" % (ispc, name))
            for row in rows:
                f.write(" ".join(repr(float(v)) for v in row) + "\n")
            f.write("end\n")
