#include "crystal/builder/cif_molecule.h"

#include <filesystem>

#include "crystal/crystal_file.h"
#include "crystal/crystal_maker.h"
#include "model/element_symbols.h"

namespace crystal::builder {

fileio::MoleculeData ReadCIFMolecule(const std::string& path) {
  static const THM table;
  model::TCrystal crystal;
  (void)ReadCIF(path, crystal, table);
  crystal.m_bDeleteBoundary = true;
  crystal.m_nA = crystal.m_nB = crystal.m_nC = 1;
  TCrystalMaker().MakeCryst(crystal);
  fileio::MoleculeData m;
  m.title = std::filesystem::path(path).stem().string();
  for (const model::TAtom& a : crystal.m_CartSymm) {
    fileio::MoleculeAtom atom;
    atom.element = a.m_number;
    atom.symbol = model::AtomicNumberToSymbol(a.m_number);
    atom.x = a.m_position.x;
    atom.y = a.m_position.y;
    atom.z = a.m_position.z;
    m.atoms.push_back(std::move(atom));
  }
  m.cell.set = true;
  const model::TVector3* vectors[] = {&crystal.m_vA, &crystal.m_vB, &crystal.m_vC};
  for (std::size_t i = 0; i < 3; ++i)
    m.cell.vectors[i] = {vectors[i]->x, vectors[i]->y, vectors[i]->z};
  m.cell.periodic = {"p", "p", "p"};
  return m;
}

}  // namespace crystal::builder
