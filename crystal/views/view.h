// TView: one camera looking at one TModel, drawn by software projection onto an off-screen
// image and copied to a paint box; atom picking and camera moves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crystal/view_model.h"
#include "crystal/views/camera.h"
#include "crystal/views/view_base.h"

namespace model {
class TAtomParam;
}
namespace ui {
class PaintBox;
}

namespace crystal::views {

// A line to draw, its ends in view space.
struct TEdge {
  model::TVector3 v1;
  model::TVector3 v2;
  model::TRGB rgb;
};
using TEdgeArray = std::vector<TEdge>;

class TView;
// Makes a view of one class: the frames create their views through it.
using TViewClass = std::function<std::unique_ptr<TView>(
    ui::Image& image, ui::PaintBox& picture, TModel& model, TViewParam& viewParam,
    const model::TAtomParam& atomParam, bool bRotatable)>;
template <class View>
TViewClass ViewClassOf() {
  return [](ui::Image& image, ui::PaintBox& picture, TModel& model, TViewParam& viewParam,
            const model::TAtomParam& atomParam, bool bRotatable) -> std::unique_ptr<TView> {
    return std::make_unique<View>(image, picture, model, viewParam, atomParam, bRotatable);
  };
}

// A derived view (the crystal view, or another window's) changes what is drawn through the
// seven virtual operations. The model, parameters, element table, image and paint box are
// shared and must outlive the view. The camera starts with all vectors zero: set it before
// the first drawing. m_vXYZ and m_matView are valid after the first UpdateView; SelectAtom
// picks from the last drawing.
class TView : public TViewBase {
 public:
  TView(ui::Image& image, ui::PaintBox& picture, TModel& model, TViewParam& viewParam,
        const model::TAtomParam& atomParam, bool bRotatable);

  // Recompute and redraw, then show (Repaint). An override calls this first, draws its
  // extras, then calls Repaint again.
  virtual void UpdateView();
  // The caption at the top left; drawn only by the rotatable view. TView's throws
  // AbstractError.
  virtual void DrawAnnotation();
  // Nothing for an invisible atom.
  virtual void DrawAtom(int i);
  // Nothing unless both atoms are visible.
  virtual void DrawBond(int i);
  // All bonds as thin lines, for the fast drawing.
  virtual void DrawBonds();
  // The cell edges, ends already in view space; empty for none. TView's throws AbstractError.
  virtual void GetEdges(TEdgeArray& edges);
  // "a", "b", "c" for 0, 1, 2; empty otherwise.
  virtual void GetAxisLabel(int i, std::string& s);

  // Copies the whole image to the paint box at (0, 0) and asks the window to show it.
  void Repaint();
  // The paint box's own paint: the copy without a further request to show it.
  void PaintPicture();
  // The visible atom under the pixel, -1 for none; among overlapping balls the one nearest
  // relative to its radius, on equal values the lower index.
  int SelectAtom(const TPixel& pClick) const;
  // Pans by a mouse movement of pMove pixels: the scene follows the mouse.
  void ShiftCamera(const TPixel& pMove);
  // Turns the camera about its at point by one degree per pixel of drag length.
  void RotateCamera(const TPixel& pMove);
  // Model space to view space.
  model::TVector3 TransformPoint(const model::TVector3& p) const;

  ui::PaintBox* m_Picture;
  TCamera m_Camera;
  TModel* m_Model;
  const model::TAtomParam* m_AtomParam;
  std::vector<model::TVector3> m_vXYZ;
  TMatrix44 m_matView;
  bool m_bRotatable;
  // 0 free rotation; 1, 2, 3 about the model's first, second or third axis vector.
  int m_iRotateMode = 0;

 protected:
  // The tube of a bond whose view positions p1, p2 are apart: ends set back by each atom's
  // drawn radius, form by bond type.
  void DrawBondTube(const model::TBond& bond, const model::TVector3& p1, const model::TVector3& p2);
  double drawnRadius(int iAtom) const;
  const model::TAtom& atom(int i) const { return m_Model->m_Atoms.Item(i); }

 private:
  void UpdateViewMatrix();
  void TransformAtoms();
  void ClearImage();
  void DrawDepthSorted();
  void DrawFast();
  void DrawAtomDiscs();
  void DrawEdges();
  void DrawSelectionMark();
  void DrawAtomLabels();
  void DrawAxes();
};

}  // namespace crystal::views
