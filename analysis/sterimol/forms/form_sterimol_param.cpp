#include "analysis/sterimol/forms/form_sterimol_param.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "fileio/molecule_data.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/store_molecules.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace sterimol {

namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Label, "LabelL", "", {8, 12, 40, 16}, "L"},
    {Kind::Edit, "EditL", "", {60, 8, 64, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelB1", "", {8, 40, 40, 16}, "B1"},
    {Kind::Edit, "EditB1", "", {60, 36, 64, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelB2", "", {8, 68, 40, 16}, "B2"},
    {Kind::Edit, "EditB2", "", {60, 64, 64, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelB3", "", {8, 96, 40, 16}, "B3"},
    {Kind::Edit, "EditB3", "", {60, 92, 64, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelB4", "", {8, 124, 40, 16}, "B4"},
    {Kind::Edit, "EditB4", "", {60, 120, 64, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelB5", "", {8, 152, 40, 16}, "B5"},
    {Kind::Edit, "EditB5", "", {60, 148, 64, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelNatom", "", {8, 180, 52, 16}, "# Atoms"},
    {Kind::Edit, "EditNatom", "", {60, 176, 64, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "UnitL", "", {128, 12, 12, 16}, "A"},
    {Kind::Label, "UnitB1", "", {128, 40, 12, 16}, "A"},
    {Kind::Label, "UnitB2", "", {128, 68, 12, 16}, "A"},
    {Kind::Label, "UnitB3", "", {128, 96, 12, 16}, "A"},
    {Kind::Label, "UnitB4", "", {128, 124, 12, 16}, "A"},
    {Kind::Label, "UnitB5", "", {128, 152, 12, 16}, "A"},
    {Kind::Label, "LabelNote", "", {8, 210, 236, 16}, "NOTE: Select atoms before calculation."},
    {Kind::Button, "ButtonCalc", "", {8, 300, 100, 25}, "Calculate"},
    {Kind::Image, "ImageGraph1", "", {248, 8, 300, 300}},
    {Kind::Image, "ImageGraph0", "", {556, 8, 300, 300}},
};

constexpr ui::TColor kBackground = 0x00AAAAAA;  // grey 170

void DrawSegment(ui::Canvas& c, const SterimolView& v, const TVector2& p0, const TVector2& p1,
                 ui::TPenStyle style, int width, ui::TColor color) {
  c.Brush.Style = ui::TBrushStyle::Clear;
  c.Pen.Style = style;
  c.Pen.Width = width;
  c.Pen.Color = color;
  const ui::TPoint a = v.map(p0);
  const ui::TPoint b = v.map(p1);
  c.MoveTo(a.X, a.Y);
  c.LineTo(b.X, b.Y);
}

// Each half of a bond takes the colour of its own atom.
void DrawBondHalves(ui::Canvas& c, const SterimolView& v, const TVector2& p0, const TVector2& p1,
                    ui::TColor color0, ui::TColor color1, ui::TPenStyle style, int width) {
  const TVector2 middle = (p0 + p1) * 0.5;
  DrawSegment(c, v, p0, middle, style, width, color0);
  DrawSegment(c, v, middle, p1, style, width, color1);
}

void DrawCircle(ui::Canvas& c, const SterimolView& v, const TVector2& centre, double radius,
                ui::TBrushStyle brush, ui::TPenStyle pen, int width, ui::TColor color) {
  c.Brush.Style = brush;
  c.Brush.Color = color;
  c.Pen.Style = pen;
  c.Pen.Width = width;
  c.Pen.Color = color;
  // The circle by the corners of its bounding square, in world units.
  const ui::TPoint a = v.map(centre - TVector2::Create(radius, radius));
  const ui::TPoint b = v.map(centre + TVector2::Create(radius, radius));
  c.Ellipse(a.X, a.Y, b.X, b.Y);
}

void DrawQuad(ui::Canvas& c, const SterimolView& v, const std::array<TVector2, 4>& corners,
              ui::TPenStyle style, int width, ui::TColor color) {
  for (std::size_t k = 0; k < 4; ++k)
    DrawSegment(c, v, corners[k], corners[(k + 1) % 4], style, width, color);
}

// Lines at whole Å over the view; those through 0 are the axes, drawn solid and heavier.
void DrawGrid(ui::Canvas& c, const SterimolView& v, double step) {
  auto line = [&](double at, const TVector2& p0, const TVector2& p1) {
    const bool axis = at == 0;
    DrawSegment(c, v, p0, p1, axis ? ui::TPenStyle::Solid : ui::TPenStyle::Dot, axis ? 3 : 1,
                ui::clWhite);
  };
  for (int i = static_cast<int>(std::trunc(v.xmin)); i <= static_cast<int>(std::trunc(v.xmax));
       ++i) {
    const double x = i * step;
    line(x, TVector2::Create(x, v.ymin), TVector2::Create(x, v.ymax));
  }
  for (int j = static_cast<int>(std::trunc(v.ymin)); j <= static_cast<int>(std::trunc(v.ymax));
       ++j) {
    const double y = j * step;
    line(y, TVector2::Create(v.xmin, y), TVector2::Create(v.xmax, y));
  }
}

void fill(ui::Image& image) {
  ui::Canvas& c = image.Canvas();
  c.Brush.Style = ui::TBrushStyle::Solid;
  c.Brush.Color = kBackground;
  c.FillRect({0, 0, image.Picture().Width(), image.Picture().Height()});
}

}  // namespace

// No flip: a larger y lands lower in the picture, in both graphs alike.
ui::TPoint SterimolView::map(const TVector2& p) const {
  return {static_cast<int>(std::trunc((p.x - xmin) / (xmax - xmin) * width)),
          static_cast<int>(std::trunc((p.y - ymin) / (ymax - ymin) * height))};
}

TFormSterimolParam::TFormSterimolParam() : ui::Form("FormSterimolParam", "Sterimol Parameters") {
  ui::Build(*this, kRows);
  QV_BIND(EditL);
  QV_BIND(EditB1);
  QV_BIND(EditB2);
  QV_BIND(EditB3);
  QV_BIND(EditB4);
  QV_BIND(EditB5);
  QV_BIND(EditNatom);
  QV_BIND(ButtonCalc);
  QV_BIND(ImageGraph0);
  QV_BIND(ImageGraph1);
  // The second graph ends at 856 across, the Calculate button at 325 down.
  SetClientSize(864, 340);
  ui::OnClick(*this, "ButtonCalc", [this] { ButtonCalcClick(); });
  ui::OnDeactivate(*this, [this] { FormDeactivate(); });
  // The graphs grow with the window, so a resize lays them out and draws them anew.
  ui::OnResize(*this, [this] { FormResize(); });
}

void TFormSterimolParam::Setup() {
  if (CheckTargetGroup()) {
    Show();
    return;
  }
  // Ignore opens the window all the same, so the atoms can be picked with it open.
  if (ui::MessageDlg(SelectTargetAtomsText(japanese()), ui::TMsgDlgType::Warning,
                     ui::mbCancel | ui::mbIgnore) == ui::mrIgnore)
    Show();
}

bool TFormSterimolParam::japanese() {
  return model::Language == "JP";
}

SterimolGroup TFormSterimolParam::markedGroup() const {
  // AtomWork 1: the marked atoms, or the flood from the start atom that stops at the stop atom.
  model::MarkGroup(stop(), start());
  const model::StoreData& s = model::Store();
  SterimolGroup group;
  for (int i = 1; i <= s.AtomCount; ++i) group.push_back(s.AtomWork[i]);
  return group;
}

bool TFormSterimolParam::CheckTargetGroup() {
  std::string error;
  if (m_calc.CheckTargetGroup(fileio::moleculeFromStore(), markedGroup(), japanese(), error))
    return true;
  ui::ShowMessage(error);
  return false;
}

void TFormSterimolParam::ButtonCalcClick() {
  if (!CheckTargetGroup()) {
    ui::ShowMessage(SelectTargetAtomsText(japanese()));
    return;
  }
  m_calc.Calculate(fileio::moleculeFromStore(), markedGroup(),
                   [](const std::string& warning) { ui::ShowMessage(warning); });
  // The group stays marked in the main view while this window is active; leaving it clears the
  // marks.
  if (host.SetMark2Draw) host.SetMark2Draw(true);
  if (host.RedrawMainView) host.RedrawMainView();
  ShowResults();
}

void TFormSterimolParam::FormDeactivate() {
  if (host.SetMark2Draw) host.SetMark2Draw(false);
  if (host.RedrawMainView) host.RedrawMainView();
}

void TFormSterimolParam::FormResize() {
  ShowResults();
}

void TFormSterimolParam::ShowResults() {
  // Two square graphs side by side in what the edits leave, 8 pixels apart.
  const int s =
      std::max(1, std::min((ClientWidth() - ImageGraph1->Left() - 16) / 2, ClientHeight() - 16));
  for (ui::Image* image : {ImageGraph1, ImageGraph0}) {
    ui::Bitmap picture;
    picture.SetSize(s, s);
    image->SetPicture(picture);
  }
  ImageGraph1->SetBounds(ImageGraph1->Left(), ImageGraph1->Top(), s, s);
  ImageGraph0->SetBounds(ImageGraph1->Left() + s + 8, ImageGraph1->Top(), s, s);
  // Calculate keeps to the bottom edge as the window grows.
  ButtonCalc->SetBounds(ButtonCalc->Left(), ClientHeight() - ButtonCalc->Height() - 8,
                        ButtonCalc->Width(), ButtonCalc->Height());
  // Graphs only once a calculation gave a length.
  if (std::fabs(m_calc.L()) > 0) DrawGraphs();
  EditNatom->SetText(std::to_string(m_calc.TargetAtoms.size()));
  ui::Edit* const widths[] = {EditB1, EditB2, EditB3, EditB4, EditB5};
  for (int k = 1; k <= 5; ++k) widths[k - 1]->SetText(model::Format("%7.4f", {m_calc.B(k)}));
  EditL->SetText(model::Format("%7.4f", {m_calc.LVector.Norm()}));
}

void TFormSterimolParam::DrawGraphs() {
  const TSterimol& r = m_calc;
  // Starting at 0 keeps the origin, the atom the group hangs on, inside both graphs.
  double Lmin = 0, Lmax = 0, Ymin = 0, Ymax = 0;
  for (const TSteriAtom& a : r.TargetAtoms) {
    Lmin = std::min(Lmin, a.pos.x - a.radius);
    Lmax = std::max(Lmax, a.pos.x + a.radius);
    Ymin = std::min(Ymin, a.pos.y - a.radius);
    Ymax = std::max(Ymax, a.pos.y + a.radius);
  }
  const TVector2& B1 = r.BVector[0];
  // The B1 box: from the far side (b1_inverse) to B1, as wide as the perpendicular vectors.
  const std::array<TVector2, 4> c = {r.b1_inverse + r.b1_perp0, r.b1_inverse + r.b1_perp1,
                                     B1 + r.b1_perp1, B1 + r.b1_perp0};
  double Zmin = c[0].y, Zmax = c[0].y;
  for (const TVector2& corner : c) {
    Zmin = std::min(Zmin, corner.y);
    Zmax = std::max(Zmax, corner.y);
  }
  // Both graphs share one scale: a square wide enough for the group along every axis and for
  // the B1 box, with 1 Å to spare each side.
  const double T = std::max({Lmax - Lmin, Ymax - Ymin, Zmax - Zmin}) + 2;
  SterimolView front{Ymin - 1,
                     Zmin - 1,
                     Ymin - 1 + T,
                     Zmin - 1 + T,
                     ImageGraph0->Picture().Width(),
                     ImageGraph0->Picture().Height()};
  SterimolView side{Lmin - 1,
                    Zmin - 1,
                    Lmin - 1 + T,
                    Zmin - 1 + T,
                    ImageGraph1->Picture().Width(),
                    ImageGraph1->Picture().Height()};
  ui::Canvas& f = ImageGraph0->Canvas();
  ui::Canvas& s = ImageGraph1->Canvas();
  fill(*ImageGraph0);
  fill(*ImageGraph1);
  DrawGrid(f, front, 1);
  DrawGrid(s, side, 1);
  // The front graph looks down the L axis (x); the side graph looks across it.
  auto frontPoint = [](const TVector3& p) { return TVector2::Create(p.y, p.z); };
  auto sidePoint = [](const TVector3& p) { return TVector2::Create(p.x, p.z); };
  for (const TSteriAtom& a : r.TargetAtoms) {
    const ui::TColor color = static_cast<ui::TColor>(a.color);
    for (const auto& [canvas, view, point] :
         {std::tuple{&f, &front, frontPoint(a.pos)}, std::tuple{&s, &side, sidePoint(a.pos)}}) {
      DrawCircle(*canvas, *view, point, a.radius, ui::TBrushStyle::Clear, ui::TPenStyle::Dot, 1,
                 color);
      // Each atom: its radius dotted, with a solid core a fifth of it.
      DrawCircle(*canvas, *view, point, 0.2 * a.radius, ui::TBrushStyle::Solid,
                 ui::TPenStyle::Clear, 1, color);
    }
  }
  for (const TSteriContact& contact : r.Contacts)
    DrawSegment(f, front, contact.pos0, contact.pos1, ui::TPenStyle::Dot, 1, ui::clBlack);
  const model::StoreData& store = model::Store();
  auto end = [&](int atom, TVector3& pos, ui::TColor& color) {
    const int entry = r.Table[static_cast<std::size_t>(atom)];
    // The atom the group hangs on lies at the origin and has no colour of its own.
    if (entry == -2) {
      pos = TVector3{};
      color = ui::clBlack;
    } else {
      pos = r.TargetAtoms[static_cast<std::size_t>(entry)].pos;
      color = static_cast<ui::TColor>(r.TargetAtoms[static_cast<std::size_t>(entry)].color);
    }
  };
  for (int b = 1; b <= store.BondCount; ++b) {
    const int a1 = store.BondAtom1[b];
    const int a2 = store.BondAtom2[b];
    // Table is indexed by the store's 1-based atom numbers; atoms beyond it are not the group's.
    if (a1 < 1 || a2 < 1 || static_cast<std::size_t>(std::max(a1, a2)) >= r.Table.size()) continue;
    // Only bonds within the group, and the one to the atom it hangs on.
    if (r.Table[static_cast<std::size_t>(a1)] == -1 || r.Table[static_cast<std::size_t>(a2)] == -1)
      continue;
    TVector3 p1, p2;
    ui::TColor c1 = 0, c2 = 0;
    end(a1, p1, c1);
    end(a2, p2, c2);
    DrawBondHalves(f, front, frontPoint(p1), frontPoint(p2), c1, c2, ui::TPenStyle::Dot, 3);
    DrawBondHalves(s, side, sidePoint(p1), sidePoint(p2), c1, c2, ui::TPenStyle::Dot, 3);
  }
  for (const TVector2& vector : r.BVector)
    DrawSegment(f, front, TVector2{}, vector, ui::TPenStyle::Dot, 2, ui::clBlue);
  // Seen from the side, each edge of the B1 box is a band from 0 to the group's far end.
  const std::pair<int, int> sides[] = {{3, 2}, {2, 1}, {1, 0}, {0, 3}};
  for (const auto& [from, to] : sides) {
    const double y0 = c[static_cast<std::size_t>(from)].y;
    const double y1 = c[static_cast<std::size_t>(to)].y;
    DrawQuad(s, side,
             {TVector2::Create(0, y0), TVector2::Create(Lmax, y0), TVector2::Create(Lmax, y1),
              TVector2::Create(0, y1)},
             ui::TPenStyle::Solid, 2, ui::clRed);
  }
  DrawQuad(f, front, {c[2], c[1], c[0], c[3]}, ui::TPenStyle::Solid, 2, ui::clRed);
}

}  // namespace sterimol
