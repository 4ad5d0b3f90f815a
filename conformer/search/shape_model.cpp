#include "conformer/search/shape_model.h"

#include <cmath>

#include "conformer/forcefield/atom_record.h"
#include "conformer/model/atom.h"
#include "conformer/model/element_data.h"
#include "conformer/model/superposition.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSphereFactor = 4.0 / 3.0 * 3.141592653589793;

}  // namespace

// Grant and Pickup's atomic Gaussians: height 2 sqrt(2), and the exponent that gives each
// the volume of its VdW sphere.
SphericalGaussian::SphericalGaussian(const Atom& atom)
    : amplitude(2.8284271247461903), centre(atom.getPosition()) {
  // The element table is in picometres.
  radius = getVdWRadius(atom.getElement()) * 0.01;
  const double volume = kSphereFactor * radius * radius * radius;
  exponent = kPi * std::pow(amplitude / volume, 2.0 / 3.0);
}

double SphericalGaussian::overlap(const SphericalGaussian& other) const {
  const double sum = exponent + other.exponent;
  const double factor = kPi / sum;
  const Coordinate d = centre - other.centre;
  // The Gaussian product theorem: (pi / (a + b))^(3/2) exp(-a b / (a + b) d^2).
  return amplitude * other.amplitude * std::sqrt(factor * factor * factor) *
         std::exp(-(exponent * other.exponent / sum) * d.squaredLength());
}

double SphericalGaussian::overlap(const SphericalGaussian& other, Coordinate& gradient,
                                  Matrix33& hessian) const {
  const Coordinate d = centre - other.centre;
  gradient = d;
  const double o = overlap(other);
  const double v = -2.0 * exponent * other.exponent / (exponent + other.exponent);
  const double vd[3] = {v * d.x, v * d.y, v * d.z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) hessian(i, j) = o * vd[i] * vd[j] + (i == j ? o * v : 0.0);
  gradient = d * (o * v);
  return o;
}

bool hasShape(const Atom& atom) {
  return getVdWRadius(atom.getElement()) > 0;
}

TypedAtomGaussian::TypedAtomGaussian(AtomRecord& atomRecord)
    : SphericalGaussian(*atomRecord.atom), atom(atomRecord.atom), record(&atomRecord) {}

Coordinate& TypedAtomGaussian::getCoordinate() const {
  return record->getCoordinate();
}

double TypedAtomGaussian::partialCharge() const {
  return record->partialCharge;
}

bool overlayAtom(const Atom& atom) {
  // Heavy atoms always count; a hydrogen only when it is not on carbon.
  if (atom.getElement() >= 2) return true;
  // The neighbour of lowest index, so that the choice never depends on where atoms live.
  const std::vector<Atom*> neighbours = atom.getNeighbours();
  return !neighbours.empty() && neighbours.front()->getElement() != 6;
}

double selfOverlap(const std::vector<TypedAtomGaussian>& gaussians, double chargeExponent) {
  double sum = 0.0;
  for (const TypedAtomGaussian& a : gaussians)
    for (const TypedAtomGaussian& b : gaussians) {
      const double o = a.overlap(b);
      // A negative exponent ignores the charges; otherwise pairs of similar charge count more.
      sum += chargeExponent < 0.0
                 ? o
                 : o * std::exp(-chargeExponent * std::fabs(a.partialCharge() - b.partialCharge()));
    }
  return sum;
}

bool getPrincipalAxes(const std::vector<Coordinate>& points, const Coordinate& centre,
                      Matrix33& axes, Coordinate& moments) {
  moments = Coordinate();
  double m[3][3] = {};
  for (const Coordinate& p : points) {
    const Coordinate d = p - centre;
    const double v[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j <= i; ++j) m[i][j] += v[i] * v[j];
  }
  TNT::Array2D<double> a(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j <= i; ++j) {
      if (!std::isfinite(m[i][j])) return false;
      a[i][j] = a[j][i] = m[i][j];
    }
  JAMA::Eigenvalue<double> eigen(a);
  TNT::Array1D<double> values;
  TNT::Array2D<double> vectors;
  eigen.getRealEigenvalues(values);
  eigen.getV(vectors);
  // A spherical spread has no principal axes.
  if (values[0] == values[1] && values[1] == values[2]) return false;
  moments = {values[0], values[1], values[2]};
  // JAMA gives the eigenvectors as columns; the axes are rows.
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < 3; ++k) axes(row, k) = vectors[k][row];
  return true;
}

std::vector<Coordinate> rightHandedAxes(const Matrix33& axes) {
  std::vector<Coordinate> rows(3);
  for (int r = 0; r < 3; ++r) rows[std::size_t(r)] = {axes(r, 0), axes(r, 1), axes(r, 2)};
  // Flipping the first axis turns a reflected frame into a rotation.
  if (!(determinant(axes) > 0.0)) rows[0] = -rows[0];
  return rows;
}

}  // namespace conformer::search
