// The editing and orientation layers: atom marks, the edit overlay, the 1 Å mesh and the
// axis triad.
#include <algorithm>
#include <cmath>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/view/main_view.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"

namespace view {
namespace {

int roundEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

bool isAtom(int atom) {
  return atom >= 1 && atom <= model::Store().AtomCount;
}

}  // namespace

void MainView::DrawAtomMarks() {
  model::MoleculeStore& s = model::Store();
  // 0.1 keeps the marks visible at a tiny atom scale.
  const double f = std::max(model::StrToFloatDotDef(fields.AtomR, 0), 0.1);
  if (setCursor) setCursor(ui::crDefault);
  // The marks go where the atoms are drawn, which the cell folding may have moved.
  PackPBC();
  auto circle = [&](int atom, int r, int g, int b, double share) {
    if (!isAtom(atom)) return;
    DrawCircleOutline(r, g, b, s.AtomDrawX[atom], s.AtomDrawY[atom], s.AtomDrawZ[atom],
                      model::ElementRadius[s.AtomElement[atom]] * f * share);
  };
  for (int i = 1; i <= s.AtomCount; ++i)
    // Marked atoms in blue, a little wider than the ball.
    if (s.AtomMark[i] == 1) circle(i, 0, 0, 255, 1.4);
  if (!fields.listHasSelection) return;
  const int no = model::StrToIntDef(fields.no, 0);
  m_canvas.Pen.Width = 2;
  // The selected atom in red, and the second field's atom in a smaller red ring inside.
  circle(no, 255, 0, 0, 1.5);
  int second = model::StrToIntDef(fields.no_z, 0);
  // The second atom is shown as it will be used: in range and never the selected one itself.
  if (second > s.AtomCount) second = s.AtomCount;
  if (second == no) second = no == 1 ? 2 : no - 1;
  if (s.AtomCount == 1) second = 1;
  // Written back, so the field shows the atom the next command will take.
  fields.no_z = std::to_string(second);
  m_canvas.Pen.Width = 1;
  circle(second, 255, 0, 0, 1.3);
  if (flags.superview) {
    m_canvas.Pen.Width = 1;
    circle(model::StrToIntDef(fields.no_z2, 0), 255, 0, 0, 1.15);
  }
}

void MainView::DrawEditOverlay() {
  model::MoleculeStore& s = model::Store();
  const double f = std::max(model::StrToFloatDotDef(fields.AtomR, 0), 0.05);
  if (setCursor) setCursor(ui::crDefault);
  if (!fields.listHasSelection) return;
  PackPBC();
  if (flags.groupMode || flags.Mark2Draw) {
    m_canvas.Pen.Width = 1;
    if (flags.Check3)
      for (int i = 1; i <= s.AtomCount; ++i)
        if (s.AtomWork[i] == 1)
          DrawCircleOutline(0, 0, 255, s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i],
                            model::ElementRadius[s.AtomElement[i]] * f * 1.3);
  }
  auto redFont = [&] {
    m_canvas.Font.Color = ui::clRed;
    m_canvas.Font.Size = 10;
    m_canvas.Brush.Style = ui::TBrushStyle::Clear;
  };
  // Letters sit at the plain projection of the atom, without perspective.
  auto letter = [&](int atom, const char* text) {
    if (!isAtom(atom)) return;
    m_canvas.TextOut(state.ViewOffsetX + roundEven(s.AtomDrawX[atom] * state.ViewZoom),
                     state.ViewOffsetY - roundEven(s.AtomDrawY[atom] * state.ViewZoom), text);
  };
  const bool jp = fields.Language == "JP";
  const char* placePrompt =
      jp ? "原子を置く位置をクリックしてください." : "Click a point to add atom.";
  if (flags.changeDihedral) {
    m_canvas.Pen.Width = 2;
    redFont();
    letter(model::StrToIntDef(fields.ina, 0), "NA");
    letter(model::StrToIntDef(fields.inb, 0), "NB");
    letter(model::StrToIntDef(fields.inc, 0), "NC");
  }
  if (flags.addAtomMode) {
    if (setCursor) setCursor(ui::crCross);
    redFont();
    if (fields.AddAtomStep <= 1)
      // 13, 93: under the information lines at the top left.
      m_canvas.TextOut(13, 93, placePrompt);
    else if (jp)
      m_canvas.TextOut(13, 107, "結合関係の原子をクリックしてください.");
    else
      m_canvas.TextOut(13, 93, "Click the atom to connect.");
    PaintMainView();
  }
  if (flags.zmatAddMode) {
    if (setCursor) setCursor(ui::crCross);
    redFont();
    switch (fields.AddAtomStep) {
      case 0:
      case 1:
        m_canvas.TextOut(13, 93, placePrompt);
        break;
      case 2:
        m_canvas.TextOut(13, 93, "Click NA atom.");
        break;
      case 3:
        m_canvas.TextOut(13, 93, "Click NB atom.");
        letter(fields.PickedRef1, "NA");
        break;
      default:
        m_canvas.TextOut(13, 93, "Click NC atom.");
        letter(fields.PickedRef1, "NA");
        letter(fields.PickedRef2, "NB");
        break;
    }
    PaintMainView();
  }
}

void MainView::DrawMesh() {
  const model::TRGB& t = fileio::TextColor;
  // Half-way to white: the mesh stays behind the molecule.
  auto lighten = [](int c) { return 255 - roundEven((255 - c) * 0.5); };
  m_canvas.Pen.Color = ui::RGB(lighten(t.r), lighten(t.g), lighten(t.b));
  m_canvas.Pen.Width = 1;
  m_canvas.Brush.Style = ui::TBrushStyle::Clear;
  const int width = m_bitmap->Width(), height = m_bitmap->Height();
  auto style = [&](int i) {
    // Dash-dot on the axes through the origin, dotted on every other Å.
    m_canvas.Pen.Style = i == 0 ? ui::TPenStyle::DashDot : ui::TPenStyle::Dot;
  };
  auto horizontal = [&](int y) {
    m_canvas.MoveTo(0, y);
    m_canvas.LineTo(width, y);
  };
  auto vertical = [&](int x) {
    m_canvas.MoveTo(x, 0);
    m_canvas.LineTo(x, height);
  };
  // Lines 1 Å apart from the origin outwards until they leave the bitmap.
  // At most 1000 lines each way, so a tiny zoom cannot keep the loops going for long.
  for (int i = 0; i <= 1000; ++i) {
    const int y = state.ViewOffsetY - roundEven(i * state.ViewZoom);
    if (y < 0) break;
    style(i);
    horizontal(y);
  }
  for (int i = 1; i <= 1000; ++i) {
    const int y = state.ViewOffsetY + roundEven(i * state.ViewZoom);
    if (y > height) break;
    style(i);
    horizontal(y);
  }
  for (int i = 0; i <= 1000; ++i) {
    const int x = state.ViewOffsetX + roundEven(i * state.ViewZoom);
    if (x > width) break;
    style(i);
    vertical(x);
  }
  for (int i = 1; i <= 1000; ++i) {
    const int x = state.ViewOffsetX - roundEven(i * state.ViewZoom);
    if (x < 0) break;
    style(i);
    vertical(x);
  }
  m_canvas.Pen.Style = ui::TPenStyle::Solid;
}

void MainView::DrawAxisTriad() {
  const model::MoleculeStore& s = model::Store();
  // Fixed pixels in the lower-left corner, whatever the zoom and the pan.
  const int ox = 40, oy = roundEven(0.9966 * m_bitmap->Height() - 66);
  // The stick drawer takes model units: the fixed pixels are turned back through zoom and pan.
  auto modelX = [&](double px) { return (px - state.ViewOffsetX) / state.ViewZoom; };
  auto modelY = [&](double py) { return (state.ViewOffsetY - py) / state.ViewZoom; };
  const double axes[3][2] = {
      {s.ViewFrameX[2], s.ViewFrameY[2]},
      {s.ViewFrameX[3] - s.ViewFrameX[2], s.ViewFrameY[3] - s.ViewFrameY[2]},
      {s.ViewFrameX[0] - s.ViewFrameX[1], s.ViewFrameY[0] - s.ViewFrameY[1]},
  };
  static constexpr int kColors[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  static constexpr const char* kLetters[3] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    // 33 pixels for a unit axis.
    const int ex = ox + roundEven(33 * axes[k][0]);
    const int ey = oy + roundEven(-33 * axes[k][1]);
    m_canvas.Pen.Width = 5;
    DrawShadedStick2D(kColors[k][0], kColors[k][1], kColors[k][2], modelX(ox), modelY(oy),
                      modelX(ex), modelY(ey));
    m_canvas.TextOut(ex + 5, ey - 7, kLetters[k]);
  }
}

}  // namespace view
