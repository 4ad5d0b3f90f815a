// Restraints an energy observer adds to its force-field terms so that minimisation keeps
// the stored stereochemistry: flat-bottomed harmonic penalties k (q - U)^2 above the upper
// bound U and k (q - L)^2 below the lower bound L, zero in between and for NaN.
#pragma once

#include <memory>

#include "conformer/forcefield/energy_terms.h"
#include "conformer/model/coordinate.h"
#include "conformer/model/handle_order.h"

namespace conformer::model {
class Atom;
class Bond;
}  // namespace conformer::model

namespace conformer::forcefield {

using namespace conformer::model;

class RestraintTerm {
 public:
  virtual ~RestraintTerm() = default;
  // In the force field's energy unit.
  virtual double getEnergy() = 0;
  // Adds to the records' gradients; never clears them.
  virtual void addGradient() = 0;
};

// Restrains the dihedral (radians) of a torsion term shared with the observer.
class TorsionRestraint : public RestraintTerm {
 public:
  struct deleter {
    void operator()(TorsionRestraint* p) const { delete p; }
  };
  // Empty for an empty term. Force constant 1000, no upper bound and no lower bound.
  static std::shared_ptr<TorsionRestraint> create(const TorsionTermPtr& term);
  TorsionRestraint() = default;
  explicit TorsionRestraint(TorsionTermPtr term);

  double getEnergy() override;
  void addGradient() override;

  void setUpperBound(double bound) { m_upperBound = bound; }
  void setLowerBound(double bound) { m_lowerBound = bound; }
  double getUpperBound() const { return m_upperBound; }
  double getLowerBound() const { return m_lowerBound; }
  double getForceConstant() const { return m_forceConstant; }
  const TorsionTermPtr& getTerm() const { return m_term; }

 protected:
  // k (q - bound)^2 outside the bounds; the derivative by q is left in `slope`.
  double penalty(double q, double& slope) const;
  void addToAtoms(double factor);

  TorsionTermPtr m_term;
  double m_upperBound;
  double m_lowerBound;
  double m_forceConstant = 1000.0;
};

// The same with cos(dihedral) as the restrained quantity; the bounds are cosines.
class TorsionCosineRestraint : public TorsionRestraint {
 public:
  struct deleter {
    void operator()(TorsionCosineRestraint* p) const { delete p; }
  };
  static std::shared_ptr<TorsionCosineRestraint> create(const TorsionTermPtr& term);
  TorsionCosineRestraint() = default;
  explicit TorsionCosineRestraint(TorsionTermPtr term) : TorsionRestraint(std::move(term)) {}

  double getEnergy() override;
  void addGradient() override;
};

// Keeps the stored E/Z configuration of the term's central bond, read at every evaluation:
// Z holds cos(dihedral) at +1, E at -1, with force constant 100000; an undefined or
// non-stereogenic bond contributes nothing.
class StereoBondRestraint : public TorsionCosineRestraint {
 public:
  struct deleter {
    void operator()(StereoBondRestraint* p) const { delete p; }
  };
  // Empty for an empty term or one without a bond between its second and third atoms.
  static std::shared_ptr<StereoBondRestraint> create(const TorsionTermPtr& term);

  double getEnergy() override;
  void addGradient() override;
  Bond* getBond() const { return m_bond; }

 private:
  StereoBondRestraint(TorsionTermPtr term, Bond* bond);
  bool setTarget();

  Bond* m_bond = nullptr;
  // The torsion ends in the reference substituent on one side only.
  bool m_flipped = false;
};

// Keeps the stored R/S chirality of a centre through the signed volume (Å^3) spanned by its
// three highest-ranked neighbours from the fourth (or from the centre with three): R must
// stay at or below -0.01, S at or above +0.01. Other values contribute nothing.
class ChiralityRestraint : public RestraintTerm {
 public:
  struct deleter {
    void operator()(ChiralityRestraint* p) const { delete p; }
  };
  // `records` is the observer's record array, indexed by atom index. Neighbours are ranked
  // by descending symmetry class. Empty for a null centre or one with fewer than three
  // neighbours.
  static std::shared_ptr<ChiralityRestraint> create(Atom* centre, AtomRecord* records);
  // n4 may be null (a centre with three neighbours).
  ChiralityRestraint(AtomRecord* centre, AtomRecord* n1, AtomRecord* n2, AtomRecord* n3,
                     AtomRecord* n4);

  double getEnergy() override;
  void addGradient() override;
  double getSignedVolume() const { return m_signedVolume; }
  AtomRecord* getCentre() const { return m_centre; }
  // The ranked neighbours; the fourth is null for three.
  AtomRecord* getNeighbour(int rank) const { return m_neighbours[rank]; }

 private:
  double m_upperBound;
  double m_lowerBound;
  double m_forceConstant = 1000.0;
  double m_signedVolume = 0.0;
  double m_excess = 0.0;
  double m_deficit = 0.0;
  Coordinate m_d1, m_d2, m_d3, m_cross;
  AtomRecord* m_reference = nullptr;
  AtomRecord* m_centre = nullptr;
  AtomRecord* m_neighbours[4] = {nullptr, nullptr, nullptr, nullptr};
};

using RestraintTermPtr = std::shared_ptr<RestraintTerm>;

}  // namespace conformer::forcefield
