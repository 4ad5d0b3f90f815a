#include "fileio/scene_file.h"

#include <sstream>

#include "fileio/atomic_file.h"
#include "fileio/hooks.h"
#include "fileio/text_fields.h"
#include "model/number_text.h"
#include "model/store_main_molecule.h"

namespace fileio {

namespace {

std::string coordinate(double value) {
  return padLeft(model::FormatFloatDot("###0.00000", value), 12);
}

}  // namespace

void WriteGldFrame(std::ostream& out, const std::string& name, const MoleculeData& shown) {
  std::string title = name.empty() ? std::string("quorvalen") : name;
  // A quote would end the title early: the viewer reads it between quotes.
  for (char& c : title)
    if (c == '"') c = '\'';
  out << '"' << title << "\"\n";
  out << shown.atoms.size() << "\n";
  for (const MoleculeAtom& a : shown.atoms)
    out << coordinate(a.x) << coordinate(a.y) << coordinate(a.z) << ' ' << a.element << "\n";
  // The viewer rejects a frame whose bond names a missing atom.
  const auto valid = [n = shown.atoms.size()](const MoleculeBond& b) {
    return b.atom1 >= 1 && b.atom2 >= 1 && static_cast<std::size_t>(b.atom1) <= n &&
           static_cast<std::size_t>(b.atom2) <= n;
  };
  int bonds = 0;
  for (const MoleculeBond& b : shown.bonds) bonds += valid(b) ? 1 : 0;
  out << bonds << "\n";
  for (const MoleculeBond& b : shown.bonds)
    if (valid(b)) out << b.atom1 << ' ' << b.atom2 << ' ' << b.type << "\n";
}

void WriteGldFrame(std::ostream& out, const std::string& title) {
  WriteGldFrame(out, title, model::shownMoleculeFromStore());
}

void SaveMLD(const std::string& path, const std::string& title) {
  const std::function<void(int)>& superimpose = hooks().SuperimposeAddMolecule;
  if (superimpose) superimpose(0);
  std::ostringstream out;
  WriteGldFrame(out, title);
  if (superimpose) superimpose(1);
  writeFileAtomically(path, out.str());
}

}  // namespace fileio
