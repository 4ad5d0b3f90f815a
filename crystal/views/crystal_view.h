// TCrystalView: the crystal builder's view: the generic drawing plus the unit cell (one cell,
// every repeated cell or the transformed cell), the caption of cell constants and vectors,
// hatched periodic images, the transformed cell's origin and the Miller plane outline.
#pragma once

#include "crystal/views/view.h"

namespace crystal {
class TCrystalModel;
}

namespace crystal::views {

class TCrystalViewParam;

class TCrystalView : public TView {
 public:
  // The model must be a TCrystalModel and the parameters a TCrystalViewParam; other classes
  // throw std::invalid_argument.
  TCrystalView(ui::Image& image, ui::PaintBox& picture, TModel& model, TViewParam& viewParam,
               const model::TAtomParam& atomParam, bool bRotatable);

  // The generic drawing, then the transformed cell's origin and the Miller plane on top.
  void UpdateView() override;
  // "Lattice constant a b c alpha beta gamma" and the three cell vectors ("TV x y z").
  void DrawAnnotation() override;
  // Periodic images hatched while translucent drawing is on.
  void DrawAtom(int i) override;
  // A bond to a periodic image is a thin half-colour line while translucent drawing is on.
  void DrawBond(int i) override;
  void DrawBonds() override;
  // The cell edges: the axes through the origin in red, green, blue, the others black.
  void GetEdges(TEdgeArray& edges) override;

 private:
  void DrawReformOrigin();
  void DrawMillerPlane();
  crystal::TCrystalModel& crystalModel() const;
  const TCrystalViewParam& crystalParam() const;
};

}  // namespace crystal::views
