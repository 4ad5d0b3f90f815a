// The body of the non-bonded pair sums, for force fields that hand their own pair energy in
// (inlined) instead of through ForceField::PairEnergy.
#pragma once

#include <cmath>
#include <limits>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/force_field.h"
#include "conformer/model/charger.h"

namespace conformer::forcefield {

using namespace conformer::model;

// Å: the lists of a cut-off evaluation hold the pairs up to this much beyond the cut-off, so
// they stand until an atom has moved half of it.
inline constexpr double kNonbondedNeighbourSkin = 2.0;

// Lets each charge model whose charges are not valid assign them.
inline void assignMissingCharges(EnergyObserverList& observers) {
  for (const auto& o : observers)
    if (o && o->getChargeModel() && !o->getChargeModel()->chargesValid())
      o->getChargeModel()->assignCharges();
}

template <class Pair>
double ForceField::sumNonbondedPairsWith(EnergyObserverList& observers, bool electrostatic,
                                         bool gradient, const Pair& pairEnergy) {
  const Switching& switching = electrostatic ? getElectrostaticSwitching() : getVdWSwitching();
  if (electrostatic) assignMissingCharges(observers);
  for (const auto& o : observers) {
    if (!o) continue;
    (electrostatic ? o->getEnergies().electrostaticWithin : o->getEnergies().vdwWithin) = 0.0;
    (electrostatic ? o->getEnergies().electrostaticBetween : o->getEnergies().vdwBetween) = 0.0;
  }
  const double off2 = switching.offDistance * switching.offDistance;
  const NonbondedPairFilter filter = getNonbondedPairFilter();
  double total = 0.0;
  auto pair = [&](AtomRecord& a, AtomRecord& b, bool same, double& sumA, double& sumB) {
    const Coordinate v = b.getCoordinate() - a.getCoordinate();
    const double r2 = v.squaredLength();
    if (switching.enabled && !(r2 < off2)) return;
    const double r = std::sqrt(r2);
    double e = 0.0, de = 0.0;
    pairEnergy(a, b, r, same, e, de);
    if (switching.enabled) {
      const double s = electrostatic ? electrostaticSwitch(r) : vdwSwitch(r);
      const double ds = electrostatic ? electrostaticSwitchDerivative(r) : vdwSwitchDerivative(r);
      de = s * de + ds * e;
      e *= s;
    }
    sumA += e;
    if (&sumB != &sumA) sumB += e;
    total += e;
    if (gradient && r > 0.0) {
      const Coordinate g = (de / r) * v;
      a.gradient -= g;
      b.gradient += g;
    }
  };
  for (std::size_t i = 0; i < observers.size(); ++i) {
    if (!observers[i]) continue;
    EnergyObserver& oi = *observers[i];
    auto& records = oi.getRecords();
    TermEnergies& ei = oi.getEnergies();
    double& within = electrostatic ? ei.electrostaticWithin : ei.vdwWithin;
    double& betweenI = electrostatic ? ei.electrostaticBetween : ei.vdwBetween;
    if (switching.enabled) {
      NeighbourGrid& grid = oi.getNeighbourGrid();
      grid.skin = kNonbondedNeighbourSkin;
      if ((switching.offDistance + grid.skin) * grid.inverseCellEdge > 1.0)
        oi.setGridCellSize(switching.offDistance + grid.skin);
      if (!oi.buildNeighbourLists(filter)) {
        within = std::numeric_limits<double>::quiet_NaN();
        total += within;
        continue;
      }
      for (const auto& entry : grid.entries)
        for (AtomRecord* partner : entry->partners)
          pair(*entry->record, *partner, true, within, within);
      // Molecules evaluated together interact in full within the cut-off: the later
      // molecule's atoms become partners of this one's nearby entries, so only close
      // pairs are visited.
      for (std::size_t j = i + 1; j < observers.size(); ++j) {
        if (!observers[j]) continue;
        TermEnergies& ej = observers[j]->getEnergies();
        double& betweenJ = electrostatic ? ej.electrostaticBetween : ej.vdwBetween;
        grid.clearPartners();
        bool placed = true;
        for (AtomRecord& b : observers[j]->getRecords())
          placed = oi.addToNeighbourLists(b) && placed;
        if (!placed) {
          // A position without a cell has no finite energy with anything.
          betweenI = betweenJ = std::numeric_limits<double>::quiet_NaN();
          total += betweenI;
          continue;
        }
        for (const auto& entry : grid.entries)
          for (AtomRecord* partner : entry->partners)
            pair(*entry->record, *partner, false, betweenI, betweenJ);
      }
      continue;
    }
    for (std::size_t a = 0; a < records.size(); ++a)
      for (std::size_t b = a + 1; b < records.size(); ++b)
        if (filter(&records[a], &records[b])) pair(records[a], records[b], true, within, within);
    for (std::size_t j = i + 1; j < observers.size(); ++j) {
      if (!observers[j]) continue;
      TermEnergies& ej = observers[j]->getEnergies();
      double& betweenJ = electrostatic ? ej.electrostaticBetween : ej.vdwBetween;
      for (AtomRecord& a : records)
        for (AtomRecord& b : observers[j]->getRecords()) pair(a, b, false, betweenI, betweenJ);
    }
  }
  return total;
}

}  // namespace conformer::forcefield
