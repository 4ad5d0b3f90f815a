#include "tools/orbital/pio_orbitals.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/orbital/column_matrix.h"
#include "tools/orbital/pio_files.h"

namespace orbital {

namespace {

using grid::Layout;
using grid::Value;

// The values of a column-stored matrix as the 1-based callback of the printers.
MatrixValue entries(const Matrix& m, int ld) {
  return [&m, ld](int i, int j) { return at(m, ld, i - 1, j - 1); };
}

// Where A's and B's selected orbitals start within the order of the full sets.
int firstSelectedOfA(const AnalysisState& st) {
  return st.ispc == 3 ? st.nocca : 0;
}
int firstSelectedOfB(const AnalysisState& st) {
  return st.ispc == 2 ? st.noccb : 0;
}

// CA(:, j) = sum over k of CA(:, k) U(k, j) and EA(j) = sum over i of U(i, j)^2 EA(i), for
// the ns selected columns, from the values as they were before.
void transform(Matrix& c, std::vector<double>& e, int n, int ns, const Matrix& u) {
  // Each new column needs all the old ones, so the sums read a copy.
  const Matrix old = c;
  const std::vector<double> oldEnergies = e;
  for (int j = 0; j < ns; ++j) {
    for (int r = 0; r < n; ++r) {
      double s = 0.0;
      for (int k = 0; k < ns; ++k) s += at(old, n, r, k) * at(u, ns, k, j);
      at(c, n, r, j) = s;
    }
    double energy = 0.0;
    for (int i = 0; i < ns; ++i) energy += at(u, ns, i, j) * at(u, ns, i, j) * oldEnergies[i];
    e[static_cast<std::size_t>(j)] = energy;
  }
}

void writeOrbitalFile(std::deque<grid::OutputUnit>& results, const std::filesystem::path& path,
                      int number, const Matrix& c, int n, int ns) {
  grid::OutputUnit& unit = results.emplace_back(number, path);
  // Only the first ns columns are PIOs; those behind them lie outside the selected space.
  writeMatrixFile(unit, Matrix(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(n) * ns));
  unit.flush();
}

// Shares of each paired PIO on the AOs of one fragment (its block of S starts at `offset`),
// and summed per atom.
void localiseFragment(const AnalysisState& st, const Matrix& c, int n, int offset,
                      const std::vector<long long>& centres, int atoms, bool isA,
                      grid::OutputUnit& out) {
  static const Layout headingA("(/'LOCALIZATION OF PIO''S OF \"A\"')");
  static const Layout headingB("('LOCALIZATION OF PIO''S OF \"B\"')");
  static const Layout aoLegend(
      "(' TO EACH AO                                   '/                 '   ROW ...... "
      "AO''S                           '/                 '   COLUMN ... PIO''S                "
      "    ')");
  static const Layout atomLegend(
      "(' TO EACH ATOM              '/                                    '   ROW ...... ATOMS "
      "       '/                                    '   COLUMN ... PIO''S             ')");
  const int npair = st.npair;
  Matrix l = zeros(n, npair);
  // L(v, j) = C(v, j) sum over m of C(m, j) S(v, m): the Mulliken share of PIO j on AO v, so a
  // column sums to the PIO's norm over the fragment.
  for (int j = 0; j < npair; ++j)
    for (int v = 0; v < n; ++v) {
      double s = 0.0;
      for (int m = 0; m < n; ++m)
        s += at(c, n, m, j) * at(c, n, v, j) * at(st.s, st.nab, offset + v, offset + m);
      at(l, n, v, j) = s;
    }
  const bool print = st.printSwitch != 0;
  if (print) {
    out.write(isA ? headingA : headingB, {});
    out.write(aoLegend, {});
    printPlain(out, n, npair, entries(l, n));
  }
  // With one atom the per-atom table would only repeat each PIO's column sum.
  if (atoms == 1) return;
  Matrix la = zeros(atoms, npair);
  for (int v = 0; v < n; ++v) {
    const long long atom = centres[static_cast<std::size_t>(v)];
    // A centre below 1 would index before the table.
    if (atom < 1) continue;
    for (int j = 0; j < npair; ++j) at(la, atoms, static_cast<int>(atom - 1), j) += at(l, n, v, j);
  }
  if (print) {
    out.write(isA ? headingA : headingB, {});
    out.write(atomLegend, {});
    printPlain(out, atoms, npair, entries(la, atoms));
  }
}

// One population table: POP holds A's selected orbitals, then B's.
void occup(const AnalysisState& st, const Pairing& p, const Matrix& q, PopulationOrbitals orbitals,
           bool interacting, grid::OutputUnit& out) {
  const int nsa = st.nsa, nsb = st.nsb, npair = st.npair, nab = st.nab;
  const int a0 = firstSelectedOfA(st);
  const int b0 = st.na + firstSelectedOfB(st);
  std::vector<double> pop(static_cast<std::size_t>(nsa + nsb), 0.0);
  std::vector<double> overlap(static_cast<std::size_t>(nsa + nsb), 0.0);
  if (interacting) {
    // Gross populations: column sums of Q over the orbitals of both fragments.
    for (int i = 0; i < nsa; ++i)
      for (int k = 0; k < nab; ++k) pop[static_cast<std::size_t>(i)] += at(q, nab, k, a0 + i);
    for (int i = 0; i < nsb; ++i)
      for (int k = 0; k < nab; ++k) pop[static_cast<std::size_t>(nsa + i)] += at(q, nab, k, b0 + i);
    for (int i = 0; i < npair; ++i)
      overlap[static_cast<std::size_t>(i)] = at(q, nab, a0 + i, b0 + i);
  } else {
    // Each PIO's weight on its own fragment's occupied orbitals.
    // With ISPC 3 A's selected orbitals are all unoccupied, so their weight stays zero; likewise B
    // with ISPC 2.
    if (st.ispc != 3)
      for (int i = 0; i < nsa; ++i)
        for (int k = 0; k < st.nocca; ++k)
          pop[static_cast<std::size_t>(i)] += at(p.u, nsa, k, i) * at(p.u, nsa, k, i);
    if (st.ispc != 2)
      for (int i = 0; i < nsb; ++i)
        for (int k = 0; k < st.noccb; ++k)
          pop[static_cast<std::size_t>(nsa + i)] += at(p.v, nsb, k, i) * at(p.v, nsb, k, i);
    // Two electrons in each occupied canonical orbital.
    for (double& x : pop) x *= 2.0;
  }

  const bool paired = orbitals == PopulationOrbitals::Paired;
  if (paired) {
    out.writeLine("ELECTRON POPULATION AND OVERLAP POPULATION OF PIO'S");
    out.writeLine(interacting ? " INTERACTING SYSTEM" : " ISOLATED SYSTEM");
    out.writeLine(
        "           PAIR     \"A\"        \"B\"        SUM             OVERLAP POPULATION");
  } else {
    out.writeLine("ELECTRON POPULATION OF CANONICAL MO'S");
    out.writeLine(" INTERACTING SYSTEM");
    out.writeLine("            MO      \"A\"        \"B\"           ");
  }
  // 1H is the blank carriage-control column of a printer record, kept so every column matches.
  static const Layout canonicalPair("(1H ,10X,I3,1X,2F11.6)");
  static const Layout canonicalA("(1H ,10X,I3,1X,F11.6)");
  static const Layout canonicalB("(1H ,10X,I3,1X,11X,F11.6)");
  static const Layout canonicalTotal("('          TOTAL',3F11.6)");
  static const Layout pioPair("(1H ,10X,I3,1X,3F11.6,13X,F11.6)");
  static const Layout pioA("(1H ,10X,I3,1X,F11.6,11X,F11.6)");
  static const Layout pioB("(1H ,10X,I3,1X,11X,2F11.6)");
  static const Layout pioTotal("('          TOTAL',3F11.6,13X,F11.6)");
  double sumA = 0.0, sumB = 0.0, sumOverlap = 0.0;
  for (int i = 0; i < npair; ++i) {
    const double a = pop[static_cast<std::size_t>(i)];
    const double b = pop[static_cast<std::size_t>(nsa + i)];
    // Q is symmetric, so the overlap population counts both Q(a, b) and Q(b, a).
    const double o = 2.0 * overlap[static_cast<std::size_t>(i)];
    if (paired)
      out.write(pioPair, {i + 1, a, b, a + b, o});
    else
      out.write(canonicalPair, {i + 1, a, b});
    sumA += a;
    sumB += b;
    sumOverlap += o;
  }
  // Past the pairs, the larger side's unpaired orbitals follow with their own numbers.
  for (int i = nsb; i < nsa; ++i) {
    const double a = pop[static_cast<std::size_t>(i)];
    if (paired)
      out.write(pioA, {i + 1, a, a});
    else
      out.write(canonicalA, {i + 1, a});
    sumA += a;
  }
  for (int i = nsa; i < nsb; ++i) {
    const double b = pop[static_cast<std::size_t>(nsa + i)];
    if (paired)
      out.write(pioB, {i + 1, b, b});
    else
      out.write(canonicalB, {i + 1, b});
    sumB += b;
  }
  if (paired)
    out.write(pioTotal, {sumA, sumB, sumA + sumB, sumOverlap});
  else
    out.write(canonicalTotal, {sumA, sumB, sumA + sumB});
}

}  // namespace

void trns(AnalysisState& st, const Pairing& p, const std::filesystem::path& folder,
          grid::OutputUnit& out, std::deque<grid::OutputUnit>& results) {
  const int na = st.na, nb = st.nb, nsa = st.nsa, nsb = st.nsb, npair = st.npair;
  transform(st.ca, st.ea, na, nsa, p.u);
  transform(st.cb, st.eb, nb, nsb, p.v);

  if (st.printSwitch != 0) {
    static const Layout heading(
        "(/'EIGENVALUES OF ORBITAL TRANSFORMATION'/                         '           PAIR    "
        " EIGENVALUE                   ')");
    static const Layout line("(1H ,10X,I3,4X,F11.6)");
    out.write(heading, {});
    for (int k = 0; k < npair; ++k) out.write(line, {k + 1, p.lambda[static_cast<std::size_t>(k)]});
  }

  static const Layout lcmoA("(/'LCMO AND ENERGY EXPECTATION VALUE OF PIO''S OF \"A\"')");
  static const Layout lcmoB("('LCMO AND ENERGY EXPECTATION VALUE OF PIO''S OF \"B\"')");
  static const Layout lcmoLegend(
      "('   ROW ...... CANONICAL MO''S                   '/               '   COLUMN ... "
      "PIO''S                      ')");
  out.write(lcmoA, {});
  out.write(lcmoLegend, {});
  printLabelled(out, nsa, npair, entries(p.u, nsa), "   PIO ENERGY ", st.ea);
  out.write(lcmoB, {});
  out.write(lcmoLegend, {});
  printLabelled(out, nsb, npair, entries(p.v, nsb), "   PIO ENERGY ", st.eb);

  if (st.printSwitch != 0) {
    static const Layout lcaoA("(/'LCAO OF PIO''S OF \"A\"')");
    static const Layout lcaoB("('LCAO OF PIO''S OF \"B\"')");
    static const Layout lcaoLegend(
        "('   ROW ...... AO''S                             '/               '   COLUMN ... "
        "PIO''S                      ')");
    out.write(lcaoA, {});
    out.write(lcaoLegend, {});
    printPlain(out, na, npair, entries(st.ca, na));
    out.write(lcaoB, {});
    out.write(lcaoLegend, {});
    printPlain(out, nb, npair, entries(st.cb, nb));
  }

  // The PIOs take the place of the selected canonical orbitals, so the second population analysis
  // works over them.
  const int a0 = firstSelectedOfA(st), b1 = firstSelectedOfB(st);
  for (int k = 0; k < nsa; ++k)
    for (int r = 0; r < na; ++r) at(st.ca0, na, r, a0 + k) = at(st.ca, na, r, k);
  for (int k = 0; k < nsb; ++k)
    for (int r = 0; r < nb; ++r) at(st.cb0, nb, r, b1 + k) = at(st.cb, nb, r, k);

  writeOrbitalFile(results, folder / "pio.fraga", 41, st.ca, na, nsa);
  writeOrbitalFile(results, folder / "pio.fragb", 42, st.cb, nb, nsb);
}

void localn(const AnalysisState& st, grid::OutputUnit& out) {
  localiseFragment(st, st.ca, st.na, 0, st.ia, st.nata, true, out);
  localiseFragment(st, st.cb, st.nb, st.na, st.ib, st.natb, false, out);
}

void popltn(const AnalysisState& st, const Pairing& p, PopulationOrbitals orbitals,
            grid::OutputUnit& out) {
  const bool canonical = orbitals == PopulationOrbitals::Canonical;
  const bool print = st.printSwitch != 0;
  // The PIO headings follow the heading switch; the canonical ones always print.
  const bool headings = canonical || st.headingSwitch == 0;
  const int na = st.na, nb = st.nb, nab = st.nab;
  if (print) {
    if (headings) out.writeLine("");
    if (headings) out.writeLine(canonical ? "CANONICAL MO DENSITY MATRIX" : "PIO DENSITY MATRIX");
    printTriangle(out, nab, entries(p.den, nab));
  }

  // X = diag(CA0, CB0)^T S diag(CA0, CB0), block by block.
  Matrix x = zeros(nab, nab);
  auto block = [&](const Matrix& left, int nl, int rowOffset, const Matrix& right, int nr,
                   int columnOffset) {
    Matrix sr = zeros(nl, nr);  // S block times right
    for (int j = 0; j < nr; ++j)
      for (int m = 0; m < nr; ++m) {
        const double r = at(right, nr, m, j);
        if (r == 0.0) continue;
        for (int i = 0; i < nl; ++i)
          at(sr, nl, i, j) += at(st.s, nab, rowOffset + i, columnOffset + m) * r;
      }
    for (int j = 0; j < nr; ++j)
      for (int i = 0; i < nl; ++i) {
        double s = 0.0;
        for (int k = 0; k < nl; ++k) s += at(left, nl, k, i) * at(sr, nl, k, j);
        at(x, nab, rowOffset + i, columnOffset + j) = s;
      }
  };
  block(st.ca0, na, 0, st.ca0, na, 0);
  block(st.cb0, nb, na, st.cb0, nb, na);
  block(st.ca0, na, 0, st.cb0, nb, na);
  // X is symmetric: the B-A block is the transpose of the A-B one.
  for (int j = 0; j < nb; ++j)
    for (int i = 0; i < na; ++i) at(x, nab, na + j, i) = at(x, nab, i, na + j);
  if (print) {
    if (headings)
      out.writeLine(canonical ? "CANONICAL MO OVERLAP INTEGRALS" : "PIO OVERLAP INTEGRALS");
    printTriangle(out, nab, entries(x, nab));
  }

  Matrix q = x;
  // Mulliken: Q(i, j) = X(i, j) D(i, j), element by element.
  for (std::size_t k = 0; k < q.size(); ++k) q[k] *= p.den[k];
  if (print) {
    if (headings)
      out.writeLine(canonical ? "MULLIKEN POPULATION ANALYSIS WITH CANONICAL MO'S"
                              : "MULLIKEN POPULATION ANALYSIS WITH PIO'S");
    printTriangle(out, nab, entries(q, nab));
  }

  occup(st, p, q, orbitals, true, out);
  if (!canonical) occup(st, p, q, orbitals, false, out);
}

}  // namespace orbital
