/*
 * Copies bead data into the program's global tables. One function overwrites the element table's
 * entries for the bead elements; the other generates a cell, refills the emptied store with its
 * atoms and bonds, then sets the global cell from it. Neither calls the other.
 */
#include "engines/md/dpd/forms/dpd_cell_commit.h"

#include <cstddef>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "fileio/forms/process_tables.h"
#include "model/md_cell.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"

namespace dpd {

void applyBeadElements() {
  model::ElementTableEntries& table = model::ElementEntries;
  for (const BeadElementEntry& bead : BeadElementEntries()) {
    // ElementRGB's rows are 1 red, 2 green, 3 blue.
    for (int row = 1; row <= 3; ++row)
      table.rgb[row][bead.element] = bead.rgb[static_cast<std::size_t>(row - 1)];
    table.radius[bead.element] = bead.radius;
    if (!bead.symbol.empty()) table.symbol[bead.element] = bead.symbol;
  }
}

void BuildDPDCell(const std::vector<TDPDPolymer>& polymers, double density,
                  const std::function<double()>& uniform) {
  // Built before the store is reset, so an exception from here leaves the old molecule untouched.
  const DPDCell cell = MakeDPDCell(polymers, density, uniform);
  const md::MdSystem& system = cell.system;
  const int n = static_cast<int>(system.atoms.size());
  model::ResetStore();
  // Atoms and bonds are numbered from 1.
  model::EnsureAtomCapacity(n + 1);
  model::EnsureBondCapacity(n + 1);
  // Maps a bead's number to the atom number addAtom returned; slot 0 stays unused.
  std::vector<int> index(static_cast<std::size_t>(n) + 1, 0);
  std::size_t b = 0;
  // Each bond follows the bead it brought, as the chains were grown.
  for (int i = 1; i <= n; ++i) {
    const md::MdAtom& a = system.atoms[static_cast<std::size_t>(i - 1)];
    index[static_cast<std::size_t>(i)] =
        model::addAtom(a.symbol, a.element, a.pos.x, a.pos.y, a.pos.z);
    // b only moves forward, so bonds must be sorted by their first bead, or the rest are skipped.
    // For a chain of three, bead 1 takes none, bead 2 takes 2-1 and bead 3 takes 3-2.
    for (; b < system.bonds.size() && system.bonds[b].first == i; ++b)
      model::addBond(index[static_cast<std::size_t>(i)],
                     index[static_cast<std::size_t>(system.bonds[b].second)], system.bondTypes[b]);
  }
  md::CellExists = true;
  md::SetCellOrigin(system.cell.origin);
  md::CellPeriodic = system.cell.periodic;
  md::SetCellA(system.cell.vectors[0]);
  md::SetCellB(system.cell.vectors[1]);
  md::SetCellC(system.cell.vectors[2]);
  model::MakeCellCorners();
  // A branched polymer has no single chain order to give as the backbone.
  if (cell.unbranched) {
    model::MonomerBackbone.clear();
    for (int i = 1; i <= n; ++i) model::MonomerBackbone.push_back(i);
  }
}

}  // namespace dpd
