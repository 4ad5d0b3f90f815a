#include "engines/qm/gaussian/gaussian_log.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engines/qm/output_import.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/read_input.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace qm::gaussian {

namespace {

constexpr const char* kCrLf = "\r\n";
// Caps on what a log can fill, so a damaged or huge file cannot grow the tables without bound.
constexpr int kMaxStates = 2000;
constexpr int kMaxTransDipoles = 100;
constexpr int kMaxNmr = 5000;
constexpr int kMaxTokens = 20;
constexpr int kHeaderLines = 120;
// One atomic unit of dipole (e·bohr) in debye.
constexpr double kDebyePerAu = 2.54175;

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}
bool begins(const std::string& line, const char* text) {
  return line.rfind(text, 0) == 0;
}

std::string firstWord(const std::string& line) {
  const std::size_t from = line.find_first_not_of(' ');
  if (from == std::string::npos) return {};
  return line.substr(from, line.find(' ', from) - from);
}

// Tokens 1 .. count of a line split at blanks and commas; entry 0 unused, missing ones empty.
std::vector<std::string> tokens(const std::string& line, int mode = 3) {
  std::vector<std::string> t;
  int count = 0;
  model::SplitTokens(mode, line, t, count, kMaxTokens);
  return t;
}

class LogReader {
 public:
  LogReader(const model::ReadInput& input, const std::function<void(const std::string&)>& warnings)
      : m_in(input),
        m_warnings(warnings),
        m_fileSize(input.inMemory() ? input.text().size()
                                    : std::filesystem::file_size(input.name())) {}

  GaussianLog read(int mode) {
    if (!readHeader()) return std::move(m_log);
    // Mode 1 asks for the header alone (keyword text, charge and multiplicity).
    if (mode == 1) return std::move(m_log);
    m_log.status = 0;
    std::string line;
    bool more = m_in.next(line);
    while (more) {
      more = testLine(line);
      if (more) more = m_in.next(line);
    }
    finish();
    return std::move(m_log);
  }

 private:
  fileio::LineSource m_in;
  const std::function<void(const std::string&)>& m_warnings;
  std::uintmax_t m_fileSize = 0;
  GaussianLog m_log;
  char m_separator = 0;
  bool m_inEigenvalues = false;  // the line before was one of orbital energies
  bool m_subsystem = false;      // within the results of an ONIOM model system or a fragment

  bool next(std::string& line) { return m_in.next(line); }
  std::string require(const char* what) { return m_in.require(what); }
  int integer(const std::string& text, const char* what) { return m_in.integer(text, what); }
  double real(const std::string& text, const char* what) {
    // A field the program could not print is all asterisks.
    // A value no real result takes, so an unprinted field stays recognisable downstream.
    if (!text.empty() && text.find_first_not_of('*') == std::string::npos) return -999.99999;
    return m_in.real(text, what);
  }
  void checkIndex(int value, int first, int last, const char* what) {
    if (value < first || value > last)
      m_in.fail(
          std::string(what) + " within " + std::to_string(first) + " .. " + std::to_string(last),
          std::to_string(value));
  }
  int atomCount() const { return static_cast<int>(m_log.atoms.size()); }

  // The count of 0 or more that follows `key` (matched ignoring case) on the line.
  int countAfter(const std::string& line, const std::string& key, const char* what) {
    const std::size_t at = model::LowerCase(line).find(model::LowerCase(key));
    const std::vector<std::string> f = fileio::splitFields(line.substr(at + key.size()));
    // A sentence ends the number with its full stop ("NBsUse= 141.").
    std::string number = f.empty() ? std::string() : f.front();
    while (!number.empty() && (number.back() == '.' || number.back() == ',')) number.pop_back();
    const int value = integer(number, what);
    if (value < 0) m_in.fail(std::string(what) + " of 0 or more", number);
    return value;
  }

  // "    35 alpha electrons       34 beta electrons", and the semi-empirical UHF's "UHF
  // calculation: 4 alpha electrons, 2 beta electrons.": each count is the number before its
  // spin. A line naming both in words of its own is some other line, and is left alone; one
  // that opens with the count's place holds a count, or is damaged.
  void electronCounts(const std::string& line) {
    const std::vector<std::string> f = fileio::splitFields(line, true);
    int alpha = -1, beta = -1;
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
      if (model::LowerCase(f[i + 1]).rfind("electron", 0) != 0) continue;
      int count = 0;
      if (!model::TryStrToInt(f[i - 1], count)) {
        if (i != 1) continue;
        count = integer(f[0], "an electron count");
      }
      const std::string spin = model::LowerCase(f[i]);
      if (spin == "alpha") alpha = count;
      if (spin == "beta") beta = count;
    }
    if (alpha < 0 || beta < 0) return;
    // Orbitals count from 1, so the electron counts are the HOMO numbers.
    m_log.homo = alpha;
    m_log.homob = beta;
  }

  // Link 0 lines, route, title and charge lines; false at the end of the file.
  bool readHeader() {
    std::string k, line;
    // The route and charge lines sit near the top; a log without them is not searched to its end.
    for (int n = 0; n < kHeaderLines; ++n) {
      if (!next(line)) return false;
      // Link 0 commands (%chk=, %mem=) go into the keyword text as they stand.
      if (has(line, "%")) k += model::Trim(line) + kCrLf;
      if (has(line, "#")) {
        std::string route = model::Trim(line);
        // A long route wraps over several lines and ends at the dashed rule below it.
        while (next(line) && !begins(line, " -")) route += model::Trim(line);
        warnDroppedWords(route);
        k += model::WrapKeywordLine(50, route, "") + kCrLf;
        if (!next(line)) return false;
        while (next(line)) {
          if (begins(line, " Symbolic")) break;
          if (begins(line, " -")) {
            // The title is the line after the next dashed rule.
            if (next(line)) k += kCrLf + model::Trim(line);
            break;
          }
        }
        // The route line is past; its "#" must not be taken again.
        continue;
      }
      const std::string lower = model::LowerCase(line);
      if (has(lower, "charge =") && has(lower, "multiplicity =")) {
        // ONIOM runs print one charge line per layer (up to three); the first is the whole
        // system's.
        for (int layer = 0; layer < 3; ++layer) {
          std::string equalsGone = line;
          // With the "=" blanked the line reads "Charge 0 Multiplicity 1": tokens 2 and 4.
          for (char& c : equalsGone)
            if (c == '=') c = ' ';
          const std::vector<std::string> t = tokens(equalsGone);
          const int charge = integer(t[2], "the charge");
          const int multiplicity = integer(t[4], "the multiplicity");
          if (layer == 0) {
            // A blank line parts title and charge line, as in an input file.
            k += std::string(kCrLf) + kCrLf + t[2] + " " + t[4];
            m_log.charge = charge;
            m_log.multiplicity = multiplicity;
            m_log.chargeRead = true;
          } else {
            k += " " + t[2] + " " + t[4];
          }
          if (!next(line)) break;
          const std::string l = model::LowerCase(line);
          // Not another layer's line: it goes back so the body sees it.
          if (!(has(l, "charge =") && has(l, "multiplicity ="))) {
            m_in.unread(line);
            break;
          }
        }
        m_log.keywordText = k;
        return m_log.headerRead = true;
      }
    }
    m_log.keywordText = k;
    return m_log.headerRead = true;
  }

  // Only 30 route words are taken over; those past it are named, so none is lost without notice.
  void warnDroppedWords(const std::string& route) {
    std::string rest = route, word, dropped;
    for (int n = 1; !model::Trim(rest).empty(); ++n) {
      model::CutTokenBlank(rest, word);
      if (n > 30) dropped += (dropped.empty() ? "" : " ") + word;
    }
    if (!dropped.empty() && m_warnings)
      m_warnings("WARNING: " + m_in.path() + ": route words past the 30th are dropped: " + dropped);
  }

  // One line of the body; false when the file ended inside a block.
  bool testLine(std::string& line) {
    // ONIOM computes its model system and counterpoise its fragments between the molecule's
    // own results; their electron counts, orbitals, charges and geometry are not the
    // molecule's.
    if (has(line, "ONIOM: generating point")) m_subsystem = !has(line, "on real system");
    if (has(line, "Counterpoise: doing")) m_subsystem = true;
    if (has(line, "ONIOM: extrapolated energy") || has(line, "Counterpoise: corrected energy"))
      m_subsystem = false;
    if (m_subsystem) {
      m_inEigenvalues = false;
      return true;
    }
    // Versions indent the spin label by one or two blanks ("  Beta  occ. eigenvalues --").
    const std::string spin = firstWord(line);
    const bool eigenvalues = (spin == "Alpha" || spin == "Beta") && has(line, "eigenvalues --");
    if (eigenvalues) eigenvalueLine(line, spin == "Beta");
    m_inEigenvalues = eigenvalues;
    // Versions differ in the archive's field separator; the marker that opens the archive tells
    // which.
    if (has(line, "1|1|"))
      m_separator = '|';
    else if (has(line, "1\\1\\"))
      m_separator = '\\';
    if (m_separator != 0) {
      const std::string marker = std::string("1") + m_separator + "1" + m_separator;
      if (has(line, marker.c_str()) && !readArchive(line)) return false;
    }
    if (has(line, "The following ModRedundant input")) {
      while (next(line)) {
        // Its lines hold three fields each and would otherwise be taken for the start of other
        // blocks.
        if (model::Trim(line).empty() || fileio::splitFields(line).size() != 3) break;
      }
    }
    if (has(line, "Optimization completed") || has(line, "Number of steps exceeded"))
      m_log.debugLines.push_back(model::Trim(line));
    if (has(line, "AO basis set:") || has(line, "AO basis set (") ||
        has(line, "NUMBER     TYPE     FACTOR"))
      m_log.aoBasisPrint = true;
    if (has(line, "Excited State") && has(line, "nm")) excitedState(line);
    if (has(line, "CIS(D) Correction") && !cisd(line)) return false;
    if (has(line, "nuclear magnetic shielding tensors") || has(line, "Magnetic properties (")) {
      if (!nmr(line)) return false;
    }
    if (has(line, "Harmonic frequencies (cm**-1)") && !vibrations(line)) return false;
    if (has(line, "Mulliken atomic charges:") || has(line, "Mulliken charges:") ||
        has(line, "Mulliken charges and spin densities:")) {
      if (!mulliken(line)) return false;
    }
    if (has(line, "Mulliken atomic spin densities:") && !spinDensities(line)) return false;
    if (has(line, "Charges from ESP fit,") && !espCharges(line)) return false;
    // An ONIOM run's own dipole, extrapolated from its layers', follows theirs.
    if ((has(line, "Dipole moment (field-independent") ||
         has(line, "ONIOM: Dipole moment (Debye):")) &&
        !dipole(line))
      return false;
    if (has(line, "ransition electric dipole moments (Au)") && !transitionDipoles(line))
      return false;
    const std::string lower = model::LowerCase(line);
    if (has(lower, "alpha electrons") && has(lower, "beta electrons")) electronCounts(line);
    if (has(lower, "nbasis=")) {
      // 1: the run got as far as the basis; finish() refines it.
      m_log.status = 1;
      m_log.nbasis = countAfter(line, "NBasis=", "the basis size");
    }
    // Its own line, " NBsUse=    60 1.00D-06 ...": other links name the count of another
    // basis with the same word (a relativistic run's uncontracted one).
    if (firstWord(line).rfind("NBsUse=", 0) == 0)
      m_log.nbsuse = countAfter(line, "NBsUse=", "the count of basis functions used");
    // Each geometry prints its input orientation, then its standard one unless symmetry is off;
    // the results that follow are in the last one printed. So the last block stands: a
    // dynamics run that turns symmetry off after its start ends on an input orientation.
    if (has(lower, "  standard orientation:") || has(lower, "  input orientation:") ||
        has(lower, "  z-matrix orientation:")) {
      if (!orientation(line)) return false;
      m_log.orientationFound = true;
    }
    // Split at blanks only: the names hold commas ("6-31G(d,p)").
    if (has(lower, "standard basis:"))
      m_log.basisLabel = basisLabelOf(model::LowerCase(tokens(line, 1)[3]));
    // The coefficient block is sized by NBasis, so it cannot be read before that line.
    if (has(lower, "molecular orbital coefficients") && m_log.nbasis != 0) return orbitals(line);
    return true;
  }

  // The orbital energies every run prints ("Alpha  occ. eigenvalues --", then "virt.", then
  // the beta ones), five in ten columns each; the last set printed is kept. The coefficient
  // block of pop=full, when it follows, gives the same numbers.
  void eigenvalueLine(const std::string& line, bool beta) {
    GaussianLog& g = m_log;
    if (!m_inEigenvalues) {
      // A new run of eigenvalue lines replaces the last; entry 0 stays unused.
      g.moEnergy.assign(1, 0.0);
      g.moEnergyBeta.assign(1, 0.0);
    }
    std::vector<double>& to = beta ? g.moEnergyBeta : g.moEnergy;
    const std::size_t dashes = line.find("--");
    // Fixed fields of ten columns: negative energies can run into each other with no blank between.
    for (std::size_t at = dashes + 3; at < line.size(); at += 10) {
      const std::string field = model::Trim(line.substr(at, 10));
      if (field.empty()) break;
      if (g.nbsuse > 0) checkIndex(static_cast<int>(to.size()), 1, g.nbsuse, "an orbital number");
      to.push_back(real(field, "an orbital energy"));
    }
  }

  // The summary entry at the end of a job: the atoms' Cartesian coordinates.
  bool readArchive(std::string& line) {
    m_log.archiveCount = 0;
    // One slot per atom of the last orientation, counted from 1.
    m_log.archive.assign(static_cast<std::size_t>(atomCount()) + 1, {});
    m_log.archiveSymbols.assign(static_cast<std::size_t>(atomCount()) + 1, {});
    m_log.archiveLines.assign(static_cast<std::size_t>(atomCount()) + 1, 0);
    int section = 0;
    std::string carried;
    for (;;) {
      // Archive text sits in columns 2..71; a field cut at the line end is carried to the next
      // line.
      std::string text = carried + model::Copy(line, 2, 70);
      carried.clear();
      while (!text.empty()) {
        const std::size_t at = text.find(m_separator);
        if (at == std::string::npos) {
          carried = text;
          break;
        }
        const std::string field = model::Trim(text.substr(0, at));
        text.erase(0, at + 1);
        // "@" closes the archive entry.
        if (field == "@") return true;
        // The route (opening with '#') is section 1, the title section 3; past them each field
        // bumps the count, so the charge field makes 4 and every field after it is one atom.
        if (!field.empty() && field[0] == '#') section = 1;
        if (field.empty()) {
          if (section > 4) return true;
          ++section;
        } else if (section > 2) {
          ++section;
        }
        if (section <= 4) continue;
        std::vector<std::string> parts;
        for (std::string rest = field; !rest.empty();) {
          const std::size_t comma = rest.find(',');
          parts.push_back(rest.substr(0, comma));
          rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        }
        // An atom field is "El,x,y,z" (or with a fragment number); fewer parts means the geometry
        // ended.
        if (parts.size() < 4) return true;
        ++m_log.archiveCount;
        checkIndex(m_log.archiveCount, 1, atomCount(), "an archive atom number");
        const auto atom = static_cast<std::size_t>(m_log.archiveCount);
        std::array<std::string, 3>& xyz = m_log.archive[atom];
        // "C(Fragment=1)" in a counterpoise job, "C(Iso=13)" for an isotope.
        const std::string symbol = parts[0].substr(0, parts[0].find('('));
        m_log.archiveSymbols[atom] = model::Trim(symbol);
        m_log.archiveLines[atom] = m_in.line();
        for (std::size_t c = 0; c < 3; ++c) {
          // The coordinates are the last three parts, whatever precedes them.
          xyz[c] = model::Trim(parts[parts.size() - 3 + c]);
          (void)real(xyz[c], "an archive coordinate");
        }
      }
      // The closing "@" can stand alone at a line end, with no separator after it.
      if (carried == "@") return true;
      if (!next(line)) return false;
    }
  }

  void excitedState(const std::string& line) {
    const std::vector<std::string> t = tokens(line);
    // The state number is printed with a colon ("1:").
    const std::string number = model::Copy(t[3], 1, static_cast<int>(t[3].size()) - 1);
    const int state = integer(number, "an excited-state number");
    checkIndex(state, 0, kMaxStates, "an excited-state number");
    m_log.excCount = state;
    if (static_cast<int>(m_log.states.size()) <= state)
      m_log.states.resize(static_cast<std::size_t>(state) + 1);
    for (int i = 2; i < kMaxTokens; ++i)
      if (t[static_cast<std::size_t>(i)] == "nm") {
        LogExcitation& e = m_log.states[static_cast<std::size_t>(state)];
        e.wavelength = real(t[static_cast<std::size_t>(i - 1)], "a wavelength");
        // Drop the "f=" before the oscillator strength.
        e.strength = real(model::Copy(t[static_cast<std::size_t>(i + 1)], 3, 1000),
                          "an oscillator strength");
      }
  }

  bool cisd(std::string& line) {
    const int state = integer(tokens(line)[7], "an excited-state number");
    checkIndex(state, 0, kMaxStates, "an excited-state number");
    m_log.excCount = state;
    if (static_cast<int>(m_log.states.size()) <= state)
      m_log.states.resize(static_cast<std::size_t>(state) + 1);
    while (next(line))
      if (has(line, "CIS(D) Exc.")) {
        m_log.states[static_cast<std::size_t>(state)].wavelength =
            real(tokens(line)[8], "a CIS(D) excitation");
        return true;
      }
    return false;
  }

  bool nmr(std::string& line) {
    if (has(line, "Magnetic properties (")) {
      m_log.nmrLabel = model::Trim(line);
      for (int i = 0; i < 8; ++i)
        if (!next(line)) return false;
    } else {
      if (!next(line)) return false;
      const std::vector<std::string> t = tokens(line);
      // The method line ("SCF GIAO Magnetic shielding tensor (ppm):") gives the label's four words.
      m_log.nmrLabel = model::Trim(t[1] + " " + t[2] + " " + t[3] + " " + t[4]);
    }
    m_log.nmrRead = true;
    m_log.nmrShield.clear();
    while (static_cast<int>(m_log.nmrShield.size()) < kMaxNmr) {
      if (!next(line)) return false;
      const std::vector<std::string> t = tokens(line);
      int nucleus = 0;
      // A nucleus line reads "1  C  Isotropic = 50.1 ..."; one not opening with a number ends it.
      if (!model::TryStrToInt(t[1], nucleus)) return true;
      m_log.nmrShield.push_back(real(t[5], "an isotropic shielding"));
      // Each nucleus line is followed by three tensor rows and the eigenvalues.
      for (int i = 0; i < 4; ++i)
        if (!next(line)) return false;
    }
    return true;
  }

  // Mode columns count from 1 (entry 0 unused); the vectors are per atom, also from 1.
  void growModes(int count) {
    for (std::vector<double>* column :
         {&m_log.freq, &m_log.ir, &m_log.raman, &m_log.depolP, &m_log.depolU, &m_log.vcd})
      column->resize(static_cast<std::size_t>(count) + 1, 0.0);
    for (auto* vectors : {&m_log.vecX, &m_log.vecY, &m_log.vecZ}) {
      vectors->resize(static_cast<std::size_t>(atomCount()) + 1);
      for (std::vector<double>& v : *vectors) v.resize(static_cast<std::size_t>(count) + 1, 0.0);
    }
  }

  // Values from column 16 on, one per mode of the block.
  void modeValues(const std::string& line, std::vector<double>& column, int first) {
    std::string rest = model::Copy(line, 16, 100000), value;
    for (int mode = first; mode <= m_log.vibCount; ++mode) {
      model::CutToken(rest, value);
      if (value.empty()) break;
      column[static_cast<std::size_t>(mode)] = real(value, "a mode value");
    }
  }

  bool vibrations(std::string& line) {
    // A later frequency block (another job step) replaces the earlier modes, not adds to them.
    m_log.vibrationsRead = true;
    m_log.vibCount = 0;
    m_log.irCount = m_log.ramanCount = m_log.depolPCount = m_log.depolUCount = m_log.vcdCount = 0;
    for (auto* v : {&m_log.freq, &m_log.ir, &m_log.raman, &m_log.depolP, &m_log.depolU, &m_log.vcd})
      v->clear();
    for (auto* v : {&m_log.vecX, &m_log.vecY, &m_log.vecZ}) v->clear();
    growModes(0);
    int first = 1;
    while (next(line)) {
      if (model::Trim(line).empty()) return true;
      // The high-precision print (freq=HPModes) indents its row names and marks them with
      // three dashes ("       Frequencies ---"), and lays out its modes and atoms in its own
      // way; the ordinary print follows it under a heading of its own, which is read instead.
      if (has(line, "Frequencies --") && (has(line, "Frequencies ---") || begins(line, "   "))) {
        m_log.vibrationsRead = false;
        m_log.vibCount = 0;
        growModes(0);
        return true;
      }
      // A line indented twelve columns or more holds only the mode numbers of a new block.
      if (line.size() >= 12 && line.find_first_not_of(' ') >= 12) {
        int count = 0;
        std::vector<std::string> t;
        model::SplitTokens(3, line, t, count, kMaxTokens);
        first = m_log.vibCount + 1;
        m_log.vibCount += count;
        growModes(m_log.vibCount);
        if (!next(line)) return false;
        continue;
      }
      if (has(line, "Frequencies --")) {
        modeValues(line, m_log.freq, first);
      } else if (has(line, "IR Inten    --")) {
        // Each count says how many modes have this column; a column never printed keeps 0.
        m_log.irCount = m_log.vibCount;
        modeValues(line, m_log.ir, first);
      } else if (has(line, "Raman Activ --")) {
        m_log.ramanCount = m_log.vibCount;
        modeValues(line, m_log.raman, first);
      } else if (has(line, "Depolar (P) --") || has(line, "Depolar     --")) {
        m_log.depolPCount = m_log.vibCount;
        modeValues(line, m_log.depolP, first);
      } else if (has(line, "Depolar (U) --")) {
        m_log.depolUCount = m_log.vibCount;
        modeValues(line, m_log.depolU, first);
      } else if (has(line, "Rot. str.   --")) {
        m_log.vcdCount = m_log.vibCount;
        modeValues(line, m_log.vcd, first);
      } else if (has(line, "Atom ") && has(line, " AN ") && has(line, " X ")) {
        for (int atom = 1; atom <= atomCount(); ++atom) {
          line = require("a normal-mode line of each atom");
          const std::vector<std::string> t = tokens(line);
          // Each atom line gives x, y, z for every mode of the block, after the atom and element
          // columns.
          std::size_t k = 3;
          for (int mode = first; mode <= m_log.vibCount && k + 2 <= kMaxTokens; ++mode, k += 3) {
            const auto a = static_cast<std::size_t>(atom), m = static_cast<std::size_t>(mode);
            m_log.vecX[a][m] = real(t[k], "a displacement");
            m_log.vecY[a][m] = real(t[k + 1], "a displacement");
            m_log.vecZ[a][m] = real(t[k + 2], "a displacement");
          }
        }
      }
    }
    return false;
  }

  bool atomValues(std::string& line, std::vector<double>& first, std::vector<double>* second) {
    first.assign(static_cast<std::size_t>(atomCount()), 0.0);
    if (second) second->assign(static_cast<std::size_t>(atomCount()), 0.0);
    if (!next(line)) return false;
    for (int atom = 1; atom <= atomCount(); ++atom) {
      line = require("a line of each atom");
      const std::vector<std::string> t = tokens(line);
      // Rows follow the orientation's atom order: number, element, then the value(s) from token 3.
      // Ghost atoms (element 109) carry no charge.
      const bool ghost = m_log.atoms[static_cast<std::size_t>(atom - 1)].element == 109;
      first[static_cast<std::size_t>(atom - 1)] = ghost ? 0 : real(t[3], "a charge");
      if (second) (*second)[static_cast<std::size_t>(atom - 1)] = ghost ? 0 : real(t[4], "a spin");
    }
    return true;
  }

  bool mulliken(std::string& line) {
    const bool withSpin = has(line, "spin densities");
    m_log.mullikenRead = true;
    if (withSpin) m_log.spinRead = true;
    // A closed-shell table after an open-shell one: the earlier spins must not stay.
    if (!withSpin) {
      m_log.spin.clear();
      m_log.spinRead = false;
    }
    return atomValues(line, m_log.mulliken, withSpin ? &m_log.spin : nullptr);
  }

  bool spinDensities(std::string& line) {
    m_log.spinRead = true;
    return atomValues(line, m_log.spin, nullptr);
  }

  void setDipole(double x, double y, double z, double total) {
    m_log.dipoleRead = true;
    m_log.dipole[0] = x;
    m_log.dipole[1] = y;
    m_log.dipole[2] = z;
    m_log.dipole[3] = total;
  }

  bool espCharges(std::string& line) {
    m_log.espRead = true;
    m_log.esp.assign(static_cast<std::size_t>(atomCount()), 0.0);
    while (next(line)) {
      if (has(line, "------------")) return true;
      // The fit's line "Charge= q Dipole= x y z Tot= d" carries the fitted dipole as well.
      const bool charge = has(line, "Charge=");
      if (charge) {
        const std::vector<std::string> t = tokens(line);
        setDipole(real(t[4], "a dipole component"), real(t[5], "a dipole component"),
                  real(t[6], "a dipole component"), real(t[8], "the dipole"));
      }
      if (charge || has(line, "ESP charges:")) {
        if (!next(line)) return false;
        if (has(line, "------------")) return true;
        for (int atom = 1; atom <= atomCount(); ++atom) {
          line = require("an ESP charge of each atom");
          m_log.esp[static_cast<std::size_t>(atom - 1)] = real(tokens(line)[3], "an ESP charge");
        }
      }
    }
    return false;
  }

  bool dipole(std::string& line) {
    if (!next(line)) return false;
    const std::vector<std::string> t = tokens(line);
    // The next line reads "X= x Y= y Z= z Tot= d", already in debye.
    setDipole(real(t[2], "the dipole x"), real(t[4], "the dipole y"), real(t[6], "the dipole z"),
              real(t[8], "the dipole total"));
    return true;
  }

  bool transitionDipoles(std::string& line) {
    if (!next(line)) return false;
    m_log.transDipoles.assign(kMaxTransDipoles + 1, {0, 0, 0, 0});
    for (int state = 1; state <= kMaxTransDipoles; ++state) {
      if (!next(line)) return false;
      // Rows are indented; the first line that is not starts the next table.
      if (!begins(line, "        ")) return true;
      const std::vector<std::string> t = tokens(line);
      std::array<double, 4>& d = m_log.transDipoles[static_cast<std::size_t>(state)];
      for (int c = 0; c < 3; ++c)
        d[static_cast<std::size_t>(c)] =
            real(t[static_cast<std::size_t>(c) + 2], "a transition dipole") * kDebyePerAu;
      // After z the listing gives the dipole strength, the square; the length is worked out here.
      d[3] = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      m_log.transDipoleCount = state;
    }
    return true;
  }

  bool orientation(std::string& line) {
    // Skip the rules and column heads above the first atom.
    for (int i = 0; i < 4; ++i) line = require("the head of the orientation block");
    std::vector<PlotAtom> atoms;
    while (!begins(line = require("an atom line or the closing rule"), " -"))
      atoms.push_back(readOrientationAtom(m_in, line));
    // Each orientation printed replaces the last, so the atoms end as the job's final geometry.
    m_log.atoms = std::move(atoms);
    return true;
  }

 private:
  // Energies of one block head from column `from` on, one per orbital of the head line.
  void headEnergies(const std::string& line, int offset, int count, std::vector<double>& to,
                    bool asteriskRule) {
    // Energies start in column 21, past the "Eigenvalues --" label.
    std::string rest = model::Copy(line, 21, 100000), value;
    for (int n = 1; n <= count; ++n) {
      model::CutToken(rest, value);
      model::SplitRunTogetherField(rest, value, 10);
      if (value.empty()) break;
      const int orbital = offset + n;
      checkIndex(orbital, 1, m_log.nbsuse, "an orbital number");
      to[static_cast<std::size_t>(orbital)] =
          asteriskRule ? real(value, "an orbital energy") : m_in.real(value, "an orbital energy");
    }
  }

  int headCount(const std::string& line, int& first) {
    const std::vector<std::string> f = fileio::splitFields(line);
    if (f.empty()) m_in.fail("the orbital numbers of a block", "an empty line");
    first = integer(f[0], "an orbital number");
    return static_cast<int>(f.size());
  }

  bool orbitals(std::string& line) {
    GaussianLog& g = m_log;
    // A log that ends inside the block (a run stopped while it printed) keeps the energies of
    // the eigenvalue lines and no coefficients: an orbital cut short is no orbital to plot.
    const std::vector<double> printedAlpha = g.moEnergy, printedBeta = g.moEnergyBeta;
    const auto cut = [&] {
      g.moEnergy = printedAlpha;
      g.moEnergyBeta = printedBeta;
      g.ni = g.nj = g.nib = g.njb = 0;
      g.neigen1 = g.neigen2 = g.neigenb1 = g.neigenb2 = 0;
      g.betaflag = false;
      g.debugLines.push_back("the orbital coefficients end with the file");
      return false;
    };
    g.betaflag = false;
    // Each basis function is a row of at least 21 characters in every block: a count the file
    // cannot hold is no true one. Gaussian keeps no more orbitals than functions.
    if (static_cast<std::uintmax_t>(g.nbasis) > m_fileSize / 21)
      m_in.fail("orbital tables of " + std::to_string(g.nbasis) + " basis functions",
                "a log of " + std::to_string(m_fileSize) + " bytes");
    if (g.nbsuse > g.nbasis)
      m_in.fail("at most " + std::to_string(g.nbasis) + " orbitals kept (NBsUse)",
                std::to_string(g.nbsuse));
    // Rows are basis functions (1 .. NBasis), columns the orbitals kept (1 .. NBsUse); the
    // columns grow with the orbitals the block prints.
    g.alpha.resize(g.nbasis, 0);
    g.beta.resize(g.nbasis, 0);
    // The block gives the energies of the orbitals it prints (pop=regular only those near the
    // frontier); the others keep those of the eigenvalue lines.
    g.moEnergy.resize(static_cast<std::size_t>(g.nbsuse) + 1, 0.0);
    g.moEnergyBeta.resize(static_cast<std::size_t>(g.nbsuse) + 1, 0.0);
    g.debugLines.push_back("nbasis nbsuse " + std::to_string(g.nbasis) + " " +
                           std::to_string(g.nbsuse));
    int first = 0;
    if (!next(line)) return cut();
    int count = headCount(line, first);
    int offset = first - 1;
    if (!next(line)) return cut();
    if (!has(model::UpperCase(line), "EIGENVALUES")) {
      if (!next(line)) return cut();
      g.neigen1 = offset + 1;
      headEnergies(line, offset, count, g.moEnergy, true);
    }
    bool beta = false;
    int c = 0;
    for (;;) {
      if (!next(line)) return cut();
      const std::string lower = model::LowerCase(line);
      if (has(lower, "density matrix") || has(lower, "condensed to atoms")) break;
      if (has(lower, "beta molecular orbital")) {
        g.betaflag = beta = true;
        // Beta orbitals are numbered again, from the first one the block prints (1 for the
        // whole set, a later one for the partial print of pop=regular).
        if (!next(line)) return cut();
        count = headCount(line, first);
        offset = first - 1;
        if (!next(line)) return cut();
        if (!has(model::UpperCase(line), "EIGENVALUES")) {
          if (!next(line)) return cut();
          g.neigenb1 = first;
          headEnergies(line, offset, count, g.moEnergyBeta, false);
        }
        c = 0;
        continue;
      }
      // A line blank in its first 21 columns holds the orbital numbers of the next block.
      if (model::Trim(model::Copy(line, 1, 21)).empty()) {
        // The head of the next block, numbered by the block itself.
        count = headCount(line, first);
        offset = first - 1;
        if (!next(line)) return cut();
        if (!has(model::UpperCase(line), "EIGENVALUES")) {
          if (!next(line)) return cut();
          std::string rest = model::Copy(line, 22, 100000), field;
          const int fields = static_cast<int>(rest.size()) / 10;
          for (int n = 1; n <= fields; ++n) {
            model::CutFixedField(rest, field, 10);
            const int orbital = offset + n;
            checkIndex(orbital, 1, g.nbsuse, "an orbital number");
            (beta ? g.moEnergyBeta : g.moEnergy)[static_cast<std::size_t>(orbital)] =
                real(field, "an orbital energy");
          }
        }
        c = 0;
        continue;
      }
      ++c;
      checkIndex(c, 1, g.nbasis, "a basis function number");
      // Coefficients start in column 22, after the basis function's label; ten columns each.
      std::string rest = model::Copy(line, 22, 100000);
      int orbital = offset;
      for (std::string field;;) {
        field = model::Trim(rest.substr(0, std::min<std::size_t>(10, rest.size())));
        rest.erase(0, std::min<std::size_t>(10, rest.size()));
        if (field.empty()) break;
        ++orbital;
        checkIndex(orbital, 1, g.nbsuse, "an orbital number");
        CoefficientTable& table = beta ? g.beta : g.alpha;
        table.growOrbitals(orbital);
        table.at(c, orbital) = real(field, "an orbital coefficient");
      }
      // The last row and column filled, which the plot files are cut to.
      if (beta) {
        g.nib = c;
        g.njb = orbital;
      } else {
        g.ni = c;
        g.nj = orbital;
      }
    }
    g.neigen2 = g.nj;
    g.neigenb2 = g.njb;
    return testTail(line);
  }

  // The line that ended the orbital block goes through the remaining tests.
  bool testTail(std::string& line) {
    if (model::Trim(line).empty()) return true;
    return testLine(line);
  }

  void finish() {
    GaussianLog& g = m_log;
    // Without a coefficient block the energies are those of the eigenvalue lines.
    if (g.ni == 0 && g.moEnergy.size() > 1) {
      g.neigen1 = 1;
      g.neigen2 = static_cast<int>(g.moEnergy.size()) - 1;
    }
    if (g.ni == 0 && g.moEnergyBeta.size() > 1) {
      g.neigenb1 = 1;
      g.neigenb2 = static_cast<int>(g.moEnergyBeta.size()) - 1;
    }
    // Open shell is what the eigenvalue lines print, with or without the coefficients.
    if (g.ni == 0) g.betaflag = g.moEnergyBeta.size() > 1;
    for (const std::string& line : orbitalCountLines(orbitalResultsOf(g)))
      g.debugLines.push_back(line);
    g.debugLines.push_back(g.basisLabel);
    g.debugLines.push_back("npeak " + std::to_string(g.excCount));
    g.debugLines.push_back("naobasis " + std::to_string(g.aoBasisPrint ? 1 : 0));
    g.debugLines.push_back("ndxyz " + std::to_string(g.archiveCount));
    // Orbital plots need the coefficients and the printed AO basis; status says which is missing.
    if (g.ni == 0)
      g.status = kNoOrbitals;
    else if (g.status == 1 && !g.aoBasisPrint)
      g.status = kNoBasisPrint;
  }
};

}  // namespace

PlotAtom readOrientationAtom(const fileio::LineSource& in, const std::string& line) {
  const std::vector<std::string> t = tokens(line);
  PlotAtom a;
  const int number = in.integer(t[2], "an atomic number");
  // -1 is a dummy atom, -2 a ghost.
  a.element = number == -1 ? 111 : number == -2 ? 109 : number;
  if (a.element < 0 || a.element > 111) in.fail("an atomic number", t[2]);
  std::size_t k = 3;
  int type = 0;
  // Newer outputs have an atomic-type column before the coordinates.
  if (model::TryStrToInt(t[3], type)) ++k;
  a.x = in.real(t[k], "the x coordinate");
  a.y = in.real(t[k + 1], "the y coordinate");
  a.z = in.real(t[k + 2], "the z coordinate");
  return a;
}

GaussianLog readGaussianLog(const model::ReadInput& input, int mode,
                            const std::function<void(const std::string&)>& warnings) {
  LogReader reader(input, warnings);
  return reader.read(mode);
}

PlotFilesInput plotFilesOf(const GaussianLog& log) {
  PlotFilesInput in;
  in.basisLabel = log.basisLabel;
  in.atoms = log.atoms;
  in.homo = log.homo;
  in.openShell = log.betaflag;
  in.alpha = &log.alpha;
  in.alphaRows = log.ni;
  in.alphaOrbitals = log.nj;
  in.beta = &log.beta;
  in.betaRows = log.nib;
  in.betaOrbitals = log.njb;
  return in;
}

std::string basisLabelOf(const std::string& name) {
  static const struct {
    const char* name;
    const char* label;
  } kLabels[] = {
      {"lanl2dz", "LANL2DZ"},
      {"lanl2mb", "LANL2MB"},
      {"cc-pvdz", "CC-PVDZ"},
      {"d95", "D95"},
      {"d95v", "D95V"},
      {"sto-6g", "STO-6G"},
      {"sto-3g", "STO-3G"},
      {"3-21g", "3-21G"},
      {"3-21g*", "3-21G*"},
      {"6-31g", "6-31G"},
      {"6-31g(d)", "6-31G*"},
      {"6-31g(d,p)", "6-31G**"},
      {"6-31+g(d)", "6-31+G*"},
      {"6-31+g(d,p)", "6-31+G**"},
      {"6-31++g(d)", "6-31++G*"},
      {"6-31++g(d,p)", "6-31++G**"},
      {"6-311g", "6-311G"},
      {"6-311g(d)", "6-311G*"},
      {"6-311g(d,p)", "6-311G**"},
      {"6-311+g(d)", "6-311+G*"},
      {"6-311+g(d,p)", "6-311+G**"},
      {"6-311++g(d)", "6-311++G*"},
      {"6-311++g(d,p)", "6-311++G**"},
  };
  for (const auto& l : kLabels)
    if (name == l.name) return l.label;
  if (name.empty()) return "OTHERS";
  // Any other name goes on as the listing gives it, for openCubegen to find in the basis-set
  // library, whose files spell the Ahlrichs sets "def2-svp" where Gaussian says "def2SVP".
  if (name.rfind("def2", 0) == 0 && name.size() > 4 && name[4] != '-')
    return "def2-" + name.substr(4);
  return name;
}

}  // namespace qm::gaussian
