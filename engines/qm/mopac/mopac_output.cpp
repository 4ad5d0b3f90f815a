#include "engines/qm/mopac/mopac_output.h"

#include <algorithm>
#include <filesystem>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "fileio/molecule_data.h"
#include "fileio/spin_state.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/read_input.h"
#include "model/run_time_text.h"

namespace qm::mopac {

namespace {

constexpr const char* kCrLf = "\r\n";

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// The n-th blank-separated field (1-based), or a ParseError naming what was wanted.
const std::string& field(const fileio::LineSource& in, const std::vector<std::string>& f,
                         std::size_t n, const char* what) {
  if (f.size() < n) in.fail(what, "a line with " + std::to_string(f.size()) + " fields");
  return f[n - 1];
}

// "DIPOLE ... X Y Z TOTAL" and the point-charge dipole: four values on the third line, after
// `skip` labels.
void readDipole(fileio::LineSource& in, std::size_t skip, MopacCharges& out) {
  in.require("the dipole");
  in.require("the dipole");
  const std::vector<std::string> f = fileio::splitFields(in.require("the dipole"));
  for (std::size_t k = 0; k < 4; ++k)
    out.dipole[k] = in.real(field(in, f, skip + k + 1, "four dipole values"), "a dipole value");
  out.dipoleRead = true;
}

// Dummy atoms (XX) and a cell's translation vectors (Tv) have no line in MOPAC's charge
// tables.
bool chargeless(const std::string& symbol) {
  const std::string upper = model::UpperCase(symbol);
  return upper == "XX" || upper == "TV";
}

}  // namespace

MopacCharges readMopacCharges(const model::ReadInput& input,
                              const std::vector<std::string>& symbols) {
  fileio::LineSource in(input);
  MopacCharges out;
  std::string line;
  while (in.next(line)) {
    if (has(line, "ELECTROSTATIC POTENTIAL CHARGES")) {
      // A blank line and the column headings come before the first charge.
      in.require("the ESP table");
      in.require("the ESP table");
      std::vector<double> esp;
      for (const std::string& symbol : symbols) {
        if (chargeless(symbol)) {
          esp.push_back(0);
          continue;
        }
        const std::vector<std::string> f = fileio::splitFields(in.require("an ESP charge line"));
        // Another molecule's table: nothing after it belongs to these atoms either.
        if (f.size() < 3 || model::UpperCase(f[1]) != model::UpperCase(symbol)) return out;
        esp.push_back(in.real(f[2], "an ESP charge"));
      }
      out.esp = std::move(esp);
      out.espRead = true;
    } else if (has(line, "DIPOLE ") && has(line, " X ") && has(line, " Y ") && has(line, " Z ") &&
               has(line, " TOTAL")) {
      // The third line under the heading is the SUM of the point-charge and hybrid parts.
      readDipole(in, 1, out);
    } else if (has(line, "ATOM NO.") && has(line, "TYPE") && has(line, "CHARGE")) {
      // The net atomic charges: the charge is the third field, after the number and the symbol.
      std::vector<double> mulliken;
      for (const std::string& symbol : symbols) {
        if (chargeless(symbol)) {
          mulliken.push_back(0);
          continue;
        }
        const std::vector<std::string> f = fileio::splitFields(in.require("a charge line"));
        mulliken.push_back(in.real(field(in, f, 3, "a charge line"), "a charge"));
      }
      out.mulliken = std::move(mulliken);
      out.mullikenRead = true;
    } else if (has(line, "DIPOLE MOMENT EVALUATED FROM THE POINT CHARGES")) {
      readDipole(in, 0, out);
    }
  }
  return out;
}

namespace {

bool isInteger(const std::string& text) {
  int value = 0;
  return model::TryStrToInt(text, value);
}

// Modes are numbered from 1; every atom's displacement rows grow with the frequencies.
void ensureMode(MopacForce& f, int mode) {
  const auto need = static_cast<std::size_t>(mode) + 1;
  if (f.freq.size() < need) {
    f.freq.resize(need, 0);
    f.ir.resize(need, 0);
    for (auto* vec : {&f.vecX, &f.vecY, &f.vecZ})
      for (auto& atom : *vec) atom.resize(need, 0);
  }
}

void readOrientation(fileio::LineSource& in, MopacForce& f) {
  for (int k = 0; k < 3; ++k) in.require("the orientation table");
  std::string line;
  while (in.next(line) && !model::Trim(line).empty()) {
    const std::vector<std::string> t = fileio::splitFields(line);
    (void)field(in, t, 5, "an atom line with its coordinates");
    const std::string& atom = t[1];
    // TV rows are the translation vectors of a periodic cell, no atoms.
    if (model::UpperCase(atom) == "TV") continue;
    ForceAtom a;
    int number = 0;
    // MOPAC 7 gives the atomic number in the atom column, later versions the symbol.
    if (model::TryStrToInt(atom, number)) {
      if (number < 1 || number >= model::nel) in.fail("an atomic number", atom);
      a.symbol = model::ElementSymbol[number];
    } else {
      a.symbol = atom;
    }
    a.x = in.real(t[2], "a coordinate");
    a.y = in.real(t[3], "a coordinate");
    a.z = in.real(t[4], "a coordinate");
    f.atoms.push_back(a);
  }
}

// One "ROOT NO." block: its frequencies and the rows of displacements, x, y, z of each atom.
void readRootBlock(fileio::LineSource& in, const std::string& rootLine, MopacForce& f) {
  // The head reads "ROOT NO.  1  2 ...": two words before the numbers.
  const int roots = static_cast<int>(fileio::splitFields(rootLine).size()) - 2;
  in.require("the frequencies");
  std::string line = in.require("the frequencies");
  std::vector<std::string> t = fileio::splitFields(line);
  // Newer listings put a line of symmetry labels before the frequencies.
  if (static_cast<int>(t.size()) > roots || t.empty() || !model::IsDecimalNumber(t[0])) {
    in.require("the frequencies");
    t = fileio::splitFields(in.require("the frequencies"));
  }
  const int first = f.vibCount + 1;
  for (const std::string& value : t) {
    ensureMode(f, ++f.vibCount);
    f.freq[static_cast<std::size_t>(f.vibCount)] = in.real(value, "a frequency");
  }
  const int m = f.vibCount - first + 1;
  in.require("the normal coordinates");
  for (std::size_t atom = 1; atom <= f.atoms.size(); ++atom) {
    std::vector<double>* rows[] = {&f.vecX[atom], &f.vecY[atom], &f.vecZ[atom]};
    for (std::vector<double>* row : rows) {
      line = in.require("a row of normal coordinates");
      // MOPAC 6 and 7 start a new page with "1" in the first column.
      if (!line.empty() && line[0] == '1') line = in.require("a row of normal coordinates");
      t = fileio::splitFields(line);
      std::size_t k = 0;
      // The labels before the values end at the atom number, within the first three fields.
      for (int cut = 0; cut < 3 && k < t.size(); ++cut)
        if (isInteger(t[k++])) break;
      for (int v = 0; k < t.size() && v < std::min(m, 20); ++k, ++v)
        (*row)[static_cast<std::size_t>(first + v)] = in.real(t[k], "a normal coordinate");
    }
  }
}

// The intensity of each mode from "DESCRIPTION OF VIBRATIONS": the transition dipole line
// ("T-DIPOLE" in MOPAC 6/7, "TRANSITION DIPOLE" later), else the second value of the third
// line after the mode's first line.
void readIntensities(fileio::LineSource& in, MopacForce& f) {
  in.require("the description of vibrations");
  in.require("the description of vibrations");
  int j = 0;
  std::string line;
  for (int k = 1; k <= f.vibCount; ++k) {
    do {
      if (!in.next(line)) return;
    } while (model::Trim(line).empty());
    const std::vector<std::string> head = fileio::splitFields(line);
    j = k <= 50 ? in.integer(field(in, head, 2, "a mode number"), "a mode number") : j + 1;
    std::vector<std::string> paragraph;
    while (in.next(line) && !model::Trim(line).empty()) paragraph.push_back(line);
    std::string value;
    for (const std::string& p : paragraph) {
      const std::string trimmed = model::TrimLeft(p);
      const std::vector<std::string> t = fileio::splitFields(p);
      if (trimmed.rfind("TRANSITION DIPOLE", 0) == 0 && t.size() >= 3) value = t[2];
      if (trimmed.rfind("T-DIPOLE", 0) == 0 && t.size() >= 2) value = t[1];
      if (!value.empty()) break;
    }
    if (value.empty() && paragraph.size() >= 3) {
      const std::vector<std::string> t = fileio::splitFields(paragraph[2]);
      value = field(in, t, 2, "an IR intensity");
    }
    if (j >= 1 && j <= f.vibCount && !value.empty())
      f.ir[static_cast<std::size_t>(j)] = in.real(value, "an IR intensity");
    // The last mode's paragraph ends the section.
    if (j == f.vibCount) return;
  }
}

}  // namespace

MopacForce readMopacForce(const model::ReadInput& input) {
  fileio::LineSource in(input);
  MopacForce f;
  std::string line;
  while (in.next(line))
    if (has(model::UpperCase(line), "ORIENTATION OF MOLECULE IN FORCE CALCULATION")) {
      readOrientation(in, f);
      break;
    }
  if (f.atoms.empty()) return f;
  const std::size_t atoms = f.atoms.size() + 1;
  f.vecX.assign(atoms, {});
  f.vecY.assign(atoms, {});
  f.vecZ.assign(atoms, {});
  // The normal-coordinate analysis gives the frequencies in cm-1; the mass-weighted analysis
  // after it is not read.
  while (in.next(line) && !has(line, "NORMAL COORDINATE ANALYSIS")) {
  }
  while (in.next(line) && !has(line, "MASS-WEIGHTED COORDINATE ANALYSIS"))
    if (has(model::UpperCase(line), "ROOT NO.")) readRootBlock(in, line, f);
  // The translations and rotations follow the real modes with near-zero frequencies.
  for (int k = 3; k <= f.vibCount; ++k) {
    const double v = f.freq[static_cast<std::size_t>(k)];
    if (v < 100 && v < f.freq[static_cast<std::size_t>(k - 1)]) {
      f.vibCount = k - 1;
      break;
    }
  }
  // A mode the description gives no intensity for reads 0.
  std::fill(f.ir.begin(), f.ir.end(), 0.0);
  while (in.next(line))
    if (has(line, "DESCRIPTION OF VIBRATIONS")) {
      readIntensities(in, f);
      break;
    }
  return f;
}

fileio::MoleculeData mopacForceMolecule(const MopacForce& f, const std::string& title) {
  fileio::MoleculeData m;
  m.title = title;
  for (const ForceAtom& a : f.atoms) {
    fileio::MoleculeAtom atom;
    atom.symbol = a.symbol;
    atom.element = fileio::elementOfSymbol(a.symbol);
    atom.x = a.x;
    atom.y = a.y;
    atom.z = a.z;
    m.atoms.push_back(atom);
  }
  return m;
}

fileio::FormatReadResult mopacArchiveResult(const std::string& path) {
  fileio::FormatReadResult result = mopacInputResult(path);
  // The archive's keyword line is the run's: its CHARGE= and multiplicity word, else neutral
  // in the lowest state.
  result.molecule = fileio::withSpinState(result.molecule,
                                          {result.molecule.charge, result.molecule.multiplicity});
  // The archive holds no charges or dipole; the listing beside it, when there is one, does.
  const std::filesystem::path listing = std::filesystem::path(path).replace_extension(".out");
  if (!std::filesystem::exists(listing)) return result;
  std::vector<std::string> symbols;
  for (const fileio::MoleculeAtom& a : result.molecule.atoms) symbols.push_back(a.symbol);
  MopacCharges charges = readMopacCharges(listing.string(), symbols);
  // Stored after the input's own commit, on the archive's atoms.
  result.output = MopacListingCharges{std::move(charges)};
  return result;
}

MopacHeats readMopacHeats(const model::ReadInput& input) {
  fileio::LineSource in(input);
  MopacHeats heats;
  bool finalRead = false;
  std::string line;
  while (in.next(line)) {
    // "FINAL HEAT OF FORMATION =    -57.79124 KCAL/MOL = ..." closes a job; "HEAT OF FORMATION
    // =  -57.791244 KCALS/MOLE" stands before a FORCE or path run, and in an archive. Others
    // name the method, speak of it, or follow the value ("SUM = ... = FINAL HEAT OF FORMATION").
    const std::size_t equals = mopacHeatEquals(line);
    if (equals != std::string::npos) {
      const std::size_t at = line.find("HEAT OF FORMATION");
      const std::vector<std::string> f = fileio::splitFields(line.substr(equals + 1));
      const double value = in.real(field(in, f, 1, "the heat of formation"), "a heat of formation");
      const bool isFinal = model::Trim(line.substr(0, at)) == "FINAL";
      if (isFinal) heats.finals.push_back(value);
      if (isFinal || !finalRead) {
        heats.heat = value;
        heats.heatRead = true;
      }
      finalRead = finalRead || isFinal;
      continue;
    }
    if (!has(line, " % ")) continue;
    const std::vector<std::string> f = fileio::splitFields(line);
    if (const int column = mopacPathPotentialColumn(f); column > 0)
      heats.path.push_back(
          in.real(f[static_cast<std::size_t>(column - 1)], "a path point's energy"));
  }
  // MOPAC 22's DRC prints no heat before its path: the first point is where it starts.
  if (!heats.heatRead && !heats.path.empty()) {
    heats.heat = heats.path.front();
    heats.heatRead = true;
  }
  return heats;
}

MopacSpinState readMopacSpinState(const std::string& path) {
  fileio::LineSource in(path);
  MopacSpinState state;
  std::string line;
  while (in.next(line)) {
    const std::string t = model::Trim(line);
    if (t.rfind('*', 0) != 0) continue;
    // The keyword box: " *  TRIPLET    - SPIN STATE DEFINED AS A TRIPLET", and for a charge
    // " *                 CHARGE ON SYSTEM = -1".
    const std::vector<std::string> f = fileio::splitFields(t.substr(1));
    if (f.size() >= 2 && f[1] == "-" && fileio::multiplicityNamedIn(f[0]) > 0)
      state.multiplicity = fileio::multiplicityNamedIn(f[0]);
    // " *  MS=        - IN MECI, MAGNETIC COMPONENT OF SPIN =  1.5", where no word names one.
    const std::size_t ms = t.find("MAGNETIC COMPONENT OF SPIN =");
    if (f.size() >= 2 && f[0] == "MS=" && ms != std::string::npos && state.multiplicity == 0)
      state.multiplicity = fileio::mopacMultiplicityOf(
          "MS=" + model::Trim(t.substr(ms + std::string("MAGNETIC COMPONENT OF SPIN =").size())));
    const std::size_t at = t.find("CHARGE ON SYSTEM =");
    int charge = 0;
    // 18 is the length of "CHARGE ON SYSTEM =".
    if (at != std::string::npos && model::TryStrToInt(model::Trim(t.substr(at + 18)), charge))
      state.charge = charge;
  }
  return state;
}

MopacParameters readMopacParameters(const model::ReadInput& input) {
  fileio::LineSource in(input);
  MopacParameters p;
  std::string line;
  // The head is the keyword line and the two lines after it, with any "*" comment lines among
  // them; the last of the three is taken as the title.
  for (int part = 0; part < 2; ++part)
    while (in.next(line)) {
      p.head += line + kCrLf;
      if (line.empty() || line[0] != '*') break;
    }
  while (in.next(line)) {
    if (!line.empty() && line[0] == '*') {
      p.head += line + kCrLf;
      continue;
    }
    p.title = model::Trim(line);
    break;
  }
  p.head += p.title;
  bool started = false;
  while (in.next(line)) {
    const std::vector<std::string> t = fileio::splitFields(line);
    // Blank lines before the geometry are passed over.
    if (!started && t.empty()) continue;
    started = true;
    const std::string first = t.empty() ? "" : model::UpperCase(t[0]);
    // The geometry ends at a blank line, a "0" row or $END.
    if (first.empty() || first == "0" || first == "00" || first == "$END") break;
  }
  int empties = 0;
  while (in.next(line)) {
    // The text after the geometry (symmetry data and such) ends at two blank lines.
    if (model::Trim(line).empty() && ++empties == 2) break;
    p.tail += line + kCrLf;
  }
  return p;
}

}  // namespace qm::mopac
