// A force field with the column layout of the synthetic parameter files of these tests, and
// simple energy forms over the bonded terms so that observers can be evaluated end to end:
// k (r - r0)^2 stretches, k (theta - theta0)^2 bends, a three-term cosine torsion series,
// k chi^2 out-of-plane bends and the restraints; no non-bonded terms.
#pragma once

#include <cmath>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/force_field.h"
#include "conformer/model/monitors.h"

namespace conformer::forcefield {

using namespace conformer::model;

// The observers supply the terms, and the assign methods give them types looked up by key. The
// energy methods then skip terms without a type, store each remaining term's energy, keep a sum
// per observer and return the total over the observers. The gradient methods only add to the
// atoms' records and rely on computeGradient to clear them first. Parameters are read from a
// type's row by position, so the column counts set in the constructor and the indices used in the
// energies must be changed together.
class TestForceField : public ForceField {
 public:
  // The constructor is protected, out of reach of std::make_shared, so the object is made with new
  // here.
  static std::shared_ptr<TestForceField> create() {
    return std::shared_ptr<TestForceField>(new TestForceField);
  }
  // A failed read yields a null pointer instead of a half-filled force field. The object is built
  // here with the constructor's section list, so a caller that wants another list starts from
  // create and setRequiredSections.
  static std::shared_ptr<ForceField> fromStream(std::istream& in,
                                                const ParameterMessageSink& messages = {}) {
    auto ff = create();
    if (!readParameters(in, ff, messages)) return {};
    return ff;
  }
  bool usesStretchBend() const override { return true; }
  bool usesImproperTorsions() const override { return false; }
  bool usesOutOfPlane() const override { return true; }
  bool includesDummyAtoms() const override { return false; }
  bool hasAnalyticalGradient() const override { return true; }
  void setRequiredSections(std::vector<int> ids) { m_requiredSections = std::move(ids); }

  // The lookup comes first so that records share one "*" type, added to the force field only when
  // it is first needed. It goes behind the types the record already has; a second call for the
  // same record appends it again.
  void assignWildcardType(AtomRecord& record) override {
    AtomTypePtr wildcard = findAtomType("*");
    if (!wildcard) wildcard = addAtomType("*", 0, "");
    record.types.push_back(wildcard);
  }
  // The copy goes through the parameter text, so it gets types of its own and starts from the
  // constructor's settings; a list given to setRequiredSections is not copied here. The result is
  // null if the text does not read back.
  std::shared_ptr<ForceField> clone() const override {
    std::stringstream text;
    writeParameters(text);
    return fromStream(text);
  }
  ChargerFactory getDefaultChargerFactory() const override { return nullptr; }

  // Improper torsions, van der Waals and electrostatic energies are not in the sum, as their
  // methods here return 0. The observers' fields for those kinds are therefore not touched.
  double getEnergy(EnergyObserverList& observers, bool cached) override {
    return getStretchEnergy(observers, cached) + getAngleEnergy(observers, cached) +
           getStretchBendEnergy(observers, cached) + getTorsionEnergy(observers, cached) +
           getOutOfPlaneEnergy(observers, cached) + getRestraintEnergy(observers, cached);
  }
  // The observers are cleared before the first contribution, because the methods below only add;
  // without this a second call would pile its gradient onto the first.
  void computeGradient(EnergyObserverList& observers, bool cached) override {
    for (const auto& o : observers) o->clearGradient();
    addStretchGradient(observers, cached);
    addAngleGradient(observers, cached);
    addStretchBendGradient(observers, cached);
    addTorsionGradient(observers, cached);
    addOutOfPlaneGradient(observers, cached);
    addRestraintGradient(observers, cached);
  }

  double getStretchEnergy(EnergyObserverList& observers, bool) override {
    double total = 0.0;
    for (const auto& o : observers) {
      // The chained assignment resets this observer's stretch sum and binds own to it, so terms
      // add straight into the observer's field. The other energy methods that walk the observers
      // do the same for their kinds.
      double& own = o->getEnergies().stretch = 0.0;
      for (const auto& t : o->getStretchTerms()) {
        if (!t || !t->type) continue;
        // Column 0 is the reference length and column 1 the force constant: with 1.5 and 300, a
        // bond of length 1.6 costs 300 * 0.1^2 = 3.
        const double d =
            distance(t->atom1->getCoordinate(), t->atom2->getCoordinate()) - t->type->values.at(0);
        t->energy = t->type->values.at(1) * d * d;
        own += t->energy;
      }
      total += own;
    }
    return total;
  }
  void addStretchGradient(EnergyObserverList& observers, bool) override {
    for (const auto& o : observers)
      for (const auto& t : o->getStretchTerms()) {
        if (!t || !t->type) continue;
        const Coordinate v = t->atom1->getCoordinate() - t->atom2->getCoordinate();
        const double r = v.length();
        // Coincident atoms have no bond direction and would divide by zero. The negated comparison
        // also skips a NaN length.
        if (!(r > 0.0)) continue;
        // Dividing by r turns v into a unit vector: for 1.5, 300 and r = 1.6 the gradient has
        // length 2 * 300 * 0.1 = 60. The opposite vector on atom2 keeps the sum zero.
        const Coordinate g = (2.0 * t->type->values.at(1) * (r - t->type->values.at(0)) / r) * v;
        t->atom1->gradient += g;
        t->atom2->gradient -= g;
      }
  }
  double getAngleEnergy(EnergyObserverList& observers, bool cached) override {
    double total = 0.0;
    for (const auto& o : observers) {
      double& own = o->getEnergies().angle = 0.0;
      for (const auto& t : o->getAngleTerms()) {
        if (!t->type) continue;
        // The row holds the reference angle in degrees while the term's angle is in radians, so
        // the force constant is per square radian. An angle of 120 against a reference of 110
        // degrees with k = 50 gives d = 0.1745 and an energy of about 1.52.
        const double d = t->computeAngle(cached) - t->type->values.at(0) * kRadiansPerDegree;
        t->energy = t->type->values.at(1) * d * d;
        own += t->energy;
      }
      total += own;
    }
    return total;
  }
  void addAngleGradient(EnergyObserverList& observers, bool) override {
    for (const auto& o : observers)
      for (const auto& t : o->getAngleTerms()) {
        if (!t->type) continue;
        // Has to run before the slope is formed, as it refreshes the term's angle as well as the
        // three gradients the slope scales.
        t->computeDerivatives();
        const double slope =
            2.0 * t->type->values.at(1) * (t->angle - t->type->values.at(0) * kRadiansPerDegree);
        t->atom1->gradient += slope * t->gradient1;
        t->centre->gradient += slope * t->gradientCentre;
        t->atom2->gradient += slope * t->gradient2;
      }
  }
  // (k1 dr1 + k2 dr2) dtheta from the angle term's distances, with the reference lengths of
  // its two bond terms; k1 belongs to the angle term's first outer atom.
  double getStretchBendEnergy(EnergyObserverList& observers, bool) override {
    double total = 0.0;
    for (const auto& o : observers) {
      double& own = o->getEnergies().stretchBend = 0.0;
      for (const auto& t : o->getStretchBendTerms()) {
        StretchBendParts p;
        // The parts are recomputed from the positions, whatever the cached flag says. With k1 =
        // 10, k2 = 20, length changes of 0.1 and -0.02 and a bend of 0.1 rad, the energy is (1 -
        // 0.4) * 0.1 = 0.06.
        if (!stretchBendParts(*t, p, false)) continue;
        t->energy = p.stretch * p.bend;
        own += t->energy;
      }
      total += own;
    }
    return total;
  }
  void addStretchBendGradient(EnergyObserverList& observers, bool) override {
    for (const auto& o : observers)
      for (const auto& t : o->getStretchBendTerms()) {
        StretchBendParts p;
        if (!stretchBendParts(*t, p, true)) continue;
        AngleTerm& a = *t->angleTerm;
        // Product rule: the first part comes from the change in length, the second from the change
        // in angle. The centre takes the negative sum, since moving the three atoms together
        // leaves the energy unchanged.
        t->gradient1 = p.k1 * p.bend * a.unit1 + p.stretch * a.gradient1;
        t->gradient2 = p.k2 * p.bend * a.unit2 + p.stretch * a.gradient2;
        a.atom1->gradient += t->gradient1;
        a.atom2->gradient += t->gradient2;
        a.centre->gradient -= t->gradient1 + t->gradient2;
      }
  }
  double getTorsionEnergy(EnergyObserverList& observers, bool cached) override {
    double total = 0.0;
    for (const auto& o : observers) {
      double& own = o->getEnergies().torsion = 0.0;
      for (const auto& t : o->getTorsionTerms()) {
        if (!t->type) continue;
        // A cached call takes the angle left by an earlier computeAngle or computeDerivatives, so
        // one of them must have run for the present positions.
        const double phi = cached ? t->angle : t->computeAngle();
        // A torsion without a finite angle contributes nothing; a single NaN would otherwise spoil
        // the whole total.
        if (!std::isfinite(phi)) continue;
        // With the row v0, v1, v2 the energy is v0 + v2 at phi = 0, v0 / 2 + v1 + v2 / 2 at pi /
        // 2, and 0 at pi whatever the values.
        const auto& v = t->type->values;
        t->energy = 0.5 * (v.at(0) * (1.0 + std::cos(phi)) + v.at(1) * (1.0 - std::cos(2 * phi)) +
                           v.at(2) * (1.0 + std::cos(3 * phi)));
        own += t->energy;
      }
      total += own;
    }
    return total;
  }
  void addTorsionGradient(EnergyObserverList& observers, bool) override {
    for (const auto& o : observers)
      for (const auto& t : o->getTorsionTerms()) {
        if (!t->type) continue;
        t->computeDerivatives();
        const double phi = t->angle;
        if (!std::isfinite(phi)) continue;
        const auto& v = t->type->values;
        // The derivative of the torsion energy by phi. The middle term has the opposite sign
        // because its cosine enters the energy with a minus.
        const double slope = 0.5 * (-v.at(0) * std::sin(phi) + 2.0 * v.at(1) * std::sin(2 * phi) -
                                    3.0 * v.at(2) * std::sin(3 * phi));
        t->atomA->gradient += slope * t->gradientA;
        t->atomB->gradient += slope * t->gradientB;
        t->atomC->gradient += slope * t->gradientC;
        t->atomD->gradient += slope * t->gradientD;
      }
  }
  double getOutOfPlaneEnergy(EnergyObserverList& observers, bool) override {
    double total = 0.0;
    for (const auto& o : observers) {
      double& own = o->getEnergies().outOfPlane = 0.0;
      for (const auto& t : o->getOutOfPlaneTerms()) {
        if (!t->type) continue;
        // The angle is 0 when the centre and its three neighbours share a plane, so the row needs
        // no reference value, only the force constant.
        const double chi =
            t->monitor->getWilsonAngle(&t->atom1->getCoordinate(), &t->centre->getCoordinate(),
                                       &t->atom2->getCoordinate(), &t->atom3->getCoordinate());
        t->energy = t->type->values.at(0) * chi * chi;
        own += t->energy;
      }
      total += own;
    }
    return total;
  }
  void addOutOfPlaneGradient(EnergyObserverList& observers, bool) override {
    for (const auto& o : observers)
      for (const auto& t : o->getOutOfPlaneTerms()) {
        if (!t->type) continue;
        const Coordinate *pi = &t->atom1->getCoordinate(), *pj = &t->centre->getCoordinate();
        const Coordinate *pk = &t->atom2->getCoordinate(), *pl = &t->atom3->getCoordinate();
        // Fresh zero vectors for each term, because addWilsonAngleGradient adds to what it is
        // given; leftovers from the previous term would be scaled by the wrong slope.
        Coordinate gi, gj, gk, gl;
        t->monitor->addWilsonAngleGradient(pi, pj, pk, pl, gi, gj, gk, gl);
        const double slope =
            2.0 * t->type->values.at(0) * t->monitor->getWilsonAngle(pi, pj, pk, pl);
        t->atom1->gradient += slope * gi;
        t->centre->gradient += slope * gj;
        t->atom2->gradient += slope * gk;
        t->atom3->gradient += slope * gl;
      }
  }
  double getImproperTorsionEnergy(EnergyObserverList&, bool) override { return 0.0; }
  void addImproperTorsionGradient(EnergyObserverList&, bool) override {}
  double getVdWEnergy(EnergyObserverList&, bool) override { return 0.0; }
  double getNonbondedPairEnergy(NeighbourGrid&) override { return 0.0; }
  void addVdWGradient(EnergyObserverList&, bool) override {}
  double getElectrostaticEnergy(EnergyObserverList&, bool) override { return 0.0; }
  void addElectrostaticGradient(EnergyObserverList&, bool) override {}

  // The context is set before the key is built from it. A term whose lookup finds nothing is later
  // skipped by the energies. The return value is the length of the list, null and untyped entries
  // included.
  int assignStretchParameters(std::vector<BondTermPtr>& terms) override {
    for (auto& t : terms) {
      if (!t) continue;
      t->context = getBondTypeIndex(t);
      t->type = findBondType(getBondKey(t->context, t->atom1->getType(), t->atom2->getType()));
    }
    return static_cast<int>(terms.size());
  }
  int assignAngleParameters(std::vector<AngleTermPtr>& terms) override {
    for (auto& t : terms) {
      t->context = getAngleTypeIndex(t);
      t->type = findAngleType(
          getAngleKey(t->context, t->atom1->getType(), t->centre->getType(), t->atom2->getType()));
    }
    return static_cast<int>(terms.size());
  }
  int assignTorsionParameters(std::vector<TorsionTermPtr>& terms) override {
    for (auto& t : terms) {
      t->context = getTorsionTypeIndex(t);
      t->type = findTorsionType(getTorsionKey(t->context, t->atomA->getType(), t->atomB->getType(),
                                              t->atomC->getType(), t->atomD->getType()));
    }
    return static_cast<int>(terms.size());
  }
  int assignStretchBendParameters(std::vector<StretchBendTermPtr>& terms) override {
    for (auto& t : terms) {
      // The key takes the angle term's atoms in their own order, the same order in which the row's
      // two constants are later paired with that term's distances.
      const AngleTerm& a = *t->angleTerm;
      t->context = getStretchBendTypeIndex(t->angleTerm);
      t->type = findStretchBendType(getStretchBendKey(t->context, a.atom1->getType(),
                                                      a.centre->getType(), a.atom2->getType()));
    }
    return static_cast<int>(terms.size());
  }
  int assignOutOfPlaneParameters(std::vector<OutOfPlaneTermPtr>& terms) override {
    // No context enters this key. The centre goes second, as it does in the calls for the Wilson
    // angle.
    for (auto& t : terms)
      t->type = findOutOfPlaneType(getOutOfPlaneKey(t->atom1->getType(), t->centre->getType(),
                                                    t->atom2->getType(), t->atom3->getType()));
    return static_cast<int>(terms.size());
  }

  // The synthetic files give each type three non-bonded values; the charge columns are not
  // among them.
  double getMcmElectronegativity(const AtomTypePtr& t) const override { return value(t, 0); }
  bool setMcmElectronegativity(const AtomTypePtr& t, double v) override { return set(t, 0, v); }
  double getMcmHardness(const AtomTypePtr& t) const override { return value(t, 1); }
  bool setMcmHardness(const AtomTypePtr& t, double v) override { return set(t, 1, v); }
  double getEemElectronegativity(const AtomTypePtr& t) const override { return value(t, 2); }
  bool setEemElectronegativity(const AtomTypePtr& t, double v) override { return set(t, 2, v); }
  double getEemHardness(const AtomTypePtr& t) const override { return value(t, 3); }
  bool setEemHardness(const AtomTypePtr& t, double v) override { return set(t, 3, v); }
  double getEeemElectronegativity(const AtomTypePtr& t) const override { return value(t, 4); }
  bool setEeemElectronegativity(const AtomTypePtr& t, double v) override { return set(t, 4, v); }
  double getEeemHardness(const AtomTypePtr& t) const override { return value(t, 5); }
  bool setEeemHardness(const AtomTypePtr& t, double v) override { return set(t, 5, v); }
  double getEeemCrep(const AtomTypePtr& t) const override { return value(t, 6); }
  bool setEeemCrep(const AtomTypePtr& t, double v) override { return set(t, 6, v); }
  double getSfkeemElectronegativity(const AtomTypePtr& t) const override { return value(t, 7); }
  bool setSfkeemElectronegativity(const AtomTypePtr& t, double v) override { return set(t, 7, v); }
  double getSfkeemHardness(const AtomTypePtr& t) const override { return value(t, 8); }
  bool setSfkeemHardness(const AtomTypePtr& t, double v) override { return set(t, 8, v); }
  NonbondedPairFilter getNonbondedPairFilter() const override {
    return [](const AtomRecord*, const AtomRecord*) { return true; };
  }

 protected:
  TestForceField() {
    m_description = "A compact force field for the parameter reader's tests.";
    m_headers.stretch = "ctx  i  j  LEN  K2";
    m_headers.angle = "ctx  i  j  k  ANGLE  K2";
    // The counts have to cover the columns read with at() above: two for stretches, bends and
    // stretch-bends, three for torsions, one for out-of-plane bends. A shorter row would throw
    // std::out_of_range there.
    m_valueCounts.property = 2;
    m_valueCounts.equivalence = 3;
    m_valueCounts.stretch = 2;
    m_valueCounts.angle = 2;
    m_valueCounts.stb = 2;
    m_valueCounts.torsion = 3;
    m_valueCounts.oop = 1;
    m_valueCounts.nonbonded = 3;
    m_valueCounts.vdw = 2;
    m_valueCounts.solvation = 1;
    m_valueCounts.bci = 1;
    m_requiredSections = {1, 3, 4, 5, 6, 7, 9, 12, 13, 14, 15};
    m_reference = "Synthetic parameters, not fitted to anything.";
    m_title = "TestFF";
  }

 private:
  struct StretchBendParts {
    double k1 = 0, k2 = 0, stretch = 0, bend = 0;
  };
  // With `derivatives` the angle term's derivatives are recomputed too.
  static bool stretchBendParts(StretchBendTerm& t, StretchBendParts& p, bool derivatives) {
    AngleTerm& a = *t.angleTerm;
    // Both bond types are needed for their reference lengths, so stretch parameters must be
    // assigned before stretch-bends can contribute. A missing angle type does not stop the term.
    if (!t.type || !a.bond1->type || !a.bond2->type) return false;
    if (derivatives)
      a.computeDerivatives();
    else
      a.computeAngle(false);
    p.k1 = t.type->values.at(0);
    p.k2 = t.type->values.at(1);
    p.stretch = p.k1 * (a.distance1 - a.bond1->type->values.at(0)) +
                p.k2 * (a.distance2 - a.bond2->type->values.at(0));
    // Bends without a row of their own take the tetrahedral angle.
    p.bend = a.angle - (a.type ? a.type->values.at(0) : 109.47) * kRadiansPerDegree;
    return true;
  }

  static constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

  // A null type and a column past the end of the row both read as NaN, so a missing parameter
  // cannot pass for zero. With three values in the row, indices 3 to 8 give NaN until they are
  // set.
  static double value(const AtomTypePtr& t, std::size_t i) {
    return t && i < t->nonbondedValues.size() ? t->nonbondedValues[i] : std::nan("");
  }
  static bool set(const AtomTypePtr& t, std::size_t i, double v) {
    if (!t) return false;
    // Growing the row fills the gap with zeros: setting index 5 on a row of three makes indices 3
    // and 4 read 0 and no longer NaN.
    if (t->nonbondedValues.size() <= i) t->nonbondedValues.resize(i + 1, 0.0);
    t->nonbondedValues[i] = v;
    return true;
  }
};

}  // namespace conformer::forcefield
