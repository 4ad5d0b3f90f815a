#include "conformer/forcefield/restraints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/molecule.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kLowest = std::numeric_limits<double>::lowest();

// Whether `substituent` is the neighbour of `end` (other than its partner across the bond)
// that the bond's E/Z configuration refers to: the one of highest symmetry class, as the
// perception picks it. Without classes every substituent counts as the reference.
bool isReferenceSubstituent(const Atom* substituent, const Atom* end, const Atom* partner,
                            const std::map<Atom*, std::int64_t>& classes) {
  const auto classOf = [&classes](const Atom* atom) {
    const auto found = classes.find(const_cast<Atom*>(atom));
    return found == classes.end() ? std::optional<std::int64_t>() : found->second;
  };
  const auto own = classOf(substituent);
  if (!own) return true;
  for (const Atom* n : end->getNeighbours())
    if (n != partner && n != substituent && classOf(n) && *classOf(n) > *own) return false;
  return true;
}

}  // namespace

// Open bounds: no penalty until a caller narrows them.
TorsionRestraint::TorsionRestraint(TorsionTermPtr term)
    : m_term(std::move(term)), m_upperBound(kLargest), m_lowerBound(kLowest) {}

std::shared_ptr<TorsionRestraint> TorsionRestraint::create(const TorsionTermPtr& term) {
  if (!term) return {};
  return std::shared_ptr<TorsionRestraint>(new TorsionRestraint(term), deleter());
}

double TorsionRestraint::penalty(double q, double& slope) const {
  slope = 0.0;
  double bound;
  if (q > m_upperBound)
    bound = m_upperBound;
  else if (q < m_lowerBound)
    bound = m_lowerBound;
  else
    return 0.0;
  // A flat-bottomed wall: zero between the bounds, k (q - bound)^2 beyond them.
  slope = 2.0 * m_forceConstant * (q - bound);
  return m_forceConstant * (q - bound) * (q - bound);
}

void TorsionRestraint::addToAtoms(double factor) {
  TorsionTerm& t = *m_term;
  t.atomA->gradient += factor * t.gradientA;
  t.atomB->gradient += factor * t.gradientB;
  t.atomC->gradient += factor * t.gradientC;
  t.atomD->gradient += factor * t.gradientD;
}

double TorsionRestraint::getEnergy() {
  double slope;
  return penalty(m_term->computeAngle(), slope);
}

void TorsionRestraint::addGradient() {
  m_term->computeDerivatives();
  double slope;
  // computeDerivatives has just refreshed the angle.
  penalty(m_term->angle, slope);
  if (slope != 0.0) addToAtoms(slope);
}

std::shared_ptr<TorsionCosineRestraint> TorsionCosineRestraint::create(const TorsionTermPtr& term) {
  if (!term) return {};
  return std::shared_ptr<TorsionCosineRestraint>(new TorsionCosineRestraint(term), deleter());
}

double TorsionCosineRestraint::getEnergy() {
  double slope;
  return penalty(std::cos(m_term->computeAngle()), slope);
}

void TorsionCosineRestraint::addGradient() {
  m_term->computeDerivatives();
  const double phi = m_term->angle;
  double slope;
  penalty(std::cos(phi), slope);
  // Through the cosine: d cos(phi) = -sin(phi) d phi.
  if (slope != 0.0) addToAtoms(slope * -std::sin(phi));
}

StereoBondRestraint::StereoBondRestraint(TorsionTermPtr term, Bond* bond)
    : TorsionCosineRestraint(std::move(term)), m_bond(bond) {
  // A stiff wall, so the configuration holds through a whole minimisation.
  m_forceConstant = 100000.0;
}

std::shared_ptr<StereoBondRestraint> StereoBondRestraint::create(const TorsionTermPtr& term) {
  if (!term || !term->atomB || !term->atomC || !term->atomB->atom) return {};
  Bond* const bond = term->atomB->atom->getBond(term->atomC->atom);
  if (!bond) return {};
  std::shared_ptr<StereoBondRestraint> restraint(new StereoBondRestraint(term, bond), deleter());
  // The configuration refers to each end's highest-ranked substituent; a torsion that ends
  // in another substituent on one side sees the opposite cosine. Without this, a torsion
  // ending in the other substituent would hold the bond at the wrong isomer, 400,000 kcal/mol
  // above the input's own geometry.
  Atom* const a = term->atomA ? term->atomA->atom : nullptr;
  Atom* const d = term->atomD ? term->atomD->atom : nullptr;
  Molecule* const molecule = term->atomB->atom->getMolecule();
  if (a && d && term->atomC->atom && molecule) {
    const auto& classes = molecule->getSymmetryClasses();
    Atom* const b = term->atomB->atom;
    Atom* const c = term->atomC->atom;
    restraint->m_flipped =
        isReferenceSubstituent(a, b, c, classes) != isReferenceSubstituent(d, c, b, classes);
  }
  return restraint;
}

bool StereoBondRestraint::setTarget() {
  double target;
  switch (m_bond->getConfiguration()) {
    // The restrained torsion's end atoms stand for the ranking substituents: Z wants them on one
    // side (cosine 1), E opposite (cosine -1).
    case Z:
      target = 1.0;
      break;
    case E:
      target = -1.0;
      break;
    default:
      return false;
  }
  if (m_flipped) target = -target;
  // Both bounds on the target: any departure from it costs energy.
  m_upperBound = m_lowerBound = target;
  return true;
}

double StereoBondRestraint::getEnergy() {
  return setTarget() ? TorsionCosineRestraint::getEnergy() : 0.0;
}

void StereoBondRestraint::addGradient() {
  if (setTarget()) TorsionCosineRestraint::addGradient();
}

// With three neighbours the centre itself is the fourth corner of the volume.
ChiralityRestraint::ChiralityRestraint(AtomRecord* centre, AtomRecord* n1, AtomRecord* n2,
                                       AtomRecord* n3, AtomRecord* n4)
    : m_upperBound(kLargest),
      m_lowerBound(kLowest),
      m_reference(n4 ? n4 : centre),
      m_centre(centre),
      m_neighbours{n1, n2, n3, n4} {}

std::shared_ptr<ChiralityRestraint> ChiralityRestraint::create(Atom* centre, AtomRecord* records) {
  if (!centre || !records || centre->getBonds().size() < 3) return {};
  const auto& classes = centre->getMolecule()->getSymmetryClasses();
  std::vector<std::pair<std::int64_t, AtomRecord*>> ranked;
  for (const Bond* bond : centre->getBonds()) {
    Atom* const neighbour = bond->getOtherAtom(centre);
    const auto found = classes.find(neighbour);
    ranked.emplace_back(found == classes.end() ? 0 : found->second,
                        &records[neighbour->getIndex()]);
  }
  // Equal classes leave the order of the bonds, so a set-up is repeatable.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  AtomRecord* const fourth = ranked.size() > 3 ? ranked[3].second : nullptr;
  return std::shared_ptr<ChiralityRestraint>(
      new ChiralityRestraint(&records[centre->getIndex()], ranked[0].second, ranked[1].second,
                             ranked[2].second, fourth),
      deleter());
}

double ChiralityRestraint::getEnergy() {
  switch (m_centre->atom->getStoredChirality()) {
    case R:
      // R wants a negative signed volume and S a positive one, each at least 0.01 Å^3 from zero so
      // a flat centre does not pass; the pseudo-centres leave the bounds as they are.
      m_upperBound = -0.01;
      m_lowerBound = kLowest;
      break;
    case S:
      m_upperBound = kLargest;
      m_lowerBound = 0.01;
      break;
    case PSEUDOR:
    case PSEUDOS:
      break;
    default:
      return 0.0;
  }
  // The volume spanned by the first three neighbours, seen from the fourth or the centre.
  const Coordinate& origin = m_reference->getCoordinate();
  m_d1 = m_neighbours[0]->getCoordinate() - origin;
  m_d2 = m_neighbours[1]->getCoordinate() - origin;
  m_d3 = m_neighbours[2]->getCoordinate() - origin;
  m_cross = cross(m_d2, m_d3);
  m_signedVolume = dot(m_d1, m_cross);
  m_excess = std::max(0.0, m_signedVolume - m_upperBound);
  m_deficit = std::max(0.0, m_lowerBound - m_signedVolume);
  return m_forceConstant * (m_excess * m_excess + m_deficit * m_deficit);
}

void ChiralityRestraint::addGradient() {
  if (getEnergy() == 0.0) return;
  const double slope = 2.0 * m_forceConstant * (m_excess - m_deficit);
  // d(volume)/d(d1) is d2 x d3, and so on cyclically; the reference moves against their sum.
  const Coordinate g1 = slope * m_cross;
  const Coordinate g2 = slope * cross(m_d3, m_d1);
  const Coordinate g3 = slope * cross(m_d1, m_d2);
  m_neighbours[0]->gradient += g1;
  m_neighbours[1]->gradient += g2;
  m_neighbours[2]->gradient += g3;
  m_reference->gradient -= g1 + g2 + g3;
}

}  // namespace conformer::forcefield
