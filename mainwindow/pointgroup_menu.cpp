// The point-group window's hooks into the main window, its drawing over the main view, and
// the close that a new molecule makes.
#include "crystal/pointgroup/forms/form_point_group.h"
#include "crystal/pointgroup/forms/symmetry_drawing.h"
#include "mainwindow/edit/undo_discipline.h"
#include "mainwindow/form_main.h"
#include "mainwindow/undo_shown.h"
#include "mainwindow/view/main_view.h"
#include "mainwindow/view/view_hooks.h"
#include "ui/application.h"

namespace mainwindow {

void ClosePointGroupWindow() {
  if (auto* window = ui::app().form<crystal::pointgroup::TFormPointGroup>())
    if (window->Visible()) window->Close();
}

void installPointGroupWindow(TFormMain& main, crystal::pointgroup::TFormPointGroup& window) {
  window.host.RedrawMainView = [&main] { main.RedrawMainView(); };
  window.host.BeginEditCommand = [] { return BeginEditCommandShowing(); };
  view::viewHooks().DrawPointGroupElements = [] {
    view::MainView* v = view::theMainView();
    if (v == nullptr) return;
    // Drawn in the view's own projection, so that the elements sit on the molecule.
    crystal::pointgroup::MainViewTarget target{
        &v->Canvas(), v->state.ViewZoom, v->state.ViewOffsetX, v->state.ViewOffsetY,
        [v](int r, int g, int b, double x, double y, double z, double radius) {
          v->DrawFilledCircle(r, g, b, x, y, z, radius);
        }};
    crystal::pointgroup::DrawPointGroupElements(target);
  };
}

}  // namespace mainwindow
