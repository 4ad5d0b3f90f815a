#include "engines/qm/nwchem/nwchem_output.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "engines/qm/engine_inputs.h"
#include "fileio/spin_state.h"
#include "model/element_symbols.h"
#include "model/number_text.h"
#include "model/read_input.h"
#include "model/run_time_text.h"

namespace qm::nwchem {

namespace {

using fileio::LineSource;

constexpr const char* kCrLf = "\r\n";
constexpr const char* kDeckHeader =
    "============================== echo of input deck ==============================";
// Bounds that keep a damaged root number or atom count from sizing the tables at will.
constexpr int kMaxRoots = 2000;
constexpr int kMaxShieldings = 5000;
// Bohr in Å, as NWChem converts ("scale by 1.889725989 to convert to a.u.").
constexpr double kBohr = 1.0 / 1.889725989;

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

std::string field(const std::vector<std::string>& f, std::size_t i) {
  return i < f.size() ? f[i] : std::string();
}

// The integer in the last `width` characters of a line.
// NWChem right-aligns these counts at the end of their line.
int lastInteger(const LineSource& in, const std::string& line, std::size_t width) {
  const std::string tail = line.size() > width ? line.substr(line.size() - width) : line;
  return in.integer(model::Trim(tail), "an integer");
}

std::string next(LineSource& in, const char* what) {
  return in.require(what);
}

void skip(LineSource& in, int count, const char* what) {
  for (int i = 0; i < count; ++i) (void)in.require(what);
}

// A Fortran number with a "D" exponent, which the general reading takes.
double fortranReal(const LineSource& in, const std::string& text, const char* what) {
  return in.real(model::Trim(text), what);
}

// Grows the vibration tables to hold `modes` modes for `atoms` atoms.
void growVibrations(NWChemOutput& out, int modes, int atoms) {
  const auto m = static_cast<std::size_t>(modes + 1);
  for (auto* v : {&out.freq, &out.ir, &out.raman})
    if (v->size() < m) v->resize(m, 0.0);
  for (auto* table : {&out.vecX, &out.vecY, &out.vecZ}) {
    if (table->size() < static_cast<std::size_t>(atoms + 1))
      table->resize(static_cast<std::size_t>(atoms + 1));
    for (auto& row : *table)
      if (row.size() < m) row.resize(m, 0.0);
  }
}

// "Total SCF energy =" or "Total DFT energy =", however many blanks stand before the "="
// (the WFN1 module prints two).
bool isTotalEnergyLine(const std::string& line) {
  for (const char* name : {"Total SCF energy", "Total DFT energy"}) {
    const std::size_t at = line.find(name);
    if (at == std::string::npos) continue;
    const std::size_t equals = line.find_first_not_of(' ', at + std::string(name).size());
    if (equals != std::string::npos && line[equals] == '=') return true;
  }
  return false;
}

// The core electrons the output's core potentials replace on an atom: those of its tag, else
// of its element's symbol; 0 without one.
int coreElectronsOf(const NWChemOutput& out, const fileio::MoleculeAtom& atom) {
  const std::string tag = model::LowerCase(atom.symbol);
  const std::string symbol = model::LowerCase(model::ElementSymbolOf(atom.element));
  int bySymbol = 0;
  for (const auto& [name, electrons] : out.ecpCores) {
    const std::string n = model::LowerCase(name);
    if (n == tag) return electrons;
    if (!symbol.empty() && n == symbol) bySymbol = electrons;
  }
  return bySymbol;
}

// The core of a tag's potential, in place of one it had.
void setCore(NWChemOutput& out, const std::string& tag, int electrons) {
  const auto known = std::find_if(out.ecpCores.begin(), out.ecpCores.end(),
                                  [&tag](const auto& core) { return core.first == tag; });
  if (known == out.ecpCores.end())
    out.ecpCores.emplace_back(tag, electrons);
  else
    known->second = electrons;
}

// A core potential the deck spells out ("Ca nelec 10" in its ECP block) replaces that many
// electrons; one the output prints later says so again.
void addDeckCores(NWChemOutput& out) {
  bool inEcp = false;
  for (const std::string& line : keywordTextLines(out.keywordText)) {
    const std::vector<std::string> f = fileio::splitFields(line.substr(0, line.find('#')));
    if (f.empty()) continue;
    const std::string word = model::LowerCase(f[0]);
    if (word == "ecp") inEcp = true;
    if (word == "end") inEcp = false;
    int electrons = 0;
    if (!inEcp || f.size() < 3 || model::LowerCase(f[1]) != "nelec" ||
        !model::TryStrToInt(f[2], electrons) || electrons < 0 || electrons > model::kLastElement)
      continue;
    setCore(out, f[0], electrons);
  }
}

// An atom row of a population table: its number, its tag (one word or more), the nuclear
// charge the table gives it and its gross population, shell populations after them. A line
// that is no such row (a row's shell charges wrapped onto the next line) is none; the nuclear
// charge is the first number after the tag.
struct PopulationRow {
  int atom = 0;
  double nuclear = 0, population = 0;
};

std::optional<PopulationRow> populationRow(const LineSource& in, const std::string& line) {
  const std::vector<std::string> f = fileio::splitFields(line);
  if (f.size() < 4 || !model::IsInteger(f[0]) || model::IsRealNumber(f[1])) return std::nullopt;
  std::size_t at = 2;
  while (at < f.size() && !model::IsRealNumber(f[at])) ++at;
  if (at + 1 >= f.size()) return std::nullopt;
  PopulationRow row;
  row.atom = in.integer(f[0], "an atom number");
  row.nuclear = in.real(f[at], "a nuclear charge");
  row.population = in.real(f[at + 1], "a population");
  return row;
}

// The rows of a population table up to the blank line that ends it: the charge of each atom
// is its nuclear charge less its population. Where the table gives an atom with a core
// potential its whole nuclear charge, the core electrons the potential replaces come off it.
void readPopulationRows(LineSource& in, NWChemOutput& out) {
  std::vector<double> charges;
  for (std::string line = next(in, "a Mulliken population"); !model::Trim(line).empty();
       line = next(in, "a Mulliken population or an empty line")) {
    const std::optional<PopulationRow> row = populationRow(in, line);
    if (!row) continue;
    if (row->atom != static_cast<int>(charges.size()) + 1)
      in.fail("atom " + std::to_string(charges.size() + 1), fileio::quotedText(line));
    double nuclear = row->nuclear;
    const auto a = static_cast<std::size_t>(row->atom - 1);
    if (a < out.atoms.size()) {
      const int core = coreElectronsOf(out, out.atoms[a]);
      if (core > 0 && std::lround(nuclear) == out.atoms[a].element) nuclear -= core;
    }
    charges.push_back(nuclear - row->population);
  }
  if (charges.empty()) in.fail("a row of a Mulliken population table", "none");
  out.mulliken = std::move(charges);
  out.mullikenRead = true;
}

// The SCF module's table (HF and the correlated methods after it): the rule, a blank line, the
// column headings and their rule come before the atoms.
void readScfMulliken(LineSource& in, NWChemOutput& out) {
  skip(in, 4, "the head of the Mulliken analysis");
  readPopulationRows(in, out);
}

void readMulliken(LineSource& in, NWChemOutput& out) {
  // An open-shell run prints the alpha and beta spin blocks before the total one; the
  // charges are those of the total density, the block closed-shell runs print alone.
  std::string line;
  do line = next(in, "the total gross population on atoms");
  while (!has(line, "gross population on atoms") || has(line, "Alpha Spin") ||
         has(line, "Beta Spin"));
  // A blank line separates the heading from the atoms.
  skip(in, 1, "the Mulliken populations");
  readPopulationRows(in, out);
}

NWChemStep readGradientStep(LineSource& in, double energy) {
  NWChemStep step;
  step.energy = energy;
  step.atoms = readGradientBlock(in);
  return step;
}

void readDipole(LineSource& in, const std::vector<std::string>& f, NWChemOutput& out) {
  // The heading line gives the total; the three lines after it give x, y and z.
  out.dipole[3] = in.real(field(f, 2), "the dipole moment");
  for (int k = 0; k < 3; ++k)
    out.dipole[k] = in.real(field(fileio::splitFields(next(in, "a dipole component")), 1),
                            "a dipole component");
  out.dipoleRead = true;
}

void readRoot(LineSource& in, const std::string& heading, NWChemOutput& out) {
  const std::vector<std::string> f = fileio::splitFields(heading);
  const int root = in.integer(field(f, 1), "a root number");
  if (root < 1 || root > kMaxRoots)
    in.fail("a root number from 1 to " + std::to_string(kMaxRoots), field(f, 1));
  // "Root 1 singlet a 0.1234 a.u. 3.358 eV", an open shell's "Root 1 a 0.1234 a.u. 3.358 eV":
  // the energy in eV stands before its unit.
  const auto unit = std::find(f.begin() + 2, f.end(), "eV");
  if (unit == f.end())
    in.fail("a root's excitation energy in eV", fileio::quotedText(model::Trim(heading)));
  const double ev = in.real(*(unit - 1), "an excitation energy in eV");
  // Below the rule come the transition moments, then "Dipole Oscillator Strength" (older
  // versions "Oscillator Strength") with its value last. A closed shell's triplet root has
  // none: "Spin forbidden" stands for the moments and the strength.
  double strength = 0;
  constexpr int kRootLines = 12;
  std::string line;
  for (int n = 0; n < kRootLines && in.next(line); ++n) {
    if (has(line, "Oscillator Strength")) {
      const std::vector<std::string> s = fileio::splitFields(line);
      if (!has(line, "Spin forbidden")) strength = in.real(s.back(), "an oscillator strength");
      break;
    }
    // The next root: this one printed no strength.
    if (has(line, "Root ") && has(line, " eV")) {
      in.unread(line);
      break;
    }
  }
  const auto r = static_cast<std::size_t>(root);
  if (out.excWavelength.size() < r + 1) {
    out.excWavelength.resize(r + 1, 0.0);
    out.excStrength.resize(r + 1, 0.0);
  }
  // 1240 eV·nm turns the excitation energy into its wavelength.
  out.excWavelength[r] = ev != 0 ? 1240.0 / ev : 0.0;
  out.excStrength[r] = strength;
  out.excCount = root;
}

void readNormalModes(LineSource& in, NWChemOutput& out) {
  out.vibCount = out.irCount = out.ramanCount = 0;
  out.freq.clear();
  out.ir.clear();
  out.raman.clear();
  out.vecX.clear();
  out.vecY.clear();
  out.vecZ.clear();
  // The table's own rows give the atoms: a restarted Hessian prints no geometry before it.
  int atoms = static_cast<int>(out.atoms.size());
  growVibrations(out, 20, atoms);
  // A block gives its mode numbers, their frequencies, then an x, y and z row for each atom
  // up to a blank line; an empty line where the numbers would stand ends the table.
  // A blank line comes before the first block's mode numbers; the blank line that ends a
  // block's rows stands before the next one's.
  skip(in, 1, "a block of normal modes");
  for (;;) {
    const std::string numbers = next(in, "the mode numbers of a block");
    if (model::Trim(numbers).empty()) break;
    const int count = static_cast<int>(fileio::splitFields(numbers).size());
    const int first = out.vibCount + 1;
    out.vibCount += count;
    growVibrations(out, out.vibCount, atoms);
    // A blank, the P.Frequency line and another blank come before the displacements. The
    // infrared table, where the run prints one, gives the same frequencies again.
    skip(in, 1, "the frequencies of a block");
    const std::vector<std::string> frequencies =
        fileio::splitFields(next(in, "the frequencies of a block"));
    if (static_cast<int>(frequencies.size()) != count + 1)
      in.fail(std::to_string(count) + " frequencies", std::to_string(frequencies.size() - 1));
    for (int m = 0; m < count; ++m)
      out.freq[static_cast<std::size_t>(first + m)] =
          in.real(frequencies[static_cast<std::size_t>(m) + 1], "a frequency");
    skip(in, 1, "the displacements of a block");
    int row = 0;
    for (std::string line = next(in, "a row of displacements"); !model::Trim(line).empty();
         line = next(in, "a row of displacements or an empty line")) {
      const std::vector<std::string> f = fileio::splitFields(line);
      if (static_cast<int>(f.size()) < count + 1)
        in.fail(std::to_string(count) + " displacements", std::to_string(f.size() - 1));
      if (in.integer(f[0], "a coordinate number") != row + 1)
        in.fail("coordinate " + std::to_string(row + 1), fileio::quotedText(line));
      const int atom = row / 3 + 1;
      if (atom > atoms) {
        atoms = atom;
        growVibrations(out, out.vibCount, atoms);
      }
      auto& table = row % 3 == 0 ? out.vecX : row % 3 == 1 ? out.vecY : out.vecZ;
      for (int m = 0; m < count; ++m)
        table[static_cast<std::size_t>(atom)][static_cast<std::size_t>(first + m)] =
            in.real(f[static_cast<std::size_t>(m) + 1], "a displacement");
      ++row;
    }
    if (row % 3 != 0) in.fail("an x, y and z row for each atom", std::to_string(row) + " rows");
  }
  out.vibrationsRead = true;
}

void readInfrared(LineSource& in, NWChemOutput& out) {
  // Past the column headings and their rule. In a row the intensity in km/mol is the sixth
  // field, after the values in atomic units and (debye/Å)².
  skip(in, 2, "the infrared table");
  for (int m = 1;; ++m) {
    const std::string line = next(in, "a mode's infrared intensity");
    if (has(line, "-----------------------")) break;
    if (m > out.vibCount) in.fail("at most " + std::to_string(out.vibCount) + " modes", line);
    const std::vector<std::string> f = fileio::splitFields(line);
    out.freq[static_cast<std::size_t>(m)] = in.real(field(f, 1), "a frequency");
    out.ir[static_cast<std::size_t>(m)] = in.real(field(f, 5), "an infrared intensity");
  }
  out.irCount = out.vibCount;
}

void readRaman(LineSource& in, const std::string& line, NWChemOutput& out) {
  std::string text = line.substr(line.find("width)=(") + 8, 20);
  std::replace(text.begin(), text.end(), ',', ' ');
  const std::vector<std::string> f = fileio::splitFields(text);
  const int last = in.integer(field(f, 1), "the last mode");
  const int removed = in.integer(field(f, 2), "the removed modes");
  const int skipped = std::min(std::max(last - removed, 0), out.vibCount);
  for (int m = 1; m <= skipped; ++m) out.raman[static_cast<std::size_t>(m)] = 0;
  for (int m = skipped + 1; m <= out.vibCount; ++m) {
    const std::string row = next(in, "a mode's Raman activity");
    const std::size_t at = row.find(")=(");
    if (at == std::string::npos) in.fail("a line \"rminfo(...)=(...)\"", fileio::quotedText(row));
    std::string values = row.substr(at + 3, 80);
    values.erase(std::remove(values.begin(), values.end(), ')'), values.end());
    out.raman[static_cast<std::size_t>(m)] =
        in.real(field(fileio::splitFields(values), 3), "a Raman activity");
  }
  out.ramanCount = out.vibCount;
}

// NWChem's basis summary gives a description a column of 30 characters and cuts a longer
// library name there ("Core/valence Functions (cc-pCV"); the echoed deck's BASIS line names
// the set whole.
constexpr std::size_t kDescriptionWidth = 30;

std::string wholeLibraryName(const std::string& printed, const std::string& deck) {
  if (printed.size() < kDescriptionWidth) return printed;
  bool inBasis = false;
  for (const std::string& line : keywordTextLines(deck)) {
    const std::string k = firstToken(line);
    if (k == "BASIS") inBasis = true;
    if (k == "END") inBasis = false;
    const std::vector<std::string> f = fileio::splitFields(line);
    if (!inBasis || f.size() < 3 || model::LowerCase(f[1]) != "library") continue;
    std::string name = model::Trim(line.substr(line.find(f[1]) + f[1].size()));
    if (!name.empty() && name.front() == '"')
      name = name.substr(
          1, name.find('"', 1) == std::string::npos ? std::string::npos : name.find('"', 1) - 1);
    else
      name = fileio::splitFields(name).front();
    if (name.size() > printed.size() && name.compare(0, printed.size(), printed) == 0) return name;
  }
  return printed;
}

void readBasisLabel(LineSource& in, const std::string& header, NWChemOutput& out) {
  // Past a rule, the column headings and their rule. A "*" tag means one basis for every atom;
  // bases set per element give no single label.
  skip(in, 3, "the basis summary");
  const std::string line = next(in, "the basis summary");
  const std::size_t star = line.find_first_not_of(' ');
  if (star == std::string::npos || line[star] != '*') return;
  // The description between the tag and "on all atoms" is the name as the deck gave it, and
  // may hold blanks ("LANL2DZ ECP").
  std::string name = line.substr(star + 1);
  if (const std::size_t on = name.find(" on all"); on != std::string::npos) name.resize(on);
  name = wholeLibraryName(model::Trim(name), out.keywordText);
  out.basisLabel = basisLabelOf(name);
  out.sphericalBasis = has(header, "(spherical)");
}

void readOrbitals(LineSource& in, const std::string& header, NWChemOutput& out) {
  const bool beta = has(header, "Beta Molecular Orbital Analysis");
  out.betaflag = beta;
  CoefficientTable& table = beta ? out.beta : out.alpha;
  std::vector<double>& energies = beta ? out.moEnergyBeta : out.moEnergy;
  int& last = beta ? out.betaLast : out.alphaLast;
  const int n = out.nbasis;
  // The analysis prints only an orbital's larger coefficients, so the file's size bounds no
  // count; a negative one is a damaged file.
  if (n < 0) in.fail("a function count of 0 or more", std::to_string(n));
  // The tables grow with the orbitals the analysis prints: the basis count alone, a number
  // of the file, sizes nothing.
  table.resize(n, 0);
  energies.assign(1, 0.0);
  (beta ? out.betaRows : out.alphaRows) = n;
  skip(in, 2, "the orbital analysis");
  for (std::string line = next(in, "an orbital"); !model::Trim(line).empty();
       line = next(in, "an orbital or an empty line")) {
    // NWChem prints only the orbitals near the frontier by default; the others keep zero
    // coefficients.
    if (!has(line, "Vector")) continue;
    // The number sits in columns 8..12 and "E=" with its Fortran exponent in columns 35..47.
    const int v = in.integer(model::Trim(model::Copy(line, 8, 5)), "an orbital number");
    if (v < 1 || v > n)
      in.fail("an orbital number from 1 to " + std::to_string(n), fileio::quotedText(line));
    table.growOrbitals(v);
    if (energies.size() < static_cast<std::size_t>(v) + 1)
      energies.resize(static_cast<std::size_t>(v) + 1, 0.0);
    energies[static_cast<std::size_t>(v)] =
        fortranReal(in, model::Copy(line, 35, 13), "an orbital energy");
    // The centre line, the column headings and their rule come before the coefficients.
    skip(in, 3, "the orbital's coefficients");
    for (std::string row = next(in, "a coefficient line"); !model::Trim(row).empty();
         row = next(in, "a coefficient line")) {
      const std::vector<std::string> f = fileio::splitFields(row);
      // Two entries a line: function number, coefficient, atom, symbol and the function's
      // name, which is one word for Cartesian functions ("pz") and two for spherical ones
      // ("d -2"). The second entry starts at the number followed by a coefficient.
      std::size_t second = 4;
      while (second + 1 < f.size() &&
             !(model::IsDecimalNumber(f[second]) && f[second].find('.') == std::string::npos &&
               f[second + 1].find('.') != std::string::npos))
        ++second;
      for (std::size_t at : {std::size_t(0), second}) {
        if (at + 1 >= f.size()) break;
        const int b = in.integer(f[at], "a basis function number");
        if (b < 1 || b > n) in.fail("a basis function from 1 to " + std::to_string(n), f[at]);
        table.at(b, v) = in.real(field(f, at + 1), "a coefficient");
      }
      // A single entry ends the orbital's list; the empty line after it is passed.
      if (second + 1 >= f.size()) {
        (void)next(in, "the end of the orbital");
        break;
      }
    }
    last = v;
  }
}

void readShieldings(LineSource& in, const std::string& header, NWChemOutput& out) {
  out.nmrLabel = header;
  out.nmrRead = true;
  const std::size_t limit = std::min<std::size_t>(out.atoms.size(), kMaxShieldings);
  std::string line;
  while (out.nmrShield.size() < limit && in.next(line)) {
    if (!has(line, "isotropic =")) continue;
    out.nmrShield.push_back(in.real(field(fileio::splitFields(line), 2), "an isotropic shielding"));
  }
}

}  // namespace

int elementOfTag(const std::string& tag) {
  const auto match = [](const std::string& symbol) {
    for (int z = 1; z <= model::kLastElement; ++z)
      if (model::LowerCase(model::ElementSymbolOf(z)) == model::LowerCase(symbol)) return z;
    return 0;
  };
  // Tags add a number or a name to the symbol ("C1", "Hbridge", "2HW" after a leading
  // number); two letters are tried first.
  if (const int e = match(tag)) return e;
  std::size_t from = 0;
  while (from < tag.size() && std::isdigit(static_cast<unsigned char>(tag[from]))) ++from;
  std::size_t letters = from;
  while (letters < tag.size() && std::isalpha(static_cast<unsigned char>(tag[letters]))) ++letters;
  for (std::size_t n = std::min<std::size_t>(letters - from, 2); n > 0; --n)
    if (const int e = match(tag.substr(from, n))) return e;
  return 0;
}

int elementOfAtom(const std::string& tag, double charge) {
  // A ghost ("bq", "bqO") or dummy ("X", "X O") centre has no nucleus, whatever its tag says
  // beside; any other centre is the element its whole nuclear charge names, else its tag's
  // (a centre given a charge of its own).
  const std::string lower = model::LowerCase(tag);
  if (lower.rfind("bq", 0) == 0 || lower == "x" || lower.rfind("x ", 0) == 0) return 0;
  const long z = std::lround(charge);
  if (z >= 1 && z <= model::kLastElement && std::fabs(charge - static_cast<double>(z)) < 1e-6)
    return static_cast<int>(z);
  return elementOfTag(tag);
}

// The names the other engines' listings give the plot files keep their spelling; any other
// basis goes on under the name NWChem found in its library, which openCubegen looks up the
// same way.
std::string basisLabelOf(const std::string& name) {
  static const char* const kLabels[] = {
      "LANL2DZ",  "LANL2MB",  "CC-PVDZ",   "D95",       "D95V",      "STO-6G",
      "STO-3G",   "3-21G",    "3-21G*",    "6-31G",     "6-31G*",    "6-31G**",
      "6-31+G*",  "6-31+G**", "6-31++G*",  "6-31++G**", "6-311G",    "6-311G*",
      "6-311G**", "6-311+G*", "6-311+G**", "6-311++G*", "6-311++G**"};
  const std::string lower = model::LowerCase(model::Trim(name));
  for (const char* label : kLabels)
    if (model::LowerCase(label) == lower) return label;
  return lower.empty() ? "OTHERS" : model::Trim(name);
}

std::string readDeckEcho(LineSource& in) {
  std::vector<std::string> lines;
  std::string line;
  while (in.next(line) && line != std::string(80, '=')) lines.push_back(line);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i] + kCrLf;
    // The atoms are left out, keeping the GEOMETRY and END lines: the molecule is written
    // from the store.
    if (firstToken(lines[i]) == "GEOMETRY") {
      i = geometryBodyEnd(lines, i + 1);
      if (i < lines.size()) text += lines[i] + kCrLf;
    }
  }
  return text;
}

std::vector<fileio::MoleculeAtom> readGradientBlock(LineSource& in) {
  // A blank line and two heading lines, then rows of number, tag, x, y, z in bohr and the
  // gradient, up to a blank line.
  skip(in, 3, "the head of the gradient block");
  std::vector<fileio::MoleculeAtom> atoms;
  for (std::string line = next(in, "an atom's gradient"); !model::Trim(line).empty();
       line = next(in, "an atom's gradient or an empty line")) {
    const std::vector<std::string> f = fileio::splitFields(line);
    if (f.size() < 5)
      in.fail("an atom line of number, tag and coordinates", fileio::quotedText(line));
    // The tag may hold blanks: the coordinates stand before the row's last three numbers, the
    // gradient, where it gives one.
    const std::size_t n = f.size();
    const std::size_t x = n >= 8 && model::IsRealNumber(f[n - 6]) ? n - 6 : 2;
    std::string tag = f[1];
    for (std::size_t k = 2; k < x; ++k) tag += " " + f[k];
    fileio::MoleculeAtom a;
    // The symbol is the tag's first word: the files written from it take one word there.
    a.symbol = f[1];
    a.element = elementOfAtom(tag, NAN);
    a.x = in.real(f[x], "a coordinate") * kBohr;
    a.y = in.real(f[x + 1], "a coordinate") * kBohr;
    a.z = in.real(f[x + 2], "a coordinate") * kBohr;
    atoms.push_back(a);
  }
  return atoms;
}

std::optional<double> geometryBlockScale(const std::string& header) {
  const std::size_t at = header.find("Output coordinates in ");
  // A line with more before the heading (a rank's "00:" prefix) is no heading.
  if (at == std::string::npos || !model::Trim(header.substr(0, at)).empty()) return std::nullopt;
  // "(scale by  1.889725989 to convert to a.u.)": the factor that turns the block's unit into
  // bohr, whatever the unit; older outputs name only the unit.
  if (const std::size_t by = header.find("scale by"); by != std::string::npos) {
    const std::vector<std::string> f = fileio::splitFields(header.substr(by + 8));
    const double factor = model::StrToFloatDotDef(field(f, 0), NAN);
    if (std::isfinite(factor) && factor > 0) return factor * kBohr;
  }
  if (has(header, "in angstroms")) return 1.0;
  if (has(header, "in a.u.")) return kBohr;
  return std::nullopt;
}

std::vector<fileio::MoleculeAtom> readGeometryBlock(LineSource& in, double toAngstrom) {
  // Rows of number, tag, nuclear charge and x, y, z in the block's unit. The tag may hold
  // blanks ("X O", "H oniom"): the number and charge and coordinates are counted from the
  // row's ends.
  // A blank line, the column headings and their rule.
  skip(in, 3, "the head of the coordinate block");
  std::vector<fileio::MoleculeAtom> atoms;
  for (std::string line = next(in, "an atom line"); !model::Trim(line).empty();
       line = next(in, "an atom line or an empty line")) {
    const std::vector<std::string> f = fileio::splitFields(line);
    if (f.size() < 6) in.fail("an atom line of six fields", fileio::quotedText(line));
    const std::size_t n = f.size();
    std::string tag = f[1];
    for (std::size_t k = 2; k + 4 < n; ++k) tag += " " + f[k];
    fileio::MoleculeAtom a;
    // The symbol is the tag's first word: the files written from it take one word there.
    a.symbol = f[1];
    a.element = elementOfAtom(tag, in.real(f[n - 4], "a nuclear charge"));
    a.x = in.real(f[n - 3], "a coordinate") * toAngstrom;
    a.y = in.real(f[n - 2], "a coordinate") * toAngstrom;
    a.z = in.real(f[n - 1], "a coordinate") * toAngstrom;
    atoms.push_back(a);
  }
  return atoms;
}

void SpinStateLines::take(const std::string& line) {
  // "Charge           :     1" (DFT), "charge          =   1.00" (SCF): the number after the
  // colon or equals sign.
  const auto value = [&line](int& to) {
    const std::size_t at = line.find_first_of(":=");
    if (at == std::string::npos) return false;
    const double v = model::StrToFloatDotDef(model::Trim(line.substr(at + 1)), NAN);
    if (!std::isfinite(v)) return false;
    to = static_cast<int>(std::lround(v));
    return true;
  };
  int n = 0;
  if (has(line, "          Charge           :") || has(line, "  charge          =")) {
    if (value(n)) m_charge = n;
  } else if (has(line, "          Spin multiplicity:")) {
    if (value(n)) m_multiplicity = n;
  } else if (has(line, "  alpha electrons =")) {
    if (value(n)) m_alpha = n;
  } else if (has(line, "  beta  electrons =")) {
    // The SCF module prints no multiplicity for UHF: the unpaired electrons give it.
    if (value(n) && m_alpha) m_multiplicity = *m_alpha - n + 1;
  } else if (has(line, "  open shells     =")) {
    // ROHF and RHF print their open shells.
    if (value(n)) m_multiplicity = n + 1;
  } else if (line.rfind(" total charge:", 0) == 0) {
    // The plane-wave modules: " total charge:   0.000".
    if (value(n)) m_charge = n;
  } else if (has(line, "number of electrons: spin up=")) {
    // They count the electrons of each spin: "spin up=  4 (  4 per task)  down=  1 (...)".
    const auto after = [&line](const char* key) {
      const std::size_t at = line.find(key);
      if (at == std::string::npos) return double(NAN);
      return model::StrToFloatDotDef(
          field(fileio::splitFields(line.substr(at + std::string(key).size())), 0), NAN);
    };
    const double up = after("up="), down = after("down=");
    if (std::isfinite(up) && std::isfinite(down) && up >= down)
      m_multiplicity = static_cast<int>(std::lround(up - down)) + 1;
  }
}

fileio::SpinState SpinStateLines::result(const std::string& deck) const {
  // Where the output prints neither, the echoed deck's last task names them.
  const NwchemSpinState last = nwchemTaskSpinStates(keywordTextLines(deck), 0).back();
  return {m_charge.value_or(last.chargeKnown ? last.charge : 0),
          m_multiplicity.value_or(last.multiplicity)};
}

namespace {

// A run split into processor groups (the TCE's subgroups) prefixes each line of a group's
// output with the group's number ("00: "); the first group's lines are the run's output, and
// an output of which most lines carry the prefix is read as those lines without it. The other
// lines stay as they are, so every line keeps its number.
std::optional<std::string> firstGroupText(const model::ReadInput& input) {
  LineSource in(input);
  std::string line, text;
  std::size_t lines = 0, grouped = 0;
  while (in.next(line)) {
    ++lines;
    if (line.rfind("00:", 0) == 0) {
      ++grouped;
      line.erase(0, line.size() > 3 && line[3] == ' ' ? 4 : 3);
    }
    text += line;
    text += '\n';
  }
  if (grouped == 0 || 2 * grouped < lines) return std::nullopt;
  return text;
}

NWChemOutput readOutputLines(const model::ReadInput& input) {
  LineSource in(input);
  NWChemOutput out;
  std::string line;
  SpinStateLines spin;
  bool dynamics = false;
  // A finite-difference Hessian computes the energy, charges and dipole at each displaced
  // geometry after the reference geometry's: from the first displacement to the Hessian they
  // belong to no geometry the output shows.
  bool displaced = false;
  // A spin-orbit run's orbitals are two-component spinors over twice the basis, with a real
  // and an imaginary coefficient: no orbitals of the plot files.
  bool spinOrbit = false;
  double stepEnergy = 0;
  // Each printed geometry under the name its heading gives ("Geometry "w1" -> ..."), the last
  // printed of each name, and the tasks ended: a deck of several tasks on several geometries
  // prints them all at its start, and the molecule is the one its last task ran on.
  std::string printedName;
  std::map<std::string, std::vector<fileio::MoleculeAtom>> named;
  std::size_t tasksEnded = 0;
  while (in.next(line)) {
    if (line == kDeckHeader) {
      out.keywordText = readDeckEcho(in);
      out.deckRead = true;
      addDeckCores(out);
      continue;
    }
    spin.take(line);
    const std::vector<std::string> f = fileio::splitFields(line);
    const std::optional<double> geometryScale = geometryBlockScale(line);
    if (has(line, " atom:") && has(line, " xyz:") && has(line, "wall time:")) {
      displaced = true;
    } else if (has(line, "finite difference hessian delta") ||
               has(line, "(Projected Frequencies expressed")) {
      displaced = false;
    }
    // The SCF and DFT modules word the basis and electron counts differently.
    if (has(line, "AO basis - number of functions:")) {
      out.status = 1;
      out.nbasis = lastInteger(in, line, 6);
    } else if (has(line, "  functions       =")) {
      out.status = 1;
      out.nbasis = lastInteger(in, line, 5);
    } else if (has(line, "Alpha electrons :") || has(line, "alpha electrons =")) {
      out.homo = lastInteger(in, line, 6);
    } else if (has(line, "Beta electrons :") || has(line, "beta  electrons =")) {
      out.homob = lastInteger(in, line, 6);
    } else if (has(line, "  closed shells   = ")) {
      // An ROHF run counts closed and open shells; the alpha electrons fill both.
      out.homo = out.homob = lastInteger(in, line, 5);
      const std::string open = next(in, "the open shells");
      spin.take(open);
      if (has(open, "  open shells     = ")) out.homo += lastInteger(in, open, 5);
    } else if (has(line, " Replaces ") && has(line, " electrons") && f.size() >= 4 &&
               f[f.size() - 3] == "Replaces" && model::IsInteger(f[f.size() - 2])) {
      // "  Au (Gold) Replaces    60 electrons": the core of a tag's potential.
      const int electrons = in.integer(f[f.size() - 2], "the electrons a core potential replaces");
      if (electrons < 0 || electrons > model::kLastElement)
        in.fail("a core of 0 to " + std::to_string(model::kLastElement) + " electrons",
                f[f.size() - 2]);
      setCore(out, f[0], electrons);
    } else if (has(line, "Performing spin-orbit DFT")) {
      spinOrbit = true;
    } else if (line.rfind(" Total times  cpu:", 0) == 0) {
      out.runEnded = true;
    } else if (line.rfind(" Task  times  cpu:", 0) == 0) {
      ++tasksEnded;
    } else if (const std::string t = model::Trim(line);
               t.rfind("Geometry \"", 0) == 0 && has(t, "\" -> \"")) {
      // 'Geometry "w1" -> "  "' heads the block named w1; 'Geometry "geometry" -> "he2"' the
      // block an optimisation moves, he2 under the name the task took it by.
      const std::size_t arrow = t.find("\" -> \"");
      const std::string alias = t.substr(arrow + 6, t.find('"', arrow + 6) - (arrow + 6));
      printedName = model::LowerCase(model::Trim(alias).empty() ? t.substr(10, arrow - 10)
                                                                : model::Trim(alias));
    } else if (out.dynamicsModuleLine == 0 && line.rfind(" MOLECULAR DYNAMICS", 0) == 0) {
      out.dynamicsModuleLine = in.line();
    } else if (has(line, "NWChem QMD Module")) {
      dynamics = true;
    } else if (isTotalEnergyLine(line)) {
      stepEnergy = in.real(model::Trim(line.substr(line.find('=') + 1)), "an energy");
      if (!displaced) {
        out.energy = stepEnergy;
        out.energyRead = true;
      }
    } else if (dynamics && (has(line, "Total MP2 energy") || has(line, "Excited state energy ="))) {
      // A dynamics step on an MP2 or excited-state surface moves on that energy, the line's
      // last number.
      stepEnergy = in.real(f.back(), "an energy");
    } else if (dynamics && has(line, "ENERGY GRADIENTS")) {
      out.steps.push_back(readGradientStep(in, stepEnergy));
    } else if (displaced && (has(line, "Mulliken population analysis") ||
                             has(line, "Mulliken analysis of the total density") ||
                             (has(line, "Dipole moment") && has(line, "Debye(s)")))) {
      // A displaced geometry's charges and dipole are passed.
    } else if (has(line, "Mulliken analysis of the total density")) {
      readScfMulliken(in, out);
    } else if (has(line, "Mulliken population analysis")) {
      readMulliken(in, out);
    } else if (has(line, "Dipole moment") && has(line, "Debye(s)")) {
      readDipole(in, f, out);
    } else if (has(line, "Root ") && has(line, "a.u.") && has(line, " eV")) {
      readRoot(in, line, out);
    } else if (has(line, "(Projected Frequencies expressed")) {
      readNormalModes(in, out);
    } else if (has(line, "Projected Infra Red Intensities")) {
      readInfrared(in, out);
    } else if (has(line, "(start,last,rmmodes,nfreq,plot,width)=(")) {
      readRaman(in, line, out);
    } else if (geometryScale) {
      // Each optimisation step prints a block; the last one stands.
      out.atoms = readGeometryBlock(in, *geometryScale);
      ++out.geometryCount;
      if (!printedName.empty()) named[printedName] = out.atoms;
      printedName.clear();
    } else if (has(line, "Summary of \"ao basis\"")) {
      readBasisLabel(in, line, out);
      continue;
    }
    // The orbitals wait for the basis count, which sizes their table.
    if (has(line, "Molecular Orbital Analysis") && out.nbasis != 0 && !spinOrbit && !displaced)
      readOrbitals(in, line, out);
    if (has(line, "Chemical Shielding Tensors")) readShieldings(in, line, out);
  }
  out.lineCount = in.line();
  if (out.nbasis == 0) out.status = -1;
  if (out.deckRead) {
    const std::vector<std::string> tasks = nwchemTaskGeometries(keywordTextLines(out.keywordText));
    const auto last = named.find(tasks[std::min(tasksEnded, tasks.size() - 1)]);
    if (last != named.end()) out.atoms = last->second;
  }
  // A dynamics run prints its start geometry once and each step only with its gradient: the
  // steps are its geometries, the last one the molecule.
  if (!out.steps.empty()) {
    out.atoms = out.steps.back().atoms;
    out.geometryCount = static_cast<int>(out.steps.size());
  }
  const fileio::SpinState state = spin.result(out.keywordText);
  out.charge = state.charge;
  out.multiplicity = state.multiplicity;
  return out;
}

}  // namespace

NWChemOutput readNWChemOutput(const model::ReadInput& input) {
  if (const std::optional<std::string> text = firstGroupText(input))
    return readOutputLines(model::ReadInput::ofText(input.name(), *text));
  return readOutputLines(input);
}

PlotFilesInput plotFilesOf(const NWChemOutput& out) {
  PlotFilesInput in;
  in.basisLabel = out.basisLabel;
  for (const fileio::MoleculeAtom& a : out.atoms) in.atoms.push_back({a.element, a.x, a.y, a.z});
  in.homo = out.homo;
  in.openShell = out.betaflag;
  in.alpha = &out.alpha;
  in.alphaRows = out.alphaRows;
  in.alphaOrbitals = out.alphaLast;
  in.beta = &out.beta;
  in.betaRows = out.betaRows;
  in.betaOrbitals = out.betaLast;
  return in;
}

}  // namespace qm::nwchem
