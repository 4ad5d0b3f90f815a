#include "tools/grid/welvish.h"

#include <array>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "tools/grid/fortran_stop.h"
#include "tools/grid/fortran_unit.h"

namespace grid {

namespace {

constexpr long kKeywordSearchLines = 9000000;

struct Atom {
  long long atomicNumber = 0;
  double x = 0, y = 0, z = 0;
  double s = 0, p = 0, d = 0;  // orbital exponents
};

bool isBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

// Reads one record's text through a layout, reporting errors against the file it came from.
std::vector<Value> readRecordText(InputUnit& unit, const std::string& text, const Layout& layout,
                                  std::size_t count) {
  try {
    InputUnit internal = InputUnit::fromText(text);
    return internal.read(layout, count);
  } catch (const UnitError& e) {
    unit.fail(e.kind());
  }
}

std::vector<Value> readFreeText(InputUnit& unit, const std::string& text,
                                const std::vector<FreeKind>& kinds) {
  try {
    InputUnit internal = InputUnit::fromText(text);
    return internal.readFree(kinds);
  } catch (const UnitError& e) {
    unit.fail(e.kind());
  }
}

struct OrbitalList {
  std::vector<double> energies;
  long long electrons = 0;
};

OrbitalList readOrbitalList(InputUnit& in, long long n, bool skipBlank) {
  static const Layout listLine("(f9.0,i2)");
  OrbitalList list;
  for (long long j = 0; j < n; ++j) {
    std::string line = in.record();
    if (skipBlank && isBlank(line)) line = in.record();
    const std::vector<Value> v = readRecordText(in, line, listLine, 2);
    list.energies.push_back(v[0].real());
    list.electrons += v[1].integer();
  }
  return list;
}

std::string plotLabel(long long homo, long long lumo) {
  static const Layout number("(a,i4)");
  std::string label = number.write({"MO #", 1})[0];
  const std::pair<long long, const char*> names[] = {{homo - 2, "HOMO-2"}, {homo - 1, "HOMO-1"},
                                                     {homo, "HOMO"},       {lumo, "LUMO"},
                                                     {lumo + 1, "LUMO+1"}, {lumo + 2, "LUMO+2"}};
  for (const auto& [orbital, name] : names)
    if (orbital == 1) label = name;
  label.resize(10, ' ');
  return label;
}

}  // namespace

int valenceElectrons(long long z) {
  // Counted from the start of each row (or block) of the periodic table, as the plot
  // programs expect them.
  static const std::array<int, 87> table = [] {
    std::array<int, 87> t{};
    const std::array<std::array<int, 3>, 11> runs = {{{1, 2, 1},
                                                      {3, 10, 1},
                                                      {11, 18, 1},
                                                      {19, 28, 1},
                                                      {29, 36, 1},
                                                      {37, 46, 1},
                                                      {47, 54, 1},
                                                      {55, 56, 1},
                                                      {57, 64, 1},
                                                      {65, 71, 1},
                                                      {72, 78, 4}}};
    for (const auto& [first, last, start] : runs)
      for (int k = first; k <= last; ++k) t[static_cast<std::size_t>(k)] = start + (k - first);
    for (int k = 79; k <= 86; ++k) t[static_cast<std::size_t>(k)] = 1 + (k - 79);
    return t;
  }();
  if (z < 1 || z > 86) return 0;
  return table[static_cast<std::size_t>(z)];
}

int runWelvish(const std::filesystem::path& folder, std::FILE* out) {
  InputUnit in(13, folder / "for013");
  const char* const outputs[] = {"for008", "for008beta", "for009", "for010", "mo_preplot1.txt"};
  using K = FreeKind;

  const long long natoms = in.readFree({K::Integer})[0].integer();
  if (natoms < 0) in.fail("negative atom count");

  std::string remembered;
  bool found = false;
  // The last non-blank line before "Keywords:" closes the orbital list; its third field is the
  // orbital count, which sizes every matrix below.
  for (long i = 0; i < kKeywordSearchLines; ++i) {
    std::optional<std::string> line = in.nextRecord();
    if (!line) break;
    if (line->find("Keywords:") != std::string::npos) {
      found = true;
      break;
    }
    if (!isBlank(*line)) remembered = std::move(*line);
  }
  if (!found) {
    // Plot inputs of an earlier file would otherwise be taken for this one's.
    std::error_code ignored;
    for (const char* name : outputs) std::filesystem::remove(folder / name, ignored);
    // A file without it holds no orbitals to plot: a caller must not take the run for one
    // that wrote its inputs.
    throw StopRequest(1, false, "for013 holds no Keywords: line; no orbital plot input written");
  }
  const long long n = readFreeText(in, remembered, {K::Real, K::Integer, K::Integer})[2].integer();
  if (n < 0) in.fail("negative orbital count on the last orbital-list line");
  // C, H, P and the beta CB: four matrices of order N, weighed before any is allocated.
  const double order = static_cast<double>(n);
  checkBudget(in,
              {.counts = "Allocation would exceed memory limit: " + std::to_string(n) + " orbitals",
               .memoryBytes = 4.0 * order * order * sizeof(double)});

  // Back to the start, past the atom count.
  in.rewind();
  in.record();
  static const Layout atomIn("(i4,1x,3f12.6)");
  static const Layout exponentsIn("(3f11.7)");
  static const Layout coefficientsIn("(5e15.8)");
  // Atom by atom: a damaged count then ends at the end of the file, where asking for the
  // memory of all atoms first could take more than the machine has.
  std::vector<Atom> atoms;
  for (long long i = 0; i < natoms; ++i) {
    const std::vector<Value> v = in.read(atomIn, 4);
    Atom& a = atoms.emplace_back();
    a.atomicNumber = v[0].integer();
    a.x = v[1].real();
    a.y = v[2].real();
    a.z = v[3].real();
  }
  for (Atom& a : atoms) {
    const std::vector<Value> v = in.read(exponentsIn, 3);
    a.s = v[0].real();
    a.p = v[1].real();
    a.d = v[2].real();
  }
  say(out, freeLine({natoms, n}));
  for (const Atom& a : atoms) say(out, freeLine({a.x, a.y, a.z}));
  for (const Atom& a : atoms) say(out, freeLine({a.s, a.p, a.d, a.atomicNumber}));

  const auto size = static_cast<std::size_t>(n);
  std::vector<double> c, cb, h, p;
  try {
    c.assign(size * size, 0.0);
    h.assign(size * size, 0.0);
    p.assign(size * size, 0.0);
  } catch (const std::bad_alloc&) {
    throw StopRequest(1, false, "Allocation would exceed memory limit");
  }
  for (std::size_t j = 0; j < size; ++j) {
    const std::vector<Value> v = in.read(coefficientsIn, size);
    // One orbital per column, its coefficient of basis function b in row b.
    for (std::size_t b = 0; b < size; ++b) c[b + size * j] = v[b].real();
  }
  for (std::size_t j = 0; j < size; ++j) {
    const std::vector<Value> v = in.read(coefficientsIn, j + 1);
    // The lower triangle by rows, made full.
    for (std::size_t m = 0; m <= j; ++m) h[j + size * m] = h[m + size * j] = v[m].real();
  }
  const OrbitalList alpha = readOrbitalList(in, n, true);
  say(out, freeLine({"nelecs", alpha.electrons}));
  // The "Keywords:" line found above.
  in.record();

  // Beta orbitals follow the keyword line only in an open-shell file; a closed-shell file
  // has its label header there, which is no number.
  int betaState = 0;
  OrbitalList beta;
  if (size > 0) {
    try {
      cb.assign(size * size, 0.0);
      for (std::size_t j = 0; j < size; ++j) {
        const std::vector<Value> v = in.read(coefficientsIn, size);
        for (std::size_t b = 0; b < size; ++b) cb[b + size * j] = v[b].real();
      }
      betaState = 1;
    } catch (const UnitError&) {
      cb.clear();
    }
  }
  if (betaState == 1) {
    beta = readOrbitalList(in, n, false);
    say(out, freeLine({"nbeta", beta.electrons}));
  }

  long long valence = 0;
  for (Atom& a : atoms) {
    valence += valenceElectrons(a.atomicNumber);
    a.d = 0.0;
  }
  const long long charge = valence - alpha.electrons - beta.electrons;
  // With beta orbitals every alpha orbital holds one electron, not two.
  const long long homo = betaState ? alpha.electrons : (alpha.electrons + 1) / 2;
  const long long lumo = homo + 1;

  static const Layout preplotHead("(i4,a1,i4,a1,i4,a1,i4,a1,i4)");
  static const Layout preplotLine("(i5,1x,f12.4)");
  static const Layout options("(I3,I3,1X,F4.2)");
  static const Layout chargeLine("(3I2)");
  static const Layout atomOut("(I2,8X,3F10.6)");
  static const Layout coefficientsOut("(8F10.6)");
  static const Layout boxLine("(4F10.6)");

  // The plot reads the files of a run together: none replaces its old file before all are
  // whole.
  std::deque<OutputUnit> units;
  const auto closeAll = [&units] {
    std::vector<OutputUnit*> all;
    for (OutputUnit& unit : units) all.push_back(&unit);
    closeUnits(all);
  };
  for (bool betaPass : {false, true}) {
    if (betaPass && betaState == 0) break;
    if (betaPass) betaState = 2;
    say(out, freeLine({"ibeta", betaState}));
    const std::vector<double>& coefficients = betaPass ? cb : c;
    std::fill(p.begin(), p.end(), 0.0);
    for (std::size_t j = 0; j < size; ++j)
      for (std::size_t b = 0; b < size; ++b) {
        const double cbj = coefficients[b + size * j];
        for (std::size_t a = 0; a < size; ++a) p[a + size * j] += h[a + size * b] * cbj;
      }

    {
      // Only the orbitals the file holds: the ones the converter padded it with have no
      // coefficients, and an energy of theirs would be a copy of a real one.
      const auto held = [size](const std::vector<double>& table, std::size_t j) {
        for (std::size_t b = 0; b < size; ++b)
          if (table[b + size * j] != 0.0) return true;
        return false;
      };
      OutputUnit& preplot = units.emplace_back(14, folder / "mo_preplot1.txt");
      preplot.write(preplotHead,
                    {homo, ",", lumo, ",", n, ",", alpha.electrons, ",", beta.electrons});
      // Orbitals numbered from 1.
      for (std::size_t j = 0; j < size; ++j)
        if (held(c, j))
          preplot.write(preplotLine, {static_cast<long long>(j) + 1, alpha.energies[j]});
      if (beta.electrons > 0)
        for (std::size_t j = 0; j < size; ++j)
          if (held(cb, j))
            preplot.write(preplotLine, {static_cast<long long>(j) + 1, beta.energies[j]});
    }
    {
      OutputUnit& coef = units.emplace_back(8, folder / (betaPass ? "for008beta" : "for008"));
      coef.writeLine("SEMI");
      coef.writeLine("AUTO0");
      coef.write(options, {1, 1, 1.4});
      coef.write(chargeLine, {charge});
      for (const Atom& a : atoms) coef.write(atomOut, {a.atomicNumber, a.x, a.y, a.z});
      coef.writeLine("99");
      coef.write(coefficientsOut, std::vector<Value>(p.begin(), p.end()));
      for (const Atom& a : atoms) coef.write(coefficientsOut, {a.s, a.p, 0.0});
    }
    if (betaPass) {
      closeAll();
      return 0;
    }

    {
      OutputUnit& for009 = units.emplace_back(9, folder / "for009");
      for009.writeLine("SEMI");
      for009.writeLine("01010001");
      for009.writeLine("0.075");
    }
    {
      OutputUnit& for010 = units.emplace_back(10, folder / "for010");
      for010.writeLine(" ");
      for010.writeLine(plotLabel(homo, lumo));
      for010.writeLine("01");
      for010.writeLine("00");
      for010.write(chargeLine, {charge});
      for (const Atom& a : atoms) for010.write(atomOut, {a.atomicNumber, a.x, a.y, a.z});
      for010.writeLine("99");
      for010.write(boxLine, {10.0, 10.0, 10.0, 0.7});
      for010.writeLine("02");
    }
  }
  closeAll();
  // A closed-shell file: beta orbitals left by an earlier open-shell file are not this one's.
  std::error_code ignored;
  std::filesystem::remove(folder / "for008beta", ignored);
  return 0;
}

}  // namespace grid
