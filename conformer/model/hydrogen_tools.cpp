#include "conformer/model/hydrogen_tools.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/bond_length.h"
#include "conformer/model/chain.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/matrix33.h"
#include "conformer/model/molecule.h"
#include "conformer/model/quaternion.h"

namespace conformer::model {

namespace {

bool finite(const Coordinate& c) {
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
}

Coordinate unit(Coordinate v) {
  v.normalize();
  return v;
}

// Rotates p about the line through `centre` along `axis` with the quaternion
// (w, s * axis); a zero axis leaves p where it is.
Coordinate rotateAbout(const Coordinate& p, const Coordinate& centre, Coordinate axis, double w,
                       double s) {
  const double l = axis.length();
  if (!(l >= 2.220446e-16)) return p;
  axis /= l;
  const Quaternion q(w, s * axis.x, s * axis.y, s * axis.z);
  return q * (p - centre) + centre;
}

// x with rows . x = right, by the inverse of the row matrix (zero when singular), then
// pulled to distance `length` from `centre`.
Coordinate solveAndScale(const Coordinate& r1, const Coordinate& r2, const Coordinate& r3,
                         const Coordinate& right, const Coordinate& centre, double length) {
  const Matrix33 m = matrixFromRows(r1, r2, r3);
  const double det = determinant(m);
  Coordinate x;
  if (det != 0.0) {
    // Inverse by cofactors; (m^-1)(r, c) = cofactor(c, r) / det.
    Matrix33 inverse;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const int r0 = (c + 1) % 3, r1i = (c + 2) % 3, c0 = (r + 1) % 3, c1 = (r + 2) % 3;
        inverse(r, c) = (m(r0, c0) * m(r1i, c1) - m(r0, c1) * m(r1i, c0)) / det;
      }
    x = {inverse(0, 0) * right.x + inverse(0, 1) * right.y + inverse(0, 2) * right.z,
         inverse(1, 0) * right.x + inverse(1, 1) * right.y + inverse(1, 2) * right.z,
         inverse(2, 0) * right.x + inverse(2, 1) * right.y + inverse(2, 2) * right.z};
  }
  const Coordinate d = x - centre;
  const double dl = d.length();
  if (dl == 0.0) return x;
  return x - d * ((dl - length) / dl);
}

}  // namespace

bool placeSubstituent(const Atom* atom, int hybridization, double length, Coordinate& position) {
  if (!atom || !finite(atom->getPosition()) || !std::isfinite(length) || !(length > 0.0))
    return false;
  const Coordinate& a = atom->getPosition();
  const auto& bonds = atom->getBonds();
  if (bonds.empty()) {
    // A lone atom has no direction to keep; +z will do.
    position = a + Coordinate(0, 0, length);
    return true;
  }
  // An sp3 nitrogen beside an sp2 atom (amide, aniline) is taken as planar.
  if (atom->getElement() == 7 && hybridization == kSp3)
    for (const Bond* bond : bonds)
      if (perceiveHybridization(bond->getOtherAtom(atom), true) == kSp2) {
        hybridization = kSp2;
        break;
      }
  std::vector<Coordinate> v, u;
  // Three bonds are enough to fix any of the shapes below.
  for (std::size_t i = 0; i < bonds.size() && i < 3; ++i) {
    v.push_back(bonds[i]->getOtherAtom(atom)->getPosition() - a);
    u.push_back(unit(v.back()));
  }
  if (hybridization == kSp) {
    position = a - u[0] * length;
    return true;
  }
  if (hybridization == kSp2) {
    if (bonds.size() == 1) {
      const Atom* b1 = bonds[0]->getOtherAtom(atom);
      // The partner's first other neighbour fixes the plane; without one, the point (0, 0, 1)
      // stands in. w = cos 60°, so the rotation is 120° within that plane.
      Coordinate reference(0, 0, 1);
      for (const Bond* bond : b1->getBonds())
        if (bond->getOtherAtom(b1) != atom) {
          reference = bond->getOtherAtom(b1)->getPosition();
          break;
        }
      const Coordinate n = cross(v[0], reference - a);
      position = rotateAbout(a + u[0] * length, a, n, 0.5000000000000001, 0.8660254037844386);
      return true;
    }
    // In the plane of the two bonds, at cos = -1/2 (120°) to each.
    const Coordinate n = cross(v[0], v[1]);
    constexpr double c = -0.4999999999999998;
    position = solveAndScale(n, v[0], v[1],
                             {dot(n, a), dot(v[0], a) + c * v[0].length() * length,
                              dot(v[1], a) + c * v[1].length() * length},
                             a, length);
    return true;
  }
  if (bonds.size() == 1) {
    // A rotation by the tetrahedral angle (w = cos 54.74°) about some normal to the bond.
    const Coordinate n = cross(v[0], Coordinate(0, 0, 1) - a);
    position = rotateAbout(a + u[0] * length, a, n, 0.5773502691896258, 0.816496580927726);
    return true;
  }
  if (bonds.size() == 2) {
    // The bisector turned by 125.26° out of the bonds' plane: where a tetrahedron puts the
    // third substituent (the fourth would sit mirrored).
    const Coordinate s = unit(u[0] + u[1]);
    const Coordinate m = unit(cross(u[0], u[1]));
    const Coordinate axis = unit(cross(m, s));
    position = rotateAbout(a + s * length, a, axis, 0.45970084338098305, 0.8880738339771153);
    return true;
  }
  if (bonds.size() == 3) {
    // At cos = -1/3 (109.47°) to each of the three bonds.
    constexpr double k = -0.33333333333333315;
    position = solveAndScale(
        u[2], u[0], u[1],
        {dot(u[2], a) + k * length, dot(u[0], a) + k * length, dot(u[1], a) + k * length}, a,
        length);
    return true;
  }
  return false;
}

bool placeSubstituent(const Atom* atom, double length, Coordinate& position) {
  return atom && placeSubstituent(atom, perceiveHybridization(atom, true), length, position);
}

namespace {

// Closer than this to another substituent of its atom, a new hydrogen is taken as placed on it.
constexpr double kCrowded = 0.5;  // Å

bool crowded(const Atom* atom, const Coordinate& position) {
  for (const Bond* bond : atom->getBonds())
    if ((bond->getOtherAtom(atom)->getPosition() - position).length() < kCrowded) return true;
  return false;
}

// The direction, at `length` from the atom, farthest in angle from every bond the atom has:
// for a centre whose rules gave no position, or one on another substituent. Deterministic, from
// a fixed spread of directions on the sphere.
Coordinate placeAwayFromBonds(const Atom* atom, double length) {
  const Coordinate a = atom->getPosition();
  std::vector<Coordinate> bonds;
  for (const Bond* bond : atom->getBonds()) {
    Coordinate v = bond->getOtherAtom(atom)->getPosition() - a;
    if (v.length() > 0.0) bonds.push_back(unit(v));
  }
  constexpr int kDirections = 256;
  Coordinate best(0, 0, 1);
  double bestCosine = 2.0;
  for (int k = 0; k < kDirections; ++k) {
    // A Fibonacci spiral: even coverage without a preferred axis.
    const double z = 1.0 - (2.0 * k + 1.0) / kDirections;
    const double r = std::sqrt(1.0 - z * z);
    const double phi = 2.399963229728653 * k;
    const Coordinate d(r * std::cos(phi), r * std::sin(phi), z);
    double worst = -1.0;
    for (const Coordinate& u : bonds) worst = std::max(worst, dot(u, d));
    if (worst < bestCosine) {
      bestCosine = worst;
      best = d;
    }
  }
  return a + best * length;
}

// `bondsWhenDone` is the atom's bond count once every hydrogen it is being given is there.
// A centre that will carry four bonds or more is tetrahedral whatever its ring or its stored
// bonds suggest (a saturated carbon of a ring judged aromatic as a whole), and one that will
// carry three is at most trigonal: the trigonal and linear rules place by the first two bonds
// only, so a second hydrogen would land on the first.
void addOneHydrogen(Atom* atom, double& length, std::size_t bondsWhenDone) {
  Molecule* m = atom->getMolecule();
  Atom* h = m->addAtom(1, 0, kNotPerceived, -1);
  h->setHybridization(kSp3);
  // Appended rather than concatenated: GCC 12 at -O3 warns falsely about "H" + string.
  std::string name = "H";
  name += std::to_string(atom->getBonds().size() + 1);
  h->setName(name);
  // The table is in pm; positions are in Å.
  if (length < 0 || !std::isfinite(length)) length = getBondLength(atom, h, SINGLEBOND) * 0.01;
  int hybridization = perceiveHybridization(atom, true);
  if (bondsWhenDone >= 4 && (hybridization == kSp2 || hybridization == kSp))
    hybridization = kSp3;
  else if (bondsWhenDone == 3 && hybridization == kSp)
    hybridization = kSp2;
  Coordinate position;
  const bool placed = placeSubstituent(atom, hybridization, length, position);
  if (placed && !crowded(atom, position)) {
    h->setPosition(position);
  } else if (std::isfinite(length) && length > 0.0 && finite(atom->getPosition())) {
    // Several hydrogens of one atom left on one spot (at the origin, or on a neighbour) are a
    // structure no search or energy can start from.
    h->setPosition(placeAwayFromBonds(atom, length));
  }
  m->addBond(atom, h, SINGLEBOND);
}

}  // namespace

void addMissingHydrogens(Atom* atom, double length) {
  const int missing = atom->countMissingHydrogens();
  if (missing < 1) return;
  const std::size_t bondsWhenDone = atom->getBonds().size() + std::size_t(missing);
  for (int i = 0; i < missing; ++i) addOneHydrogen(atom, length, bondsWhenDone);
}

void neutralizeAtom(Atom* atom, double length) {
  if (!atom || atom->getFormalCharge() == 0) return;
  // An anion takes a hydrogen for each negative charge; a cation gives up one bonded hydrogen
  // per positive charge while it has one.
  const std::size_t bondsWhenDone =
      atom->getBonds().size() + std::size_t(std::max(0, -atom->getFormalCharge()));
  while (atom->getFormalCharge() < 0) {
    addOneHydrogen(atom, length, bondsWhenDone);
    atom->setFormalCharge(atom->getFormalCharge() + 1);
  }
  while (atom->getFormalCharge() > 0) {
    Atom* removable = nullptr;
    for (Atom* n : atom->getNeighbours())
      if (n->getElement() <= 1) {
        removable = n;
        break;
      }
    if (!removable) return;
    atom->getMolecule()->removeAtom(removable);
    atom->setFormalCharge(atom->getFormalCharge() - 1);
  }
}

void neutralize(Molecule* molecule) {
  // Neutralising one atom may remove another collected atom (a charged hydrogen): such an
  // atom is skipped, and its stale handle is only compared, never followed.
  std::vector<Atom*> charged;
  for (const auto& a : molecule->getAtoms())
    if (a->getFormalCharge() != 0) charged.push_back(a.get());
  std::vector<bool> removed(charged.size(), false);
  for (std::size_t i = 0; i < charged.size(); ++i) {
    if (removed[i]) continue;
    Atom* atom = charged[i];
    neutralizeAtom(atom, -1.0);
    // Mark collected atoms that are no longer in the molecule.
    for (std::size_t j = i + 1; j < charged.size(); ++j) {
      if (removed[j]) continue;
      bool present = false;
      for (const auto& a : molecule->getAtoms())
        if (a.get() == charged[j]) {
          present = true;
          break;
        }
      removed[j] = !present;
    }
  }
}

int getCoordinateDimensionality(const Molecule* molecule, double tolerance) {
  if (!molecule || molecule->getNumberOfAtoms() < 2) return 0;
  const Coordinate mean = molecule->getCentroid();
  std::vector<Coordinate> positions;
  positions.reserve(molecule->getNumberOfAtoms());
  for (const auto& a : molecule->getAtoms()) positions.push_back(a->getPosition());
  Matrix33 scatter;
  if (!scatterMatrix(positions, mean, scatter)) return 0;
  Coordinate values;
  getEigenvalues(scatter, values);
  // Equal eigenvalues count like any others: an isotropic spread (a regular tetrahedron) is
  // three-dimensional.
  return (values.x > tolerance) + (values.y > tolerance) + (values.z > tolerance);
}

AtomSet getAtomsBeyondBond(const Atom* start, const Atom* across) {
  AtomSet result;
  if (!start || !across || start->getChain() != across->getChain()) return result;
  const Bond* bond = start->getBond(across);
  if (!bond || bond->isInRing()) return result;
  std::vector<bool> visited(start->getChain()->getAtoms().size(), false);
  visited[start->getChainIndex()] = true;
  std::deque<const Atom*> queue{start};
  while (!queue.empty()) {
    const Atom* x = queue.front();
    queue.pop_front();
    for (const Bond* b : x->getBonds()) {
      Atom* y = b->getOtherAtom(x);
      if (y == across || visited[y->getChainIndex()]) continue;
      visited[y->getChainIndex()] = true;
      result.insert(y);
      queue.push_back(y);
    }
  }
  return result;
}

int getElectronCount(const Molecule* molecule) {
  if (!molecule) return 0;
  int sum = 0;
  for (const auto& a : molecule->getAtoms()) sum += a->getElement();
  return sum - molecule->getFormalCharge();
}

int getVseprGeometry(const Atom* atom) {
  if (!atom) return 0;
  const int e = atom->getElement();
  int valence = 0;
  for (const Bond* b : atom->getBonds()) valence += bondOrder(b->getType());
  int domains = 0, lonePairs = 0;
  const int bonds = static_cast<int>(atom->getBonds().size());
  // For C, N and O the implicit hydrogens are bonding domains too.
  if (e >= 6 && e <= 8) {
    const int missing = atom->countMissingHydrogens();
    domains = bonds + missing;
    lonePairs = (atom->getValenceElectrons() - valence - missing - atom->getFormalCharge()) / 2;
  } else {
    // A terminal atom of another element counts as linear.
    if (bonds == 1) return 1;
    domains = bonds;
    lonePairs = (atom->getValenceElectrons() - valence - atom->getFormalCharge()) / 2;
  }
  const int steric = domains + lonePairs;
  // Rows: steric number 2 to 8; columns: lone pairs 0 to 3; 0 is no known shape.
  static const int table[7][4] = {{1, 0, 0, 0},   {4, 2, 0, 0},   {3, 5, 2, 0}, {8, 7, 6, 1},
                                  {11, 10, 9, 0}, {13, 12, 0, 0}, {14, 0, 0, 0}};
  if (steric < 2 || steric > 8 || lonePairs < 0 || lonePairs > 3) return 0;
  return table[steric - 2][lonePairs];
}

}  // namespace conformer::model
