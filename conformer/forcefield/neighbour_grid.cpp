#include "conformer/forcefield/neighbour_grid.h"

#include <climits>
#include <cmath>

#include "conformer/forcefield/atom_record.h"

namespace molecule {

namespace {

// A cell index must come from a finite product well inside int, so that the neighbouring
// indices (plus and minus one) exist too; anything else has no cell.
bool cellIndex(double coordinate, double inverseEdge, int& index) {
  const double scaled = std::floor(coordinate * inverseEdge);
  constexpr double kLimit = static_cast<double>(INT_MAX / 2);
  if (!(std::fabs(scaled) < kLimit)) return false;
  index = static_cast<int>(scaled);
  return true;
}

}  // namespace

void NeighbourGrid::clear() {
  entries.clear();
  cells.clear();
}

bool NeighbourGrid::build(std::vector<AtomRecord>& records, NonbondedPairFilter filter) {
  clear();
  entries.reserve(records.size());
  for (AtomRecord& record : records) {
    const Coordinate& p = record.getCoordinate();
    int ix, iy, iz;
    if (!cellIndex(p.x, inverseCellEdge, ix) || !cellIndex(p.y, inverseCellEdge, iy) ||
        !cellIndex(p.z, inverseCellEdge, iz)) {
      clear();
      return false;
    }
    for (auto x = cells.lower_bound(ix - 1); x != cells.end() && x->first <= ix + 1; ++x)
      for (auto y = x->second.lower_bound(iy - 1); y != x->second.end() && y->first <= iy + 1; ++y)
        for (auto z = y->second.lower_bound(iz - 1); z != y->second.end() && z->first <= iz + 1;
             ++z)
          for (const auto& entry : z->second)
            if (!filter || filter(&record, entry->record)) entry->partners.push_back(&record);
    auto entry = std::make_shared<NeighbourEntry>();
    entry->record = &record;
    entry->partners.reserve(static_cast<std::size_t>(partnerReserve));
    entries.push_back(entry);
    cells[ix][iy][iz].push_back(std::move(entry));
  }
  return true;
}

}  // namespace molecule
