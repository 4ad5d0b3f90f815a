#include "engines/qm/engine_inputs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engines/qm/basis_library_files.h"
#include "engines/qm/gamess_input.h"
#include "engines/qm/hooks.h"
#include "engines/qm/library_core_potentials.h"
#include "engines/qm/nwchem_symmetry.h"
#include "engines/qm/nwchem_tags.h"
#include "fileio/atomic_file.h"
#include "fileio/input_type.h"
#include "fileio/mopac_geometry.h"
#include "fileio/spin_state.h"
#include "fileio/text_fields.h"
#include "fileio/zmatrix_block.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/read_input.h"
#include "model/run_time_text.h"

namespace qm {

using fileio::fixedField;
using fileio::intField;
using fileio::LineSource;
using fileio::MoleculeAtom;
using fileio::MoleculeData;
using fileio::padRight;
using fileio::spacedField;

std::vector<std::string> keywordTextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  // CR LF, a lone CR and a lone LF each end a line: decks come from Windows, old Mac and Unix
  // editors alike. A last line without a line end is kept.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string firstToken(const std::string& line) {
  const std::vector<std::string> fields = fileio::splitFields(line);
  return fields.empty() ? std::string() : model::UpperCase(fields[0]);
}

std::size_t geometryBodyEnd(const std::vector<std::string>& lines, std::size_t start) {
  bool inner = false;
  for (std::size_t i = start; i < lines.size(); ++i) {
    const std::string k = firstToken(lines[i]);
    if (inner) {
      if (k == "END" || k == "ZEND") inner = false;
    } else if (k == "ZMATRIX" || k == "ZMAT" || k == "ZMT" || k == "SYSTEM" || k == "ZCOORD") {
      // A ZMATRIX, SYSTEM or ZCOORD block inside the geometry ends at its own END (or ZEND),
      // which must not be taken for the geometry's.
      inner = true;
    } else if (k == "END") {
      return i;
    }
  }
  return lines.size();
}

std::vector<NwchemStatement> nwchemStatements(const std::vector<std::string>& lines) {
  std::vector<NwchemStatement> statements;
  for (std::size_t first = 0; first < lines.size(); ++first) {
    std::size_t last = first;
    std::string line = lines[first];
    // NWChem joins a line ending in "\\" to the next.
    while (!line.empty() && line.back() == '\\' && last + 1 < lines.size())
      line = line.substr(0, line.size() - 1) + " " + lines[++last];
    bool quoted = false;
    std::size_t start = 0, i = 0;
    for (; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (!quoted && line[i] == '#') break;
      if (!quoted && line[i] == ';') {
        statements.push_back({first, last, line.substr(start, i - start), std::string()});
        start = i + 1;
      }
    }
    statements.push_back({first, last, line.substr(start, i - start), line.substr(i)});
    first = last;
  }
  return statements;
}

std::vector<std::string> nwchemStatementLines(const std::vector<std::string>& lines) {
  const std::vector<NwchemStatement> statements = nwchemStatements(lines);
  std::vector<std::string> out;
  for (std::size_t s = 0; s < statements.size(); ++s) {
    const NwchemStatement& st = statements[s];
    const bool alone = st.first == st.last && (s == 0 || statements[s - 1].last != st.first) &&
                       (s + 1 == statements.size() || statements[s + 1].first != st.first);
    out.push_back(alone ? lines[st.first] : st.text + st.comment);
  }
  return out;
}

std::vector<NwchemTask> nwchemTasks(const std::vector<std::string>& lines, int charge) {
  std::vector<NwchemTask> tasks;
  NwchemSpinState now{charge, 0, true};
  std::string geometry = "geometry";
  int dft = 0, scf = 0, wfn1 = 0, nwpw = 0;
  // The multiplicity named last, whichever module reads it: a deck without a task names that.
  int named = 0;
  // Only inside their blocks: a TDDFT block's SINGLET and TRIPLET name excited states.
  std::string block;
  for (const NwchemStatement& statement : nwchemStatements(lines)) {
    const std::vector<std::string> f = fileio::splitFields(statement.text);
    if (f.empty()) continue;
    const std::string key = model::UpperCase(f[0]);
    if (key == "END") block.clear();
    if (block.empty() && (key == "SCF" || key == "DFT" || key == "TDDFT" || key == "GEOMETRY" ||
                          key == "BASIS" || key == "NWPW"))
      block = key;
    int number = 0;
    if (key == "CHARGE" && block.empty()) {
      double value = 0;
      // "charge 1.0" is as NWChem reads it; a charge that is no whole number is left to NWChem.
      // A charge past any molecule's is no whole number an int holds: left to NWChem too.
      now.chargeKnown = f.size() >= 2 && model::TryStrToFloat(f[1], value) &&
                        std::abs(value) <= 1e6 && value == std::trunc(value);
      if (now.chargeKnown) now.charge = static_cast<int>(value);
    } else if (block == "DFT" && key == "MULT" && f.size() >= 2 &&
               model::TryStrToInt(f[1], number)) {
      dft = number;
      named = dft;
    } else if (block == "NWPW" && key == "MULT" && f.size() >= 2 &&
               model::TryStrToInt(f[1], number)) {
      // The plane-wave modules read MULT in their block.
      nwpw = number;
      named = nwpw;
    } else if (block == "SCF" && key == "NOPEN" && f.size() >= 2 &&
               model::TryStrToInt(f[1], number)) {
      scf = number + 1;
      named = scf;
    } else if (const int word = fileio::multiplicityNamedIn(key);
               block == "SCF" && word > 0 && f.size() == 1) {
      scf = word;
      named = scf;
    } else if (key == "SET" && block.empty() && f.size() > 2 &&
               model::LowerCase(f[1]) == "wfn1:nopen" && model::TryStrToInt(f[2], number)) {
      // The WFN1 module takes its open shells from the run's database.
      wfn1 = number + 1;
      named = wfn1;
    } else if (key == "SET" && block.empty() && f.size() > 2 &&
               model::LowerCase(f[1]) == "geometry") {
      geometry = model::LowerCase(f[2]);
      if (geometry.size() >= 2 && geometry.front() == '"' && geometry.back() == '"')
        geometry = geometry.substr(1, geometry.size() - 2);
    } else if (key == "TASK" && block.empty()) {
      const std::string theory = f.size() > 1 ? model::LowerCase(f[1]) : "scf";
      // The tasks that solve no wave function (a plot or a charge fit of the one before, a
      // shell or Python line, the database's print) run on the state of the task before.
      static const char* const kNoWaveFunction[] = {"dplot", "esp", "shell", "python", "rtdbprint"};
      if (std::any_of(std::begin(kNoWaveFunction), std::end(kNoWaveFunction),
                      [&theory](const char* t) { return theory == t; })) {
        NwchemSpinState before = tasks.empty() ? now : tasks.back().state;
        if (tasks.empty()) before.multiplicity = named;
        tasks.push_back({before, geometry});
        continue;
      }
      const bool density = theory == "dft" || theory == "tddft" || theory == "sodft";
      const bool planeWave = theory == "pspw" || theory == "band" || theory == "paw";
      now.multiplicity = density ? dft : planeWave ? nwpw : theory == "wfn1" ? wfn1 : scf;
      tasks.push_back({now, geometry});
    }
  }
  if (tasks.empty()) {
    now.multiplicity = named;
    tasks.push_back({now, geometry});
  }
  return tasks;
}

std::vector<NwchemSpinState> nwchemTaskSpinStates(const std::vector<std::string>& lines,
                                                  int charge) {
  std::vector<NwchemSpinState> states;
  for (const NwchemTask& task : nwchemTasks(lines, charge)) states.push_back(task.state);
  return states;
}

std::vector<std::string> nwchemTaskGeometries(const std::vector<std::string>& lines) {
  std::vector<std::string> geometries;
  for (const NwchemTask& task : nwchemTasks(lines, 0)) geometries.push_back(task.geometry);
  return geometries;
}

std::size_t nwchemGeometryLine(const std::vector<std::string>& lines) {
  const std::string wanted = nwchemTaskGeometries(lines).front();
  std::size_t first = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = fileio::splitFields(lines[i].substr(0, lines[i].find('#')));
    if (f.empty() || model::UpperCase(f[0]) != "GEOMETRY") continue;
    if (first == lines.size()) first = i;
    // The first word after GEOMETRY that is no option nor an option's value names the block,
    // wherever it stands ("geometry print noautoz dimer" is the block "dimer").
    std::string name = "geometry";
    static const char* const kOptions[] = {
        "units", "angstrom_to_au", "ang2au",    "print", "noprint", "center", "nocenter",
        "bqbq",  "autosym",        "noautosym", "autoz", "noautoz", "adjust", "nuc",
        "nucl",  "nucleus"};
    for (std::size_t w = 1; w < f.size(); ++w) {
      const std::string word = model::LowerCase(f[w]);
      if (std::none_of(std::begin(kOptions), std::end(kOptions),
                       [&](const char* o) { return word == o; })) {
        name = word;
        break;
      }
      // The options that take a value: the units, the factor and the nucleus model always;
      // AUTOSYM its tolerance and PRINT its XYZ where they follow.
      const bool valued = word == "units" || word == "angstrom_to_au" || word == "ang2au" ||
                          word == "nuc" || word == "nucl" || word == "nucleus";
      double tolerance = 0;
      if (w + 1 < f.size() &&
          (valued || (word == "autosym" && model::TryStrToFloat(f[w + 1], tolerance)) ||
           (word == "print" && model::SameText(f[w + 1], "xyz"))))
        ++w;
    }
    // A quoted name is the name.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
      name = name.substr(1, name.size() - 2);
    if (name == wanted) return i;
    i = geometryBodyEnd(lines, i + 1);
  }
  return first;
}

Hooks& hooks() {
  static Hooks installed;
  return installed;
}

void noteMoleculeReadFrom(const std::string& path) {
  if (hooks().moleculeReadFrom) hooks().moleculeReadFrom(path);
}

namespace {

constexpr const char* kCrLf = "\r\n";

std::string symbolOf(const MoleculeAtom& a) {
  return a.element > 0 ? model::ElementSymbol[a.element] : std::string("X");
}

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines = keywordTextLines(text);
  // Trailing blank lines go, so the writers alone set the blank lines between the parts.
  while (!lines.empty() && model::Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

}  // namespace

bool isEngineHead(const std::string& engine, const std::string& text) {
  // An empty text falls to MOPAC, the engine whose head has no mark, but is no head of anyone's.
  return fileio::DetectInputType(text) == engine && !model::Trim(text).empty();
}

namespace {

// The Z-matrix rows the Z-matrix form writes: one for every atom.
const std::vector<ZmatrixRow>& zmatrixOf(const MoleculeData& m, const QmInputSettings& s) {
  if (s.zmatrix.size() < m.atoms.size())
    throw std::invalid_argument("a Z-matrix input needs a Z-matrix row for every atom: " +
                                std::to_string(s.zmatrix.size()) + " rows for " +
                                std::to_string(m.atoms.size()) + " atoms");
  return s.zmatrix;
}

std::string cartesianLines(const MoleculeData& m) {
  std::string out;
  for (const MoleculeAtom& a : m.atoms)
    out += " " + padRight(symbolOf(a), 3) + spacedField(a.x, 14, 8) + spacedField(a.y, 14, 8) +
           spacedField(a.z, 14, 8) + kCrLf;
  return out;
}

// An NWChem atom line ends in what the deck read gave after the coordinates: the velocity and
// the options (CHARGE, MASS, NUCLEUS) of the atom.
std::string nwchemLineTail(const MoleculeAtom& a) {
  // The options belong to the atom the deck gave: an atom since made another element keeps
  // none of them (a ghost's charge, a nucleus model).
  if (a.lineTail.empty() || elementOfNwchemTag(nwchemTagOf(a)).first != a.element) return {};
  return " " + a.lineTail;
}

// The atoms of an NWChem GEOMETRY block in Å, each under the tag the basis and ECP blocks
// know it by.
std::string nwchemCartesianLines(const MoleculeData& m) {
  std::string out;
  for (const MoleculeAtom& a : m.atoms)
    out += " " + padRight(nwchemTagOf(a), 3) + spacedField(a.x, 14, 8) + spacedField(a.y, 14, 8) +
           spacedField(a.z, 14, 8) + nwchemLineTail(a) + kCrLf;
  return out;
}

std::string gaussianZmatrixLines(const MoleculeData& m, const std::vector<ZmatrixRow>& rows) {
  std::string out;
  for (std::size_t i = 0; i < m.atoms.size(); ++i) {
    const ZmatrixRow& r = rows[i];
    out += " " + padRight(symbolOf(m.atoms[i]), 3);
    // The first atom has no reference, the second a bond, the third also an angle; every
    // further one a dihedral too.
    if (i >= 1) out += intField(r.na, 5) + spacedField(r.bond, 14, 8);
    if (i >= 2) out += intField(r.nb, 5) + spacedField(r.angle, 14, 8);
    if (i >= 3) out += intField(r.nc, 5) + spacedField(r.dihedral, 14, 8);
    out += kCrLf;
  }
  return out;
}

// Lengths are scaled (GAMESS inputs in bohr); angles stay.
std::string mopacZmatrixLines(const MoleculeData& m, const std::vector<ZmatrixRow>& rows,
                              double scale) {
  std::string out;
  for (std::size_t i = 0; i < m.atoms.size(); ++i) {
    const ZmatrixRow& r = rows[i];
    // A flag of 1 lets MOPAC optimise the value; the first atoms' unused values carry 0.
    const int opt1 = i >= 1 ? 1 : 0, opt2 = i >= 2 ? 1 : 0, opt3 = i >= 3 ? 1 : 0;
    out += " " + padRight(symbolOf(m.atoms[i]), 3) + spacedField(r.bond * scale, 14, 8) +
           intField(opt1, 2) + spacedField(r.angle, 14, 8) + intField(opt2, 2) +
           spacedField(r.dihedral, 14, 8) + intField(opt3, 2) + intField(r.na, 5) +
           intField(r.nb, 5) + intField(r.nc, 5) + kCrLf;
  }
  return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + kCrLf;
  return out;
}

// The part of a Gaussian input ahead of the atoms. A keyword text holds Link 0, route, title
// and charge line and is written as it stands; a text holding only Link 0 and route lines
// (as batch runs and older habits give) gets the molecule's title and charge line.
std::string gaussianHead(const std::vector<std::string>& head, const std::string& title,
                         const std::string& chargeLine, const MoleculeData& m) {
  std::size_t i = 0;
  std::string out;
  while (i < head.size() && !model::Trim(head[i]).empty()) out += head[i++] + kCrLf;
  out += kCrLf;
  std::string titleLines;
  for (++i; i < head.size() && !model::Trim(head[i]).empty(); ++i) titleLines += head[i] + kCrLf;
  out += (titleLines.empty() ? title + kCrLf : titleLines) + kCrLf;
  ++i;
  // Past the title's blank line: the head's own charge line, else the molecule's.
  const std::string& used = i < head.size() ? head[i] : chargeLine;
  // The first pair is the whole system's (an ONIOM line goes on with its layers').
  const std::vector<std::string> cm = fileio::splitFields(used);
  // An impossible pair is refused here, at once, rather than by the engine after a wait.
  int charge = 0, multiplicity = 0;
  if (cm.size() >= 2 && model::TryStrToInt(cm[0], charge) &&
      model::TryStrToInt(cm[1], multiplicity))
    fileio::requirePossibleSpinState(m, charge, multiplicity);
  out += used + kCrLf;
  return out;
}

// NWChem's multiplicity: "mult n" in a DFT block, a word from SINGLET to OCTET (or "nopen n")
// in an SCF block; a closed shell when the deck says nothing. Each TASK runs with the charge and
// the blocks read before it, so each is checked with its own; a deck without a task is checked
// with what it names. A task on another of the deck's geometries than the first task's (the
// molecule's) is NWChem's to check: its atoms are not these.
void requirePossibleNwchemSpinState(const std::vector<std::string>& head, const MoleculeData& m) {
  const std::vector<NwchemSpinState> states = nwchemTaskSpinStates(head, m.charge);
  const std::vector<std::string> geometries = nwchemTaskGeometries(head);
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (geometries.size() == states.size() && geometries[i] != geometries.front()) continue;
    const NwchemSpinState& s = states[i];
    if (s.chargeKnown) fileio::requirePossibleSpinState(m, s.charge, std::max(1, s.multiplicity));
  }
}

// The SYMMETRY lines of a geometry body that still hold for the atoms written: every image of
// every atom under the group lands on an atom of its element, so NWChem, which expands the atoms
// given by the group, runs the same molecule in the same group. A group the atoms have lost
// (moved, added, or never in its frame) would add atoms, and goes.
std::string keptSymmetryLines(const std::vector<std::string>& body, const MoleculeData& m) {
  std::string out;
  for (const std::string& line : body) {
    std::vector<std::string> f = fileio::splitFields(line.substr(0, line.find('#')));
    if (f.empty() || model::UpperCase(f[0]) != "SYMMETRY") continue;
    std::size_t name = 1;
    if (name < f.size() && model::LowerCase(f[name]) == "group") ++name;
    if (name >= f.size()) continue;
    const std::vector<model::TMatrix33> group = nwchemPointGroup(f[name]);
    if (group.empty()) continue;
    bool closed = true;
    for (const MoleculeAtom& a : m.atoms)
      for (const model::TMatrix33& op : group) {
        const model::TVector3 p = op * model::TVector3{a.x, a.y, a.z};
        closed =
            closed && std::any_of(m.atoms.begin(), m.atoms.end(), [&](const MoleculeAtom& b) {
              return b.element == a.element && std::hypot(b.x - p.x, b.y - p.y, b.z - p.z) < 1e-3;
            });
      }
    if (closed) out += line + kCrLf;
  }
  return out;
}

// Whether a geometry body holds a SYSTEM CRYSTAL block: its atoms are written as a crystal's.
bool isNwchemCrystal(const std::vector<std::string>& body) {
  return std::any_of(body.begin(), body.end(), [](const std::string& line) {
    const std::vector<std::string> f = fileio::splitFields(line.substr(0, line.find('#')));
    return f.size() > 1 && model::UpperCase(f[0]) == "SYSTEM" && model::SameText(f[1], "crystal");
  });
}

// A crystal as NWChem reads it: the cell's vectors (Å), then each atom's fractional coordinates
// along them.
std::string crystalLines(const MoleculeData& m) {
  std::string out = "  system crystal" + std::string(kCrLf) + "    lattice_vectors" + kCrLf;
  model::TMatrix33 toCell;
  for (int axis = 0; axis < 3; ++axis) {
    const model::TVector3& v = m.cell.vectors[static_cast<std::size_t>(axis)];
    out += "    " + spacedField(v.x, 14, 8) + spacedField(v.y, 14, 8) + spacedField(v.z, 14, 8) +
           kCrLf;
    // Columns a, b and c: a fractional point times this matrix is the Cartesian one.
    for (int row = 0; row < 3; ++row) toCell.e[row][axis] = v[row];
  }
  out += "  end" + std::string(kCrLf);
  // A flat cell has no fractional coordinates: its atoms go as they stand.
  if (std::abs(toCell.Determinant()) < 1e-9) return nwchemCartesianLines(m);
  const model::TMatrix33 toFractions = model::TMatrix33(toCell).Inverse();
  for (const MoleculeAtom& a : m.atoms) {
    const model::TVector3 f =
        toFractions *
        model::TVector3{a.x - m.cell.origin.x, a.y - m.cell.origin.y, a.z - m.cell.origin.z};
    out += " " + padRight(nwchemTagOf(a), 3) + spacedField(f.x, 14, 10) + spacedField(f.y, 14, 10) +
           spacedField(f.z, 14, 10) + nwchemLineTail(a) + kCrLf;
  }
  return out;
}

// The GEOMETRY line for atoms written in Å: its units (and their factor) said so, whatever the
// deck read named, with its name and other options kept.
std::string angstromGeometryLine(const std::string& line) {
  const std::vector<std::string> f = fileio::splitFields(line);
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const std::string k = model::LowerCase(f[i]);
    if ((k == "units" || k == "angstrom_to_au" || k == "ang2au") && i + 1 < f.size()) {
      ++i;
      // A unit that already is the angstrom keeps its spelling.
      const std::string unit = model::LowerCase(f[i]);
      if (k == "units")
        out += " units " + (unit.rfind("an", 0) == 0 ? f[i] : std::string("angstroms"));
      continue;
    }
    out += " " + f[i];
  }
  // The leading blanks of the line stay.
  const std::size_t indent = line.find_first_not_of(" \t");
  return line.substr(0, indent == std::string::npos ? 0 : indent) +
         (out.empty() ? out : out.substr(1));
}

}  // namespace

std::vector<std::string> nwchemHeadForMolecule(std::vector<std::string> given, int multiplicity) {
  // One statement a line, as a read deck has them, so that each line below is a statement.
  std::vector<std::string> head = nwchemStatementLines(given);
  std::string block;
  std::size_t task = head.size(), dft = head.size(), scf = head.size();
  for (std::size_t i = 0; i < head.size(); ++i) {
    const std::vector<std::string> f = fileio::splitFields(head[i].substr(0, head[i].find('#')));
    if (f.empty()) continue;
    const std::string key = model::UpperCase(f[0]);
    if (key == "END") block.clear();
    if (key == "SCF" || key == "DFT" || key == "TDDFT") block = key;
    if (key == "DFT" && dft == head.size()) dft = i;
    if (key == "SCF" && scf == head.size()) scf = i;
    if (key == "TASK" && task == head.size()) task = i;
    // A deck that names a multiplicity keeps it, whichever block names it.
    if ((block == "DFT" && key == "MULT") || (block == "SCF" && key == "NOPEN") ||
        (block == "SCF" && f.size() == 1 && fileio::multiplicityNamedIn(key) > 0))
      return given;
  }
  // NWChem runs a closed shell where the deck says nothing, which is right for a singlet.
  if (multiplicity <= 1) return given;
  const auto at = [&head](std::size_t i) { return head.begin() + static_cast<std::ptrdiff_t>(i); };
  const std::vector<std::string> taskFields =
      task < head.size() ? fileio::splitFields(head[task]) : std::vector<std::string>();
  const std::string theory = model::LowerCase(taskFields.size() > 1 ? taskFields[1] : "scf");
  // The DFT module reads MULT; SCF and the correlated methods on its reference read the SCF
  // block's word (NOPEN past OCTET).
  if (theory == "dft" || theory == "tddft" || theory == "sodft") {
    const std::string mult = "  mult " + std::to_string(multiplicity);
    if (dft < head.size())
      head.insert(at(dft + 1), mult);
    else
      head.insert(at(task), {"dft", mult, "end"});
    return head;
  }
  const std::string word = fileio::multiplicityWord(multiplicity);
  const std::string spin =
      "  " + (word.empty() ? "nopen " + std::to_string(multiplicity - 1) : word);
  if (scf < head.size()) {
    // RHF holds no open shell; ROHF is NWChem's own choice for one, as the default deck has it.
    for (std::size_t i = scf + 1; i < head.size() && firstToken(head[i]) != "END"; ++i)
      if (fileio::splitFields(head[i]).size() == 1 && firstToken(head[i]) == "RHF")
        head[i] = head[i].substr(0, head[i].find_first_not_of(' ')) + "ROHF";
    head.insert(at(scf + 1), spin);
    return head;
  }
  // The SCF module's own task takes ROHF, as the default deck does; MP2 and the coupled-cluster
  // codes take no ROHF reference, UHF they do.
  head.insert(at(task), {"scf", spin, theory == "scf" ? "  rohf" : "  uhf", "end"});
  return head;
}

namespace {

// The ECP block a deck needs for the library sets of its BASIS block whose files stand for the
// valence electrons only (def2 past krypton, LANL2DZ ECP): each such atom's tag gets the set's
// core potential, which NWChem leaves out unless told (it would run the atom with all its
// electrons on a basis made for its valence). Nothing where the deck has an ECP block of its own
// or no atom needs one; the setup's deck is built before the atoms, so the writer adds it.
std::string nwchemLibraryEcpBlock(const std::vector<std::string>& head, const MoleculeData& m) {
  // The library line of each tag, "*" for every tag the set is not excepted for.
  struct LibraryLine {
    std::string tag, set;
    std::vector<std::string> except;
  };
  std::vector<LibraryLine> library;
  bool inBasis = false;
  for (const NwchemStatement& each : nwchemStatements(head)) {
    const std::string& statement = each.text;
    const std::vector<std::string> f = fileio::splitFields(statement);
    if (f.empty()) continue;
    const std::string key = model::UpperCase(f[0]);
    if (key == "ECP") return {};
    if (key == "END") inBasis = false;
    if (key == "BASIS") {
      // The orbital basis only: "ao basis", the unnamed block's name.
      const std::size_t open = statement.find('"');
      const std::size_t close = statement.find('"', open + 1);
      inBasis = open == std::string::npos ||
                model::SameText(statement.substr(open + 1, close - open - 1), "ao basis");
      continue;
    }
    if (!inBasis || f.size() < 3 || !model::SameText(f[1], "library")) continue;
    // "tag library [tag in the library] set [file path] [except tags]", a set in double quotes
    // holding blanks ("LANL2DZ ECP").
    std::vector<std::string> words;
    for (std::size_t i = 0; i < statement.size();) {
      if (std::isspace(static_cast<unsigned char>(statement[i]))) {
        ++i;
      } else if (statement[i] == '"') {
        const std::size_t close = std::min(statement.find('"', i + 1), statement.size());
        words.push_back(statement.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        const std::size_t to = std::min(statement.find_first_of(" \t\"", i), statement.size());
        words.push_back(statement.substr(i, to - i));
        i = to;
      }
    }
    LibraryLine line{words[0], {}, {}};
    std::size_t i = 2;
    std::vector<std::string> named;
    for (; i < words.size() && !model::SameText(words[i], "except") &&
           !model::SameText(words[i], "file");
         ++i)
      named.push_back(words[i]);
    if (named.empty()) continue;
    line.set = named.back();
    for (; i < words.size(); ++i)
      if (model::SameText(words[i], "except"))
        line.except.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
    library.push_back(line);
  }
  std::string lines;
  std::vector<std::string> done;
  for (const MoleculeAtom& a : m.atoms) {
    const std::string tag = nwchemTagOf(a);
    if (std::find(done.begin(), done.end(), tag) != done.end()) continue;
    done.push_back(tag);
    // A tag's own line comes before the "*" line, as NWChem takes them.
    const auto own = std::find_if(library.begin(), library.end(), [&](const LibraryLine& l) {
      return model::SameText(l.tag, tag);
    });
    const auto all = std::find_if(library.begin(), library.end(), [&](const LibraryLine& l) {
      return l.tag == "*" && std::none_of(l.except.begin(), l.except.end(),
                                          [&](const auto& e) { return model::SameText(e, tag); });
    });
    const auto chosen = own != library.end() ? own : all;
    if (chosen == library.end()) continue;
    const LibraryCorePotentials cores = libraryCorePotentials(basisLibraryFolder(), chosen->set);
    if (cores.name.empty() || !cores.coreElectrons.count(a.element)) continue;
    const std::string name =
        cores.name.find(' ') == std::string::npos ? cores.name : "\"" + cores.name + "\"";
    lines += "  " + tag + " library " + name + kCrLf;
  }
  return lines.empty() ? lines : "ECP" + std::string(kCrLf) + lines + "END" + kCrLf;
}

// The NWChem deck with the atoms in its own GEOMETRY block: NWChem refuses a deck holding an
// empty geometry beside a second one ("geom_cart_set: too few centers").
std::string nwchemDeck(const std::vector<std::string>& given, const MoleculeData& m) {
  // One statement a line: the blocks, CHARGE and TASK found below are the deck's statements.
  const std::vector<std::string> head =
      nwchemStatementLines(nwchemHeadForMolecule(given, m.multiplicity));
  const auto at = [&head](std::size_t i) { return head.begin() + static_cast<std::ptrdiff_t>(i); };
  const std::size_t geometry = nwchemGeometryLine(head);
  const auto chargeLine = std::find_if(
      head.begin(), head.end(), [](const std::string& l) { return firstToken(l) == "CHARGE"; });
  const bool hasCharge = chargeLine != head.end();
  requirePossibleNwchemSpinState(head, m);
  // Without a CHARGE line NWChem runs the neutral molecule, whatever the atoms carry.
  const std::string charge =
      hasCharge ? std::string() : "charge " + std::to_string(m.charge) + kCrLf;
  const std::string ecp = nwchemLibraryEcpBlock(head, m);
  if (geometry < head.size()) {
    const std::size_t end = geometryBodyEnd(head, geometry + 1);
    const std::vector<std::string> body(at(geometry + 1), at(std::min(end, head.size())));
    std::string out = joinLines({head.begin(), at(geometry)}) + charge + ecp +
                      angstromGeometryLine(head[geometry]) + kCrLf;
    out += isNwchemCrystal(body) && m.cell.set
               ? crystalLines(m)
               : nwchemCartesianLines(m) + keptSymmetryLines(body, m);
    return out +
           (end < head.size() ? joinLines({at(end), head.end()}) : "end" + std::string(kCrLf));
  }
  // No GEOMETRY block in the deck: one goes in before the first TASK, which needs it.
  std::size_t task = 0;
  while (task < head.size() && firstToken(head[task]) != "TASK") ++task;
  std::string out = joinLines({head.begin(), at(task)}) + charge + ecp;
  out += "geometry units angstrom" + std::string(kCrLf) + nwchemCartesianLines(m) + "end" + kCrLf;
  return out + joinLines({at(task), head.end()});
}

// The Q-Chem input: the head up to its "$molecule" line, the charge line, the atoms and
// "$end", so that reading it back gives the same head.
std::string qchemInput(const std::vector<std::string>& head, const MoleculeData& m,
                       const std::string& chargeLine) {
  std::size_t molecule = 0;
  while (molecule < head.size() && model::LowerCase(firstToken(head[molecule])) != "$molecule")
    ++molecule;
  std::string out;
  if (molecule < head.size()) {
    out = joinLines({head.begin(), head.begin() + static_cast<std::ptrdiff_t>(molecule + 1)});
  } else {
    out = joinLines(head) + "$molecule" + kCrLf;
  }
  return out + chargeLine + kCrLf + cartesianLines(m) + "$end" + kCrLf;
}

// The first and last keyword line of a MOPAC head: comment lines ("*") come first, and a line
// ending in "&" (or holding " +") goes on in the next.
std::pair<std::size_t, std::size_t> mopacKeywordLines(const std::vector<std::string>& head) {
  std::size_t first = 0;
  while (first < head.size() && model::Trim(head[first]).rfind('*', 0) == 0) ++first;
  std::size_t last = first;
  while (last + 1 < head.size()) {
    const std::string t = model::Trim(head[last]);
    if (t.empty() || (t.back() != '&' && t.find(" +") == std::string::npos)) break;
    ++last;
  }
  return {first, last};
}

// The keyword lines of a MOPAC head joined by blanks, and the index of the last.
std::string mopacKeywords(const std::vector<std::string>& head, std::size_t& last) {
  const auto [first, end] = mopacKeywordLines(head);
  last = end;
  std::string keywords;
  for (std::size_t i = first; i <= end && i < head.size(); ++i) keywords += head[i] + " ";
  return keywords;
}

// The charge and multiplicity MOPAC runs for the keywords: the multiplicity word, else the
// lowest for the electrons of that charge.
std::pair<int, int> mopacSpinState(const std::string& keywords, const MoleculeData& m) {
  const int charge = fileio::mopacHasCharge(keywords) ? fileio::mopacChargeOf(keywords) : 0;
  const int named = fileio::multiplicityNamedIn(keywords);
  return {charge, named > 0 ? named : fileio::lowestMultiplicity(fileio::electronCount(m, charge))};
}

}  // namespace

std::vector<std::string> mopacHeadForMolecule(std::vector<std::string> head,
                                              const MoleculeData& m) {
  std::size_t last = 0;
  const std::string keywords = mopacKeywords(head, last);
  std::string added;
  const bool hasCharge = fileio::mopacHasCharge(keywords);
  if (!hasCharge && m.charge != 0) added += " CHARGE=" + std::to_string(m.charge);
  const int charge = hasCharge ? fileio::mopacChargeOf(keywords) : m.charge;
  // A multiplicity of the molecule's own charge that MOPAC would not take by itself.
  const int electrons = fileio::electronCount(m, charge);
  if (fileio::multiplicityNamedIn(keywords) == 0 && charge == m.charge &&
      m.multiplicity != fileio::lowestMultiplicity(electrons) &&
      !fileio::multiplicityWord(m.multiplicity).empty())
    added += " " + fileio::multiplicityWord(m.multiplicity);
  if (model::Trim(added).empty()) return head;
  // An empty head gets a keyword line to carry the additions.
  if (last >= head.size()) head.resize(last + 1);
  std::string& line = head[last];
  const std::size_t end = line.find_last_not_of(' ');
  // Before a continuation mark, which must stay last.
  if (end != std::string::npos && line[end] == '&')
    line.insert(end, model::Trim(added) + " ");
  else
    line = end == std::string::npos ? model::Trim(added) : line.substr(0, end + 1) + added;
  return head;
}

void requirePossibleMopacSpinState(const std::vector<std::string>& head, const MoleculeData& m) {
  std::size_t last = 0;
  const auto [charge, multiplicity] = mopacSpinState(mopacKeywords(head, last), m);
  fileio::requirePossibleSpinState(m, charge, multiplicity);
}

GaussianInput readGaussianInputFile(const model::ReadInput& input) {
  LineSource in(input);
  GaussianInput g;
  std::string line;
  bool more = in.next(line);
  // Link 0 lines, then the route up to its blank line; the keyword text keeps them as written.
  while (more && model::Trim(line).empty()) more = in.next(line);
  // Every line ahead of the route is a Link 0 line, also one commented out with "!".
  while (more && !model::Trim(line).empty() && model::Trim(line)[0] != '#') {
    g.keywords += line + kCrLf;
    more = in.next(line);
  }
  if (!more || model::Trim(line).rfind('#', 0) != 0)
    in.fail("a route line beginning with \"#\"",
            more ? fileio::quotedText(line) : "the end of the file");
  std::string route;
  while (more && !model::Trim(line).empty()) {
    g.keywords += line + kCrLf;
    route += model::LowerCase(line) + " ";
    more = in.next(line);
  }
  // Geom=ModelA and ModelB build the molecule from a short formula ("o h me"), which is no
  // atom list.
  for (const char* model : {"modela", "modelb"})
    if (route.find(model) != std::string::npos && route.find("geom") != std::string::npos)
      in.fail("a molecule given atom by atom", std::string("Geom=") +
                                                   (model[5] == 'a' ? "ModelA" : "ModelB") +
                                                   " (a molecule built from a short formula)");
  g.keywords += kCrLf;
  // The title section up to its blank line; "geom=check" inputs have no molecule and are
  // not opened here. The last title line names the molecule, as the keyword import has it.
  for (line = in.require("the title section"); !model::Trim(line).empty();
       line = in.require("the blank line after the title")) {
    g.keywords += line + kCrLf;
    g.title = model::Trim(line);
  }
  g.keywords += kCrLf;
  const std::string chargeLine = in.require("the charge and multiplicity");
  // Gaussian reads its input free-form: "0 1", "0,1" and "0, 1" alike.
  const std::vector<std::string> cm = fileio::splitFields(chargeLine, true);
  if (cm.size() < 2)
    in.fail("the charge and the multiplicity", std::to_string(cm.size()) + " fields");
  g.molecule.charge = in.integer(cm[0], "the charge");
  g.molecule.multiplicity = in.integer(cm[1], "the multiplicity");
  if (g.molecule.multiplicity < 1) in.fail("a multiplicity of 1 or more", cm[1]);
  // The charge line ends the keyword text without a line end, as the dialogs build it.
  g.keywords += chargeLine;
  fileio::ZmatrixStop stop = fileio::ZmatrixStop::BlankLine;
  fileio::readzmt(in, g.molecule, 1, &stop);
  if (g.molecule.atoms.empty()) in.fail("at least one atom", "none");
  // Gaussian ends the charge and atom lines with a blank line and refuses an input without it;
  // a file cut inside the geometry would otherwise read as a smaller molecule.
  if (stop == fileio::ZmatrixStop::EndOfFile)
    in.fail("the blank line that ends the charge and atom lines", "the end of the file");
  g.molecule.title = g.title;
  std::vector<std::string> tail;
  while (in.next(line)) tail.push_back(line);
  while (!tail.empty() && model::Trim(tail.back()).empty()) tail.pop_back();
  g.tail = joinLines(tail);
  return g;
}

fileio::FormatReadResult gaussianInputResult(const model::ReadInput& input) {
  GaussianInput g = readGaussianInputFile(input);
  // The keyword texts change only when the read molecule is stored, not while reading.
  return {.molecule = std::move(g.molecule),
          .settings = {.keywordTexts = fileio::KeywordTexts{.keywords = std::move(g.keywords),
                                                            .tail = std::move(g.tail)}}};
}

namespace {

std::string chargeLineOf(const MoleculeData& m) {
  return std::to_string(m.charge) + " " + std::to_string(m.multiplicity);
}

}  // namespace

void writeGaussianInput(const MoleculeData& m, const QmInputSettings& s, const std::string& path) {
  const std::vector<std::string> head = textLines(s.head);
  const std::string tail = joinLines(textLines(s.tail));
  // Gaussian's title section must not be empty: a blank line there would end it.
  std::string out =
      gaussianHead(head, m.title.empty() ? std::string("quorvalen") : m.title, chargeLineOf(m), m);
  out += s.cartesian ? cartesianLines(m) : gaussianZmatrixLines(m, zmatrixOf(m, s));
  // Gaussian wants a blank line after the atoms, and one after the tail as well.
  out += kCrLf + tail;
  if (!tail.empty()) out += kCrLf;
  fileio::writeFileAtomically(path, out);
}

void writeNwchemInput(const MoleculeData& m, const QmInputSettings& s, const std::string& path) {
  fileio::writeFileAtomically(path,
                              nwchemDeck(textLines(s.head), m) + joinLines(textLines(s.tail)));
}

void writeQchemInput(const MoleculeData& m, const QmInputSettings& s, const std::string& path) {
  fileio::requirePossibleSpinState(m, m.charge, m.multiplicity);
  fileio::writeFileAtomically(
      path, qchemInput(textLines(s.head), m, chargeLineOf(m)) + joinLines(textLines(s.tail)));
}

void writeGamessZmatrixInput(const MoleculeData& m, const QmInputSettings& s,
                             const std::string& path) {
  requirePossibleGamessSpinState(s.head, m);
  bool fragment = false;
  std::string out = gamessInputHead(textLines(s.head), m.title, fragment);
  // GAMESS reads $DATA coordinates in the unit $CONTRL names.
  const double scale = gamessLengthScale(s.head);
  if (fragment) {
    int number = 0;
    for (const MoleculeAtom& a : m.atoms)
      out += gamessFragmentAtomLine(++number, symbolOf(a), a.x * scale, a.y * scale, a.z * scale);
  } else if (s.cartesian) {
    for (const MoleculeAtom& a : m.atoms)
      out += padRight(symbolOf(a), 3) + fixedField(a.element, 6, 1) +
             spacedField(a.x * scale, 14, 8) + spacedField(a.y * scale, 14, 8) +
             spacedField(a.z * scale, 14, 8) + kCrLf;
  } else {
    // COORD=ZMTMPC: MOPAC's internal-coordinate lines.
    out += mopacZmatrixLines(m, zmatrixOf(m, s), scale);
  }
  out += " $END" + std::string(kCrLf) + joinLines(textLines(s.tail));
  fileio::writeFileAtomically(path, out);
}

namespace {

// MOPAC's layout: the head lines, then the atoms, then the blank line that ends the geometry.
void writeMopacLayout(const MoleculeData& m, std::vector<std::string> head,
                      const QmInputSettings& s, const std::string& path) {
  // A MOPAC head is the keyword line, the title and a comment line: an empty keyword text
  // still leaves its line, or the reader would take the first atom for the comment.
  if (head.empty()) head.emplace_back();
  if (head.size() < 2) head.push_back(m.title);
  if (head.size() < 3) head.push_back("");
  std::string out = joinLines(head);
  // Cartesian coordinates are each flagged 1, for MOPAC to optimise.
  if (s.cartesian) {
    for (const MoleculeAtom& a : m.atoms)
      out += " " + padRight(symbolOf(a), 3) + spacedField(a.x, 14, 8) + " 1" +
             spacedField(a.y, 14, 8) + " 1" + spacedField(a.z, 14, 8) + " 1" + kCrLf;
  } else {
    out += mopacZmatrixLines(m, zmatrixOf(m, s), 1.0);
  }
  // MOPAC's geometry ends at a blank line.
  out += kCrLf;
  fileio::writeFileAtomically(path, out);
}

}  // namespace

void writeMopacInput(const MoleculeData& m, const QmInputSettings& s, const std::string& path) {
  std::vector<std::string> head = mopacHeadForMolecule(textLines(s.head), m);
  requirePossibleMopacSpinState(head, m);
  writeMopacLayout(m, std::move(head), s, path);
}

void writeMosfInput(const MoleculeData& m, const QmInputSettings& s, const std::string& path) {
  writeMopacLayout(m, textLines(s.head), s, path);
}

std::string inputSpinStateRefusal(const std::string& path) {
  const std::string ext = model::GetExtension(path);
  const fileio::FormatRow* row = fileio::Formats().find(ext);
  if (!row || !row->read) return {};
  MoleculeData m;
  try {
    m = row->read(path).molecule;
  } catch (const std::exception&) {
    return {};  // what the engine makes of a file this reader cannot take is the engine's to say
  }
  try {
    // NWChem's multiplicity stands in the deck's blocks, which the molecule read does not carry.
    if (row->id == "nwchem-input") {
      std::vector<std::string> lines;
      LineSource in(path);
      for (std::string line; in.next(line);) lines.push_back(line);
      // Each task's own charge, from the neutral molecule NWChem runs without a CHARGE line.
      m.charge = 0;
      requirePossibleNwchemSpinState(lines, m);
    } else {
      // A file that names no multiplicity is taken at the lowest one for its electrons.
      fileio::requirePossibleSpinState(
          m, m.charge,
          m.multiplicity > 0 ? m.multiplicity
                             : fileio::lowestMultiplicity(fileio::electronCount(m, m.charge)));
    }
  } catch (const std::runtime_error& e) {
    return path + ": " + e.what();
  }
  return {};
}

fileio::FormatReadResult mopacInputResult(const model::ReadInput& input) {
  std::string keywords;
  MoleculeData m = fileio::readMopacInputFile(input, keywords);
  return {.molecule = std::move(m),
          .settings = {.keywordTexts = fileio::KeywordTexts{.keywords = std::move(keywords)}}};
}

}  // namespace qm
