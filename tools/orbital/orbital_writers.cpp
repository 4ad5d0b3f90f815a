#include "tools/orbital/orbital_writers.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tools/orbital/pio_files.h"

namespace orbital {

namespace {

using grid::Layout;
using grid::Value;

struct Variant {
  const char* prompt;
  std::array<const char*, 3> outputs;  // A, B, AB
};

Variant variantOf(ResultFile kind) {
  switch (kind) {
    case ResultFile::FormattedCheckpoint:
      return {"Gaussian Fchk File Name of AB ?", {"pio-a.fch", "pio-b.fch", "pio-ab.fch"}};
    case ResultFile::GaussianLog:
      return {"Gaussian Log File Name of AB ?", {"pio.log-a", "pio.log-b", "pio.log-ab"}};
    case ResultFile::GamessLog:
      return {"GAMESS Log File Name of AB ?", {"pio.out-a", "pio.out-b", "pio.out-ab"}};
    case ResultFile::GamessPunch:
    default:
      return {"GAMESS Punch File Name of AB ?", {"pio-a.pun", "pio-b.pun", "pio-ab.pun"}};
  }
}

// The composite's file, line by line, in the width each variant copies.
class ResultLines {
 public:
  ResultLines(grid::InputUnit& in, bool gaussianLog) : m_in(in), m_gaussianLog(gaussianLog) {}
  std::string next() {
    std::string line = m_in.record();
    if (m_gaussianLog) {
      // Gaussian log lines run up to 155 columns; the others are 80-column card images.
      if (line.size() > 155) line.resize(155);
      return grid::withoutTrailingBlanks(line);
    }
    line.resize(80, ' ');
    return line;
  }

 private:
  grid::InputUnit& m_in;
  bool m_gaussianLog;
};

class Outputs {
 public:
  Outputs(const std::filesystem::path& folder, const Variant& v) {
    // Unit numbers 31–33 name the three outputs in error messages.
    for (int k = 0; k < 3; ++k)
      m_units[k] = std::make_unique<grid::OutputUnit>(31 + k, folder / v.outputs[k]);
  }
  void all(const std::string& line) {
    for (auto& u : m_units) u->writeLine(line);
  }
  void allWrite(const Layout& layout, const std::vector<Value>& items) {
    for (auto& u : m_units) u->write(layout, items);
  }
  grid::OutputUnit& operator[](int k) { return *m_units[k]; }
  // The three are read together: none replaces its old file before all are whole.
  void close() { grid::closeUnits({m_units[0].get(), m_units[1].get(), m_units[2].get()}); }

 private:
  std::array<std::unique_ptr<grid::OutputUnit>, 3> m_units;
};

bool holds(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// x(j, i): orbital j over function i, both 1-based, n x n stored by orbital.
struct Orbitals {
  int n = 0;
  std::vector<double> values;
  double at(int j, int i) const {
    return values[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n) +
                  static_cast<std::size_t>(i - 1)];
  }
};

void writeSection(ResultFile kind, grid::OutputUnit& out, const Orbitals& x) {
  const int n = x.n;
  if (kind == ResultFile::FormattedCheckpoint) {
    static const Layout stream("(5e16.8)");
    out.writeStream(stream, x.values, 5);
    return;
  }
  if (kind == ResultFile::GamessPunch) {
    static const Layout line("(i2,i3,5e15.8)");
    for (int j = 1; j <= n; ++j)
      for (int first = 1, number = 1; first <= n; first += 5, ++number) {
        // A punch $VEC line: the orbital number mod 100, the line number within it, five
        // coefficients.
        std::vector<Value> items = {j % 100, number};
        for (int i = first; i <= std::min(n, first + 4); ++i) items.emplace_back(x.at(j, i));
        out.write(line, items);
      }
    return;
  }
  const bool gaussian = kind == ResultFile::GaussianLog;
  static const Layout gaussianNumbers("(1H ,17X,5I10)");
  static const Layout gaussianLetters("(18x,5a10)");
  static const Layout gaussianEnergies("(1H ,A20,5F10.4)");
  static const Layout gaussianRow("(1H ,14X,I5,1X,5F10.5)");
  static const Layout gamessNumbers("(/1H ,11X,5I11)");
  static const Layout gamessEnergies("(1H ,14X,5F11.4)");
  static const Layout gamessLabels("(16X,5A11)");
  static const Layout gamessRow("(1H ,I5,9X,5F11.6)");
  if (gaussian) out.writeFree({"    Molecular Orbital Coefficients"});
  for (int first = 1; first <= n; first += 5) {
    const int last = std::min(n, first + 4);
    std::vector<Value> numbers, labels, energies;
    if (gaussian) energies.emplace_back("    EIGENVALUES --  ");
    for (int j = first; j <= last; ++j) {
      numbers.emplace_back(j);
      labels.emplace_back(gaussian ? "O" : "     A     ");
      // Paired orbitals have no orbital energies: their numbers stand in, so viewers still list
      // them.
      energies.emplace_back(static_cast<double>(j));
    }
    out.write(gaussian ? gaussianNumbers : gamessNumbers, numbers);
    if (gaussian) {
      out.write(gaussianLetters, labels);
      out.write(gaussianEnergies, energies);
    } else {
      out.write(gamessEnergies, energies);
      out.write(gamessLabels, labels);
    }
    for (int i = 1; i <= n; ++i) {
      std::vector<Value> row = {i};
      for (int j = first; j <= last; ++j) row.emplace_back(x.at(j, i));
      out.write(gaussian ? gaussianRow : gamessRow, row);
    }
  }
}

}  // namespace

int runOrbitalWriter(ResultFile kind, const std::filesystem::path& folder, grid::InputUnit& answers,
                     std::FILE* out) {
  const Variant variant = variantOf(kind);
  grid::say(out, grid::freeLine({variant.prompt}));
  // The whole answered name: a name cut short would open another file.
  const std::string name = answers.readFree({grid::FreeKind::Text})[0].text();
  long long ispc = -1;
  // A choice outside 0 to 3 is asked for again rather than ending the run.
  while (ispc < 0 || ispc > 3) {
    grid::say(out, grid::freeLine({"ISPC = ?"}));
    ispc = answers.readFree({grid::FreeKind::Integer})[0].integer();
  }

  grid::InputUnit inp(5, folder / "pio.inp", true);
  static const Layout pair("(I3,1X,I3)");
  // The title and switches lines; the counts follow.
  inp.record();
  inp.record();
  const std::vector<Value> counts = inp.read(pair, 2);
  const std::vector<Value> occupied = inp.read(pair, 2);
  const long long na = counts[0].integer(), nb = counts[1].integer();
  const long long nocca = occupied[0].integer(), noccb = occupied[1].integer();
  if (na < 0 || nb < 0 || nocca < 0 || noccb < 0 || nocca > na || noccb > nb)
    inp.fail("inconsistent orbital counts");
  const long long nab = na + nb;
  // Orbital spaces by ISPC: all, occupied-occupied, occupied-virtual, virtual-occupied.
  const long long spaces[4][2] = {
      {na, nb}, {nocca, noccb}, {nocca, nb - noccb}, {na - nocca, noccb}};
  // Pairs are formed up to the smaller space of the two.
  const long long npair = std::min(spaces[ispc][0], spaces[ispc][1]);

  grid::InputUnit ab(10, folder / name, true);
  ResultLines lines(ab, kind == ResultFile::GaussianLog);
  Outputs outputs(folder, variant);

  // Head.
  if (kind == ResultFile::GaussianLog) {
    for (std::string line = lines.next(); !holds(line, "Molecular"); line = lines.next())
      outputs.all(line);
  } else {
    const char* marker = kind == ResultFile::FormattedCheckpoint ? "Alpha Orbital Energies"
                         : kind == ResultFile::GamessLog         ? "          EIGENVECTORS"
                                                                 : "$VEC";
    std::string line;
    do {
      line = lines.next();
      outputs.all(line);
    } while (!holds(line, marker));
    // The line after the banner belongs to the head too.
    if (kind == ResultFile::GamessLog) outputs.all(lines.next());
    if (kind == ResultFile::FormattedCheckpoint) {
      static const Layout energies("(5e16.8)");
      std::vector<double> e;
      // The energy block is again filled with orbital numbers, one per function.
      for (long long j = 1; j <= nab; ++j) e.push_back(static_cast<double>(j));
      for (int k = 0; k < 3; ++k) outputs[k].writeStream(energies, e, 5);
      while (!holds(line = lines.next(), "Alpha MO coefficients")) {
      }
      outputs.all(line);
    }
  }

  // Sections: A's PIOs on A's functions, B's on B's, and both.
  const auto n = static_cast<std::size_t>(nab);
  // Orbitals past npair stay zero in all three: they pair with nothing.
  Orbitals pa{static_cast<int>(nab), std::vector<double>(n * n, 0.0)};
  Orbitals pb = pa, pab = pa;
  grid::InputUnit fraga(21, folder / "pio.fraga", true), fragb(22, folder / "pio.fragb", true);
  const std::vector<double> a = readMatrixFile(fraga, static_cast<std::size_t>(npair * na));
  const std::vector<double> b = readMatrixFile(fragb, static_cast<std::size_t>(npair * nb));
  for (std::size_t j = 0; j < static_cast<std::size_t>(npair); ++j) {
    // A's coefficients fill the first na functions, B's the next nb; the whole gets both.
    for (std::size_t i = 0; i < static_cast<std::size_t>(na); ++i)
      pa.values[j * n + i] = pab.values[j * n + i] = a[j * static_cast<std::size_t>(na) + i];
    for (std::size_t i = 0; i < static_cast<std::size_t>(nb); ++i)
      pb.values[j * n + static_cast<std::size_t>(na) + i] =
          pab.values[j * n + static_cast<std::size_t>(na) + i] =
              b[j * static_cast<std::size_t>(nb) + i];
  }
  writeSection(kind, outputs[0], pa);
  writeSection(kind, outputs[1], pb);
  writeSection(kind, outputs[2], pab);

  // Tail.
  std::string line;
  auto tailStart = [&](const std::string& l) {
    switch (kind) {
      case ResultFile::FormattedCheckpoint:
        return holds(l, "SCF Density");
      case ResultFile::GaussianLog:
        return holds(l, "DENSITY") || holds(l, "Density");
      case ResultFile::GamessLog:
        return holds(l, ". END OF");
      default:
        return holds(l, " $END");
    }
  };
  // The composite's own orbitals between head and tail are dropped.
  while (!tailStart(line = lines.next())) {
  }
  outputs.all(line);
  // A Gaussian log is copied up to its "Normal termination" line; the other files to their end.
  if (kind == ResultFile::GaussianLog) {
    while (!holds(line, "Normal")) outputs.all(line = lines.next());
  } else {
    while (std::optional<std::string> rest = ab.nextRecord()) {
      std::string copy = std::move(*rest);
      copy.resize(80, ' ');
      outputs.all(copy);
    }
  }
  outputs.close();
  return 0;
}

}  // namespace orbital
