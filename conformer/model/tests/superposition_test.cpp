/*
 * Checks the least-squares fit of one point list onto another: rotation, translation, quaternion
 * and remaining deviation. The helpers wrap point lists as iterators over pointers, run the fit,
 * and measure its result independently, by moving the points directly or by a singular value
 * decomposition. Short, unequal and non-finite lists have their own rules, and these differ
 * between getSuperposition and getSuperpositionRmsd. The last test covers getRotationBetween,
 * which turns one direction onto another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <jama/jama_svd.h>

#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/model/superposition.h"

using namespace conformer::model;

namespace {

using Points = std::vector<Coordinate>;

// The result points into the list passed in, which must outlive it and must not be resized
// meanwhile.
std::vector<Coordinate*> pointers(Points& points) {
  std::vector<Coordinate*> out;
  for (Coordinate& p : points) out.push_back(&p);
  return out;
}

struct Fit {
  double rmsd;
  Matrix33 rotation;
  Coordinate translation;
  Quaternion quaternion;
};

// Takes copies so that constant and temporary lists can be passed; the pointers made from them are
// used only within this call.
Fit fit(Points first, Points second) {
  auto a = pointers(first);
  auto b = pointers(second);
  Fit f{};
  f.rmsd = getSuperposition(a.begin(), a.end(), coordinateOfPointer<decltype(a)::iterator>,
                            b.begin(), b.end(), coordinateOfPointer<decltype(b)::iterator>,
                            f.translation, f.rotation, &f.quaternion);
  return f;
}

Points moved(const Points& points, const Matrix33& r, const Coordinate& t) {
  Points out;
  for (const Coordinate& p : points) out.push_back(r * p + t);
  return out;
}

// Applies the move and measures the deviation directly, without using what the fit reported. The
// lists must be equally long and not empty.
double rmsdAfter(const Points& first, const Points& second, const Matrix33& r,
                 const Coordinate& t) {
  double sum = 0.0;
  for (std::size_t k = 0; k < first.size(); ++k)
    sum += (r * first[k] + t - second[k]).squaredLength();
  return std::sqrt(sum / static_cast<double>(first.size()));
}

// The least-squares rotation by the singular value decomposition of the covariance matrix,
// with the reflection taken out: an independent way to the same optimum.
Matrix33 svdRotation(const Points& first, const Points& second) {
  Coordinate c1, c2;
  for (std::size_t k = 0; k < first.size(); ++k) {
    c1 += first[k];
    c2 += second[k];
  }
  c1 /= static_cast<double>(first.size());
  c2 /= static_cast<double>(first.size());
  // Sums the products of centred coordinates, rows from the first list and columns from the
  // second. This order makes V times U transposed the rotation from first to second; swapping it
  // would give the inverse.
  TNT::Array2D<double> h(3, 3, 0.0);
  for (std::size_t k = 0; k < first.size(); ++k) {
    const Coordinate p = first[k] - c1, q = second[k] - c2;
    const double pv[3] = {p.x, p.y, p.z}, qv[3] = {q.x, q.y, q.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) h[i][j] += pv[i] * qv[j];
  }
  JAMA::SVD<double> svd(h);
  TNT::Array2D<double> u, v;
  svd.getU(u);
  svd.getV(v);
  Matrix33 r;
  double d = 0.0;
  // The first pass builds V times U transposed and takes its determinant. If that is negative the
  // matrix is a reflection, and the second pass flips the third singular direction. JAMA sorts
  // singular values in descending order, so this is the flip that costs the fit least. Otherwise
  // the second pass rebuilds the same matrix.
  for (int pass = 0; pass < 2; ++pass) {
    const double sign = pass == 0 ? 1.0 : (d < 0 ? -1.0 : 1.0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        r(i, j) = v[i][0] * u[j][0] + v[i][1] * u[j][1] + sign * v[i][2] * u[j][2];
    d = determinant(r);
  }
  return r;
}

// Five points that do not lie in one plane, so the best rotation is unique and can be compared
// element by element.
const Points kTetrahedron = {
    {0, 0, 0}, {1.5, 0, 0}, {0, 1.2, 0}, {0.3, 0.4, 1.1}, {-0.7, 0.2, 0.5}};

}  // namespace

TEST(SuperpositionTest, RecoversAKnownRotationAndShift) {
  const Matrix33 quarterTurn = makeRotationMatrix(M_PI / 2, {0, 0, 1});
  const Coordinate shift(1, 2, 3);
  const Fit f = fit(kTetrahedron, moved(kTetrahedron, quarterTurn, shift));
  // Wider than the bounds on the rotation because a square root magnifies rounding: an error of
  // 1e-15 in the mean square becomes about 3e-8.
  EXPECT_NEAR(f.rmsd, 0.0, 1e-7);
  EXPECT_NEAR(f.rotation(1, 0), 1.0, 1e-12);  // x goes to y
  EXPECT_NEAR(f.rotation(0, 1), -1.0, 1e-12);
  for (std::size_t k = 0; k < kTetrahedron.size(); ++k) {
    const Coordinate p = f.rotation * kTetrahedron[k] + f.translation;
    const Coordinate q = quarterTurn * kTetrahedron[k] + shift;
    EXPECT_NEAR(distance(p, q), 0.0, 1e-12);
  }
  // A quaternion and its negative describe the same rotation, so the sign is fixed by w before
  // comparing. A quarter turn about z has w = cos 45 degrees and z = sin 45 degrees.
  const double sign = f.quaternion.w < 0 ? -1.0 : 1.0;
  EXPECT_NEAR(sign * f.quaternion.w, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(sign * f.quaternion.z, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(f.quaternion.x, 0.0, 1e-12);

  const Fit same = fit(kTetrahedron, kTetrahedron);
  EXPECT_EQ(same.rmsd, 0.0);
  for (int k = 0; k < 9; ++k)
    EXPECT_NEAR(columnElement(same.rotation, k), columnElement(Matrix33::Identity(), k), 1e-12);
  EXPECT_NEAR(same.translation.length(), 0.0, 1e-12);
}

TEST(SuperpositionTest, AgreesWithTheSvdFitOnNoisyAndMirroredLists) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-3, 3), noise(-0.2, 0.2), angle(0, 6.28);
  for (int trial = 0; trial < 50; ++trial) {
    SCOPED_TRACE(trial);
    Points first, second;
    Coordinate axis(coordinate(random), coordinate(random), coordinate(random));
    axis.normalize();
    const Matrix33 r = makeRotationMatrix(angle(random), axis);
    const Coordinate t(coordinate(random), coordinate(random), coordinate(random));
    // Runs from 3 to 10 points. Trial 0 and trial 40 have three, so they are not mirrored although
    // they are multiples of five.
    const int n = 3 + trial % 8;
    // A mirror image of four or more points: no rotation fits it exactly (three points
    // always form a congruent triangle).
    const bool mirrored = trial % 5 == 0 && n > 3;
    for (int k = 0; k < n; ++k) {
      first.push_back({coordinate(random), coordinate(random), coordinate(random)});
      Coordinate q = r * first.back() + t;
      // Odd trials get noise and must find a true optimum; even ones that are not mirrored fit
      // exactly.
      if (trial % 2) q += Coordinate(noise(random), noise(random), noise(random));
      if (mirrored) q.z = -q.z;
      second.push_back(q);
    }
    const Fit f = fit(first, second);
    // Matrices are compared rather than quaternions, which leaves no sign to settle.
    const Matrix33 expected = svdRotation(first, second);
    for (int k = 0; k < 9; ++k)
      EXPECT_NEAR(columnElement(f.rotation, k), columnElement(expected, k), 1e-7);
    EXPECT_NEAR(determinant(f.rotation), 1.0, 1e-12);
    EXPECT_NEAR(f.rmsd, rmsdAfter(first, second, f.rotation, f.translation), 1e-6);
    if (mirrored) {
      // A small deviation here would mean that a reflection had been returned as the fit.
      EXPECT_GT(f.rmsd, 0.01);
    }
  }
}

TEST(SuperpositionTest, ShortAndUnequalLists) {
  // One point: the shift between them.
  const Fit one = fit({{1, 1, 1}}, {{2, 3, 4}});
  EXPECT_EQ(one.translation, Coordinate(1, 2, 3));
  EXPECT_EQ(one.rotation, Matrix33::Identity());
  // Two points: the first difference vector is turned onto the second's.
  const Fit two = fit({{0, 0, 0}, {1, 0, 0}}, {{5, 5, 5}, {5, 7, 5}});
  // The reported deviation is 0 although the points are 1 and 2 apart and cannot coincide: each
  // stays 0.5 off. For two points only getSuperpositionRmsd gives the residual.
  EXPECT_EQ(two.rmsd, 0.0);
  // The vectors run from the second point to the first: (-1, 0, 0) in one list and (0, -2, 0) in
  // the other, so only the direction is compared. The next check confirms that midpoint goes to
  // midpoint.
  const Coordinate d = two.rotation * Coordinate(-1, 0, 0);
  EXPECT_NEAR(distance(d, {0, -1, 0}), 0.0, 1e-12);
  EXPECT_NEAR(distance(two.rotation * Coordinate(0.5, 0, 0) + two.translation, {5, 6, 5}), 0.0,
              1e-12);
  // Opposite difference vectors get the half-turn that fits them.
  const Fit opposite = fit({{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 0}});
  EXPECT_NEAR(distance(opposite.rotation * Coordinate(1, 0, 0) + opposite.translation, {0, 0, 0}),
              0.0, 1e-12);
  // A point repeated gives the identity.
  EXPECT_EQ(fit({{1, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 1, 0}}).rotation, Matrix33::Identity());
  // Empty or unequal lists write the identity and a zero shift and return 0, the same value as a
  // perfect fit, so a caller cannot tell them apart by the result.
  for (const Fit& f : {fit({}, {}), fit({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}})}) {
    EXPECT_EQ(f.rmsd, 0.0);
    EXPECT_EQ(f.rotation, Matrix33::Identity());
    EXPECT_EQ(f.translation, Coordinate());
  }
  Points a = kTetrahedron, b = {{1, 0, 0}};
  auto pa = pointers(a), pb = pointers(b);
  const auto m = getSuperpositionMatrix(
      pa.begin(), pa.end(), coordinateOfPointer<decltype(pa)::iterator>, pb.begin(), pb.end(),
      coordinateOfPointer<decltype(pb)::iterator>, Coordinate(), Coordinate());
  // Lists of five points and one give a matrix of zeros.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], 0.0);
}

TEST(SuperpositionTest, NonFiniteCentroidLeavesTheOutputs) {
  Points bad = kTetrahedron;
  bad[2].y = std::numeric_limits<double>::quiet_NaN();
  Points good = kTetrahedron;
  auto a = pointers(bad), b = pointers(good);
  // Recognisable values that no fit would produce. Unlike unequal lists, which reset the outputs,
  // a NaN in the centroid leaves all three as they were, and the return value is still 0.
  Coordinate t(9, 9, 9);
  Matrix33 r = matrixFromRows({2, 2, 2}, {2, 2, 2}, {2, 2, 2});
  Quaternion q(3, 3, 3, 3);
  EXPECT_EQ(
      getSuperposition(a.begin(), a.end(), coordinateOfPointer<decltype(a)::iterator>, b.begin(),
                       b.end(), coordinateOfPointer<decltype(b)::iterator>, t, r, &q),
      0.0);
  EXPECT_EQ(t, Coordinate(9, 9, 9));
  EXPECT_EQ(r(0, 0), 2.0);
  EXPECT_EQ(q.w, 3.0);
}

double rmsdOnly(Points first, Points second) {
  auto a = pointers(first);
  auto b = pointers(second);
  return getSuperpositionRmsd(a.begin(), a.end(), coordinateOfPointer<decltype(a)::iterator>,
                              b.begin(), b.end(), coordinateOfPointer<decltype(b)::iterator>);
}

TEST(SuperpositionTest, RmsdAloneIsTheDeviationLeftByTheBestMove) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-3, 3);
  // The two lists are unrelated, so the residual is large and an error in it cannot hide near
  // zero.
  for (int n = 2; n <= 9; ++n) {
    SCOPED_TRACE(n);
    Points first, second;
    for (int k = 0; k < n; ++k) {
      first.push_back({coordinate(random), coordinate(random), coordinate(random)});
      second.push_back({coordinate(random), coordinate(random), coordinate(random)});
    }
    // For two points this is the residual after the move getSuperposition makes, which it
    // does not report itself.
    const Fit f = fit(first, second);
    EXPECT_NEAR(rmsdOnly(first, second), rmsdAfter(first, second, f.rotation, f.translation), 1e-9);
  }
  EXPECT_EQ(rmsdOnly({{1, 2, 3}}, {{-4, 0, 8}}), 0.0);
  // The pairs are 1 and 3 long. With midpoints and directions matched, each point is (3 - 1) / 2 =
  // 1 away from its partner.
  EXPECT_EQ(rmsdOnly({{0, 0, 0}, {1, 0, 0}}, {{5, 5, 5}, {5, 8, 5}}), 1.0);
  EXPECT_EQ(rmsdOnly(kTetrahedron, kTetrahedron), 0.0);
  Points bad = kTetrahedron;
  bad[1].x = std::numeric_limits<double>::infinity();
  // Where no deviation can be given this function returns NaN, while getSuperposition returns 0.
  // The last case shows that two points take the same check for infinite input.
  for (const double value : {rmsdOnly({}, {}), rmsdOnly(kTetrahedron, {{1, 0, 0}}),
                             rmsdOnly(bad, kTetrahedron), rmsdOnly({{0, 0, 0}, bad[1]}, {{}, {}})})
    EXPECT_TRUE(std::isnan(value));
}

TEST(SuperpositionTest, ReadsAtomPositionsThroughTheAtomAccessor) {
  Molecule m;
  std::vector<Atom*> atoms;
  for (const Coordinate& p : kTetrahedron) {
    // The molecule owns its atoms, so the pointers collected here are valid only while m exists.
    atoms.push_back(m.addAtom(6));
    atoms.back()->setPosition(p);
  }
  Points target = moved(kTetrahedron, makeRotationMatrix(1.0, {0, 1, 0}), {0, 0, 4});
  auto b = pointers(target);
  Coordinate t;
  Matrix33 r;
  // Reads positions through constant iterators over atoms and leaves out the quaternion argument,
  // which is optional.
  const double rmsd = getSuperposition(atoms.cbegin(), atoms.cend(),
                                       positionOfAtom<decltype(atoms)::const_iterator>, b.begin(),
                                       b.end(), coordinateOfPointer<decltype(b)::iterator>, t, r);
  EXPECT_NEAR(rmsd, 0.0, 1e-7);
  EXPECT_NEAR(distance(r * kTetrahedron[3] + t, target[3]), 0.0, 1e-9);
}

TEST(SuperpositionTest, RotationBetweenDirections) {
  struct Case {
    const char* label;
    Coordinate from, to;
    // Components are in the order w, x, y, z. Opposite directions have a zero cross product, so a
    // half-turn (w = 0) about a perpendicular axis is expected. In each such case it is built from
    // the coordinate axis along which the direction has its smallest component: for (0.1, 0.6,
    // -0.8) that is x, giving (0, 0.8, 0.6).
    Quaternion expected;
  };
  const Case cases[] = {
      {"quarter turn", {1, 0, 0}, {0, 1, 0}, {0.7071067811865476, 0, 0, 0.7071067811865475}},
      {"same direction", {2, 0, 0}, {3, 0, 0}, {1, 0, 0, 0}},
      {"opposite, x axis chosen", {0.1, 0.6, -0.8}, {-0.1, -0.6, 0.8}, {0, 0, 0.8, 0.6}},
      {"opposite, z axis chosen",
       {1, 0.5, 0},
       {-1, -0.5, 0},
       {0, 0.4472135954999579, -0.8944271909999159, 0}},
      {"opposite, y axis chosen",
       {1, 0, 0.5},
       {-1, 0, -0.5},
       {0, -0.4472135954999579, 0, 0.8944271909999159}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Copies, because the call scales both vectors to unit length in place; the checks below use
    // the scaled ones.
    Coordinate from = c.from, to = c.to;
    Quaternion q;
    getRotationBetween(from, to, q);
    EXPECT_NEAR(q.w, c.expected.w, 1e-14);
    EXPECT_NEAR(q.x, c.expected.x, 1e-14);
    EXPECT_NEAR(q.y, c.expected.y, 1e-14);
    EXPECT_NEAR(q.z, c.expected.z, 1e-14);
    EXPECT_NEAR(from.length(), 1.0, 1e-14);
    // The rotation really turns one direction onto the other.
    EXPECT_NEAR(distance(q.getRotationMatrix() * from, to), 0.0, 1e-12);
  }
  // A zero vector has no direction: the quaternion is set to the identity and the other vector
  // keeps its length of 5.
  Coordinate zero, other(0, 5, 0);
  Quaternion q(0, 1, 0, 0);
  getRotationBetween(zero, other, q);
  EXPECT_EQ(q.w, 1.0);
  EXPECT_EQ(other, Coordinate(0, 5, 0));
}
