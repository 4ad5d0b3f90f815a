#include "tools/orbital/ravik_input.h"

#include <algorithm>

#include "tools/orbital/pio_files.h"

namespace orbital {

namespace {

using grid::Layout;
using grid::Value;

// Title and space text are written through A72, so both keep exactly 72 columns.
std::string padded72(std::string s) {
  s.resize(72, ' ');
  return s;
}

// Indexed by ISPC (0 to 3), the orbital spaces whose pairs are sought.
const char* const kSpaceTexts[4] = {
    "FULL MO SPACE OF \"A\" AND \"B\"",
    "OCCUPIED SPACE OF \"A\" AND                   OCCUPIED SPACE OF \"B\"",
    "OCCUPIED SPACE OF \"A\" AND                   UNOCCUPIED SPACE OF \"B\"",
    "UNOCCUPIED SPACE OF \"A\" AND                 OCCUPIED SPACE OF \"B\"",
};

// The lower triangle by rows of a symmetric matrix, made full.
// The file holds (i, j) with j <= i, n(n+1)/2 values; the result is stored by columns, like
// every matrix of the analysis.
std::vector<double> readSymmetric(const std::filesystem::path& path, int number, int n) {
  grid::InputUnit unit(number, path, true);
  const auto size = static_cast<std::size_t>(n);
  const std::vector<double> t = readMatrixFile(unit, size * (size + 1) / 2);
  std::vector<double> m(size * size, 0.0);
  std::size_t k = 0;
  for (std::size_t i = 0; i < size; ++i)
    for (std::size_t j = 0; j <= i; ++j, ++k) m[i + size * j] = m[j + size * i] = t[k];
  return m;
}

// A fragment's canonical MO coefficients (n x n, by columns) and their n energies, read from
// pio.lcaX on unit `number` and pio.egnX on the next unit.
void readFragment(const std::filesystem::path& folder, const char* letter, int number, int n,
                  std::vector<double>& c, std::vector<double>& e) {
  const auto size = static_cast<std::size_t>(n);
  grid::InputUnit lca(number, folder / (std::string("pio.lca") + letter), true);
  c = readMatrixFile(lca, size * size);
  grid::InputUnit egn(number + 1, folder / (std::string("pio.egn") + letter), true);
  e = readMatrixFile(egn, size);
}

void writeCentres(grid::OutputUnit& out, const char* heading,
                  const std::vector<long long>& centres) {
  static const Layout headingLine("(A22)");
  static const Layout list("(20I4)");
  out.write(headingLine, {heading});
  out.write(list, std::vector<Value>(centres.begin(), centres.end()));
}

void writeCoefficients(grid::OutputUnit& out, const char* heading, int n,
                       const std::vector<double>& c, const std::vector<double>& e) {
  out.writeLine(heading);
  // printLabelled counts rows and columns from 1.
  printLabelled(
      out, n, n,
      [&](int i, int j) {
        return c[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(n) * (j - 1)];
      },
      "    MO ENERGY ", e);
}

}  // namespace

void writeBanner(grid::OutputUnit& out) {
  // The blanks between the quoted texts stand outside any text, so the layout ignores them; only
  // the quoted parts and the '/' record breaks reach the report.
  static const Layout banner(
      "('******************************************************'/         '  PAIRED INTERACTING "
      "ORBITALS  '/"
      "                                '  FOR INTERACTIONS BTWEEN TWO CLOSED-SHELL SYSTEMS  '/     "
      "      "
      "'  ISPC = 1, 2, AND 3 DO NOT APPLY TO THE SYSTEMS  '/             '  IN WHICH CROSSING "
      "BETWEEN OCCUPIED "
      "AND UNOCCUPIED  '/          '  MO''S TAKES PLACE IN ORBITAL INTERACTIONS  '/                "
      "  '  MAXIMUM "
      "NUMBER OF ORBITALS IN EACH FRAGMENT IS 1000  '/        '  MAXIMUM NUMBER OF ORBITALS IN THE "
      "COMPOSITE SYSTEM  "
      "'/         '  IS 1600  '/                                                    "
      "'******************************************************')");
  out.write(banner, {});
}

AnalysisState input(grid::InputUnit& inp, const std::filesystem::path& folder,
                    grid::OutputUnit& out) {
  const PioInput p = readPioInput(inp);
  // Another value would pair blocks that belong to no orbital space. The switches are the
  // record after the title; the unit has read past them by now.
  constexpr long kSwitchesRecord = 2;
  if (p.ispc < 0 || p.ispc > 3)
    throw grid::UnitError(inp.number(), inp.name(), kSwitchesRecord,
                          "ISPC must be 0, 1, 2 or 3, not " + std::to_string(p.ispc));
  AnalysisState st;
  st.title = p.title;
  st.canonicalSwitch = static_cast<int>(p.canonicalSwitch);
  st.headingSwitch = static_cast<int>(p.headingSwitch);
  st.ispc = static_cast<int>(p.ispc);
  st.printSwitch = static_cast<int>(p.printSwitch);
  st.na = static_cast<int>(p.na);
  st.nb = static_cast<int>(p.nb);
  st.nab = st.na + st.nb;
  st.nocca = static_cast<int>(p.nocca);
  st.noccb = static_cast<int>(p.noccb);
  st.nvira = st.na - st.nocca;
  st.nvirb = st.nb - st.noccb;
  st.ia = p.centresA;
  st.ib = p.centresB;
  st.spaceText = padded72(kSpaceTexts[st.ispc]);

  static const Layout titleLine("(/A72/)");
  static const Layout spaceLine("('PIO''S IN ',A72)");
  static const Layout countLine("('NUMBER OF MO''S'/' A:',I3,', ','B:',I3)");
  static const Layout occupiedLine("('NUMBER OF OCCUPIED MO''S'/' A:',I3,', ','B:',I3)");
  out.write(titleLine, {st.title});
  out.write(spaceLine, {st.spaceText});
  out.write(countLine, {st.na, st.nb});
  out.write(occupiedLine, {st.nocca, st.noccb});
  // Each AO's centre is a 1-based atom number, so the largest one is the fragment's atom count.
  for (long long a : st.ia) st.nata = std::max<int>(st.nata, static_cast<int>(a));
  for (long long b : st.ib) st.natb = std::max<int>(st.natb, static_cast<int>(b));
  if (st.printSwitch != 0) {
    writeCentres(out, "CENTERS OF AO'S IN \"A\"", st.ia);
    writeCentres(out, "CENTERS OF AO'S IN \"B\"", st.ib);
  }
  // Each matrix file has a unit number of its own, which names it in error messages.
  st.s = readSymmetric(folder / "pio.ovl", 31, st.nab);
  st.density = readSymmetric(folder / "pio.den", 32, st.nab);
  readFragment(folder, "a", 33, st.na, st.ca, st.ea);
  // The pairing takes overlaps with the full canonical set, while `space` reorders ca and cb.
  st.ca0 = st.ca;
  if (st.printSwitch != 0)
    writeCoefficients(out, "LCAO COEFFICIENTS OF CANONICAL MO'S OF \"A\"", st.na, st.ca, st.ea);
  readFragment(folder, "b", 35, st.nb, st.cb, st.eb);
  st.cb0 = st.cb;
  if (st.printSwitch != 0)
    writeCoefficients(out, "LCAO COEFFICIENTS OF CANONICAL MO'S OF \"B\"", st.nb, st.cb, st.eb);
  return st;
}

void space(AnalysisState& st) {
  st.nsa = st.na;
  st.nsb = st.nb;
  // Packs the unoccupied columns into the front of the matrix; the occupied ones behind them are
  // then stale and never read, as only the first nsa or nsb columns count.
  auto moveUnoccupied = [](std::vector<double>& c, std::vector<double>& e, int n, int nocc) {
    const auto rows = static_cast<std::size_t>(n);
    for (int j = 0; j < n - nocc; ++j) {
      std::copy_n(
          c.begin() + static_cast<std::ptrdiff_t>(rows * static_cast<std::size_t>(nocc + j)), rows,
          c.begin() + static_cast<std::ptrdiff_t>(rows * static_cast<std::size_t>(j)));
      e[static_cast<std::size_t>(j)] = e[static_cast<std::size_t>(nocc + j)];
    }
  };
  // ISPC 0 keeps the full MO spaces of both fragments.
  if (st.ispc == 1) {
    st.nsa = st.nocca;
    st.nsb = st.noccb;
  } else if (st.ispc == 2) {
    moveUnoccupied(st.cb, st.eb, st.nb, st.noccb);
    st.nsa = st.nocca;
    st.nsb = st.nvirb;
  } else if (st.ispc == 3) {
    moveUnoccupied(st.ca, st.ea, st.na, st.nocca);
    st.nsa = st.nvira;
    st.nsb = st.noccb;
  }
  st.npair = std::min(st.nsa, st.nsb);
}

}  // namespace orbital
