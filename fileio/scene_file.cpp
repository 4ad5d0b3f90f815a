/*
 * Turns a molecule, or ready-made scene records, into one text frame for the viewer. The molecule
 * overload only copies atoms and bonds into those records, in order, so 1-based bond numbers still
 * fit; the other overload does all the checking and formatting.
 */
#include "fileio/scene_file.h"

#include <algorithm>

#include "fileio/text_fields.h"
#include "model/number_text.h"

namespace fileio {

namespace {

// No separator stands between the coordinates, so the padding alone keeps them apart: 1.5 becomes
// "1.50000" behind five blanks.
std::string coordinate(double value) {
  return padLeft(model::FormatFloatDot("###0.00000", value), 12);
}

}  // namespace

void WriteGldFrame(std::ostream& out, const std::vector<SceneAtom>& atoms,
                   const std::vector<SceneBond>& bonds, const std::string& name) {
  std::string title = name.empty() ? std::string("quorvalen") : name;
  // A quote would end the title early: the viewer reads it between quotes.
  for (char& c : title)
    if (c == '"') c = '\'';
  out << '"' << title << "\"\n";
  out << atoms.size() << "\n";
  for (const SceneAtom& a : atoms)
    out << coordinate(a.x) << coordinate(a.y) << coordinate(a.z) << ' ' << a.element << "\n";
  // The viewer rejects a frame whose bond names a missing atom.
  const int count = static_cast<int>(atoms.size());
  const auto valid = [count](const SceneBond& b) {
    return b.atom1 >= 1 && b.atom2 >= 1 && b.atom1 <= count && b.atom2 <= count;
  };
  // The count precedes the bond lines, so the same test must serve both passes: with 3 atoms,
  // bonds 1-2 and 2-4 give the count 1 and one line.
  const auto shown = std::count_if(bonds.begin(), bonds.end(), valid);
  out << shown << "\n";
  for (const SceneBond& b : bonds)
    if (valid(b)) out << b.atom1 << ' ' << b.atom2 << ' ' << b.type << "\n";
}

void WriteGldFrame(std::ostream& out, const std::string& title, const MoleculeData& shown) {
  std::vector<SceneAtom> atoms;
  atoms.reserve(shown.atoms.size());
  for (const MoleculeAtom& a : shown.atoms) atoms.push_back({a.x, a.y, a.z, a.element});
  std::vector<SceneBond> bonds;
  bonds.reserve(shown.bonds.size());
  for (const MoleculeBond& b : shown.bonds) bonds.push_back({b.atom1, b.atom2, int{b.type}});
  WriteGldFrame(out, atoms, bonds, title);
}

}  // namespace fileio
