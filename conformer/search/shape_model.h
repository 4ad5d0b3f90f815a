// Molecules as sums of atom-centred Gaussian densities: the atom Gaussian, its overlap
// integral with gradient and Hessian, the atoms that take part in an overlay, self-overlaps
// and the principal axes that give a structure its frame.
#pragma once

#include <vector>

#include "conformer/model/coordinate.h"
#include "conformer/model/handle_order.h"
#include "conformer/model/matrix33.h"

namespace conformer::model {
class Atom;
}  // namespace conformer::model

namespace conformer::forcefield {
struct AtomRecord;
}  // namespace conformer::forcefield

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

// p exp(-a |r - centre|^2), with a chosen so that the integral is the volume of the atom's
// van der Waals sphere. Lengths in Å.
class SphericalGaussian {
 public:
  double amplitude = 2.8284271247461903;
  Coordinate centre;
  double exponent = 0.0;
  double radius = 0.0;

  SphericalGaussian() = default;
  // At the atom's position; an element without a van der Waals radius gives radius <= 0 and
  // a meaningless exponent (see hasShape).
  explicit SphericalGaussian(const Atom& atom);

  // The overlap integral of the two Gaussians; `gradient` and `hessian` receive its
  // derivatives by the difference of the centres (this one's minus the other's).
  double overlap(const SphericalGaussian& other, Coordinate& gradient, Matrix33& hessian) const;
  double overlap(const SphericalGaussian& other) const;
};

// True when the atom's element has a van der Waals radius, so that its Gaussian exists.
bool hasShape(const Atom& atom);

// The Gaussian of an atom of an energy observer; the atom and its record are borrowed.
// The centre is a copy that an overlay overwrites; writing it never moves the atom.
class TypedAtomGaussian : public SphericalGaussian {
 public:
  Atom* atom = nullptr;
  AtomRecord* record = nullptr;

  explicit TypedAtomGaussian(AtomRecord& atomRecord);
  virtual ~TypedAtomGaussian() = default;
  TypedAtomGaussian(const TypedAtomGaussian&) = default;
  TypedAtomGaussian& operator=(const TypedAtomGaussian&) = default;

  // The atom's live position.
  virtual Coordinate& getCoordinate() const;
  double partialCharge() const;
};

// Heavy atoms, and hydrogens (or dummies) whose first neighbour by index is no carbon.
bool overlayAtom(const Atom& atom);

// Sum over all ordered pairs (i = j included) of the overlaps at the Gaussians' centres;
// with a charge exponent k >= 0 every term is weighted by exp(-k |q_i - q_j|).
double selfOverlap(const std::vector<TypedAtomGaussian>& gaussians, double chargeExponent = -1.0);

// Second moments of the points about `centre`, decomposed: rows of `axes` are the unit
// eigenvectors by ascending eigenvalue (`moments`); row 2 is the direction of largest spread.
// False (axes untouched, moments zero) for non-finite moments or three equal eigenvalues.
bool getPrincipalAxes(const std::vector<Coordinate>& points, const Coordinate& centre,
                      Matrix33& axes, Coordinate& moments);

template <class Iterator, class Accessor>
bool getPrincipalAxes(Iterator first, Iterator last, Accessor accessor, const Coordinate& centre,
                      Matrix33& axes, Coordinate& moments) {
  std::vector<Coordinate> points;
  for (; first != last; ++first) points.push_back(accessor(*first));
  return getPrincipalAxes(points, centre, axes, moments);
}

// The rows of `axes`, the first negated when the frame is not right-handed.
std::vector<Coordinate> rightHandedAxes(const Matrix33& axes);

}  // namespace conformer::search
