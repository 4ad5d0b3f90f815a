// The cells and partner lists through which the non-bonded pairs of an energy observer are
// found without visiting all pairs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace conformer::forcefield {

struct AtomRecord;

// True when the pair enters the partner lists.
using NonbondedPairFilter = bool (*)(const AtomRecord*, const AtomRecord*);

struct NeighbourEntry {
  AtomRecord* record = nullptr;
  // The later records it interacts with.
  std::vector<AtomRecord*> partners;
};

struct NeighbourGrid {
  // 1/Å; cells of 4 Å.
  double inverseCellEdge = 0.25;
  // Atoms per Å^3, to size the partner lists.
  double atomDensity = 0.15;
  int partnerReserve = 10;
  // Å. With a skin, build keeps the lists while no record has moved half of it since they
  // were made; the caller makes the cells that much wider than the distance it needs, so
  // every pair now within that distance is still listed. 0: every build starts afresh.
  double skin = 0.0;
  std::map<int, std::map<int, std::map<int, std::vector<std::shared_ptr<NeighbourEntry>>>>> cells;
  // One per record, in record order.
  std::vector<std::shared_ptr<NeighbourEntry>> entries;

  // Rebuilds cells, entries and partner lists: every pair of records in the same or
  // adjacent cells is offered to the filter once, and an accepted pair stands in the
  // earlier record's list. False, leaving the grid empty, when a position is not finite or
  // so far out that its cell has no index; such a molecule has no finite energy.
  [[nodiscard]] bool build(std::vector<AtomRecord>& records, NonbondedPairFilter filter);
  // Cells of |edge| Å (of 0.001 Å below that), with partner lists sized for that volume.
  void setCellSize(double edge);
  // Makes a record from elsewhere (another molecule's) a partner of every entry in its own
  // and the 26 adjacent cells, unfiltered; so the pairs between two molecules are found
  // without visiting all of them. False, adding nothing, when the record has no cell.
  [[nodiscard]] bool addPartner(AtomRecord& record);
  // Empties every entry's partner list, keeping the cells.
  void clearPartners();
  void clear();
  // Changes whenever the entries or their partner lists may have: a caller that keeps
  // something made from the lists knows by it when to make it again.
  std::uint64_t getRevision() const { return m_revision; }
  // Where the records stood (x, y, z each) when the standing lists were built; empty when
  // the next build starts afresh.
  const std::vector<double>& getBuiltPositions() const { return m_builtPositions; }

 private:
  bool listsStillHold(const std::vector<AtomRecord>& records, NonbondedPairFilter filter) const;

  // What the last build was made from; empty when its lists no longer stand.
  std::vector<double> m_builtPositions;
  const AtomRecord* m_builtRecords = nullptr;
  NonbondedPairFilter m_builtFilter = nullptr;
  std::uint64_t m_revision = 0;
};

}  // namespace conformer::forcefield
