#include "analysis/fmo/forms/form_fmo2d.h"

#include <algorithm>
#include <string>

#include "analysis/fmo/forms/form_fmo.h"
#include "model/number_text.h"
#include "ui/container_controls.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace fmo {

namespace {

using qm::gamess::FormFMOData;
using ui::Kind;

const ui::Row kRows[] = {
    {Kind::PaintBox, "PaintBox1", "", {0, 0, 330, 330}},
    {Kind::PaintBox, "PaintBox2", "", {340, 0, 90, 220}},
    {Kind::Label, "LabelMax", "", {340, 226, 30, 16}, "max"},
    {Kind::Edit, "zmax", "", {372, 224, 60, 21}},
    {Kind::Label, "LabelMin", "", {340, 250, 30, 16}, "min"},
    {Kind::Edit, "zmin", "", {372, 248, 60, 21}},
    {Kind::ScrollBar, "zScrollBar", "", {440, 0, 16, 220}},
    {Kind::ScrollBar, "magcombo", "", {340, 274, 60, 16}},
    {Kind::Edit, "textmag", "", {404, 272, 30, 21}, "5"},
    {Kind::Label, "LabelRow", "", {340, 298, 30, 16}, "Row"},
    {Kind::Edit, "textRow", "", {372, 296, 40, 21}},
    {Kind::Label, "LabelColumn", "", {340, 322, 42, 16}, "Column"},
    {Kind::Edit, "textColumn", "", {384, 320, 40, 21}},
    {Kind::CheckBox, "checkcur", "", {340, 346, 60, 17}, "Cursor", {}, ui::kChecked},
    {Kind::Button, "draw", "", {404, 344, 40, 22}, "draw"},
};

ui::TColor colour(const Rgb& c) {
  return ui::RGB(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                 static_cast<std::uint8_t>(c.b));
}

double levelOf(const ui::Edit& edit) {
  double v = 0;
  return model::TryStrToFloat(model::ToDotDecimal(edit.Text()), v) ? v : 0.0;
}

}  // namespace

TFormFMO2D::TFormFMO2D(TFormFMO& chart) : ui::Form("FormFMO2D", ""), m_chart(chart) {
  ui::Build(*this, kRows);
  QV_BIND(PaintBox1), QV_BIND(PaintBox2), QV_BIND(zmax), QV_BIND(zmin), QV_BIND(textmag);
  QV_BIND(textRow), QV_BIND(textColumn), QV_BIND(magcombo), QV_BIND(zScrollBar), QV_BIND(checkcur);
  magcombo->SetOrientation(ui::TOrientation::Horizontal);
  // The magnification is the pixels a cell takes.
  magcombo->SetRange(2, 50);
  magcombo->SetPosition(5);
  // The level bar scales the colour range: 100 keeps the result's own, the top stretches it to
  // about twice, the bottom shrinks it to nearly nothing.
  zScrollBar->SetRange(0, 200);
  zScrollBar->SetPosition(100);
  SetClientSize(460, 370);
  // The chart drives the map: its row, column, range and ticked quantity are read from it.
  chart.FormFMO2D = this;

  ui::OnShow(*this, [this] {
    SetCaption(m_chart.Caption() + " 3D Map");
    zlevel();
    drawClick();
  });
  ui::OnResize(*this, [this] { FormResize(); });
  // The chart's "2D Map" box reflects whether the map is open.
  ui::OnClose(*this, [this] { m_chart.Check2D->SetChecked(false); });
  ui::OnPaint(*PaintBox1, [this] { paintMap(); });
  ui::OnPaint(*PaintBox2, [this] { paintScale(); });
  ui::OnMouseUp(*PaintBox1,
                [this](ui::MouseButton, ui::TShiftState, int x, int y) { paintBox1MouseUp(x, y); });
  const auto draw = [this] { drawClick(); };
  ui::OnClick(*this, {"draw", "checkcur"}, draw);
  // Levels typed by hand take effect on leaving the box or on Enter, not per keystroke.
  ui::OnExit(*this, {"zmax", "zmin"}, draw);
  for (ui::Edit* edit : {zmax, zmin})
    ui::OnKeyPress(*edit, [this](char32_t& key) {
      if (key == 13) drawClick();
    });
  ui::OnChange(*this, {"magcombo"}, [this] {
    textmag->SetText(std::to_string(magcombo->Position()));
    drawClick();
  });
  ui::OnChange(*this, {"zScrollBar"}, [this] {
    const auto q = mapQuantity(m_chart.ticks());
    const FmoTable table = q.value_or(FmoTable::Etot);
    zmax->SetText(mapLevelText(table, scaledLevel(zzmax, zScrollBar->Position())));
    zmin->SetText(mapLevelText(table, scaledLevel(zzmin, zScrollBar->Position())));
    drawClick();
  });
}

// Cell units to pixels; the map starts 10 in and 30 down, leaving room for its title.
int TFormFMO2D::ipx(double x) const {
  return static_cast<int>(model::Round(levelOf(*textmag) * x)) + 10;
}
int TFormFMO2D::ipy(double y) const {
  return static_cast<int>(model::Round(levelOf(*textmag) * y)) + 30;
}
double TFormFMO2D::xpi(int px) const {
  const double m = levelOf(*textmag);
  return m > 0 ? (px - 10) / m : 0;
}
double TFormFMO2D::ypi(int py) const {
  const double m = levelOf(*textmag);
  return m > 0 ? (py - 30) / m : 0;
}

void TFormFMO2D::zlevel() {
  // A new quantity starts from its own levels, unscaled.
  zScrollBar->SetPosition(100);
  const auto q = mapQuantity(m_chart.ticks());
  // Several components ticked together have no single level range; the last one stays.
  if (!q) return;
  const auto [high, low] = mapLevels(FormFMOData(), *q);
  zzmax = high;
  zzmin = low;
  zmax->SetText(mapLevelText(*q, zzmax));
  zmin->SetText(mapLevelText(*q, zzmin));
}

int TFormFMO2D::ncolOf(double x) const {
  return ncol(x, levelOf(*zmin), zstep);
}

void TFormFMO2D::PaintBox2Draw() {
  paintScale();
  PaintBox2->Invalidate();
}

void TFormFMO2D::paintScale() {
  ui::Canvas& c = PaintBox2->Canvas();
  c.Brush.Style = ui::TBrushStyle::Solid;
  c.Brush.Color = ui::clWhite;
  c.FillRect({0, 0, PaintBox2->Width(), PaintBox2->Height()});
  const double high = levelOf(*zmax), low = levelOf(*zmin);
  // 13 colour bands between the levels; the 12 labels sit on the boundaries between them.
  zstep = static_cast<float>((high - low) / 13);
  const bool charge = m_chart.ticks()[static_cast<std::size_t>(FmoTable::Qij)];
  c.Brush.Style = ui::TBrushStyle::Clear;
  c.Font.Color = ui::clBlack;
  for (int b = 1; b <= 12; ++b)
    c.TextOut(25, 16 * b - 3,
              model::FormatFloatDot(charge ? "##0.####" : "#####0.###", high - b * zstep));
  c.Brush.Style = ui::TBrushStyle::Solid;
  c.Pen.Color = ui::RGB(200, 200, 200);
  for (int s = 1; s <= 13; ++s) {
    // The scale runs from the highest band at the top down to the lowest.
    c.Brush.Color = colour(mapColours()[static_cast<std::size_t>(14 - s)]);
    c.Rectangle(3, 16 * (s - 1) + 3, 20, 16 * (s - 1) + 18);
  }
}

void TFormFMO2D::drawClick() {
  PaintBox2Draw();
  paintMap();
  PaintBox1->Invalidate();
}

void TFormFMO2D::paintMap() {
  const FmoData& d = FormFMOData();
  ui::Canvas& c = PaintBox1->Canvas();
  c.Brush.Style = ui::TBrushStyle::Solid;
  c.Brush.Color = ui::clWhite;
  c.FillRect({0, 0, PaintBox1->Width(), PaintBox1->Height()});
  c.Pen.Color = ui::clBlack;
  c.Pen.Width = 1;
  textRow->SetText(m_chart.fragCombo1->Text());
  textColumn->SetText(m_chart.curtext->Text());
  // One band of the scale beside the map, as the scale's paint draws it.
  zstep = static_cast<float>((levelOf(*zmax) - levelOf(*zmin)) / 13);
  const auto q = mapQuantity(m_chart.ticks());
  if (q) {
    c.Brush.Style = ui::TBrushStyle::Clear;
    c.Font.Color = ui::clBlack;
    c.TextOut(30, 8, mapTitle(*q));
    c.Brush.Style = ui::TBrushStyle::Solid;
  }
  const int a = m_chart.rangeFirst(), b = m_chart.rangeLast();
  // A range outside the result leaves the map empty rather than reading past the tables.
  if (d.fragmentCount == 0 || a < 1 || b > d.fragmentCount || b < a) return;
  const ui::TColor grey = ui::RGB(200, 200, 200);
  for (int i = a; i <= b; ++i)
    for (int j = a; j <= b; ++j) {
      const double v = q ? d.at(*q, i, j) : 0.0;
      ui::TColor cell = colour(mapColours()[static_cast<std::size_t>(ncolOf(v))]);
      const bool deltaQ = q == FmoTable::deltaQ;
      // The diagonal is no pair, and a bonded pair's terms are dominated by the bond, so both
      // are greyed; deltaQ keeps every cell.
      if (!deltaQ &&
          (i == j || d.connectedDimer[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]))
        cell = grey;
      c.Pen.Color = cell;
      c.Brush.Color = cell;
      c.Rectangle(ipx(j - a), ipy(i - a), ipx(j - a + 1), ipy(i - a + 1));
    }
  const int n = b - a + 1;
  c.Pen.Color = grey;
  for (int e = a; e <= b + 1; ++e) {
    c.MoveTo(ipx(e - a), ipy(0));
    c.LineTo(ipx(e - a), ipy(n));
    c.MoveTo(ipx(0), ipy(e - a));
    c.LineTo(ipx(n), ipy(e - a));
  }
  if (checkcur->Checked()) {
    c.Pen.Color = ui::clBlue;
    const int r = m_chart.rowIndex(), col = m_chart.columnIndex();
    if (r >= a) {
      c.MoveTo(ipx(0), ipy(r - a + 0.5));
      c.LineTo(ipx(n), ipy(r - a + 0.5));
    }
    // The cursor lines cross at the chart's row and column, through the cells' centres.
    c.MoveTo(ipx(col - a + 0.5), ipy(0));
    c.LineTo(ipx(col - a + 0.5), ipy(n));
  }
}

// The row goes as the chart's 0-based row position, the column as a fragment number.
void TFormFMO2D::paintBox1MouseUp(int x, int y) {
  const int a = m_chart.rangeFirst();
  m_chart.selectPair(static_cast<int>(model::Trunc(ypi(y))) + a - 1,
                     static_cast<int>(model::Trunc(xpi(x))) + a);
}

void TFormFMO2D::FormResize() {
  // The scale and controls keep 176 at the right and 37 below.
  PaintBox1->SetBounds(0, 0, std::max(10, Width() - wdiff / 6 - 176),
                       std::max(10, Height() - fhdiff / 10 - 37));
  drawClick();
}

}  // namespace fmo
