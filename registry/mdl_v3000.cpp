#include "registry/mdl_v3000.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "conformer/formats/mdl_format.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/number_text.h"

namespace registry {

namespace {

// The conformer tools number elements by atomic number, as the first entries of the main
// program's table do; the table's dummy entries have no atomic number.
constexpr int kLastRealElement = 103;

}  // namespace

fileio::MoleculeData readMdlV3000Record(const std::string& record) {
  std::istringstream in(record);
  // The reader's warning opens with a line of its own ("Error while parsing SDF file:", or
  // "Exception ..." for the unforeseen) before the molecule's name and the reason; here they
  // make one line after the file's.
  std::string reason;
  const auto warn = [&reason](const std::string& message) {
    std::istringstream lines(message);
    std::string line;
    while (std::getline(lines, line)) {
      const std::string opening = "parsing SDF file:";
      if (line.size() >= opening.size() &&
          line.compare(line.size() - opening.size(), opening.size(), opening) == 0)
        continue;
      if (line.empty()) continue;
      reason += (reason.empty() ? "" : " ") + line;
    }
  };
  const std::unique_ptr<conformer::model::Molecule> read =
      conformer::formats::MDLFormat::instance().read(in, warn);
  if (!read) throw std::runtime_error(reason.empty() ? "an unreadable record" : reason);
  fileio::MoleculeData m;
  m.title = read->getName();
  int total = 0;
  for (const auto& atom : read->getAtoms()) {
    fileio::MoleculeAtom a;
    a.element = atom->getElement();
    a.symbol = a.element > 0 && a.element < model::nel
                   ? model::ElementSymbol[a.element]
                   : conformer::model::getElementSymbol(a.element);
    const conformer::model::Coordinate& p = atom->getPosition();
    a.x = p.x;
    a.y = p.y;
    a.z = p.z;
    a.formalCharge = atom->getFormalCharge();
    total += atom->getFormalCharge();
    m.atoms.push_back(a);
  }
  m.charge = total;
  // The reader takes the atom and bond blocks as far as they go; a table cut short (or
  // announcing more than it holds) would read as a smaller molecule.
  const std::size_t counts = record.find("M  V30 COUNTS");
  if (counts != std::string::npos) {
    const std::vector<std::string> f =
        fileio::splitFields(record.substr(counts, record.find('\n', counts) - counts));
    int atoms = 0, bonds = 0;
    const auto atomsRead = static_cast<int>(read->getAtoms().size());
    const auto bondsRead = static_cast<int>(read->getBonds().size());
    if (f.size() >= 5 && model::TryStrToInt(f[3], atoms) && model::TryStrToInt(f[4], bonds) &&
        (atoms != atomsRead || bonds != bondsRead))
      throw std::runtime_error("the counts line announces " + std::to_string(atoms) +
                               " atoms and " + std::to_string(bonds) + " bonds, the table gives " +
                               std::to_string(atomsRead) + " and " + std::to_string(bondsRead));
  }
  for (const auto& bond : read->getBonds()) {
    fileio::MoleculeBond b;
    // The conformer molecule counts atoms from 0, ours from 1. Query bond types read as 5, as in
    // the V2000 reader.
    b.atom1 = static_cast<int>(bond->getFirstAtom()->getIndex()) + 1;
    b.atom2 = static_cast<int>(bond->getSecondAtom()->getIndex()) + 1;
    b.type = bond->getType() >= 1 && bond->getType() <= 4 ? bond->getType() : 5;
    m.bonds.push_back(b);
  }
  return m;
}

std::string mdlV3000RecordText(const fileio::MoleculeData& m, bool sdRecord) {
  conformer::model::Molecule out;
  out.setName(m.title);
  std::vector<conformer::model::Atom*> atoms;
  for (const fileio::MoleculeAtom& a : m.atoms) {
    // A dummy or bead entry has no atomic number and goes out as 0.
    conformer::model::Atom* atom =
        out.addAtom(a.element > 0 && a.element <= kLastRealElement ? a.element : 0, a.formalCharge);
    atom->setPosition({a.x, a.y, a.z});
    atoms.push_back(atom);
  }
  for (const fileio::MoleculeBond& b : m.bonds) {
    const auto index = [&](int atom) { return atoms.at(static_cast<std::size_t>(atom - 1)); };
    (void)out.addBond(index(b.atom1), index(b.atom2), b.type >= 1 && b.type <= 4 ? b.type : 1);
  }
  conformer::formats::MDLFormat format;
  format.writeV3000 = true;
  // The data block (none here) ends with "$$$$", which a mol file leaves out.
  format.writeDataItems = sdRecord;
  std::ostringstream text;
  // Ten significant digits keep the coordinates of the widest molecules to 0.0001 Å.
  text.precision(10);
  format.write(&out, text, [](const std::string&) {});
  return text.str();
}

}  // namespace registry
