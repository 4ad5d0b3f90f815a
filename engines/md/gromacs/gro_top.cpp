#include "engines/md/gromacs/gro_top.h"

#include <cctype>
#include <filesystem>

#include "engines/md/gromacs/gromacs_error.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace gromacs {

namespace {

// The text from `mark` on dropped, tabs and runs of blanks made one blank, trimmed.
std::string cleaned(std::string_view line, bool dropHash) {
  std::string out;
  for (char ch : line) {
    if (ch == ';' || (dropHash && ch == '#')) break;
    if (ch == ' ' || ch == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += ch;
    }
  }
  return model::Trim(out);
}

bool hasLetterOrDigit(const std::string& text) {
  for (char ch : text)
    if (std::isalnum(static_cast<unsigned char>(ch))) return true;
  return false;
}

std::vector<std::string> split(const std::string& text, std::string_view separators) {
  std::vector<std::string> items;
  std::string item;
  for (char ch : text) {
    if (separators.find(ch) != std::string_view::npos) {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += ch;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  return model::UpperCase(a) == model::UpperCase(b);
}

// The first `count` items of line n (from 1) of a list; empty outside the list.
std::vector<std::string> leadingItems(const std::vector<std::string>& lines, int n,
                                      std::size_t count) {
  if (n < 1 || n > static_cast<int>(lines.size())) return {};
  std::vector<std::string> items = split(lines[static_cast<std::size_t>(n - 1)], " \t");
  if (items.size() > count) items.resize(count);
  return items;
}

void appendBlock(std::vector<std::string>& out, std::initializer_list<const char*> head,
                 const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  out.insert(out.end(), head.begin(), head.end());
  out.insert(out.end(), lines.begin(), lines.end());
  // A blank line after each block, as topologies set their sections apart.
  out.emplace_back();
}

}  // namespace

void TGroTop::read(const std::string& path) {
  model::TFileReader reader(path);
  const std::string wrongFormat = "ERROR: wrong format in " + path;
  bool inMolecules = false;
  std::string section, line;
  while (reader.line_input(line)) {
    const int lineNumber = reader.lineNumber();
    // "#" starts a preprocessor line in a topology, not a comment, so includes are looked for
    // before those lines are dropped.
    const std::string withHash = cleaned(line, false);
    if (withHash.rfind("#include ", 0) == 0) {
      // The file name is what stands between the last two quotes.
      const std::size_t close = withHash.rfind('"');
      const std::size_t open = close == std::string::npos || close == 0
                                   ? std::string::npos
                                   : withHash.rfind('"', close - 1);
      if (open != std::string::npos) {
        const std::string file = withHash.substr(open + 1, close - open - 1);
        bool known = false;
        // One file included twice (names compared without case) is listed once.
        for (const std::string& f : slIncludeFiles) known = known || equalsIgnoringCase(f, file);
        if (!known) slIncludeFiles.push_back(file);
      }
    }
    const std::string c = cleaned(line, true);
    if (hasLetterOrDigit(c)) {
      // "[ molecules ]" is told apart before the section names below, since its lines (name and
      // count, in the order of the coordinate file) are kept apart from any molecule type.
      const std::size_t first = c.find('['), last = c.rfind(']');
      if (first != std::string::npos && last != std::string::npos && last > first) {
        const std::size_t name = c.find("molecules", first);
        inMolecules = name != std::string::npos && last > name;
      } else if (inMolecules) {
        const std::vector<std::string> items = split(c, " ,");
        if (items.size() != 2)
          throw GromacsParseError(path, lineNumber,
                                  "expected a molecule name and a count, found " +
                                      std::to_string(items.size()) + " items",
                                  wrongFormat);
        ++iNspecies;
        sMoleName.push_back(items[0]);
        iNmole.push_back(model::StrToIntDef(items[1], 999));
      }
    }
    if (c.empty()) continue;
    if (c.front() == '[' && c.back() == ']') {
      std::string name;
      for (char ch : c)
        if (ch != '[' && ch != ']') name += ch;
      section = model::Trim(name);
      // Each "[ moleculetype ]" starts a molecule; the sections after it belong to it.
      if (section == "moleculetype") GroTopMol.emplace_back();
      continue;
    }
    if (section == "atomtypes") {
      slAtomtypes.push_back(c);
      continue;
    }
    std::vector<std::string> TGroTopMol::*list = nullptr;
    if (section == "atoms") list = &TGroTopMol::slAtoms;
    if (section == "bonds") list = &TGroTopMol::slBonds;
    if (section == "pairs") list = &TGroTopMol::slPairs;
    if (section == "angles") list = &TGroTopMol::slAngles;
    if (section == "dihedrals") list = &TGroTopMol::slDihedrals;
    if (section == "position_restraints") list = &TGroTopMol::slPosres;
    // Sections not kept ([ defaults ], [ system ], ...) are passed over.
    if (section != "moleculetype" && !list) continue;
    if (GroTopMol.empty())
      throw GromacsParseError(path, lineNumber,
                              "expected [ moleculetype ] before the [ " + section + " ] lines",
                              wrongFormat);
    if (list)
      (GroTopMol.back().*list).push_back(c);
    else
      GroTopMol.back().sMoleculetype = c;
  }
  // Includes from a force-field folder (name.ff/) belong to the force field; the others are the
  // solvent and ion topologies added beside it.
  slIncludedSolvent.clear();
  for (const std::string& f : slIncludeFiles)
    if (f.find(".ff/") == std::string::npos) slIncludedSolvent.push_back(f);
  bLoaded = true;
}

TGroTop TGroTop::Create(const std::string& fname_) {
  TGroTop top;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fname_, ec)) {
    top.failure = "ERROR: Topology file " + fname_ + " was not found.";
    return top;
  }
  try {
    top.read(fname_);
  } catch (const GromacsParseError& e) {
    top.bLoaded = false;
    top.failure = e.message();
  } catch (const model::FileError& e) {
    top.bLoaded = false;
    top.failure = "ERROR: failed to load from " + fname_ + "\r\n" + e.what();
  }
  return top;
}

std::vector<std::string> TGroTop::GetAtomtypes() const {
  std::vector<std::string> out;
  appendBlock(out,
              {"[ atomtypes ]",
               ";name   bond_type     mass     charge   ptype   sigma         epsilon       Amb"},
              slAtomtypes);
  if (out.empty()) out.emplace_back();
  return out;
}

std::vector<std::string> TGroTop::GetMoleculetype(int index) const {
  // at(): an index past the molecule types is the caller's mistake, and throws.
  const TGroTopMol& m = GroTopMol.at(static_cast<std::size_t>(index));
  std::vector<std::string> out;
  if (!m.sMoleculetype.empty())
    appendBlock(out, {"[ moleculetype ]", ";name            nrexcl"}, {m.sMoleculetype});
  appendBlock(out,
              {"[ atoms ]",
               ";   nr  type  resi  res  atom  cgnr     charge      mass       ; qtot   bond_type"},
              m.slAtoms);
  appendBlock(out, {"[ bonds ]", ";   ai     aj funct   r             k"}, m.slBonds);
  appendBlock(out, {"[ pairs ]"}, m.slPairs);
  appendBlock(out, {"[ angles ]", ";   ai     aj     ak    funct   theta         cth"}, m.slAngles);
  appendBlock(out, {"[ dihedrals ]"}, m.slDihedrals);
  appendBlock(out, {"[ position_restraints ]"}, m.slPosres);
  return out;
}

std::vector<std::string> TGroTop::GetInvolvedAtomsAtomtype(int n) const {
  const std::vector<std::string> type = leadingItems(slAtomtypes, n, 1);
  if (type.empty() || GroTopMol.empty()) return {};
  std::vector<std::string> out;
  // Only the first molecule type is asked; atoms are numbered by their place in [ atoms ], from 1.
  const std::vector<std::string>& atoms = GroTopMol[0].slAtoms;
  for (std::size_t k = 0; k < atoms.size(); ++k) {
    const std::vector<std::string> items = split(atoms[k], " \t");
    // The second column of an [ atoms ] line is the atom type.
    if (items.size() >= 2 && items[1] == type[0]) out.push_back(std::to_string(k + 1));
  }
  return out;
}

std::vector<std::string> TGroTop::GetInvolvedAtomsAtom(int n) const {
  if (GroTopMol.empty() || n < 1 || n > static_cast<int>(GroTopMol[0].slAtoms.size())) return {};
  return {std::to_string(n)};
}

std::vector<std::string> TGroTop::GetInvolvedAtomsBond(int n) const {
  return GroTopMol.empty() ? std::vector<std::string>{} : leadingItems(GroTopMol[0].slBonds, n, 2);
}

std::vector<std::string> TGroTop::GetInvolvedAtomsAngle(int n) const {
  return GroTopMol.empty() ? std::vector<std::string>{} : leadingItems(GroTopMol[0].slAngles, n, 3);
}

std::vector<std::string> TGroTop::GetInvolvedAtomsDihedral(int n) const {
  return GroTopMol.empty() ? std::vector<std::string>{}
                           : leadingItems(GroTopMol[0].slDihedrals, n, 4);
}

std::map<std::string, std::string> ReadMdpFile(const std::string& path) {
  model::TFileReader reader(path);
  std::map<std::string, std::string> values;
  std::string line;
  while (reader.line_input(line)) {
    const std::string c = cleaned(line, true);
    if (!hasLetterOrDigit(c)) continue;
    // The key ends at the first "=" and the value starts after the last; a line without "=" is
    // both key and value.
    const std::size_t first = c.find('='), last = c.rfind('=');
    const std::string key = first == std::string::npos ? c : model::TrimRight(c.substr(0, first));
    const std::string value = last == std::string::npos ? c : model::TrimLeft(c.substr(last + 1));
    // grompp stops on a parameter given twice too, so the file would not run as it stands.
    if (!values.emplace(key, value).second)
      throw GromacsParseError(path, reader.lineNumber(), "the key \"" + key + "\" is given twice",
                              "ERROR: failed to load from " + path);
  }
  return values;
}

}  // namespace gromacs
