// TDLSystem::ReadMol2 and TDLSystem::WriteMol2.
#include <filesystem>
#include <map>

#include "tools/polymer/dl_system.h"
#include "tools/polymer/line_reader.h"
#include "tools/polymer/replacing_file.h"
#include "tools/polymer/text_utilities.h"

namespace polymer {
namespace {

// Tripos writes "****" for a text field that has no value; an empty residue name written
// as nothing would shift the charge into the residue column for every reader.
constexpr const char* kNoResidue = "****";

bool contains(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

class Mol2Parser {
 public:
  Mol2Parser(TDLSystem& system, LineReader& reader, const std::string& path, const Console& console)
      : m_system(system), m_reader(reader), m_path(path), m_console(console) {}

  bool run();

 private:
  bool fail(const std::string& what) {
    m_console.message("Error : " + m_path + ":" + std::to_string(m_reader.lineNumber()) + ": " +
                      what);
    return false;
  }
  bool nextLine(std::string& line, const char* section) {
    if (m_reader.next(line)) return true;
    return fail(std::string("the file ends inside the ") + section + " record");
  }
  bool readMoleculeRecord();
  bool readAtom(std::size_t index, const std::string& line);
  bool readBond(std::size_t index, const std::string& line);
  bool readComments();
  bool readBox();
  bool readBackbone(const std::vector<std::string_view>& words);

  TDLSystem& m_system;
  LineReader& m_reader;
  const std::string& m_path;
  const Console& m_console;
  std::size_t m_atomCount = 0;
  std::size_t m_bondCount = 0;
};

bool Mol2Parser::readMoleculeRecord() {
  std::string line;
  // The record's lines: the name, the counts (atoms, bonds, then substructures and more that
  // are not needed), the molecule type and the charge type.
  if (!nextLine(m_system.name, "MOLECULE") || !nextLine(line, "MOLECULE")) return false;
  const auto words = splitWords(line);
  std::optional<int> atoms = words.size() > 0 ? leadingInt(words[0]) : std::nullopt;
  std::optional<int> bonds = words.size() > 1 ? leadingInt(words[1]) : std::nullopt;
  if (!atoms || !bonds || *atoms < 0 || *bonds < 0)
    return fail("expected the atom and bond counts, found \"" + line + "\"");
  // A header asking for more atoms than a run may hold is refused before they are allocated.
  if (const std::string past = atomsPastBudget(*atoms); !past.empty())
    return fail("the header declares " + past);
  // Every atom and bond takes a line of its own, so a count beyond the file's size is a
  // damaged header, not a reason to allocate without bound.
  std::error_code error;
  const auto size = std::filesystem::file_size(m_path, error);
  if (!error &&
      (static_cast<std::uintmax_t>(*atoms) > size || static_cast<std::uintmax_t>(*bonds) > size))
    return fail("the atom and bond counts exceed what the file can hold");
  m_atomCount = static_cast<std::size_t>(*atoms);
  m_bondCount = static_cast<std::size_t>(*bonds);
  m_console.progress("Number of Atoms : " + std::to_string(m_atomCount));
  m_console.progress("Number of Bonds : " + std::to_string(m_bondCount));
  m_system.atoms.resize(m_atomCount);
  m_system.bonds.resize(m_bondCount);
  return nextLine(m_system.molType, "MOLECULE") && nextLine(m_system.chargeType, "MOLECULE");
}

bool Mol2Parser::readAtom(std::size_t index, const std::string& line) {
  const auto words = splitWords(line);
  if (words.size() < 6)
    return fail("expected an atom line of at least 6 fields, found " +
                std::to_string(words.size()));
  TDLAtom& atom = m_system.atoms[index];
  // Tripos atom line: id, name, x, y, z, SYBYL type, then optionally the substructure id, its
  // name and the charge.
  for (int axis = 0; axis < 3; ++axis) {
    const std::optional<double> value = wholeDouble(words[2 + axis]);
    if (!value)
      return fail("expected a coordinate, found \"" + std::string(words[2 + axis]) + "\"");
    atom.pos[axis] = *value;
  }
  atom.triposType = std::string(words[5]);
  atom.type = TDLAtom::TriposStr2Type(atom.triposType);
  atom.residue = words.size() > 7 ? std::string(words[7]) : std::string();
  if (atom.residue == kNoResidue) atom.residue.clear();
  atom.charge = 0.0;
  if (words.size() > 8) {
    const std::optional<double> charge = wholeDouble(words[8]);
    if (!charge) return fail("expected a charge, found \"" + std::string(words[8]) + "\"");
    atom.charge = *charge;
  }
  return true;
}

bool Mol2Parser::readBond(std::size_t index, const std::string& line) {
  const auto words = splitWords(line);
  if (words.size() < 4)
    return fail("expected a bond line of 4 fields, found " + std::to_string(words.size()));
  const std::optional<int> origin = wholeInt(words[1]);
  const std::optional<int> target = wholeInt(words[2]);
  const auto inRange = [&](const std::optional<int>& number) {
    return number && *number >= 1 && static_cast<std::size_t>(*number) <= m_atomCount;
  };
  if (!inRange(origin) || !inRange(target))
    return fail("expected two atom numbers from 1 to " + std::to_string(m_atomCount) +
                ", found \"" + std::string(words[1]) + " " + std::string(words[2]) + "\"");
  TDLBond& bond = m_system.bonds[index];
  // The file counts atoms from 1; the system from 0.
  bond.atom1 = *origin - 1;
  bond.atom2 = *target - 1;
  bond.type = TDLBond::TriposStr2Type(std::string(words[3]));
  return true;
}

bool Mol2Parser::readBox() {
  TDLVector vectors[3];
  TDLVector origin;
  for (int axis = 0; axis < 3; ++axis) {
    std::string line;
    if (!m_reader.next(line)) return fail("the file ends inside the XJ_BOX record");
    const std::vector<std::string> fields = Split(line, " ");
    if (fields.size() < 5)
      return fail("expected 5 fields in the XJ_BOX record, found " + std::to_string(fields.size()));
    // Per axis: the boundary flag, the origin's component on it and the cell vector.
    m_system.boundary[axis] = fields[0] == "p" ? 2 : fields[0] == "f" ? 1 : 0;
    origin[axis] = StringToDouble(fields[1]);
    vectors[axis] = {StringToDouble(fields[2]), StringToDouble(fields[3]),
                     StringToDouble(fields[4])};
  }
  m_system.origin = origin;
  m_system.SetCell(vectors[0], vectors[1], vectors[2]);
  return true;
}

bool Mol2Parser::readBackbone(const std::vector<std::string_view>& words) {
  const int count = words.size() > 1 ? StringToInt(words[1]) : 0;
  if (count < 3) return fail("expected at least 3 backbone atoms, found " + std::to_string(count));
  for (int i = 0; i < count; ++i) {
    std::string line;
    if (!m_reader.next(line)) return fail("the file ends inside the XJ_BACKBONE record");
    const auto entry = splitWords(line);
    const int number = entry.empty() ? 0 : StringToInt(entry[0]);
    if (number < 1 || static_cast<std::size_t>(number) > m_system.atoms.size())
      return fail("expected a backbone atom number from 1 to " +
                  std::to_string(m_system.atoms.size()) + ", found \"" + line + "\"");
    // Backbone atoms are stored 0-based, like the bonds.
    m_system.backbone.push_back(number - 1);
  }
  return true;
}

bool Mol2Parser::readComments() {
  std::string line;
  while (m_reader.next(line)) {
    const auto words = splitWords(line);
    // Any other comment line is free text.
    if (words.empty()) continue;
    if (words[0] == "XJ_BOX") {
      if (!readBox()) return false;
    } else if (words[0] == "XJ_BACKBONE") {
      if (!readBackbone(words)) return false;
    }
  }
  return true;
}

bool Mol2Parser::run() {
  std::string line;
  // Each molecule section sizes the atoms and bonds anew (the last one counts), and its
  // sections must then fill them.
  bool atomsRead = false, bondsRead = false;
  while (m_reader.next(line)) {
    if (contains(line, "@<TRIPOS>MOLECULE")) {
      if (!readMoleculeRecord()) return false;
      atomsRead = bondsRead = false;
    } else if (contains(line, "@<TRIPOS>ATOM") && m_atomCount > 0) {
      for (std::size_t i = 0; i < m_atomCount; ++i)
        if (!nextLine(line, "ATOM") || !readAtom(i, line)) return false;
      atomsRead = true;
    } else if (contains(line, "@<TRIPOS>BOND")) {
      for (std::size_t j = 0; j < m_bondCount; ++j)
        if (!nextLine(line, "BOND") || !readBond(j, line)) return false;
      bondsRead = true;
    } else if (contains(line, "@<TRIPOS>COMMENT")) {
      if (!readComments()) return false;
      // The comment runs to the end of the file, so nothing follows it.
      break;
    }
  }
  if (m_reader.failed()) return fail("the file could not be read to its end");
  // Counted atoms or bonds without their section would stay unset: bonds of no atoms.
  if (m_atomCount > 0 && !atomsRead) return fail("expected a @<TRIPOS>ATOM section");
  if (m_bondCount > 0 && !bondsRead) return fail("expected a @<TRIPOS>BOND section");
  return true;
}

}  // namespace

bool TDLSystem::ReadMol2(const std::string& path, const Console& console) {
  LineReader reader;
  if (!reader.open(path)) {
    console.message("Failed to open " + path + ".");
    return false;
  }
  console.progress("Reading file " + path + " ... ");
  origin = {};
  cell = std::vector<TDLVector>(3);
  Mol2Parser parser(*this, reader, path, console);
  if (!parser.run()) return false;
  console.progress("");
  return true;
}

bool TDLSystem::WriteMol2(const std::string& path, const Console& console) const {
  ReplacingFile file;
  if (!file.open(path)) {
    console.message("Failed to open output file.");
    // Which file, and why: a missing folder, a link that names no file.
    if (!file.why().empty()) console.message(path + ": " + file.why());
    return false;
  }
  console.progress("Writing file " + path + " ... ");
  requireTypedAtoms(*this);

  struct Residue {
    int id = 0;
    std::size_t root = 0;
  };
  // Residues are numbered in name order; each one's root is its first atom.
  std::map<std::string, Residue> residues;
  for (std::size_t i = 0; i < atoms.size(); ++i)
    residues.try_emplace(atoms[i].residue.empty() ? kNoResidue : atoms[i].residue, Residue{0, i});
  // Names are padded to the longest, so the charge column lines up.
  std::size_t width = 0;
  int id = 0;
  for (auto& [residueName, residue] : residues) {
    residue.id = ++id;
    width = std::max(width, residueName.size());
  }

  std::ostream& out = file.stream();
  const auto line = [&out](const std::string& text) { out << text << "\r\n"; };
  line("@<TRIPOS>MOLECULE");
  line(name);
  // Atoms, bonds and substructures; no features and no sets.
  line(FormatString("%d %d %d 0 0", atoms.size(), bonds.size(), residues.size()));
  line(molType);
  line(chargeType);
  // The status bits and the comment of the molecule record, both left empty.
  line("");
  line("");
  line("@<TRIPOS>ATOM");
  const std::string residueFormat = FormatString("%%-%ds ", width);
  const std::vector<std::string> exactTexts = chargeTexts(15);
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const TDLAtom& atom = atoms[i];
    const std::string residueName = atom.residue.empty() ? kNoResidue : atom.residue;
    line(FormatString("%9d %-9s %25.15f %25.15f %25.15f %-5s %4d ", i + 1,
                      TDLAtom::GetSymbolFromType(atom.type), atom.pos.x, atom.pos.y, atom.pos.z,
                      TDLAtom::Type2TriposStr(atom.type), residues.at(residueName).id) +
         FormatString(residueFormat, residueName) + FormatString("%25s", exactTexts[i]));
  }
  line("@<TRIPOS>BOND");
  for (std::size_t j = 0; j < bonds.size(); ++j) {
    const TDLBond& bond = bonds[j];
    line(FormatString("%9d %9d %9d %-3s", j + 1, bond.atom1 + 1, bond.atom2 + 1,
                      TDLBond::Type2TriposStr(bond.type)));
  }
  line("@<TRIPOS>SUBSTRUCTURE");
  for (const auto& [residueName, residue] : residues)
    line(FormatString("%4d %10s %9d", residue.id, residueName, residue.root + 1));
  line("@<TRIPOS>COMMENT");
  if (Dot(cell[0], cell[0]) > 0.0) {
    line(" XJ_BOX");
    for (int axis = 0; axis < 3; ++axis) {
      // quorvalen writes "n" for an axis without a boundary; the reader takes any other word.
      const char* flag = boundary[axis] == 1 ? "f" : boundary[axis] == 2 ? "p" : "n";
      line(FormatString("        %s %25.15f %25.15f %25.15f %25.15f", flag, origin[axis],
                        cell[axis].x, cell[axis].y, cell[axis].z));
    }
  }
  line(FormatString(" XJ_BACKBONE %9d", backbone.size()));
  for (int32_t entry : backbone) line(FormatString("%9d", entry + 1));
  if (!file.commit()) {
    console.message("Failed to write " + path + ".");
    // The file and the system's reason ("No space left on device").
    console.message(path + ": " + file.why());
    return false;
  }
  return true;
}

}  // namespace polymer
