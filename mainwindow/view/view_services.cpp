#include "mainwindow/view/view_services.h"

#include <algorithm>
#include <cmath>

#include "mainwindow/view/main_view.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/clipboard.h"
#include "ui/dialogs.h"

namespace view {
namespace {

// The view's buffer may be larger than the window shows: the picture is cut to the window.
ui::Bitmap viewPicture(const ui::Bitmap& view, int width, int height) {
  ui::Bitmap picture(std::max(width, 0), std::max(height, 0));
  picture.draw(0, 0, view);
  return picture;
}

}  // namespace

bool InputValueDialog(const std::string& caption, const std::string& prompt, std::string& value) {
  // 255: the longest value the VCL's input box took.
  return ui::InputQuery(caption, prompt, value, 255);
}

void CopyViewToClipboard(const ui::Bitmap& view, int width, int height) {
  ui::app().clipboard().SetBitmap(viewPicture(view, width, height));
}

void SaveViewImage(const ui::Bitmap& view, int width, int height, const std::string& fileName) {
  const ui::Bitmap picture = viewPicture(view, width, height);
  if (model::LowerCase(model::GetExtension(fileName)) == "bmp")
    picture.SaveToBmp(fileName);
  else
    picture.SaveToJpeg(fileName);
}

int FindAtomAtScreenPos(const MainView& view, int x, int y) {
  const model::MoleculeStore& s = model::Store();
  // A pick is judged against the atom's drawn size; 0.2 keeps a tiny atom scale pickable.
  const double factor = std::max(model::StrToFloatDotDef(view.fields.AtomR, 0), 0.2);
  int found = 0;
  double best = 1;
  for (int i = 1; i <= s.AtomCount; ++i) {
    // With the backbone shown, only its atoms can be picked.
    if (view.flags.Backbone && (s.AtomBackbone[i] < 1 || s.AtomBackbone[i] > 3)) continue;
    double sx, sy;
    view.screenPosition(i, sx, sy);
    double radius = model::ElementRadius[s.AtomElement[i]];
    // An element without a radius (a dummy) still gets a small target.
    if (radius == 0) radius = 0.1;
    // Distance in units of the atom's screen radius: under 1 is on the atom, and the nearest wins.
    const double d = std::hypot(sx - x, sy - y) / view.state.ViewZoom / (radius * factor);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

model::ScreenProjection screenProjection(const MainView& view) {
  return [&view](int atom, double& x, double& y) { view.screenPosition(atom, x, y); };
}

}  // namespace view
