// A view of a small hand-made model on a headless image, with the shipped element table and
// the expected pixels worked out from the projection: 34 pixels per length unit times the
// zoom, the at point at the image centre, y down.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "crystal/views/tests/rutile.h"
#include "crystal/views/view.h"
#include "model/atom_param.h"
#include "model/number_text.h"
#include "ui/container_controls.h"

namespace crystal::views::testing {

// Axes x, y, z, centre at the origin.
class PlainModel : public TModel {
 public:
  void GetLatticeVector(model::TVector3& a, model::TVector3& b, model::TVector3& c) const override {
    a = axes[0];
    b = axes[1];
    c = axes[2];
  }
  void GetReciprocalVector(model::TVector3& a, model::TVector3& b,
                           model::TVector3& c) const override {
    a = model::kUnitX;
    b = model::kUnitY;
    c = model::kUnitZ;
  }
  model::TVector3 GetCenter() const override { return center; }
  int GetVisibleAtomCount() const override {
    int n = 0;
    for (const auto& a : m_Atoms) n += a.m_visible;
    return n;
  }
  model::TVector3 axes[3] = {model::kUnitX, model::kUnitY, model::kUnitZ};
  model::TVector3 center;
};

// No caption, no cell.
class PlainView : public TView {
 public:
  using TView::TView;
  void DrawAnnotation() override {}
  void GetEdges(TEdgeArray& edges) override { edges = extraEdges; }
  TEdgeArray extraEdges;
};

inline model::TAtomParam shippedElements() {
  model::TAtomParam param;
  param.ReadParam(QV_ELEMENT_FILE, 0);
  return param;
}

inline void expectNear(const model::TVector3& actual, const model::TVector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

// The pixel offset of a length along x or y at the fixture's zoom, as the projection rounds.
inline int pixels(double length, double zoom = 1.0) {
  return static_cast<int>(model::Round(34.0 * zoom * length));
}

// Looking along -z with x right and y up, as the first view starts.
inline void lookDown(TCamera& camera) {
  camera.SetAt(model::kZeroVector);
  camera.SetEye(model::TVector3{0, 0, 10});
  camera.SetUp(model::kUnitY);
}

class ViewFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 240;

  ViewFixture() : elements(shippedElements()) {
    image.SetBounds(0, 0, kWidth, kHeight);
    picture.SetBounds(0, 0, kWidth, kHeight);
    view = std::make_unique<PlainView>(image, picture, plain, param, elements, true);
    lookDown(view->m_Camera);
  }

  void addAtom(int number, model::TVector3 p, bool replicated = false) {
    model::TAtom a = model::TAtom::Create(number, p.x, p.y, p.z);
    a.m_replicated = replicated;
    plain.m_Atoms.Add(a);
  }

  ui::TColor at(int x, int y) const { return picture.bitmap().pixel(x, y); }
  ui::TColor colour(model::TRGB c, double f = 1.0) const { return (c * f).GetColor(); }
  ui::TColor back() const { return elements.m_rgbBack.GetColor(); }
  int cx() const { return kWidth / 2; }
  int cy() const { return kHeight / 2; }

  model::TAtomParam elements;
  TViewParam param;
  PlainModel plain;
  ui::Image image{"Image"};
  ui::PaintBox picture{"Picture"};
  std::unique_ptr<PlainView> view;
};

}  // namespace crystal::views::testing
