/*
 * Pins down the arithmetic and starting values that the views build on, without drawing anything.
 * Vector, matrix and quaternion results come first, then the camera basis that gives a view its
 * axes, and last the defaults of parameters and model. Degenerate input matters for the camera,
 * because TView tests the basis for zero vectors before it turns.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "crystal/view_model.h"
#include "crystal/views/camera.h"
#include "crystal/views/tests/view_fixture.h"
#include "crystal/views/view_param.h"
#include "crystal/views/view_types.h"
#include "model/matrix33.h"
#include "model/range_error.h"

namespace crystal::views {
namespace {

using model::TVector3;
using testing::expectNear;

TEST(ViewValuesTest, Vector2Operations) {
  EXPECT_EQ(TVector2::Create(0, 0).Normalize(), TVector2::Create(0, 0));
  EXPECT_EQ(TVector2::Create(0, -4).Normalize(), TVector2::Create(0, -1));
  const TVector2 v = TVector2::Create(2, 5);
  EXPECT_EQ(v.xy(1), 2);
  EXPECT_EQ(v.xy(2), 5);
  // Components count from 1, and an index outside 1 to 2 reads as 0, whereas an array that is too
  // short throws.
  EXPECT_EQ(v.xy(0), 0);
  EXPECT_EQ(v.xy(3), 0);
  EXPECT_EQ(v.Rotate90(), TVector2::Create(-5, 2));
  EXPECT_EQ(v * TVector2::Create(1, 1), 7);
  EXPECT_EQ(v / 2, TVector2::Create(1, 2.5));
  EXPECT_EQ(TVector2::Create(TVector3{1, 2, 3}), TVector2::Create(1, 2));
  EXPECT_NEAR(TVector2::GetAngleBetween({1, 0}, {0, 2}), std::acos(0.0), 1e-15);
  const std::array<double, 2> two{7, 8};
  EXPECT_EQ(TVector2::Create(two), TVector2::Create(7, 8));
  const std::array<double, 1> one{7};
  EXPECT_THROW(TVector2::Create(one), model::RangeError);
}

TEST(ViewValuesTest, HomogeneousPointsAndMatrices) {
  TVector4 p;
  p.Assign(2, 4, 6, 2);
  // GetVector3 drops w without dividing, so the result is (2, 4, 6) and not (1, 2, 3). TView's
  // matrix ends in the row 0, 0, 0, 1, so its points keep w = 1 and lose nothing.
  EXPECT_EQ(p.GetVector3(), (TVector3{2, 4, 6}));
  TMatrix44 m;
  m.Assign(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  TVector4 v;
  v.Assign(TVector3{1, 0, -1}, 2);
  // Assign fills row by row: the first row 1, 2, 3, 4 times (1, 0, -1, 2) gives 6.
  EXPECT_EQ(m * v, (TVector4{1 - 3 + 8, 5 - 7 + 16, 9 - 11 + 24, 13 - 15 + 32}));
  EXPECT_EQ((TPixel{3, 4} - TPixel{1, 1}), (TPixel{2, 3}));
  EXPECT_EQ((TPixel{3, -4}.Norm()), 5.0);
  // The squares are summed without overflowing 32 bits.
  EXPECT_NEAR((TPixel{60000, 80000}.Norm()), 100000.0, 1e-9);
}

TEST(ViewValuesTest, QuaternionProductAndRotation) {
  // i j = k.
  const TQuaternion k = TQuaternion::Multiply(TQuaternion::Create(model::kUnitX, 0),
                                              TQuaternion::Create(model::kUnitY, 0));
  EXPECT_EQ(k.w, 0);
  expectNear(k.v, model::kUnitZ);
  // q* p q turns p the other way round n than the right-hand rule: by -t.
  const double t = 0.3;
  // The point has parts along and across the axis, so the check covers both: z stays 3 while x and
  // y turn.
  const TVector3 p{1, 2, 3};
  expectNear(TQuaternion::Rotate(p, model::kUnitZ, t),
             model::TMatrix33::GetRotMatAround(model::kUnitZ, -t) * p);
}

TEST(ViewValuesTest, CameraBasis) {
  TCamera camera;
  TVector3 x, y, z;
  camera.GetBasisVectorsInView(x, y, z);  // a new camera: all zero, and no NaN
  EXPECT_EQ(x, model::kZeroVector);
  EXPECT_EQ(y, model::kZeroVector);
  EXPECT_EQ(z, model::kZeroVector);

  camera.SetEye({0, 0, 10});
  camera.SetUp({0, 3, 1});  // neither unit nor perpendicular
  camera.GetBasisVectorsInView(x, y, z);
  // The up vector (0, 3, 1) loses its part along z, leaving (0, 3, 0), which scales to the unit y.
  expectNear(x, model::kUnitX);
  expectNear(y, model::kUnitY);
  expectNear(z, model::kUnitZ);

  camera.SetUp({0, 0, 2});  // along the viewing direction
  camera.GetBasisVectorsInView(x, y, z);
  // RotateCamera returns early when a basis vector's squared length equals 0, so these must be
  // exactly zero, not merely small.
  EXPECT_EQ(x, model::kZeroVector);
  EXPECT_EQ(y, model::kZeroVector);
}

TEST(ViewValuesTest, ParameterDefaults) {
  const TViewParam plain;
  EXPECT_EQ(plain.m_title, "Quorvalen Solid State");
  const TCrystalViewParam p;
  EXPECT_EQ(p.m_title, "Quorvalen Crystal Builder");
  EXPECT_EQ(p.m_dFactorZoom, 1.0);
  EXPECT_EQ(p.m_dFactorAtom, 0.25);
  EXPECT_EQ(p.m_dFactorBond, 10.0);
  // With 0 here ScaleByDepth returns sizes unchanged at any depth, so the default view has no
  // perspective.
  EXPECT_EQ(p.m_dFactorPerspect, 0.0);
  EXPECT_EQ(p.m_eDrawMethod, DRAW_BS2);
  EXPECT_TRUE(p.m_bCentering);
  EXPECT_TRUE(p.m_bDrawCell);
  EXPECT_FALSE(p.m_bThreeView || p.m_bDragging || p.m_bDrawAnnotation || p.m_bDrawMark);
  EXPECT_TRUE(p.m_bTranslucent && p.m_bDrawMultiCell && p.m_bDrawBond);
  EXPECT_FALSE(p.m_bDrawReformOrigin || p.m_bDrawReformCell || p.m_bDrawMiller);
}

TEST(ViewValuesTest, BaseModelIsEmptyAndAbstract) {
  const TModel m;
  EXPECT_EQ(m.GetSelectedAtom(), -1);
  EXPECT_EQ(m.m_Atoms.GetCount(), 0);
  EXPECT_EQ(m.m_Bonds.GetCount(), 0);
  EXPECT_EQ(m.m_iRotationMode, 0);
  EXPECT_FALSE(m.m_bModified);
  TVector3 a, b, c;
  const struct {
    const char* name;
    std::function<void()> call;
  } calls[] = {
      {"GetLatticeVector", [&] { m.GetLatticeVector(a, b, c); }},
      {"GetReciprocalVector", [&] { m.GetReciprocalVector(a, b, c); }},
      {"GetCenter", [&] { (void)m.GetCenter(); }},
      {"GetVisibleAtomCount", [&] { (void)m.GetVisibleAtomCount(); }},
  };
  // TView's UpdateView calls GetCenter when centring and GetLatticeVector for the axes, so a bare
  // TModel cannot be drawn.
  for (const auto& call : calls) {
    SCOPED_TRACE(call.name);
    EXPECT_THROW(call.call(), AbstractError);
  }
}

}  // namespace
}  // namespace crystal::views
