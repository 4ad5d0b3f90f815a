#include "molfile/xyz_format.h"

#include "model/number_text.h"
#include "molfile/text_fields.h"

namespace molfile {

using model::MoleculeAtom;
using model::MoleculeData;

namespace {

MoleculeAtom atomOfLine(LineSource& in, const std::string& line, const ElementNames& names,
                        int elementCount) {
  const std::vector<std::string> f = splitFields(line);
  if (f.size() < 4) in.fail("symbol, x, y and z", quotedText(line));
  MoleculeAtom a;
  int number = 0;
  // Some writers put the atomic number in place of the symbol.
  if (model::TryStrToInt(f[0], number))
    a.element = number > 0 && number < elementCount ? number : 0;
  else
    a.element = names.index(f[0]);
  a.symbol = a.element > 0 ? names.symbol(a.element) : f[0];
  a.x = in.real(f[1], "an x coordinate");
  a.y = in.real(f[2], "a y coordinate");
  a.z = in.real(f[3], "a z coordinate");
  return a;
}

}  // namespace

MoleculeData readXyzFile(const model::ReadInput& input, const ElementNames& names,
                         int elementCount) {
  LineSource in(input);
  MoleculeData m;
  const std::string first = in.require("the atom count");
  const std::vector<std::string> head = splitFields(first);
  if (head.empty()) in.fail("the atom count", "an empty line");
  int count = 0;
  // The crystal builder writes a bare coordinate list, without count or title: one atom a
  // line up to the first blank line or the end.
  if (head.size() >= 4 && !model::TryStrToInt(head[0], count)) {
    m.atoms.push_back(atomOfLine(in, first, names, elementCount));
    std::string line;
    while (in.next(line) && !splitFields(line).empty())
      m.atoms.push_back(atomOfLine(in, line, names, elementCount));
    return m;
  }
  count = in.integer(head[0], "the atom count");
  if (count < 0) in.fail("an atom count of 0 or more", head[0]);
  m.title = in.require("the title line");
  // The count is trusted: lines after the atoms (a second frame) stay unread.
  for (int i = 0; i < count; ++i)
    m.atoms.push_back(atomOfLine(in, in.require("an atom line"), names, elementCount));
  return m;
}

std::string xyzText(const MoleculeData& m, const ElementNames& names) {
  std::string out = std::to_string(m.atoms.size()) + "\n";
  std::string title = m.title;
  // A line end in the title would shift every atom line by one.
  for (char& c : title)
    if (c == '\n' || c == '\r') c = ' ';
  out += title + "\n";
  for (const MoleculeAtom& a : m.atoms) {
    const std::string symbol = a.element > 0 ? names.symbol(a.element) : "X";
    out += padRight(symbol, 3) + spacedField(a.x, 14, 6) + spacedField(a.y, 14, 6) +
           spacedField(a.z, 14, 6) + "\n";
  }
  return out;
}

}  // namespace molfile
