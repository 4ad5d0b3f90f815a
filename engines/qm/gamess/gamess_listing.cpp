#include "engines/qm/gamess/gamess_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engines/qm/gamess/listing_text.h"
#include "engines/qm/gamess_animation.h"
#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/read_input.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace qm::gamess {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kFragmentHeading = "          E           DX       ";

// Index into the listing's 1-based arrays (modes, atoms, orbitals), whose slot 0 stays unused.
std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// Columns count from 1, as in the listing's fixed layout; a line shorter than `count` counts as
// blank for its missing columns.
bool blankColumns(const std::string& line, int count) {
  const std::string part = model::Copy(line, 1, count);
  return std::all_of(part.begin(), part.end(), [](char c) { return c == ' '; });
}

std::string withoutBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

class ListingReader {
 public:
  explicit ListingReader(const model::ReadInput& input)
      : m_in(input),
        m_fileSize(input.inMemory() ? input.text().size()
                                    : std::filesystem::file_size(input.name())) {}

  GamessListing read();

 private:
  // The next line into m_line; false (and m_end set) at the end of the file.
  bool next() {
    if (m_held) {
      m_held = false;
      return true;
    }
    if (m_end) return false;
    if (!m_in.next(m_line)) {
      m_end = true;
      m_line.clear();
      return false;
    }
    return true;
  }
  bool skip(int count) {
    for (int i = 0; i < count; ++i)
      if (!next()) return false;
    return true;
  }
  std::vector<std::string> fields(std::size_t atLeast, const char* what) const {
    std::vector<std::string> f = fieldsOf(m_line);
    if (f.size() < atLeast) m_in.fail(what, fileio::quotedText(m_line));
    return f;
  }
  double real(const std::string& text, const char* what) const {
    return m_in.real(model::Trim(text), what);
  }
  int integer(const std::string& text, const char* what) const {
    return m_in.integer(model::Trim(text), what);
  }
  int atomCount() const { return static_cast<int>(m_out.atoms.size()); }

  void inputEcho();
  void excitedState();
  void shieldings();
  void excitationTable(bool ciSingles);
  void charges();
  void dipoleLine();
  void basisOptions();
  void basisCount(int first);
  void guessOccupation();
  void irSummary();
  void frequencyTables();
  void coordinateBlock(bool bohr, bool extraLine);
  void orbitalTables(bool betaSet);
  void orbitalEnergies(int base, bool beta);
  // Under a block's energies: the row of symmetry labels, which older versions leave out. A
  // line that opens with a function's number is the block's first row and is read again.
  void symmetryLabels() {
    const std::vector<std::string> f = fieldsOf(m_line);
    int number = 0;
    if (!f.empty() && model::TryStrToInt(f[0], number)) m_held = true;
  }
  void storeExcitation(int state, double wavelength, double strength);
  void modeRoom(int modes);

  fileio::LineSource m_in;
  std::uintmax_t m_fileSize = 0;
  std::string m_line;
  bool m_end = false;
  // The line in m_line is given once more by the next call of next().
  bool m_held = false;
  GamessListing m_out;
  int m_fragmentCount = 0;
  // A "----- BETA SET -----" heading stands above the orbital table that comes next.
  bool m_betaHeading = false;
};

GamessListing ListingReader::read() {
  next();
  while (!m_end) {
    if (has(m_line, "ECHO OF THE FIRST FEW INPUT CARDS")) inputEcho();
    (void)readGamessSpinStateLine(m_line, m_out.spin);
    if (has(m_line, "IS NOT CONVERGED") || has(m_line, "EQUILIBRIUM GEOMETRY LOCATED"))
      // Kept for the log: they tell whether an optimisation ended at a stationary point.
      m_out.debugLines.push_back(model::Trim(m_line));
    if (has(m_line, "STATE #") && has(m_line, "ENERGY =") && has(m_line, "EV")) excitedState();
    if (has(m_line, "GIAO CHEMICAL SHIELDING TENSOR (PPM):")) shieldings();
    if (has(m_line, "TDDFT EXCITATION ENERGIES")) excitationTable(false);
    if (has(m_line, "CI-SINGLES EXCITATION ENERGIES")) excitationTable(true);
    if (has(m_line, "TOTAL MULLIKEN AND LOWDIN ATOMIC")) charges();
    // The FMO fragment table's heading names the dipole columns too; its lines are no dipole.
    if (has(m_line, " DX ") && has(m_line, " DY ") && has(m_line, "(DEBYE)") &&
        !has(m_line, kFragmentHeading))
      dipoleLine();
    if (has(m_line, "BASIS OPTIONS")) basisOptions();
    // Older versions print the count at column 48, newer ones at column 39.
    if (has(m_line, "NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS")) basisCount(48);
    if (has(m_line, "TOTAL NUMBER OF BASIS FUNCTIONS")) basisCount(39);
    // The same two layouts for the occupied-orbital counts.
    if (has(m_line, "NUMBER OF OCCUPIED ORBITALS (ALPHA)          ="))
      m_out.homo = integer(model::Copy(m_line, 48, 5), "an alpha orbital count in columns 48-52");
    if (has(m_line, "NUMBER OF OCCUPIED ORBITALS (ALPHA) ="))
      m_out.homo = integer(model::Copy(m_line, 39, 5), "an alpha orbital count in columns 39-43");
    if (has(m_line, "NUMBER OF OCCUPIED ORBITALS (BETA )          ="))
      m_out.homob = integer(model::Copy(m_line, 48, 5), "a beta orbital count in columns 48-52");
    if (has(m_line, "NUMBER OF OCCUPIED ORBITALS (BETA ) ="))
      m_out.homob = integer(model::Copy(m_line, 39, 5), "a beta orbital count in columns 39-43");
    if (has(m_line, "SYMMETRIES FOR INITIAL GUESS ORBITALS FOLLOW.") &&
        (has(m_line, "ALPHA SET") || has(m_line, "BOTH SET")))
      guessOccupation();
    if (has(m_line, "MODE   FREQUENCY, CM-1")) irSummary();
    if (has(m_line, "FREQUENCIES IN CM**-1")) frequencyTables();
    // The input geometry is in Bohr under a two-line heading; each step of an optimisation prints
    // its geometry in Å under a heading and a rule. The last block read is the one kept.
    if (has(m_line, "COORDINATES OF ALL ATOMS ARE"))
      coordinateBlock(false, true);
    else if (has(m_line, "                   COORDINATES (BOHR)"))
      coordinateBlock(true, false);
    else if (has(m_line, "SURFACE MAPPING GEOMETRY"))
      coordinateBlock(false, true);
    // An open shell's beta set follows its alpha set, directly (read with it) or after lines of
    // analysis (an atom's), under a heading of its own.
    if (has(m_line, "----- ALPHA SET -----")) m_betaHeading = false;
    if (has(m_line, "----- BETA SET -----")) m_betaHeading = true;
    // Orbitals are read only once the basis-function count is known, as it sizes the tables.
    if ((has(m_line, "         MOLECULAR ORBITALS") || has(m_line, "         EIGENVECTORS") ||
         has(m_line, "         MCSCF OPTIMIZED ORBITALS")) &&
        m_out.nbasis != 0) {
      orbitalTables(m_betaHeading && m_out.ni > 0);
      m_betaHeading = false;
    }
    if (has(m_line, "Number of fragments:")) {
      const std::vector<std::string> f = fieldsOf(model::Copy(m_line, 22, 6));
      if (f.empty()) m_in.fail("a fragment count in columns 22-27", fileio::quotedText(m_line));
      m_fragmentCount = integer(f[0], "a fragment count");
      if (m_fragmentCount < 0) m_in.fail("a fragment count of 0 or more", f[0]);
    }
    if (has(m_line, kFragmentHeading)) readFmoFragments(m_in, m_fragmentCount, m_out.fmo);
    if (has(m_line, "Two-body FMO properties.")) {
      // The pair tables run to the end of the listing.
      readFmoPairTables(m_in, model::ExtractFileName(m_in.path()), m_out.fmo);
      m_end = true;
    }
    next();
  }
  GamessListing& g = m_out;
  g.debugLines.push_back("basis " + g.basisLabel);
  // The last orbital read is the last column of the tables.
  g.neigen2 = g.nj;
  g.neigenb2 = g.njb;
  for (const std::string& line : orbitalCountLines(orbitalResultsOf(g)))
    g.debugLines.push_back(line);
  // No coefficients or no occupied count: the MO plot has nothing to show.
  if (g.ni == 0 || g.homo == 0) g.status = -1;
  return std::move(m_out);
}

// GAMESS echoes the input cards before it reads them; the keyword text, title and the lines
// after the atoms' $END are taken from the echo as they would be from the input file.
void ListingReader::inputEcho() {
  std::vector<std::string> cards;
  while (next() && !model::Trim(m_line).empty() && has(m_line, "INPUT CARD>"))
    // The echo's card text starts after the "INPUT CARD>" prompt (11 characters).
    cards.push_back(model::TrimRight(m_line.substr(m_line.find("INPUT CARD>") + 11)));
  m_out.echoRead = true;
  bool fragment = false;
  for (const std::string& c : cards)
    if (model::LowerCase(model::Trim(c)) == "$fmoxyz") fragment = true;
  std::size_t i = 0;
  std::string& text = m_out.keywordText;
  text.clear();
  m_out.afterEnd.clear();
  for (; i < cards.size(); ++i) {
    text += (i == 0 ? "" : kCrLf) + cards[i];
    const std::string t = model::LowerCase(model::Trim(cards[i]));
    if (fragment && t == "$fmoxyz") break;
    if (!fragment && t == "$data") {
      // $DATA is followed by the title and the point-group line.
      if (i + 1 < cards.size()) {
        m_out.title = model::Trim(cards[i + 1]);
        text += kCrLf + cards[++i];
      }
      if (i + 1 < cards.size()) text += kCrLf + cards[++i];
      break;
    }
  }
  // The atom cards are passed over up to their $END; the cards after it, up to a blank one, are
  // kept.
  for (++i; i < cards.size(); ++i)
    if (model::LowerCase(model::Trim(cards[i])) == "$end") break;
  for (++i; i < cards.size() && !model::Trim(cards[i]).empty(); ++i)
    m_out.afterEnd += cards[i] + kCrLf;
}

// States are numbered from 1, and the highest number stored is the count.
void ListingReader::storeExcitation(int state, double wavelength, double strength) {
  if (state < 1 || state > kMaxExcitedStates)
    m_in.fail("an excited state from 1 to " + std::to_string(kMaxExcitedStates),
              std::to_string(state));
  m_out.excCount = state;
  m_out.excTransition[at(state)] = wavelength;
  m_out.excStrength[at(state)] = strength;
}

void ListingReader::excitedState() {
  // "STATE #   1  ENERGY =    3.123 EV": the state's number third, its energy sixth.
  const std::vector<std::string> f = fields(6, "a state line with its energy in eV sixth");
  const int state = integer(f[2], "a state number");
  const double ev = real(f[5], "an excitation energy in eV");
  // A spin-flip run's states lie below its reference too: no absorption from it to show.
  if (!(ev > 0)) return;
  if (!next()) return;
  // "OSCILLATOR STRENGTH = 0.0123" follows on the next line; a spin-flip run prints the
  // state's symmetry there and no strength.
  double strength = 0;
  if (has(m_line, "OSCILLATOR STRENGTH")) {
    const std::vector<std::string> s = fields(4, "an oscillator strength fourth");
    strength = real(s[3], "an oscillator strength");
  }
  // 1240 eV·nm turns the excitation energy into its wavelength in nm.
  storeExcitation(state, 1240.0 / ev, strength);
}

void ListingReader::shieldings() {
  const std::vector<std::string> f = fieldsOf(m_line);
  m_out.nmrLabel.clear();
  for (std::size_t k = 0; k < f.size() && k < 4; ++k) m_out.nmrLabel += (k == 0 ? "" : " ") + f[k];
  m_out.nmrRead = true;
  m_out.nmrShield.clear();
  if (!skip(4)) return;
  // One atom in seven lines: three, the isotropic value, three more ending in a blank one.
  while (static_cast<int>(m_out.nmrShield.size()) < kMaxShieldings) {
    if (!skip(4)) return;
    const std::vector<std::string> v = fields(1, "an isotropic shielding");
    m_out.nmrShield.push_back(real(v[0], "an isotropic shielding"));
    if (!skip(3) || !model::Trim(m_line).empty()) return;
  }
  m_out.debugLines.push_back("NMR: shieldings past the " + std::to_string(kMaxShieldings) +
                             "th are not read");
}

void ListingReader::excitationTable(bool ciSingles) {
  if (!skip(2)) return;
  m_out.excCount = 0;
  while (next() && !model::Trim(m_line).empty()) {
    const std::vector<std::string> f = fieldsOf(m_line);
    if (f.size() < 7) {
      if (ciSingles) break;
      m_in.fail("a state line of seven fields", fileio::quotedText(m_line));
    }
    storeExcitation(m_out.excCount + 1, real(f[5], "a transition wavelength"),
                    real(f[6], "an oscillator strength"));
  }
}

void ListingReader::charges() {
  // UHF listings print a table of populations for each spin first, without the CHARGE
  // columns; only the total table holds charges.
  if (!next() || !has(m_line, "CHARGE")) return;
  m_out.mulliken.clear();
  m_out.lowdin.clear();
  m_out.chargesRead = true;
  // One line per atom, so the table stops at the atom count even without a closing blank line.
  while (static_cast<int>(m_out.mulliken.size()) < atomCount() && next() &&
         !model::Trim(m_line).empty()) {
    const std::vector<std::string> f = fieldsOf(m_line);
    // A parallel run interleaves another process's copy of the table, populations only.
    if (f.size() == 4) continue;
    if (f.size() < 6) m_in.fail("an atom line of the charge table", fileio::quotedText(m_line));
    m_out.mulliken.push_back(real(f[3], "a Mulliken charge"));
    m_out.lowdin.push_back(real(f[5], "a Lowdin charge"));
  }
}

// The values are on the line under the heading, in Debye.
void ListingReader::dipoleLine() {
  if (!next()) return;
  const std::vector<std::string> f = fields(4, "the dipole's x, y, z and total");
  for (std::size_t k = 0; k < 4; ++k) m_out.dipole[k] = real(f[k], "a dipole component");
  m_out.dipoleRead = true;
}

void ListingReader::basisOptions() {
  if (!next()) return;  // the underline
  std::string options;
  while (next()) {
    // The options are printed three to a line in fields of 20 columns.
    for (int column : {1, 21, 41})
      options += " " + withoutBlanks(model::Copy(m_line, column, 20)) + " ";
    if (blankColumns(m_line, 60)) break;
  }
  // The options are matched with their blanks removed, as "GBASIS=N31" and the like.
  m_out.basisLabel = gamessBasisLabel(model::UpperCase(options));
}

void ListingReader::basisCount(int first) {
  m_out.status = 1;
  const int n = integer(model::Copy(m_line, first, 5), "a basis-function count");
  if (n < 0) m_in.fail("a basis-function count of 0 or more", std::to_string(n));
  m_out.nbasis = n;
}

void ListingReader::guessOccupation() {
  if (!next() || !has(m_line, "ORBITALS ARE OCCUPIED (")) return;
  const int homo = integer(model::Copy(m_line, 1, 7), "an occupied-orbital count");
  // The guess may move the occupation; the alpha-beta difference (the spin) is kept.
  m_out.homob = homo + (m_out.homob - m_out.homo);
  m_out.homo = homo;
}

void ListingReader::modeRoom(int modes) {
  if (modes > kMaxModes)
    m_in.fail("at most " + std::to_string(kMaxModes) + " modes", std::to_string(modes));
  GamessListing& g = m_out;
  // Never fewer than 20 modes of room, so small molecules need no growth per block.
  const auto size = at(std::max(modes, 20) + 1);
  for (auto* v : {&g.freq, &g.ir, &g.raman})
    if (v->size() < size) v->resize(size, 0.0);
  for (auto* vec : {&g.vecX, &g.vecY, &g.vecZ}) {
    // Rows by atom, columns by mode, both from 1.
    vec->resize(at(atomCount() + 1));
    for (auto& row : *vec)
      if (row.size() < size) row.resize(size, 0.0);
  }
}

void ListingReader::irSummary() {
  GamessListing& g = m_out;
  // A mode the summary does not list reads as 0.
  for (int m = 1; m <= g.vibCount; ++m) g.freq[at(m)] = g.ir[at(m)] = 0;
  while (next() && !has(m_line, "FINISHED")) {
    const std::vector<std::string> f = fieldsOf(m_line);
    int m = 0;
    // Headings and rules inside the summary start with no mode number and are passed over.
    if (f.size() < 3 || !model::TryStrToInt(f[0], m)) continue;
    if (m < 1 || m > g.vibCount) m_in.fail("a mode from 1 to " + std::to_string(g.vibCount), f[0]);
    g.freq[at(m)] = real(f[1], "a frequency");
    // GAMESS prints Debye²/(amu Å²); the store keeps km/mol.
    g.ir[at(m)] = real(f[2], "an IR intensity") * kIrToKmPerMol;
  }
}

void ListingReader::frequencyTables() {
  GamessListing& g = m_out;
  g.vibrationsRead = true;
  g.vibCount = g.irCount = g.ramanCount = 0;
  g.freq.clear();
  g.ir.clear();
  g.raman.clear();
  g.vecX.clear();
  g.vecY.clear();
  g.vecZ.clear();
  modeRoom(20);
  int first = 1;
  bool more = next();
  while (more) {
    // A line blank in its first 20 columns holds the mode numbers of a new block.
    if (m_line.size() >= 20 && blankColumns(m_line, 20)) {
      const std::vector<std::string> f = fieldsOf(m_line);
      int number = 0;
      // A blank-led line without a mode number ends the tables.
      if (f.empty() || !model::TryStrToInt(f[0], number)) return;
      first = g.vibCount + 1;
      g.vibCount += static_cast<int>(f.size());
      modeRoom(g.vibCount);
      more = next();
      continue;
    }
    if (has(m_line, "FREQUENCY:")) {
      // Each frequency takes ten columns and a two-column flag; "I" marks an imaginary mode.
      std::string rest = model::Copy(m_line, 21, static_cast<int>(m_line.size()));
      for (int m = first; m <= g.vibCount; ++m) {
        const std::string value = rest.substr(0, std::min<std::size_t>(10, rest.size()));
        const std::string flag = rest.size() > 10 ? rest.substr(10, 2) : std::string();
        rest.erase(0, std::min<std::size_t>(12, rest.size()));
        const double v = real(value, "a frequency");
        g.freq[at(m)] = model::Trim(flag) == "I" ? -v : v;
      }
    }
    // Under REDUCED MASS come the IR intensities when they were computed; a Raman run adds its
    // activities and depolarisations, and a blank line then opens the displacements. PC GAMESS
    // prints no reduced masses: its intensities follow the frequencies.
    const bool reducedMass = has(m_line, "REDUCED MASS:");
    if (reducedMass || has(m_line, "IR INTENSITY:")) {
      if (reducedMass && !next()) return;
      g.irCount = g.vibCount;
      // The values start in column 18, after the row's label.
      const auto modeValues = [this, first](std::vector<double>& to, double scale,
                                            const char* what) {
        const std::vector<std::string> f =
            fieldsOf(model::Copy(m_line, 18, static_cast<int>(m_line.size())));
        if (static_cast<int>(f.size()) < m_out.vibCount - first + 1)
          m_in.fail(std::to_string(m_out.vibCount - first + 1) + " values",
                    fileio::quotedText(m_line));
        for (int m = first; m <= m_out.vibCount; ++m)
          to[at(m)] = real(f[at(m - first)], what) * scale;
      };
      if (has(m_line, "IR INTENSITY:")) {
        modeValues(g.ir, kIrToKmPerMol, "an IR intensity");
        if (!next()) return;
        if (has(m_line, "RAMAN ")) {
          g.ramanCount = g.vibCount;
          modeValues(g.raman, 1.0, "a Raman activity");
          if (!skip(2)) return;
        }
      }
      const auto displacements = [this, first](std::vector<std::vector<double>>& to, int atom,
                                               std::size_t leading) {
        const std::vector<std::string> f = fieldsOf(m_line);
        const std::size_t need = leading + at(m_out.vibCount - first + 1);
        if (f.size() < need)
          m_in.fail(std::to_string(need) + " fields of a normal-mode line",
                    fileio::quotedText(m_line));
        for (int m = first; m <= m_out.vibCount; ++m)
          to[at(atom)][at(m)] = real(f[leading + at(m - first)], "a displacement");
      };
      for (int a = 1; a <= atomCount(); ++a) {
        if (!next()) return;
        // Per atom three lines, x, y and z; only the x line carries the atom number and symbol.
        displacements(g.vecX, a, 3);
        if (!next()) return;
        displacements(g.vecY, a, 1);
        if (!next()) return;
        displacements(g.vecZ, a, 1);
      }
    }
    more = next();
  }
}

void ListingReader::coordinateBlock(bool bohr, bool extraLine) {
  ++m_out.coordinateBlocks;
  if (extraLine && !next()) return;
  if (!next()) return;
  std::vector<PlotAtom> atoms;
  std::vector<std::string> symbols;
  while (next()) {
    // A blank line, the next step's heading or a rule ends the atoms.
    if (model::Trim(m_line).empty() || has(m_line, "STEP") ||
        has(m_line, "--------------------------"))
      break;
    const std::vector<std::string> f = fieldsOf(m_line);
    // A line too short for a symbol and three coordinates ends the block.
    if (f.size() < 4 || !model::IsDecimalNumber(f[f.size() - 3]) || has(f[0], "STEP")) break;
    PlotAtom a;
    // Bohr to Å, the store's unit.
    const double scale = bohr ? kListingBohr : 1.0;
    a.x = real(f[f.size() - 3], "an x coordinate") * scale;
    a.y = real(f[f.size() - 2], "a y coordinate") * scale;
    a.z = real(f[f.size() - 1], "a z coordinate") * scale;
    std::string symbol = f[0];
    // Without a nuclear-charge column the element comes from the symbol.
    if (f.size() < 5) {
      a.element = std::max(0, fileio::elementOfSymbol(symbol));
    } else {
      const double charge = real(f[f.size() - 4], "a nuclear charge");
      // The nuclear charge (a real, "6.0") names the element even for labels like "C1".
      const int element = static_cast<int>(std::lround(charge));
      if (element < 0 || element >= model::nel || element > model::kLastElementIndex)
        m_in.fail("a nuclear charge of an element", f[f.size() - 4]);
      a.element = element;
      symbol = model::ElementSymbol[element];
    }
    atoms.push_back(a);
    symbols.push_back(symbol);
  }
  m_out.atoms = std::move(atoms);
  m_out.symbols = std::move(symbols);
}

// One block's orbital energies; `base` is the number before the block's first orbital, and
// none past the basis-function count is kept.
void ListingReader::orbitalEnergies(int base, bool beta) {
  std::vector<double>& to = beta ? m_out.moEnergyBeta : m_out.moEnergy;
  const std::vector<std::string> f = fieldsOf(m_line);
  for (std::size_t k = 0; k < f.size() && base + static_cast<int>(k) + 1 <= m_out.nbasis; ++k)
    to[at(base + static_cast<int>(k) + 1)] = real(f[k], "an orbital energy");
}

void ListingReader::orbitalTables(bool betaSet) {
  GamessListing& g = m_out;
  const int n = g.nbasis;
  // Each function is a row of at least 16 characters in every orbital block: a count the
  // file cannot hold is no true one, and memory stays bounded by the file's size.
  if (static_cast<std::uintmax_t>(n) > m_fileSize / 16)
    m_in.fail("orbital tables of " + std::to_string(n) + " basis functions",
              "a listing of " + std::to_string(m_fileSize) + " bytes");
  // The beta set under its own heading keeps the alpha set read before it.
  g.betaflag = betaSet;
  if (betaSet) {
    g.nib = g.njb = 0;
  } else {
    g.alpha.resize(n, 0);
    g.moEnergy.assign(at(n + 1), 0.0);
  }
  g.beta.resize(n, 0);
  g.moEnergyBeta.assign(at(n + 1), 0.0);
  if (!skip(3)) return;
  if (has(m_line, "WARNING!") && !skip(4)) return;
  if (!betaSet && has(m_line, " ALPHA ")) {
    if (!skip(2)) return;
    if (has(m_line, "WARNING!") && !skip(4)) return;
  }
  // The first orbital number of a header line, its last within the basis-function count.
  const auto header = [this, n]() -> int {
    const std::vector<std::string> f = fields(1, "an orbital-number header");
    const int o = integer(f[0], "an orbital number");
    if (o < 1 || o + static_cast<int>(f.size()) - 1 > n)
      m_in.fail("orbital numbers from 1 to " + std::to_string(n), fileio::quotedText(m_line));
    return o;
  };
  // A heading with no table under it (a listing cut there) gives no orbitals of its set.
  const auto noTable = [this, &g](bool beta) {
    const std::vector<std::string> f = fieldsOf(m_line);
    if (!f.empty() && model::IsDecimalNumber(f[0])) return false;
    (beta ? g.nib : g.ni) = 0;
    (beta ? g.njb : g.nj) = 0;
    g.betaflag = false;
    return true;
  };
  if (noTable(betaSet)) return;
  int o = header();
  (betaSet ? g.neigenb1 : g.neigen1) = o;
  int base = o - 1;
  if (!next()) return;
  orbitalEnergies(base, betaSet);
  if (!next()) return;
  symmetryLabels();
  // `column` counts the orbitals of earlier blocks; `row` is the basis function within the
  // current block, from 1.
  int column = 0, row = 0, lastColumn = 0;
  bool beta = betaSet;
  // The counts are kept after every row, so a listing cut short still shows what it holds.
  const auto remember = [&] {
    (beta ? g.nib : g.ni) = row;
    (beta ? g.njb : g.nj) = lastColumn;
  };
  while (next() && !has(m_line, "END OF ") && !has(m_line, "DONE WITH ")) {
    if (!model::Trim(m_line).empty()) {
      ++row;
      if (row > n) m_in.fail("at most " + std::to_string(n) + " basis functions", "more");
      // Coefficients start in column 16, after the function's labels; eleven columns each.
      std::string rest = model::Copy(m_line, 16, static_cast<int>(m_line.size()));
      int m = 0;
      while (!model::Trim(rest.substr(0, std::min<std::size_t>(11, rest.size()))).empty()) {
        const std::string field = rest.substr(0, std::min<std::size_t>(11, rest.size()));
        rest.erase(0, field.size());
        ++m;
        if (column + m > n)
          m_in.fail("orbital columns up to " + std::to_string(n), fileio::quotedText(m_line));
        CoefficientTable& table = beta ? g.beta : g.alpha;
        table.growOrbitals(column + m);
        table.at(row, column + m) = real(field, "an orbital coefficient");
      }
      lastColumn = std::max(lastColumn, column + m);
      remember();
      continue;
    }
    // A blank line closes a block; the line after it opens the next block, the beta set, or
    // nothing more.
    if (!next() || model::Trim(m_line).empty() || has(m_line, "  ------------") ||
        has(m_line, "CPU"))
      break;
    if (!has(m_line, "BETA SET")) {
      const std::vector<std::string> f = fieldsOf(m_line);
      int number = 0;
      if (f.empty() || !model::TryStrToInt(f[0], number)) break;
      (void)header();
      // A new block's orbitals continue after the last one read.
      column = lastColumn;
      base = number - 1;
      if (!next()) break;
      orbitalEnergies(base, beta);
    } else {
      // The beta set starts again from orbital 1. Two lines under its heading comes either the
      // orbital-number header, with the energies on the line after it, or a further EIGENVECTORS
      // heading three lines above the header.
      g.betaflag = beta = true;
      column = lastColumn = 0;
      if (!next() || !next()) break;
      const std::string kept = m_line;
      if (!next()) break;
      if (!has(m_line, "EIGENVECTORS")) {
        const std::string energies = m_line;
        m_line = kept;
        if (noTable(true)) break;
        base = header() - 1;
        g.neigenb1 = base + 1;
        m_line = energies;
      } else {
        if (!skip(3) || noTable(true)) break;
        base = header() - 1;
        g.neigenb1 = base + 1;
        if (!next()) break;
      }
      orbitalEnergies(base, true);
      column = 0;
    }
    if (!next()) break;
    symmetryLabels();
    row = 0;
  }
}

}  // namespace

// "OTHERS" for any set that is neither STO-3G, a Pople set nor one of the library's by name.
// The listing prints the NGAUSS keyword as IGAUSS.
std::string gamessBasisLabel(const std::string& o) {
  std::string label = "OTHERS";
  const auto pople = [&o](const std::string& stem) {
    std::string name = stem + "G";
    if (has(o, "DIFFSP=T")) name = stem + (has(o, "DIFFS=T") ? "++G" : "+G");
    if (has(o, "NDFUNC=1")) name += has(o, "NPFUNC=1") ? "**" : "*";
    return name;
  };
  if (has(o, "GBASIS=STO") && has(o, "IGAUSS=3")) label = "STO-3G";
  if (has(o, "GBASIS=N21") && has(o, "IGAUSS=3")) label = has(o, "NDFUNC=1") ? "3-21G*" : "3-21G";
  // "GBASIS=N31" is part of "GBASIS=N311": the longer name is tested last and wins.
  if (has(o, "GBASIS=N31") && has(o, "IGAUSS=6")) label = pople("6-31");
  if (has(o, "GBASIS=N311") && has(o, "IGAUSS=6")) label = pople("6-311");
  // Dunning's and Jensen's sets are the same functions as the basis-set library's files of
  // those names: "GBASIS=ACCT" is aug-cc-pVTZ, "GBASIS=APC1" aug-pc-1.
  const std::size_t at = o.find("GBASIS=");
  if (at != std::string::npos) {
    const std::vector<std::string> f = fileio::splitFields(o.substr(at + 7));
    const std::string name = f.empty() ? std::string() : f.front();
    static const struct {
      const char *gbasis, *label;
    } kNamed[] = {{"CCD", "cc-pVDZ"},        {"CCT", "cc-pVTZ"},        {"CCQ", "cc-pVQZ"},
                  {"CC5", "cc-pV5Z"},        {"CC6", "cc-pV6Z"},        {"ACCD", "aug-cc-pVDZ"},
                  {"ACCT", "aug-cc-pVTZ"},   {"ACCQ", "aug-cc-pVQZ"},   {"ACC5", "aug-cc-pV5Z"},
                  {"ACC6", "aug-cc-pV6Z"},   {"CCDC", "cc-pCVDZ"},      {"CCTC", "cc-pCVTZ"},
                  {"CCQC", "cc-pCVQZ"},      {"ACCDC", "aug-cc-pCVDZ"}, {"ACCTC", "aug-cc-pCVTZ"},
                  {"ACCQC", "aug-cc-pCVQZ"}, {"PC0", "pc-0"},           {"PC1", "pc-1"},
                  {"PC2", "pc-2"},           {"PC3", "pc-3"},           {"PC4", "pc-4"},
                  {"APC0", "aug-pc-0"},      {"APC1", "aug-pc-1"},      {"APC2", "aug-pc-2"},
                  {"APC3", "aug-pc-3"},      {"APC4", "aug-pc-4"}};
    for (const auto& n : kNamed)
      if (name == n.gbasis) label = n.label;
  }
  return label;
}

GamessListing readGamessListing(const model::ReadInput& input) {
  return ListingReader(input).read();
}

// The counts handed on never pass the tables' room, even where the counts read claim more.
PlotFilesInput plotFilesOf(const GamessListing& g) {
  PlotFilesInput p;
  p.basisLabel = g.basisLabel;
  p.atoms = g.atoms;
  p.homo = g.homo;
  p.openShell = g.betaflag;
  if (g.alpha.rowCapacity() > 0) {
    p.alpha = &g.alpha;
    p.alphaRows = std::min(g.ni, g.alpha.rowCapacity());
    p.alphaOrbitals = std::min(g.nj, g.alpha.orbitalCapacity());
  }
  if (g.betaflag && g.beta.rowCapacity() > 0) {
    p.beta = &g.beta;
    p.betaRows = std::min(g.nib, g.beta.rowCapacity());
    p.betaOrbitals = std::min(g.njb, g.beta.orbitalCapacity());
  }
  return p;
}

}  // namespace qm::gamess
