#include "fileio/scene_file.h"

#include <algorithm>
#include <sstream>

#include "fileio/atomic_file.h"
#include "fileio/hooks.h"
#include "fileio/text_fields.h"
#include "model/molecule_store.h"
#include "model/number_text.h"

namespace fileio {

namespace {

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
  const auto shown = std::count_if(bonds.begin(), bonds.end(), valid);
  out << shown << "\n";
  for (const SceneBond& b : bonds)
    if (valid(b)) out << b.atom1 << ' ' << b.atom2 << ' ' << b.type << "\n";
}

void WriteGldFrame(std::ostream& out, const std::string& name) {
  const model::MoleculeStore& s = model::Store();
  std::vector<SceneAtom> atoms;
  atoms.reserve(static_cast<std::size_t>(std::max(s.AtomCount, 0)));
  for (int i = 1; i <= s.AtomCount; ++i)
    atoms.push_back({s.AtomX[i], s.AtomY[i], s.AtomZ[i], s.AtomElement[i]});
  std::vector<SceneBond> bonds;
  bonds.reserve(static_cast<std::size_t>(std::max(s.BondCount, 0)));
  for (int b = 1; b <= s.BondCount; ++b)
    bonds.push_back({s.BondAtom1[b], s.BondAtom2[b], int{s.BondType[b]}});
  WriteGldFrame(out, atoms, bonds, name);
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
