#!/usr/bin/python3
"""Makes the PIO chain's fixtures and the expected results, with NumPy alone.

Writes a.out, b.out and ab.out: GAMESS-like outputs of fragment A (4 basis functions on two
atoms, 2 occupied orbitals), fragment B (3 functions on one atom, 1 occupied) and the
composite (7 functions, 3 occupied), holding only the lines the PIO tools look for. The
overlap matrix is a random Gram matrix with unit diagonal; every orbital set is orthonormal
in its block of it. pio_reference.txt receives what a PIO analysis of these runs must
report for each orbital-space choice ISPC 0 to 3, computed here from the numbers as the
outputs print them (six decimals, energies four), by a singular value decomposition.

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
