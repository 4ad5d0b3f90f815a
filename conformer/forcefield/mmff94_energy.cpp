// MMFF94's energy expression and its analytic gradient.
#include <array>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/energy_terms.h"
#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/model/atom.h"
#include "conformer/model/charger.h"
#include "conformer/model/monitors.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// The column of a type's property values that holds MMFF94's LIN flag (1: linear centre).
constexpr std::size_t kLin = 3;

bool linearCentre(const AtomRecord* centre) {
  return static_cast<int>(centre->getType()->propertyValues.at(kLin)) == 1;
}

// Bond stretching: E and dE/dr at r for LEN and K2.
void stretch(double r, const std::vector<double>& v, double& energy, double& slope) {
  const double dr = r - v.at(0);
  const double k2 = v.at(1);
  // MMFF94's cubic stretch constant is -2 per Å, its quartic 7/12 of its square: 7/3. d is
  // twice that, for the slope.
  constexpr double c = 2.3333333333333335;
  constexpr double d = 4.666666666666667;
  energy = k2 * dr * dr * (1.0 - 2.0 * dr + c * dr * dr);
  slope = k2 * (2.0 * dr * (1.0 - 2.0 * dr + c * dr * dr) + dr * dr * (d * dr - 2.0));
}

void bend(const AngleTerm& t, double& energy, double& slope) {
  const double k2 = t.type->values.at(1);
  if (linearCentre(t.centre)) {
    // A linear centre takes MMFF94's linear form, 1 + cos(theta), instead of the cubic.
    energy = 2.0 * k2 * (1.0 + std::cos(t.angle));
    slope = -2.0 * k2 * std::sin(t.angle);
    return;
  }
  const double d = t.angle - t.type->values.at(0);
  // The cubic bend, with MMFF94's -0.007 per degree as -0.4 per radian.
  energy = k2 * d * d * (1.0 - 0.4 * d);
  slope = k2 * d * (2.0 - 1.2 * d);
}

bool usableStretchBend(const StretchBendTerm& t) {
  const AngleTerm* a = t.angleTerm.get();
  // MMFF94 has no stretch-bend at a linear centre.
  return t.type && a && a->type && a->bond1 && a->bond1->type && a->bond2 && a->bond2->type &&
         !linearCentre(a->centre);
}

// The energy as a polynomial in the dihedral's cosine (cos 2phi = 2c^2 - 1, cos 3phi =
// 4c^3 - 3c): no arc cosine and no cosines of multiples, which took most of an energy-only
// evaluation; the line searches make a dozen of those for every gradient.
double torsionEnergy(const TorsionTerm& t, double c) {
  const auto& v = t.type->values;
  return v.at(0) * (1.0 + c) + v.at(1) * (2.0 * (1.0 - c * c)) +
         v.at(2) * (1.0 + c * (4.0 * c * c - 3.0));
}

// dE/dphi from one sine and cosine of phi (sin 2phi = 2sc, sin 3phi = s(4c^2 - 1)).
double torsionSlope(const TorsionTerm& t, double phi) {
  const auto& v = t.type->values;
  double s = 0.0, c = 0.0;
  ::sincos(phi, &s, &c);
  return s * (-v.at(0) + 4.0 * v.at(1) * c - 3.0 * v.at(2) * (4.0 * c * c - 1.0));
}

// Three-membered rings give torsions whose end atoms coincide: a constant with no gradient,
// which the reference implementation leaves out as well.
bool usableTorsion(const TorsionTerm& t) {
  return t.type && t.atomA != t.atomD;
}

// The observer's angle terms that have a type, each with its geometry and derivatives made
// (the geometry several side by side), in the terms' order.
const std::vector<AngleTerm*>& anglesWithDerivatives(EnergyObserver& o) {
  thread_local std::vector<AngleTerm*> usable;
  usable.clear();
  for (const auto& t : o.getAngleTerms())
    if (t && t->type) usable.push_back(t.get());
  AngleTerm::computeDerivativesOf(usable.data(), usable.size());
  return usable;
}

template <class Visit>
void forEachObserver(EnergyObserverList& observers, Visit visit) {
  for (const auto& o : observers)
    if (o) visit(*o);
}

// The sum of every observer's share, each share stored in `field` and summed by `add` from 0.
template <class Add>
double sumShares(EnergyObserverList& observers, double TermEnergies::*field, Add add) {
  double total = 0.0;
  forEachObserver(observers, [&](EnergyObserver& o) {
    double& own = o.getEnergies().*field = 0.0;
    add(o, own);
    total += own;
  });
  return total;
}

}  // namespace

double MMFF94::getEnergy(EnergyObserverList& observers, bool cached) {
  double e = getStretchEnergy(observers, cached);
  e += getAngleEnergy(observers, cached);
  // Cached: the bend pass just before has brought every angle up to date.
  e += getStretchBendEnergy(observers, true);
  e += getTorsionEnergy(observers, cached);
  e += getOutOfPlaneEnergy(observers, cached);
  const NonbondedTotals nonbonded = nonbondedSums(observers, true, true, false);
  e += nonbonded.vdw;
  e += nonbonded.electrostatic;
  return e + getRestraintEnergy(observers, cached);
}

void MMFF94::computeGradient(EnergyObserverList& observers, bool cached) {
  forEachObserver(observers, [](EnergyObserver& o) { o.clearGradient(); });
  addStretchGradient(observers, cached);
  addAngleGradient(observers, cached);
  addStretchBendGradient(observers, cached);
  addTorsionGradient(observers, cached);
  addOutOfPlaneGradient(observers, cached);
  static_cast<void>(nonbondedSums(observers, true, true, true));
  addRestraintGradient(observers, cached);
}

double MMFF94::getEnergyAndGradient(EnergyObserverList& observers, bool) {
  return energyAndGradientPass(observers, true);
}

// One pass per term kind serves energy and gradient: each kind adds its gradient to every
// atom in the order of computeGradient, and the energies are summed in the order of getEnergy,
// so both come out as from the two separate calls to the bit.
double MMFF94::energyAndGradientPass(EnergyObserverList& observers, bool electrostatics) {
  forEachObserver(observers, [](EnergyObserver& o) { o.clearGradient(); });
  double e = sumShares(observers, &TermEnergies::stretch, [](EnergyObserver& o, double& own) {
    for (const auto& t : o.getStretchTerms()) {
      if (!t || !t->type) continue;
      const Coordinate v = t->atom2->getCoordinate() - t->atom1->getCoordinate();
      // |b - a| and |a - b| are the same double: the differences only change sign.
      const double r = v.length();
      double slope = 0.0;
      stretch(r, t->type->values, t->energy, slope);
      own += t->energy;
      // Coincident atoms: the energy counts, but there is no direction for a gradient.
      if (!(r > 0.0)) continue;
      const Coordinate g = (slope / r) * v;
      t->atom1->gradient -= g;
      t->atom2->gradient += g;
    }
  });
  // The angle terms keep their geometry and derivatives for the stretch-bend terms, which are
  // made from the same terms.
  e += sumShares(observers, &TermEnergies::angle, [](EnergyObserver& o, double& own) {
    for (AngleTerm* t : anglesWithDerivatives(o)) {
      if (!std::isfinite(t->angle)) continue;
      double slope = 0.0;
      bend(*t, t->energy, slope);
      own += t->energy;
      t->atom1->gradient += slope * t->gradient1;
      t->centre->gradient += slope * t->gradientCentre;
      t->atom2->gradient += slope * t->gradient2;
    }
  });
  e += sumShares(observers, &TermEnergies::stretchBend, [](EnergyObserver& o, double& own) {
    for (const auto& t : o.getStretchBendTerms()) {
      if (!t || !usableStretchBend(*t)) continue;
      AngleTerm& a = *t->angleTerm;
      if (!std::isfinite(a.angle)) continue;
      const auto& k = t->type->values;
      // (kIJK dr_IJ + kKJI dr_KJ) times the bend's departure from its reference angle.
      const double s = k[0] * (a.distance1 - a.bond1->type->values[0]) +
                       k[1] * (a.distance2 - a.bond2->type->values[0]);
      const double d = a.angle - a.type->values[0];
      t->energy = d * s;
      own += t->energy;
      // d(dr)/d(position) of an outer atom is the unit vector from the centre to it.
      t->gradient1 = s * a.gradient1 + (d * k[0]) * a.unit1;
      t->gradient2 = s * a.gradient2 + (d * k[1]) * a.unit2;
      a.atom1->gradient += t->gradient1;
      a.atom2->gradient += t->gradient2;
      a.centre->gradient -= t->gradient1 + t->gradient2;
    }
  });
  e += sumShares(observers, &TermEnergies::torsion, [](EnergyObserver& o, double& own) {
    thread_local std::vector<TorsionTerm*> usable;
    thread_local std::vector<double> cosines;
    usable.clear();
    for (const auto& t : o.getTorsionTerms())
      if (t && usableTorsion(*t)) usable.push_back(t.get());
    // The energy takes the cosine of the unit normals' dihedral, as getTorsionEnergy does,
    // the gradient the angle of computeDerivatives, as addTorsionGradient does.
    cosines.resize(usable.size());
    TorsionTerm::computeAnglesAndDerivatives(usable.data(), usable.size(), cosines.data());
    for (std::size_t k = 0; k < usable.size(); ++k) {
      TorsionTerm* t = usable[k];
      const double cosine = cosines[k];
      if (std::isfinite(cosine)) {
        t->energy = torsionEnergy(*t, cosine);
        own += t->energy;
      }
      if (!std::isfinite(t->angle)) continue;
      const double slope = torsionSlope(*t, t->angle);
      t->atomA->gradient += slope * t->gradientA;
      t->atomB->gradient += slope * t->gradientB;
      t->atomC->gradient += slope * t->gradientC;
      t->atomD->gradient += slope * t->gradientD;
    }
  });
  e += sumShares(observers, &TermEnergies::outOfPlane, [](EnergyObserver& o, double& own) {
    for (const auto& t : o.getOutOfPlaneTerms()) {
      // A zero koop leaves nothing to compute.
      if (!t || !t->type || t->type->values[0] == 0.0) continue;
      const double koop = t->type->values[0];
      AtomRecord* r[] = {t->atom1, t->centre, t->atom2, t->atom3};
      // (I, J, K; L), (I, J, L; K), (L, J, K; I) as record indices.
      static const int kOrders[][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {3, 1, 2, 0}};
      // Each angle's gradient right after the angle, which the monitor has then measured.
      double chi[3];
      for (int c = 0; c < 3; ++c) {
        const int* order = kOrders[c];
        const Coordinate* p[4];
        for (int n = 0; n < 4; ++n) p[n] = &r[order[n]]->getCoordinate();
        chi[c] = t->monitor->getWilsonAngle(p[0], p[1], p[2], p[3]);
        const double slope = 2.0 * koop * chi[c];
        if (!std::isfinite(slope)) continue;
        Coordinate g[4];
        t->monitor->addWilsonAngleGradient(p[0], p[1], p[2], p[3], g[0], g[1], g[2], g[3]);
        for (int n = 0; n < 4; ++n) r[order[n]]->gradient += slope * g[n];
      }
      // The squared Wilson angle of each outer atom against the plane of the other two.
      t->energy = koop * (chi[0] * chi[0] + chi[1] * chi[1] + chi[2] * chi[2]);
      if (std::isfinite(t->energy)) own += t->energy;
    }
  });
  const NonbondedTotals nonbonded = nonbondedSums(observers, true, electrostatics, true);
  e += nonbonded.vdw;
  if (electrostatics) e += nonbonded.electrostatic;
  const double restraints = getRestraintEnergy(observers, false);
  addRestraintGradient(observers, false);
  return e + restraints;
}

double MMFF94::getStretchEnergy(EnergyObserverList& observers, bool) {
  double total = 0.0;
  forEachObserver(observers, [&](EnergyObserver& o) {
    double& own = o.getEnergies().stretch = 0.0;
    for (const auto& t : o.getStretchTerms()) {
      if (!t || !t->type) continue;
      double slope = 0.0;
      stretch(distance(t->atom1->getCoordinate(), t->atom2->getCoordinate()), t->type->values,
              t->energy, slope);
      own += t->energy;
    }
    total += own;
  });
  return total;
}

void MMFF94::addStretchGradient(EnergyObserverList& observers, bool) {
  forEachObserver(observers, [](EnergyObserver& o) {
    for (const auto& t : o.getStretchTerms()) {
      if (!t || !t->type) continue;
      const Coordinate v = t->atom2->getCoordinate() - t->atom1->getCoordinate();
      const double r = v.length();
      if (!(r > 0.0)) continue;
      double energy = 0.0, slope = 0.0;
      stretch(r, t->type->values, energy, slope);
      const Coordinate g = (slope / r) * v;
      t->atom1->gradient -= g;
      t->atom2->gradient += g;
    }
  });
}

double MMFF94::getAngleEnergy(EnergyObserverList& observers, bool cached) {
  double total = 0.0;
  forEachObserver(observers, [&](EnergyObserver& o) {
    double& own = o.getEnergies().angle = 0.0;
    // The terms' geometry in one pass, several side by side; a cached call keeps the angles.
    thread_local std::vector<AngleTerm*> usable;
    usable.clear();
    for (const auto& t : o.getAngleTerms())
      if (t && t->type) usable.push_back(t.get());
    if (!cached) AngleTerm::computeGeometries(usable.data(), usable.size());
    for (AngleTerm* t : usable) {
      if (!std::isfinite(t->angle)) continue;
      double slope = 0.0;
      bend(*t, t->energy, slope);
      own += t->energy;
    }
    total += own;
  });
  return total;
}

void MMFF94::addAngleGradient(EnergyObserverList& observers, bool) {
  forEachObserver(observers, [](EnergyObserver& o) {
    for (AngleTerm* t : anglesWithDerivatives(o)) {
      if (!std::isfinite(t->angle)) continue;
      double energy = 0.0, slope = 0.0;
      bend(*t, energy, slope);
      t->atom1->gradient += slope * t->gradient1;
      t->centre->gradient += slope * t->gradientCentre;
      t->atom2->gradient += slope * t->gradient2;
    }
  });
}

double MMFF94::getStretchBendEnergy(EnergyObserverList& observers, bool cached) {
  double total = 0.0;
  forEachObserver(observers, [&](EnergyObserver& o) {
    double& own = o.getEnergies().stretchBend = 0.0;
    for (const auto& t : o.getStretchBendTerms()) {
      if (!t || !usableStretchBend(*t)) continue;
      AngleTerm& a = *t->angleTerm;
      if (!std::isfinite(a.computeAngle(cached))) continue;
      const auto& k = t->type->values;
      const double s = k.at(0) * (a.distance1 - a.bond1->type->values.at(0)) +
                       k.at(1) * (a.distance2 - a.bond2->type->values.at(0));
      t->energy = (a.angle - a.type->values.at(0)) * s;
      own += t->energy;
    }
    total += own;
  });
  return total;
}

void MMFF94::addStretchBendGradient(EnergyObserverList& observers, bool) {
  forEachObserver(observers, [](EnergyObserver& o) {
    thread_local std::vector<StretchBendTerm*> usable;
    thread_local std::vector<AngleTerm*> angles;
    usable.clear();
    angles.clear();
    for (const auto& t : o.getStretchBendTerms())
      if (t && usableStretchBend(*t)) {
        usable.push_back(t.get());
        angles.push_back(t->angleTerm.get());
      }
    AngleTerm::computeDerivativesOf(angles.data(), angles.size());
    for (StretchBendTerm* t : usable) {
      AngleTerm& a = *t->angleTerm;
      if (!std::isfinite(a.angle)) continue;
      const auto& k = t->type->values;
      const double s = k.at(0) * (a.distance1 - a.bond1->type->values.at(0)) +
                       k.at(1) * (a.distance2 - a.bond2->type->values.at(0));
      const double d = a.angle - a.type->values.at(0);
      t->gradient1 = s * a.gradient1 + (d * k.at(0)) * a.unit1;
      t->gradient2 = s * a.gradient2 + (d * k.at(1)) * a.unit2;
      a.atom1->gradient += t->gradient1;
      a.atom2->gradient += t->gradient2;
      a.centre->gradient -= t->gradient1 + t->gradient2;
    }
  });
}

double MMFF94::getTorsionEnergy(EnergyObserverList& observers, bool cached) {
  double total = 0.0;
  forEachObserver(observers, [&](EnergyObserver& o) {
    double& own = o.getEnergies().torsion = 0.0;
    thread_local std::vector<TorsionTerm*> usable;
    thread_local std::vector<double> cosines;
    usable.clear();
    for (const auto& t : o.getTorsionTerms())
      if (t && usableTorsion(*t)) usable.push_back(t.get());
    cosines.resize(usable.size());
    // A cached call has the angle of the last gradient, not its cosine.
    if (cached)
      for (std::size_t k = 0; k < usable.size(); ++k) cosines[k] = std::cos(usable[k]->angle);
    else
      TorsionTerm::computeCosines(usable.data(), usable.size(), cosines.data());
    for (std::size_t k = 0; k < usable.size(); ++k) {
      const double c = cosines[k];
      if (!std::isfinite(c)) continue;
      TorsionTerm& t = *usable[k];
      t.energy = torsionEnergy(t, c);
      own += t.energy;
    }
    total += own;
  });
  return total;
}

void MMFF94::addTorsionGradient(EnergyObserverList& observers, bool) {
  forEachObserver(observers, [](EnergyObserver& o) {
    for (const auto& t : o.getTorsionTerms()) {
      if (!t || !usableTorsion(*t)) continue;
      t->computeDerivatives();
      if (!std::isfinite(t->angle)) continue;
      const double slope = torsionSlope(*t, t->angle);
      t->atomA->gradient += slope * t->gradientA;
      t->atomB->gradient += slope * t->gradientB;
      t->atomC->gradient += slope * t->gradientC;
      t->atomD->gradient += slope * t->gradientD;
    }
  });
}

double MMFF94::getOutOfPlaneEnergy(EnergyObserverList& observers, bool) {
  double total = 0.0;
  forEachObserver(observers, [&](EnergyObserver& o) {
    double& own = o.getEnergies().outOfPlane = 0.0;
    // The centres' angles first, several side by side when every monitor is the geometric one,
    // then the energies in the terms' order.
    thread_local std::vector<OutOfPlaneTerm*> usable;
    thread_local std::vector<GeometricOutOfPlaneMonitor*> monitors;
    thread_local std::vector<std::array<const Coordinate*, 4>> points;
    thread_local std::vector<double> chi;
    usable.clear();
    monitors.clear();
    points.clear();
    bool geometric = true;
    for (const auto& t : o.getOutOfPlaneTerms()) {
      if (!t || !t->type || t->type->values.at(0) == 0.0) continue;
      usable.push_back(t.get());
      points.push_back({&t->atom1->getCoordinate(), &t->centre->getCoordinate(),
                        &t->atom2->getCoordinate(), &t->atom3->getCoordinate()});
      OutOfPlaneMonitor* m = t->monitor.get();
      geometric = geometric && m && typeid(*m) == typeid(GeometricOutOfPlaneMonitor);
      if (geometric) monitors.push_back(static_cast<GeometricOutOfPlaneMonitor*>(m));
    }
    chi.resize(3 * usable.size());
    if (geometric) {
      GeometricOutOfPlaneMonitor::getWilsonAnglesOf(monitors.data(), points.data(), chi.data(),
                                                    usable.size());
    } else {
      for (std::size_t k = 0; k < usable.size(); ++k) {
        double three[3];
        usable[k]->monitor->getWilsonAngles(points[k][0], points[k][1], points[k][2], points[k][3],
                                            three);
        for (int c = 0; c < 3; ++c) chi[3 * k + c] = three[c];
      }
    }
    for (std::size_t k = 0; k < usable.size(); ++k) {
      OutOfPlaneTerm& t = *usable[k];
      const double* x = &chi[3 * k];
      t.energy = t.type->values[0] * (x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
      if (std::isfinite(t.energy)) own += t.energy;
    }
    total += own;
  });
  return total;
}

void MMFF94::addOutOfPlaneGradient(EnergyObserverList& observers, bool) {
  forEachObserver(observers, [](EnergyObserver& o) {
    for (const auto& t : o.getOutOfPlaneTerms()) {
      if (!t || !t->type || t->type->values.at(0) == 0.0) continue;
      const double koop = t->type->values[0];
      AtomRecord* r[] = {t->atom1, t->centre, t->atom2, t->atom3};
      // (I, J, K; L), (I, J, L; K), (L, J, K; I) as record indices.
      static const int kOrders[][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {3, 1, 2, 0}};
      for (const auto& order : kOrders) {
        const Coordinate* p[4];
        for (int n = 0; n < 4; ++n) p[n] = &r[order[n]]->getCoordinate();
        const double slope = 2.0 * koop * t->monitor->getWilsonAngle(p[0], p[1], p[2], p[3]);
        if (!std::isfinite(slope)) continue;
        Coordinate g[4];
        t->monitor->addWilsonAngleGradient(p[0], p[1], p[2], p[3], g[0], g[1], g[2], g[3]);
        for (int n = 0; n < 4; ++n) r[order[n]]->gradient += slope * g[n];
      }
    }
  });
}

// MMFF94 has no improper torsions; its out-of-plane bends take their place.
double MMFF94::getImproperTorsionEnergy(EnergyObserverList&, bool) {
  return 0.0;
}

void MMFF94::addImproperTorsionGradient(EnergyObserverList&, bool) {}

}  // namespace conformer::forcefield
