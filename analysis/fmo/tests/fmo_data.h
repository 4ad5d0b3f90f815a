// A small FMO result for the chart tests: four fragments, the pair (2, 1) connected.
#pragma once

#include "engines/qm/gamess/gamess_fmo.h"

namespace fmo::testing {

// Fragments count from 1, so the names start with an empty entry to keep name and number in step.
// The tables are sized before they are filled.
inline qm::gamess::FmoData fourFragments() {
  using qm::gamess::FmoTable;
  qm::gamess::FmoData d;
  d.resize(4);
  d.fragmentNames = {"", "GLY1", "ALA2", "WAT3", "WAT4"};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      if (i == j) continue;
      // The energy grows with i + j: -4.5 for (2, 1) and -10.5 for (4, 3), which is the minimum
      // entered below. The largest R is likewise 2.5 + 7 = 9.5.
      const float e = -1.5f * static_cast<float>(i + j);
      d.at(FmoTable::Etot, i, j) = e;
      d.at(FmoTable::Ees, i, j) = e * 0.8f;
      d.at(FmoTable::Eex, i, j) = 2;
      d.at(FmoTable::Ectmix, i, j) = -1;
      d.at(FmoTable::Qij, i, j) = i > j ? 0.002f : -0.002f;
      d.at(FmoTable::R, i, j) = 2.5f + static_cast<float>(i + j);
      d.at(FmoTable::EijEiEj, i, j) = e;
      d.at(FmoTable::dDijVij, i, j) = 0.1f;
    }
  // A loop of its own, because deltaQ also has values on the diagonal, which the loop above skips.
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) d.at(FmoTable::deltaQ, i, j) = 0.01f * static_cast<float>(j);
  // Both orders are marked, so a lookup by (1, 2) or (2, 1) finds the connection.
  d.connectedDimer[2][1] = d.connectedDimer[1][2] = 1;
  d.maximum[static_cast<int>(FmoTable::Etot)] = 0;
  d.minimum[static_cast<int>(FmoTable::Etot)] = -10.5f;
  d.maximum[static_cast<int>(FmoTable::R)] = 9.5f;
  d.state = 1;
  d.CheckEesEnabled = d.CheckEexEnabled = d.CheckEctmixEnabled = true;
  d.caption = "PIEDA protein.log";
  d.fragmentCount = 4;
  return d;
}

}  // namespace fmo::testing
