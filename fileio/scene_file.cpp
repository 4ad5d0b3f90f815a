#include "fileio/scene_file.h"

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

void WriteGldFrame(std::ostream& out, const std::string& name) {
  const model::MoleculeStore& s = model::Store();
  std::string title = name.empty() ? std::string("quorvalen") : name;
  // A quote would end the title early: the viewer reads it between quotes.
  for (char& c : title)
    if (c == '"') c = '\'';
  out << '"' << title << "\"\n";
  out << s.AtomCount << "\n";
  for (int i = 1; i <= s.AtomCount; ++i)
    out << coordinate(s.AtomX[i]) << coordinate(s.AtomY[i]) << coordinate(s.AtomZ[i]) << ' '
        << s.AtomElement[i] << "\n";
  // The viewer rejects a frame whose bond names a missing atom.
  const auto valid = [&s](int b) {
    return s.BondAtom1[b] >= 1 && s.BondAtom2[b] >= 1 && s.BondAtom1[b] <= s.AtomCount &&
           s.BondAtom2[b] <= s.AtomCount;
  };
  int bonds = 0;
  for (int b = 1; b <= s.BondCount; ++b) bonds += valid(b) ? 1 : 0;
  out << bonds << "\n";
  for (int b = 1; b <= s.BondCount; ++b)
    if (valid(b))
      out << s.BondAtom1[b] << ' ' << s.BondAtom2[b] << ' ' << int{s.BondType[b]} << "\n";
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
