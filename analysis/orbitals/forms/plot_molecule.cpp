#include "analysis/orbitals/forms/plot_molecule.h"

#include "model/element_table.h"
#include "model/molecule_store.h"

namespace orbitals {

void storePlotMolecule(const std::vector<qm::PlotAtom>& atoms) {
  model::MoleculeStore& s = model::Store();
  const int n = static_cast<int>(atoms.size());
  model::EnsureAtomCapacity(n);
  for (int i = 1; i <= n; ++i) {
    // Store atoms are 1-based, the plot's atoms 0-based.
    const qm::PlotAtom& a = atoms[static_cast<std::size_t>(i - 1)];
    s.AtomCoord[1][i] = s.AtomX[i] = a.x;
    s.AtomCoord[2][i] = s.AtomY[i] = a.y;
    s.AtomCoord[3][i] = s.AtomZ[i] = a.z;
    s.AtomElement[i] = a.element;
    // An element outside the table shows as X rather than reading past it.
    s.AtomSymbol[i] =
        a.element >= 0 && a.element < model::nel ? model::ElementSymbol[a.element] : "X";
  }
  s.AtomCount = n;
  // The plot files carry no bonds, and the old molecule's bonds would join the wrong atoms.
  s.BondCount = 0;
}

}  // namespace orbitals
