#include "conformer/search/distance_geometry.h"

#include <jama/jama_eig.h>
#include <tnt/tnt_array2d.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/bond_length.h"
#include "conformer/model/codes.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/search/distance_geometry_pairs.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

using Matrix = TNT::Array2D<double>;

using pairs::lowerOf;
using pairs::upperOf;

double radiusSum(const Atom* a, const Atom* b) {
  // The element tables are in pm; the bounds are in Å.
  return (getVdWRadius(a->getElement()) + getVdWRadius(b->getElement())) * 0.01;
}

double referenceLength(const Atom* a, const Atom* b) {
  return getBondLength(a->getBond(b)) * 0.01;
}

// The lowest-index atom of `candidates` that also lies in `among`.
const Atom* lowestCommon(const AtomSet& candidates, const AtomSet& among) {
  const Atom* best = nullptr;
  for (const Atom* a : candidates)
    if (among.count(const_cast<Atom*>(a)) && (!best || a->getIndex() < best->getIndex())) best = a;
  return best;
}

double distanceOf(const Atom* a, const Atom* b) {
  return (a->getPosition() - b->getPosition()).length();
}

}  // namespace

DistanceGeometry::DistanceGeometry() : m_generator(331u) {}

DistanceGeometry::~DistanceGeometry() = default;

void DistanceGeometry::setSeed(std::uint32_t seed) {
  if (seed != 0) m_generator.seed(seed);
}

void DistanceGeometry::clear() {
  m_molecule = nullptr;
  m_atomCount = m_maximumDimension = m_currentDimension = 0;
  m_constraints.clear();
  m_bounds.reset();
  m_working.reset();
  m_coordinates.reset();
}

bool DistanceGeometry::setMolecule(Molecule* m) {
  clear();
  m_refusal.clear();
  if (!m) return false;
  const std::size_t n = m->getAtoms().size();
  if (n > kMaxAtoms) {
    m_refusal = "the molecule has " + std::to_string(n) + " atoms, more than the " +
                std::to_string(kMaxAtoms) + " distance geometry can hold";
    return false;
  }
  m_molecule = m;
  m_atomCount = static_cast<unsigned>(n);
  if (n == 0) return true;
  const int size = static_cast<int>(n);
  m_coordinates = std::make_shared<Matrix>(size, size, 0.0);
  if (n == 1) return true;
  m_bounds = std::make_shared<Matrix>(size, size, 0.0);
  m_working = std::make_shared<Matrix>(size, size, 0.0);
  setPairBounds();
  createConstraints();
  return true;
}

void DistanceGeometry::setPairBounds() {
  Matrix& bounds = *m_bounds;
  const auto& atoms = m_molecule->getAtoms();
  const unsigned n = m_atomCount;
  // An upper bound no chain of this many atoms stretches past: 3 Å per atom.
  const double far = 3.0 * n;
  static const AtomSet kNone;
  for (unsigned i = 0; i + 1 < n; ++i) {
    const Atom* a = atoms[i].get();
    const std::vector<AtomSet>& shells = a->getAtomsAtBondDistance(3);
    const AtomSet& one = shells.size() > 0 ? shells[0] : kNone;
    const AtomSet& two = shells.size() > 1 ? shells[1] : kNone;
    const AtomSet& three = shells.size() > 2 ? shells[2] : kNone;
    for (unsigned j = i + 1; j < n; ++j) {
      Atom* b = atoms[j].get();
      double d = distanceOf(a, b);
      // A pair left to the general case keeps its present distance as lower bound; a
      // missing or implausibly short one (under 0.7 Å) takes the sum of the VdW radii.
      if (!std::isfinite(d) || d < 0.7) d = radiusSum(a, b);
      bounds[j][i] = d;
      if (a->getChain() != b->getChain()) {
        bounds[i][j] = far;
      } else if (a->getBond(b)) {
        bounds[i][j] = bounds[j][i] = referenceLength(a, b);
      } else if (two.count(b)) {
        const Atom* c = lowestCommon(a->getNeighbourSet(), b->getNeighbourSet());
        const double la = referenceLength(a, c), lb = referenceLength(b, c);
        // The 1-3 distance by the law of cosines at the centre's ideal angle:
        // tetrahedral by default, 120 degrees at sp2, 180 at sp.
        double cosine = -0.33333333333333315, sine = 0.9428090415820635;
        const std::uint8_t hybridization = const_cast<Atom*>(c)->getHybridization();
        if (hybridization == kSp2) {
          cosine = -0.5000042414459136;
          sine = 0.86602295497065;
        } else if (hybridization == kSp) {
          cosine = -1.0;
          sine = 1.2246467991473532e-16;
        }
        const double d13 = std::sqrt(std::pow(sine * la, 2) + std::pow(lb - cosine * la, 2));
        bounds[j][i] = d13 - 0.05;
        bounds[i][j] = d13 + 0.1;
      } else if (three.count(b)) {
        // 1-4: at most the three bonds laid end to end, at least the central bond's length.
        const Atom* k = lowestCommon(two, b->getNeighbourSet());
        const Atom* x = k ? lowestCommon(k->getNeighbourSet(), one) : nullptr;
        if (!k || !x) {
          bounds[i][j] = far;
          continue;
        }
        bounds[j][i] = referenceLength(x, k);
        bounds[i][j] = referenceLength(a, x) + referenceLength(k, b) + bounds[j][i];
      } else {
        bounds[i][j] = far;
      }
    }
  }
}

namespace {

// Applies `update` (lower or upper, distance) to every non-bonded pair of the molecule.
template <class Update>
void updateNonBonded(Molecule* m, Matrix* bounds, unsigned n, Update update) {
  if (!m || n <= 1 || !bounds) return;
  const auto& atoms = m->getAtoms();
  for (unsigned i = 0; i + 1 < n; ++i)
    for (unsigned j = i + 1; j < n; ++j) {
      const Atom* a = atoms[i].get();
      const Atom* b = atoms[j].get();
      if (a->getBond(b)) continue;
      update((*bounds)[j][i], (*bounds)[i][j], distanceOf(a, b), a, b);
    }
}

}  // namespace

void DistanceGeometry::expandBounds() {
  updateNonBonded(m_molecule, m_bounds.get(), m_atomCount,
                  [](double& lower, double& upper, double d, const Atom* a, const Atom* b) {
                    // The last conformer's distances become lower bounds; under 1 Å
                    // counts as a clash and falls back to the VdW sum.
                    if (d < 1.0) d = radiusSum(a, b);
                    lower = d;
                    if (upper < d) upper = d;
                  });
}

void DistanceGeometry::contractBounds() {
  const double far = 3.0 * m_atomCount;
  updateNonBonded(m_molecule, m_bounds.get(), m_atomCount,
                  [far](double& lower, double& upper, double d, const Atom*, const Atom*) {
                    // The distances become upper bounds; under 1 Å is no usable
                    // distance, so the far bound stands.
                    if (d < 1.0) d = far;
                    upper = d;
                    if (lower > d) lower = d;
                  });
}

std::string DistanceGeometry::erroneousBoundsMessage(int other, int visited,
                                                     const std::string& name) {
  return "DistanceGeometry: Erroneous bounds for atom pair {" + std::to_string(other) + ", " +
         std::to_string(visited) + "} in '" + name + "'.";
}

std::vector<int> DistanceGeometry::drawVisitOrder(unsigned n) {
  std::vector<int> perm(n);
  for (unsigned i = 0; i < n; ++i) perm[i] = static_cast<int>(i);
  const unsigned half = n / 2;
  for (unsigned s = 0; s < half; ++s) {
    const double r = draw();
    // The factor n - 1 - half keeps the last position out of every swap.
    const unsigned q = half + static_cast<unsigned>((n - 1 - half) * r);
    std::swap(perm[s], perm[q]);
  }
  return perm;
}

void DistanceGeometry::buildMetricMatrix(const Matrix& d, Matrix& metric) {
  const int size = d.dim1();
  const double n = size;
  std::vector<double> centre(size, 0.0);
  double h = 0.0;
  // Squared distances to the centroid, d_i0^2 = (1/n) sum_j d_ij^2 - (1/n^2) sum_{j<k} d_jk^2,
  // then the metric matrix g_ij = (d_i0^2 + d_j0^2 - d_ij^2) / 2.
  for (int i = 0; i < size; ++i) {
    for (int j = 0; j < size; ++j) centre[i] += d[i][j] * d[i][j];
    centre[i] /= n;
    for (int j = i + 1; j < size; ++j) h += d[i][j] * d[i][j];
  }
  h /= n * n;
  for (double& c : centre) c -= h;
  for (int i = 0; i < size; ++i)
    for (int j = i; j < size; ++j)
      metric[i][j] = metric[j][i] = (centre[i] + centre[j] - d[i][j] * d[i][j]) / 2;
}

void DistanceGeometry::embed() {
  const unsigned n = m_atomCount;
  if (!m_molecule || n == 0) return;
  Matrix& coordinates = *m_coordinates;
  if (n == 1) {
    coordinates[0][0] = 0.0;
    return;
  }
  Matrix& work = *m_working;
  const Matrix& bounds = *m_bounds;
  const int size = static_cast<int>(n);
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) work[i][j] = bounds[i][j];
  std::vector<double> lower(n, 0.0), upper(n, 0.0);

  const std::vector<int> perm = drawVisitOrder(n);
  // Re-smoothing after every drawn distance costs a sweep each, so only the first four visits
  // do it, and there the smoothed bounds are updated through the fixed pair where that gives
  // what a new sweep would.
  const int closelySmoothed = std::min(size, 4);
  // A positive number no upper bound the matrix holds or has held is below, or 0. Smoothing
  // stores sums of bounds, never below the least of them, so only drawn distances are new.
  double shortestUpper = kLargest;
  const auto noteUpper = [&shortestUpper](double u) {
    shortestUpper = u > 0.0 ? std::min(shortestUpper, u) : 0.0;
  };
  for (int i = 0; i < size; ++i)
    for (int j = i + 1; j < size; ++j) noteUpper(work[i][j]);
  for (int p = 0; p < size; ++p) {
    const int a = perm[p];
    smoothBounds(work, lower, upper, a, p == 0 ? -1 : perm[p - 1]);
    for (int j = 0; j < size; ++j) {
      if (j == a) continue;
      const double u = upperOf(work, a, j), l = lowerOf(work, a, j);
      double d = l;
      if (u > l) {
        d = l + (u - l) * draw();
      } else if (l > u && m_warnings) {
        m_warnings(erroneousBoundsMessage(j, a, m_molecule->getName()));
      }
      upperOf(work, a, j) = lowerOf(work, a, j) = d;
      if (p >= closelySmoothed) continue;
      noteUpper(d);
      if (!updateSmoothedBounds(work, lower, upper, a, j, shortestUpper))
        smoothBounds(work, lower, upper, a, a);
    }
  }

  Matrix metric(size, size, 0.0);
  buildMetricMatrix(work, metric);
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) work[i][j] = metric[i][j];

  JAMA::Eigenvalue<double> eigen(metric);
  TNT::Array1D<double> values;
  Matrix vectors;
  eigen.getRealEigenvalues(values);
  eigen.getV(vectors);
  m_maximumDimension = 0;
  // The dimensions the distances really span: the positive eigenvalues.
  for (int k = 0; k < size; ++k) m_maximumDimension += values[k] > 0;
  for (int i = 0; i < size; ++i)
    for (int k = 0; k < size; ++k) {
      work[i][k] = vectors[i][k];
      // Along eigenvector k scaled by sqrt(lambda); a negative eigenvalue has no real axis,
      // hence NaN.
      const double scale =
          values[k] > 0 ? std::sqrt(values[k]) : std::numeric_limits<double>::quiet_NaN();
      coordinates[i][k] = vectors[i][k] * scale;
    }
}

void DistanceGeometry::randomizeCoordinates(unsigned dimensions) {
  const unsigned n = m_atomCount;
  if (n <= 1 || !m_coordinates) return;
  m_maximumDimension = std::min(n, dimensions);
  // A random start in a cube of side 3n Å about the origin, in the last columns, where
  // embed puts the largest eigenvalues.
  for (unsigned i = 0; i < n; ++i)
    for (unsigned k = 0; k < m_maximumDimension; ++k)
      (*m_coordinates)[i][n - 1 - k] = 3.0 * n * draw() - 1.5 * n;
}

void DistanceGeometry::copyCoordinatesToMolecule(unsigned dimensions) {
  if (!m_coordinates || !m_molecule) return;
  const unsigned n = m_atomCount;
  const unsigned used = std::min({dimensions, 3u, n});
  for (unsigned i = 0; i < n; ++i) {
    double p[3] = {0, 0, 0};
    // JAMA sorts the eigenvalues ascending, so the last columns are the largest: x, y, z.
    for (unsigned k = 0; k < used; ++k) p[k] = (*m_coordinates)[i][n - 1 - k];
    m_molecule->getAtoms()[i]->setPosition({p[0], p[1], p[2]});
  }
}

}  // namespace conformer::search
