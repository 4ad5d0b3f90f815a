/*
 * Checks the 3x3 matrix, quaternion, transform and plane arithmetic against hand-worked results,
 * identities and numerical derivatives. Two expectNear overloads carry most of the comparisons,
 * one for coordinates and one for matrices. The quaternion tests build on the matrix ones, since
 * rotations and their derivatives are compared as matrices. Degenerate input such as a zero axis,
 * zero quaternion, zero normal or empty range is tested for its exact outcome, because callers see
 * those values and no error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "conformer/model/matrix33.h"
#include "conformer/model/quaternion.h"

using namespace conformer::model;

namespace {

void expectNear(const Coordinate& a, const Coordinate& b, double tolerance = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The index in the failure message counts down the columns: element 3 is row 0, column 1.
void expectNear(const Matrix33& a, const Matrix33& b, double tolerance) {
  for (int k = 0; k < 9; ++k)
    EXPECT_NEAR(columnElement(a, k), columnElement(b, k), tolerance) << "element " << k;
}

}  // namespace

// The store's row-by-row storage, and the column-by-column order the stored molecules and
// the rotation's derivative forms take the nine elements in.
TEST(Matrix33Test, StoresRowsRowByRowReadsColumnOrderAndPrintsRows) {
  const Matrix33 m = matrixFromRows({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
  EXPECT_EQ(m.e[0][1], 2);
  EXPECT_EQ(m(1, 0), 4);
  std::array<double, 9> columns{};
  for (int k = 0; k < 9; ++k) columns[static_cast<std::size_t>(k)] = columnElement(m, k);
  // Index k stands for row k % 3, column k / 3, so k = 1 reads row 1, column 0, which is 4.
  EXPECT_EQ(columns, (std::array<double, 9>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
  std::ostringstream text;
  text << m;
  EXPECT_EQ(text.str(), "| 1, 2, 3 |\n| 4, 5, 6 |\n| 7, 8, 9 |\n");
  std::ostringstream c;
  c << Coordinate(0.5, -1, 2);
  EXPECT_EQ(c.str(), "{0.5, -1, 2}");
}

TEST(Matrix33Test, ProductsAndRotation) {
  const Matrix33 rot = makeRotationMatrix(M_PI / 2, {0, 0, 1});
  // A positive angle turns counterclockwise about the axis: 90 degrees about z takes x to y.
  expectNear(rot * Coordinate(1, 0, 0), {0, 1, 0});
  // The transposed product rotates the other way.
  expectNear(Coordinate(1, 0, 0) * rot, {0, -1, 0});
  EXPECT_NEAR(determinant(rot), 1.0, 1e-15);
  // A zero axis leaves cos(angle) times the identity; a long axis is not normalised.
  const Matrix33 zero = makeRotationMatrix(0.3, {0, 0, 0});
  expectNear(zero,
             matrixFromRows({std::cos(0.3), 0, 0}, {0, std::cos(0.3), 0}, {0, 0, std::cos(0.3)}),
             1e-15);
  // The caller must pass a unit axis to get a true rotation; with length 2 the determinant is
  // already more than 0.1 away from 1.
  EXPECT_GT(std::fabs(determinant(makeRotationMatrix(0.3, {0, 0, 2})) - 1.0), 0.1);
}

TEST(Matrix33Test, EigenDecompositions) {
  Coordinate values;
  Matrix33 vectors;
  getEigenDecomposition(matrixFromRows({3, 0, 0}, {0, 1, 0}, {0, 0, 2}), values, vectors);
  // Eigenvalues come in ascending order and the vectors are the matching columns. Value 1 belongs
  // to the y axis, so column 0 is (0, 1, 0); value 3 belongs to x, so column 2 is (1, 0, 0).
  expectNear(values, {1, 2, 3});
  expectNear(vectors, matrixFromRows({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 1e-15);

  // Not symmetric: only the real parts, in the order the QR iteration leaves them.
  getEigenvalues(makeRotationMatrix(M_PI / 2, {0, 0, 1}), values);
  // A quarter turn has eigenvalues i, -i and 1, whose real parts are 0, 0 and 1.
  expectNear(values, {0, 0, 1});

  const Matrix33 s = matrixFromRows({2, 1, 0}, {1, 3, 1}, {0, 1, 4});
  getEigenDecomposition(s, values, vectors);
  EXPECT_LT(values.x, values.y);
  EXPECT_LT(values.y, values.z);
  const Coordinate column1(vectors(0, 1), vectors(1, 1), vectors(2, 1));
  // Testing S v = lambda v holds for either sign of the eigenvector, and it would fail if the
  // vectors were stored as rows.
  expectNear(s * column1, column1 * values.y, 1e-12);
}

// A singular matrix does not count as positive definite, and symmetry is not demanded: the
// triangular case passes with all its eigenvalues equal to 1.
TEST(Matrix33Test, PositiveDefiniteness) {
  struct Case {
    const char* label;
    Matrix33 m;
    bool expected;
  } cases[] = {
      {"identity", Matrix33::Identity(), true},
      {"zero pivot", matrixFromRows({1, 0, 0}, {0, 0, 0}, {0, 0, 1}), false},
      {"non-symmetric with unit eigenvalues", matrixFromRows({1, 1, 0}, {0, 1, 0}, {0, 0, 1}),
       true},
      {"negative diagonal", matrixFromRows({1, 0, 0}, {0, -2, 0}, {0, 0, 1}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(isPositiveDefinite(c.m), c.expected);
  }
}

TEST(QuaternionTest, RotationMatrixIsScaleFree) {
  const Quaternion q(0.3, -0.5, 0.7, 0.2);
  const Quaternion doubled(0.6, -1.0, 1.4, 0.4);
  expectNear(q.getRotationMatrix(), doubled.getRotationMatrix(), 1e-14);
  EXPECT_NEAR(determinant(q.getRotationMatrix()), 1.0, 1e-13);
  const Coordinate v(1, 2, 3);
  // The sandwich product scales with |q|^2 while the matrix does not.
  expectNear(doubled * v, (q * v) * 4.0, 1e-12);
  // Here |q|^2 is 0.09 + 0.25 + 0.49 + 0.04 = 0.87; dividing the sandwich product by it gives what
  // the matrix yields.
  const double n = q.norm() * q.norm();
  expectNear(q.getRotationMatrix() * v, (q * v) / n, 1e-12);
  expectNear(Quaternion().getRotationMatrix(), Matrix33::Identity(), 0.0);
  // A zero norm must not be divided by: NaN elements would fail even this comparison. Zero
  // tolerance asks for exact equality.
  expectNear(Quaternion(0, 0, 0, 0).getRotationMatrix(), Matrix33(), 0.0);
  expectNear(Quaternion(0, 0, 0, 0).rotationMatrixSecondDerivative(1, 2), Matrix33(), 0.0);
}

TEST(QuaternionTest, DerivativesMatchFiniteDifferences) {
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> component(-2.0, 2.0);
  const double h = 1e-5;
  for (int trial = 0; trial < 5; ++trial) {
    const Quaternion q(component(generator), component(generator), component(generator),
                       component(generator));
    // Shifts one component, in the order w, x, y, z, without renormalising, so the derivatives
    // under test must include the effect of the changing norm.
    auto shifted = [&](int a, double d) {
      double c[4] = {q.w, q.x, q.y, q.z};
      c[a] += d;
      return Quaternion(c[0], c[1], c[2], c[3]);
    };
    for (int a = 0; a < 4; ++a) {
      SCOPED_TRACE("component " + std::to_string(a));
      Matrix33 numeric;
      const Matrix33 plus = shifted(a, h).getRotationMatrix();
      const Matrix33 minus = shifted(a, -h).getRotationMatrix();
      for (int k = 0; k < 9; ++k)
        columnElement(numeric, k) = (columnElement(plus, k) - columnElement(minus, k)) / (2 * h);
      // Central differences have an error of order h squared, about 1e-10, which leaves ample room
      // below the tolerance.
      expectNear(q.rotationMatrixDerivative(a), numeric, 1e-6);
      for (int b = 0; b < 4; ++b) {
        Matrix33 second;
        // The second derivative is differenced from the analytic first one, already checked for
        // this q and a, which loses less precision than differencing the matrix twice.
        const Matrix33 dp = shifted(b, h).rotationMatrixDerivative(a);
        const Matrix33 dm = shifted(b, -h).rotationMatrixDerivative(a);
        for (int k = 0; k < 9; ++k)
          columnElement(second, k) = (columnElement(dp, k) - columnElement(dm, k)) / (2 * h);
        expectNear(q.rotationMatrixSecondDerivative(a, b), second, 1e-5);
      }
    }
  }
  const Matrix33 dx = Quaternion().rotationMatrixDerivativeX();
  // A small x component turns by about twice its value, since a quaternion holds the half angle;
  // hence the entries of 2.
  expectNear(dx, matrixFromRows({0, 0, 0}, {0, 0, -2}, {0, 2, 0}), 1e-15);
  // Indices 3 and 2 are z and y, so this also checks that the order of differentiation does not
  // matter.
  expectNear(Quaternion(0.1, 0.2, 0.3, 0.4).rotationMatrixSecondDerivativeYZ(),
             Quaternion(0.1, 0.2, 0.3, 0.4).rotationMatrixSecondDerivative(3, 2), 1e-15);
}

TEST(QuaternionTest, TransformsComposeThisFirst) {
  const double s = std::sqrt(0.5);
  Transform rotateZ(Quaternion(s, 0, 0, s), {0, 0, 0});  // 90 degrees about z
  Transform shift(Quaternion(), {1, 0, 0});
  Coordinate p(1, 0, 0);
  Coordinate* points[] = {&p};
  Transform combined = rotateZ;
  combined *= shift;  // rotate first, then shift
  combined.apply(std::begin(points), std::end(points));
  // (1, 0, 0) turns to (0, 1, 0) and then shifts to (1, 1, 0). Shifting first would give (0, 2,
  // 0).
  expectNear(p, {1, 1, 0});
  expectNear(combined * Coordinate(1, 0, 0), {1, 1, 0});

  Coordinate a(3, 4, 5);
  Coordinate* moved[] = {&a};
  // The zero quaternion's matrix wipes out the point, leaving just the translation.
  Transform collapse(Quaternion(0, 0, 0, 0), {7, 8, 9});
  collapse.apply(std::begin(moved), std::end(moved));
  expectNear(a, {7, 8, 9});
}

TEST(QuaternionTest, PlaneAndCentroid) {
  Plane plane;
  // The point comes first and the normal second, which is scaled to unit length. Swapping them
  // would give a distance of 3 - 5 = -2 below instead of 3 - 2 = 1.
  plane.set({0, 0, 2}, {0, 0, 5});
  expectNear(plane.normal, {0, 0, 1});
  EXPECT_DOUBLE_EQ(plane.signedDistance({1, 1, 3}), 1.0);
  plane.set({1, 2, 3}, {0, 0, 0});
  expectNear(plane.normal, {0, 0, 0});
  EXPECT_EQ(plane.d, 0.0);

  const Coordinate points[] = {{0, 0, 0}, {2, 4, 6}};
  expectNear(centroid(std::begin(points), std::end(points), [](const Coordinate& c) { return c; }),
             {1, 2, 3});
  // An empty range gives NaN, so callers must test for emptiness themselves.
  EXPECT_TRUE(std::isnan(centroid(points, points, [](const Coordinate& c) { return c; }).x));
}
