// MMFF94's buffered 14-7 van der Waals and buffered Coulomb terms, over every pair or, when
// a cut-off is set, over the neighbour lists within and between molecules.
#include <cmath>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/model/atom.h"
#include "conformer/model/charger.h"

namespace molecule {

namespace {

enum NonbondedColumn : std::size_t {
  kRadius = 0,
  kWell = 1,
  kPolarisability = 2,
  kDonor = 4,
  kGScale = 8,
  kSqrtAN = 9
};

}  // namespace

// E and dE/dr of one pair at distance r.
struct MMFF94PairTerms {
  const MMFF94& ff;

  void vdw(const AtomRecord& a, const AtomRecord& b, double r, double& e, double& de) const {
    const AtomType& ta = *a.getType();
    const AtomType& tb = *b.getType();
    const auto& va = ta.nonbondedValues;
    const auto& vb = tb.nonbondedValues;
    const int da = static_cast<int>(va.at(kDonor));
    const int db = static_cast<int>(vb.at(kDonor));
    double rStar = 0.0, eps = 0.0;
    if (ta.number == tb.number) {
      rStar = 2.0 * va.at(kRadius);
      eps = va.at(kWell);
    } else {
      const double ra = va.at(kRadius), rb = vb.at(kRadius);
      const bool donorH = (da == 1 && ta.element == 1) || (db == 1 && tb.element == 1);
      const double bFactor = donorH ? 0.0 : 0.2;
      const double gamma = (ra - rb) / (ra + rb);
      rStar = (1.0 + bFactor * (1.0 - std::exp(ff.radiusCombinationExponent * gamma * gamma))) *
              (ra + rb);
      const double s2 = rStar * rStar;
      eps = 181.16 * va.at(kGScale) * va.at(kPolarisability) * vb.at(kGScale) *
            vb.at(kPolarisability) / ((va.at(kSqrtAN) + vb.at(kSqrtAN)) * (s2 * s2 * s2));
    }
    if ((da == 1 && db == -1) || (da == -1 && db == 1)) {
      eps *= ff.donorAcceptorWellScale;
      rStar *= ff.donorAcceptorRadiusScale;
    }
    // Powers by products: this runs once per pair and evaluation.
    const double r6 = (r * r) * (r * r) * (r * r);
    const double r7 = r6 * r;
    const double s2 = rStar * rStar;
    const double s7 = s2 * s2 * s2 * rStar;
    const double buffer = r + 0.07 * rStar;
    const double q = 1.07 * rStar / buffer;
    const double q2 = q * q;
    const double q7 = q2 * q2 * q2 * q;
    const double denominator = r7 + 0.12 * s7;
    const double attraction = 1.12 * s7 / denominator;
    e = eps * q7 * (attraction - 2.0);
    de = eps * (-7.0 * q7 / buffer * (attraction - 2.0) - q7 * 7.0 * r6 * attraction / denominator);
  }

  void coulomb(const AtomRecord& a, const AtomRecord& b, double r, bool sameObserver, double& e,
               double& de) const {
    bufferedCoulomb(a, b, r, sameObserver, 332.0716 / ff.dielectricConstant,
                    ff.electrostaticBuffer, ff.distanceDependentDielectric, e, de);
  }
};

double MMFF94::nonbondedEnergy(EnergyObserverList& observers, bool electrostatic, bool gradient) {
  const MMFF94PairTerms terms{*this};
  if (electrostatic)
    return sumNonbondedPairs(observers, true, gradient,
                             [&terms](const AtomRecord& a, const AtomRecord& b, double r,
                                      bool same, double& e, double& de) {
                               terms.coulomb(a, b, r, same, e, de);
                             });
  return sumNonbondedPairs(observers, false, gradient,
                           [&terms](const AtomRecord& a, const AtomRecord& b, double r, bool,
                                    double& e, double& de) { terms.vdw(a, b, r, e, de); });
}

double MMFF94::getVdWEnergy(EnergyObserverList& observers, bool) {
  return nonbondedEnergy(observers, false, false);
}

void MMFF94::addVdWGradient(EnergyObserverList& observers, bool) {
  static_cast<void>(nonbondedEnergy(observers, false, true));
}

double MMFF94::getElectrostaticEnergy(EnergyObserverList& observers, bool) {
  return nonbondedEnergy(observers, true, false);
}

void MMFF94::addElectrostaticGradient(EnergyObserverList& observers, bool) {
  static_cast<void>(nonbondedEnergy(observers, true, true));
}

double MMFF94::getNonbondedPairEnergy(NeighbourGrid& grid) {
  const MMFF94PairTerms terms{*this};
  const Switching& vdwSwitching = getVdWSwitching();
  const Switching& coulombSwitching = getElectrostaticSwitching();
  double total = 0.0;
  for (const auto& entry : grid.entries)
    for (AtomRecord* partner : entry->partners) {
      const AtomRecord& a = *entry->record;
      const double r = distance(a.getCoordinate(), partner->getCoordinate());
      double e = 0.0, de = 0.0;
      if (!vdwSwitching.enabled || r < vdwSwitching.offDistance) {
        terms.vdw(a, *partner, r, e, de);
        total += vdwSwitching.enabled ? e * vdwSwitch(r) : e;
      }
      if (!coulombSwitching.enabled || r < coulombSwitching.offDistance) {
        terms.coulomb(a, *partner, r, true, e, de);
        total += coulombSwitching.enabled ? e * electrostaticSwitch(r) : e;
      }
    }
  return total;
}

}  // namespace molecule
