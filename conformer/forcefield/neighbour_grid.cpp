#include "conformer/forcefield/neighbour_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "conformer/forcefield/atom_record.h"

namespace conformer::forcefield {

using namespace conformer::model;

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

bool cellOf(const AtomRecord& record, double inverseEdge, int& ix, int& iy, int& iz) {
  const Coordinate& p = record.getCoordinate();
  return cellIndex(p.x, inverseEdge, ix) && cellIndex(p.y, inverseEdge, iy) &&
         cellIndex(p.z, inverseEdge, iz);
}

// Calls `visit` with the entries of every existing cell around (ix, iy, iz), itself included.
template <typename Cells, typename Visit>
void forEachNearbyEntry(Cells& cells, int ix, int iy, int iz, Visit visit) {
  for (auto x = cells.lower_bound(ix - 1); x != cells.end() && x->first <= ix + 1; ++x)
    for (auto y = x->second.lower_bound(iy - 1); y != x->second.end() && y->first <= iy + 1; ++y)
      for (auto z = y->second.lower_bound(iz - 1); z != y->second.end() && z->first <= iz + 1; ++z)
        for (const auto& entry : z->second) visit(*entry);
}

}  // namespace

void NeighbourGrid::setCellSize(double edge) {
  const double size = std::fabs(edge);
  // A zero or tiny edge would send every index out of range; 0.001 Å is the floor.
  const bool tiny = size < 0.001;
  inverseCellEdge = tiny ? 1000.0 : 1.0 / size;
  const double volume = tiny ? 1e-9 : size * size * size;
  partnerReserve = static_cast<int>(std::min(1000.0, std::floor(atomDensity * volume)));
  m_builtPositions.clear();
}

bool NeighbourGrid::addPartner(AtomRecord& record) {
  int ix, iy, iz;
  if (!cellOf(record, inverseCellEdge, ix, iy, iz)) return false;
  forEachNearbyEntry(cells, ix, iy, iz,
                     [&record](NeighbourEntry& entry) { entry.partners.push_back(&record); });
  m_builtPositions.clear();
  ++m_revision;
  return true;
}

void NeighbourGrid::clearPartners() {
  for (const auto& entry : entries) entry->partners.clear();
  m_builtPositions.clear();
  ++m_revision;
}

void NeighbourGrid::clear() {
  entries.clear();
  cells.clear();
  m_builtPositions.clear();
  ++m_revision;
}

bool NeighbourGrid::listsStillHold(const std::vector<AtomRecord>& records,
                                   NonbondedPairFilter filter) const {
  if (!(skin > 0.0) || m_builtPositions.size() != 3 * records.size() ||
      m_builtRecords != records.data() || m_builtFilter != filter)
    return false;
  // Half the skin, squared: two atoms that each moved less cannot have closed by the skin.
  const double limit = 0.25 * skin * skin;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Coordinate& p = records[i].getCoordinate();
    const double dx = p.x - m_builtPositions[3 * i], dy = p.y - m_builtPositions[3 * i + 1],
                 dz = p.z - m_builtPositions[3 * i + 2];
    // Written so that a position that is no longer finite fails the test.
    if (!(dx * dx + dy * dy + dz * dz < limit)) return false;
  }
  return true;
}

bool NeighbourGrid::build(std::vector<AtomRecord>& records, NonbondedPairFilter filter) {
  // Rebuilding costs more than the pair terms it serves: during a minimisation the atoms
  // move little between evaluations, so the lists are kept while the skin covers the moves.
  if (listsStillHold(records, filter)) return true;
  clear();
  entries.reserve(records.size());
  for (AtomRecord& record : records) {
    int ix, iy, iz;
    if (!cellOf(record, inverseCellEdge, ix, iy, iz)) {
      clear();
      return false;
    }
    // A new record meets the entries placed before it, so each pair is listed once, under the
    // earlier record.
    forEachNearbyEntry(cells, ix, iy, iz, [&record, filter](NeighbourEntry& entry) {
      if (!filter || filter(&record, entry.record)) entry.partners.push_back(&record);
    });
    auto entry = std::make_shared<NeighbourEntry>();
    entry->record = &record;
    entry->partners.reserve(static_cast<std::size_t>(partnerReserve));
    entries.push_back(entry);
    cells[ix][iy][iz].push_back(std::move(entry));
  }
  // Without a skin the lists are rebuilt every time, so no positions are kept.
  if (skin > 0.0) {
    m_builtPositions.reserve(3 * records.size());
    for (const AtomRecord& record : records) {
      const Coordinate& p = record.getCoordinate();
      m_builtPositions.insert(m_builtPositions.end(), {p.x, p.y, p.z});
    }
    m_builtRecords = records.data();
    m_builtFilter = filter;
  }
  return true;
}

}  // namespace conformer::forcefield
