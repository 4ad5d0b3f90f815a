// Least-squares superposition of two point lists by the quaternion method, and the rotation
// between two directions.
#pragma once

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

// JAMA's headers use TNT without including it; tnt.h itself drags in a sparse-matrix header
// that clang refuses, so only the parts JAMA needs.
#include <tnt/tnt_array1d.h>
#include <tnt/tnt_array2d.h>
#include <tnt/tnt_math_utils.h>

#include <jama/jama_eig.h>

#include "conformer/model/bond.h"
#include "conformer/model/coordinate.h"
#include "conformer/model/matrix33.h"
#include "conformer/model/quaternion.h"

namespace conformer::model {

// Point lists are iterator ranges read through an accessor: accessor(&it) gives a pointer to
// the Coordinate (Å) of the element at `it`. The k-th points of the two lists are paired.

// For a range of Coordinate pointers.
template <class Iterator>
const Coordinate* coordinateOfPointer(const Iterator* it) {
  return &***it;
}
// For a range of Atom pointers: the atom's position.
template <class Iterator>
const Coordinate* positionOfAtom(const Iterator* it) {
  return &getAtomPosition(&**it);
}

namespace superposition_detail {

template <class Iterator, class Accessor>
Coordinate centroidOf(Iterator first, Iterator last, Accessor accessor) {
  Coordinate sum;
  std::size_t n = 0;
  for (Iterator it = first; it != last; ++it, ++n) sum += *accessor(&it);
  return sum / static_cast<double>(n);
}

inline bool isFinite(const Coordinate& c) {
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
}

}  // namespace superposition_detail

// The symmetric 4 x 4 matrix of the superposition about the two centres: its smallest
// eigenvalue is the least sum of squared deviations (Å²) over all rotations, and that
// eigenvalue's eigenvector (w, x, y, z) is the rotation that moves the first list onto the
// second. The zero matrix unless both lists have the same length of at least 3.
template <class Iterator1, class Accessor1, class Iterator2, class Accessor2>
TNT::Array2D<double> getSuperpositionMatrix(Iterator1 first1, Iterator1 last1, Accessor1 accessor1,
                                            Iterator2 first2, Iterator2 last2, Accessor2 accessor2,
                                            const Coordinate& centre1, const Coordinate& centre2) {
  TNT::Array2D<double> a(4, 4, 0.0);
  const auto n = std::distance(first1, last1);
  if (n < 3 || n != std::distance(first2, last2)) return a;
  Iterator2 it2 = first2;
  for (Iterator1 it1 = first1; it1 != last1; ++it1, ++it2) {
    const Coordinate p = *accessor1(&it1) - centre1;
    const Coordinate q = *accessor2(&it2) - centre2;
    const Coordinate m = p - q;
    const Coordinate s = p + q;
    a[0][0] += m.x * m.x + m.y * m.y + m.z * m.z;
    a[0][1] += s.y * m.z - m.y * s.z;
    a[0][2] += m.x * s.z - s.x * m.z;
    a[0][3] += s.x * m.y - m.x * s.y;
    a[1][1] += m.x * m.x + s.y * s.y + s.z * s.z;
    a[1][2] += m.x * m.y - s.x * s.y;
    a[1][3] += m.x * m.z - s.x * s.z;
    a[2][2] += s.x * s.x + m.y * m.y + s.z * s.z;
    a[2][3] += m.y * m.z - s.y * s.z;
    a[3][3] += s.x * s.x + s.y * s.y + m.z * m.z;
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < i; ++j) a[i][j] = a[j][i];
  return a;
}

// The quaternion fit about the two centres of lists of at least 3 points: the rotation that
// moves the first list onto the second, and the RMSD (Å) after it.
struct QuaternionFit {
  Quaternion rotation;
  double rmsd = 0.0;
};
template <class Iterator1, class Accessor1, class Iterator2, class Accessor2>
QuaternionFit getQuaternionFit(Iterator1 first1, Iterator1 last1, Accessor1 accessor1,
                               Iterator2 first2, Iterator2 last2, Accessor2 accessor2,
                               const Coordinate& centre1, const Coordinate& centre2) {
  const TNT::Array2D<double> a =
      getSuperpositionMatrix(first1, last1, accessor1, first2, last2, accessor2, centre1, centre2);
  JAMA::Eigenvalue<double> eigen(a);
  TNT::Array1D<double> values;
  TNT::Array2D<double> vectors;
  eigen.getRealEigenvalues(values);
  eigen.getV(vectors);
  QuaternionFit fit;
  fit.rotation = Quaternion(vectors[0][0], vectors[1][0], vectors[2][0], vectors[3][0]);
  // Rounding leaves a tiny residual, even a negative one, for lists that fit exactly.
  const double residual = values[0];
  fit.rmsd = residual > 2.220446049250313e-16
                 ? std::sqrt(residual / static_cast<double>(std::distance(first1, last1)))
                 : 0.0;
  return fit;
}

// The rotation that turns the direction of `from` onto that of `to`. Both are normalised in
// place, unless one is shorter than 1e-5, which gives the identity and leaves them as they
// are. Opposite directions give a half-turn about an axis perpendicular to them.
void getRotationBetween(Coordinate& from, Coordinate& to, Quaternion& result);

// The rigid move p' = rotation * p + translation (matrix times vector) that fits the first
// list onto the second in the least-squares sense; returns the RMSD (Å) after the move.
// Empty or unequal lists give the identity, no shift and 0. One point: the shift between
// them; two points: the rotation between their difference vectors, and 0. Three or more:
// the quaternion fit, also written to `quaternion` when given. Non-finite centroids leave
// every output untouched and give 0.
template <class Iterator1, class Accessor1, class Iterator2, class Accessor2>
double getSuperposition(Iterator1 first1, Iterator1 last1, Accessor1 accessor1, Iterator2 first2,
                        Iterator2 last2, Accessor2 accessor2, Coordinate& translation,
                        Matrix33& rotation, Quaternion* quaternion = nullptr) {
  using superposition_detail::centroidOf;
  const auto n = std::distance(first1, last1);
  if (n < 1 || n != std::distance(first2, last2)) {
    rotation = Matrix33::Identity();
    translation = Coordinate();
    return 0.0;
  }
  if (n == 1) {
    rotation = Matrix33::Identity();
    translation = *accessor2(&first2) - *accessor1(&first1);
    return 0.0;
  }
  const Coordinate c1 = centroidOf(first1, last1, accessor1);
  const Coordinate c2 = centroidOf(first2, last2, accessor2);
  if (n == 2) {
    Iterator1 second1 = std::next(first1);
    Iterator2 second2 = std::next(first2);
    Coordinate d1 = *accessor1(&first1) - *accessor1(&second1);
    Coordinate d2 = *accessor2(&first2) - *accessor2(&second2);
    Quaternion q;
    // Opposite difference vectors get the half-turn that fits them, not the identity,
    // which would be the worst fit of all.
    if (d1.squaredLength() > 0.0 && d2.squaredLength() > 0.0) getRotationBetween(d1, d2, q);
    rotation = q.getRotationMatrix();
    translation = c2 - rotation * c1;
    return 0.0;
  }
  if (!superposition_detail::isFinite(c1) || !superposition_detail::isFinite(c2)) return 0.0;
  const QuaternionFit fit =
      getQuaternionFit(first1, last1, accessor1, first2, last2, accessor2, c1, c2);
  if (quaternion) *quaternion = fit.rotation;
  rotation = fit.rotation.getRotationMatrix();
  translation = c2 - rotation * c1;
  return fit.rmsd;
}

// The RMSD (Å) of the least-squares fit of the first list onto the second, nothing moved.
// Unlike getSuperposition it is the deviation left for every length: 0 for one point, half
// the difference of the two distances for two. NaN for empty or unequal lists and for
// non-finite points, so that such a fit never counts as a good one.
template <class Iterator1, class Accessor1, class Iterator2, class Accessor2>
double getSuperpositionRmsd(Iterator1 first1, Iterator1 last1, Accessor1 accessor1,
                            Iterator2 first2, Iterator2 last2, Accessor2 accessor2) {
  using superposition_detail::centroidOf;
  using superposition_detail::isFinite;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto n = std::distance(first1, last1);
  if (n < 1 || n != std::distance(first2, last2)) return nan;
  const Coordinate c1 = centroidOf(first1, last1, accessor1);
  const Coordinate c2 = centroidOf(first2, last2, accessor2);
  if (!isFinite(c1) || !isFinite(c2)) return nan;
  if (n == 1) return 0.0;
  if (n == 2) {
    // With the centres and the directions made to agree, each end is off by half the
    // difference of the two lengths.
    Iterator1 second1 = std::next(first1);
    Iterator2 second2 = std::next(first2);
    const double d1 = (*accessor1(&first1) - *accessor1(&second1)).length();
    const double d2 = (*accessor2(&first2) - *accessor2(&second2)).length();
    return std::abs(d1 - d2) / 2.0;
  }
  return getQuaternionFit(first1, last1, accessor1, first2, last2, accessor2, c1, c2).rmsd;
}

}  // namespace conformer::model
