#include "analysis/fmo/forms/form_fmo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/fmo/forms/form_fmo2d.h"
#include "model/molecule_store.h"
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

// The quantity boxes and value edits in table order.
const char* const kCheckNames[kFmoTableCount] = {"CheckEtot",   "CheckEes", "CheckEex",
                                                 "CheckEctmix", "CheckQij", "Checkrij",
                                                 "CheckEij",    "CheckDij", "CheckDeltaq"};
const char* const kTextNames[kFmoTableCount] = {"textEtot",   "textEes", "textEex",
                                                "textEctmix", "textQij", "textrij",
                                                "textEij",    "textDij", "textDeltaq"};

// clang-format off
const ui::Row kRows[] = {
    {Kind::PaintBox, "PaintBox1", "", {0, 0, 440, 400}},
    {Kind::Label, "LabelRow", "", {448, 4, 30, 16}, "Row"},
    {Kind::ComboBox, "fragCombo1", "", {480, 2, 60, 21}, "", {}, ui::kDropDownList, -1, "Row"},
    {Kind::ScrollBar, "ScrollBar1", "", {544, 2, 16, 60}, "", {}, ui::kShowHint, -1, "Row"},
    {Kind::Edit, "fragname1", "", {564, 2, 80, 21}},
    {Kind::Label, "LabelFrom", "", {448, 30, 30, 16}, "from"},
    {Kind::ComboBox, "frange1", "", {480, 28, 60, 21}, "", {}, ui::kDropDownList},
    {Kind::Label, "LabelTo", "", {448, 54, 30, 16}, "to"},
    {Kind::ComboBox, "frange2", "", {480, 52, 60, 21}, "", {}, ui::kDropDownList},
    {Kind::ScrollBar, "curBar", "", {448, 80, 112, 16}, "", {}, ui::kShowHint, -1, "Column"},
    {Kind::Edit, "curtext", "", {564, 78, 36, 21}, "1"},
    {Kind::Edit, "fragname2", "", {604, 78, 40, 21}},
    {Kind::ScrollBar, "hightBar", "", {448, 104, 16, 80}, "", {}, ui::kShowHint, -1, "Hight"},
    {Kind::Edit, "highttext", "", {468, 104, 36, 21}},
    {Kind::ScrollBar, "widthBar", "", {468, 130, 92, 16}, "", {}, ui::kShowHint, -1, "Width"},
    {Kind::Edit, "widthtext", "", {564, 128, 36, 21}},
    {Kind::CheckBox, "CheckEtot", "", {448, 192, 64, 17}, "Etot", {}, ui::kChecked | ui::kShowHint, -1, "Total Pair Interaction"},
    {Kind::CheckBox, "CheckEes", "", {448, 212, 64, 17}, "Ees", {}, ui::kShowHint, -1, "Electrostatic Term"},
    {Kind::CheckBox, "CheckEex", "", {448, 232, 64, 17}, "Eex", {}, ui::kShowHint, -1, "Exchange Repulsion"},
    {Kind::CheckBox, "CheckEctmix", "", {448, 252, 74, 17}, "Ect+mix", {}, ui::kShowHint, -1, "CT + Higher Order Mixed Term"},
    {Kind::CheckBox, "CheckQij", "", {448, 272, 64, 17}, "Q(i->j)", {}, ui::kShowHint, -1, "Charge Transfer Amount"},
    {Kind::CheckBox, "Checkrij", "", {448, 292, 64, 17}, "R", {}, ui::kShowHint, -1, "Interfragment Distance"},
    {Kind::CheckBox, "CheckEij", "", {448, 312, 72, 17}, "Eij-Ei-Ej"},
    {Kind::CheckBox, "CheckDij", "", {448, 332, 72, 17}, "dDij*Vij"},
    {Kind::CheckBox, "CheckDeltaq", "", {448, 352, 64, 17}, "deltaQ"},
    {Kind::Edit, "textEtot", "", {524, 190, 80, 21}},
    {Kind::Edit, "textEes", "", {524, 210, 80, 21}},
    {Kind::Edit, "textEex", "", {524, 230, 80, 21}},
    {Kind::Edit, "textEctmix", "", {524, 250, 80, 21}},
    {Kind::Edit, "textQij", "", {524, 270, 80, 21}},
    {Kind::Edit, "textrij", "", {524, 290, 80, 21}},
    {Kind::Edit, "textEij", "", {524, 310, 80, 21}},
    {Kind::Edit, "textDij", "", {524, 330, 80, 21}},
    {Kind::Edit, "textDeltaq", "", {524, 350, 80, 21}},
    {Kind::CheckBox, "condimer", "", {448, 376, 118, 17}, "Connected Dimer"},
    {Kind::CheckBox, "cursor", "", {570, 376, 64, 17}, "Cursor", {}, ui::kChecked},
    {Kind::CheckBox, "Check2D", "", {448, 396, 70, 17}, "2D Map"},
    {Kind::CheckBox, "Checkfrag1", "", {518, 396, 48, 17}, "Row"},
    {Kind::CheckBox, "Checkfrag2", "", {568, 396, 72, 17}, "Column"},
    {Kind::Button, "draw", "", {604, 2, 40, 22}, "draw"},
};
// clang-format on

int intOf(const std::string& text) {
  int v = 0;
  return model::TryStrToInt(text, v) ? v : 0;
}

// A width or height that is no positive number falls back, so the chart never collapses or
// flips.
double numberOf(const std::string& text, double fallback) {
  double v = 0;
  return model::TryStrToFloat(text, v) && v > 0 ? v : fallback;
}

ui::TColor colour(const Rgb& c) {
  return ui::RGB(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                 static_cast<std::uint8_t>(c.b));
}

}  // namespace

TFormFMO::TFormFMO() : ui::Form("FormFMO", "FormFMO") {
  ui::Build(*this, kRows);
  QV_BIND(fragCombo1), QV_BIND(frange1), QV_BIND(frange2), QV_BIND(ScrollBar1);
  QV_BIND(curBar), QV_BIND(hightBar), QV_BIND(widthBar), QV_BIND(curtext), QV_BIND(highttext);
  QV_BIND(widthtext), QV_BIND(fragname1), QV_BIND(fragname2), QV_BIND(condimer), QV_BIND(cursor);
  QV_BIND(Check2D), QV_BIND(Checkfrag1), QV_BIND(Checkfrag2), QV_BIND(PaintBox1);
  for (int k = 0; k < kFmoTableCount; ++k) {
    quantityChecks[static_cast<std::size_t>(k)] = &find<ui::CheckBox>(kCheckNames[k]);
    valueEdits[static_cast<std::size_t>(k)] = &find<ui::Edit>(kTextNames[k]);
  }
  fragname1->SetColor(ui::clYellow);
  fragname2->SetColor(ui::clYellow);
  curBar->SetOrientation(ui::TOrientation::Horizontal);
  widthBar->SetOrientation(ui::TOrientation::Horizontal);
  // The height bar is vertical: its top, position 1, stands for height 100.
  hightBar->SetRange(1, 100);
  widthBar->SetRange(2, 50);
  SetClientSize(650, 420);

  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnResize(*this, [this] { FormResize(); });
  ui::OnClose(*this, [this] {
    if (FormFMO2D && FormFMO2D->Visible()) FormFMO2D->Close();
  });
  ui::OnPaint(*PaintBox1, [this] { paintChart(); });
  // A click picks the column under it; the x axis counts from 1 at the range's first fragment.
  ui::OnMouseUp(*PaintBox1, [this](ui::MouseButton, ui::TShiftState, int x, int) {
    curBar->SetPosition(static_cast<int>(model::Trunc(axes().xpi(x) + 0.5)) + curBar->Min() - 1);
  });
  const auto draw = [this] { drawClick(); };
  ui::OnClick(*this, {"draw", "cursor", "condimer"}, draw);
  ui::OnChange(*this, {"highttext", "widthtext"}, draw);
  // The row bar's position is the row's item index, from 0; the fragments count from 1.
  ui::OnChange(*this, {"ScrollBar1"}, [this] {
    fragCombo1->SetItemIndex(ScrollBar1->Position());
    redrawBoth();
    markFragments();
  });
  ui::OnChange(*this, {"fragCombo1"}, [this] {
    if (fragCombo1->ItemIndex() >= 0) ScrollBar1->SetPosition(fragCombo1->ItemIndex());
  });
  ui::OnChange(*this, {"frange1"}, [this] { curBarset(); });
  ui::OnChange(*this, {"frange2"}, [this] {
    curBarset();
    redrawBoth();
  });
  ui::OnChange(*this, {"curBar"}, [this] {
    curtext->SetText(std::to_string(curBar->Position()));
    markFragments();
  });
  ui::OnChange(*this, {"curtext"}, [this] { redrawBoth(); });
  ui::OnChange(*this, {"hightBar"}, [this] {
    // A vertical bar grows downwards, so the height counts down from its top.
    highttext->SetText(std::to_string(hightBar->Max() - hightBar->Position() + 1));
  });
  ui::OnChange(*this, {"widthBar"},
               [this] { widthtext->SetText(std::to_string(widthBar->Position())); });
  for (int k = 0; k < kFmoTableCount; ++k)
    ui::OnClick(*this, kCheckNames[k], [this, k] { quantityClick(static_cast<FmoTable>(k)); });
  // The 2D map window comes and goes with the box.
  ui::OnClick(*this, "Check2D", [this] {
    if (!FormFMO2D) return;
    if (Check2D->Checked())
      FormFMO2D->Show();
    else if (FormFMO2D->Visible())
      FormFMO2D->Close();
  });
  ui::OnClick(*this, {"Checkfrag1", "Checkfrag2"}, [this] { markFragments(); });
}

void TFormFMO::showResult() {
  const FmoData& d = FormFMOData();
  // Closed and shown again, so FormShow refills the lists for the new result.
  if (Visible()) Close();
  SetCaption(d.caption.empty() ? "FormFMO" : d.caption);
  // The energy terms can be ticked only when the output gave them.
  quantityChecks[1]->SetEnabled(d.CheckEesEnabled);
  quantityChecks[2]->SetEnabled(d.CheckEexEnabled);
  quantityChecks[3]->SetEnabled(d.CheckEctmixEnabled);
  Show();
}

void TFormFMO::FormShow() {
  const int n = FormFMOData().fragmentCount;
  std::vector<std::string> items;
  for (int i = 1; i <= n; ++i) items.push_back(std::to_string(i));
  for (ui::ComboBox* combo : {fragCombo1, frange1, frange2}) combo->Items().Assign(items);
  if (n > 0) {
    fragCombo1->SetItemIndex(0);
    frange1->SetItemIndex(0);
    frange2->SetItemIndex(n - 1);
  }
  ScrollBar1->SetRange(0, std::max(0, n - 1));
  ScrollBar1->SetPosition(0);
  // Each result starts on row 1, all fragments in range, height 1 and width 8.
  hightBar->SetPosition(hightBar->Max());
  highttext->SetText(std::to_string(hightBar->Max() - hightBar->Position() + 1));
  widthBar->SetPosition(8);
  widthtext->SetText("8");
  curBarset();
  // The 2D map opens with each new result.
  if (!Check2D->Checked()) {
    Check2D->SetChecked(true);
    if (FormFMO2D) FormFMO2D->Show();
  }
  drawClick();
}

void TFormFMO::curBarset() {
  // An empty or reversed range still gives the column bar a valid one.
  const int first = std::max(1, rangeFirst()), last = std::max(first, rangeLast());
  curBar->SetRange(first, last);
  curBar->SetPosition(first);
  curtext->SetText(std::to_string(curBar->Position()));
}

int TFormFMO::rangeFirst() const {
  return intOf(frange1->Text());
}
int TFormFMO::rangeLast() const {
  return intOf(frange2->Text());
}
int TFormFMO::rowIndex() const {
  const int i = intOf(fragCombo1->Text());
  return i >= 1 && i <= FormFMOData().fragmentCount ? i : 0;
}
int TFormFMO::columnIndex() const {
  const int c = intOf(curtext->Text());
  return c >= 1 && c <= FormFMOData().fragmentCount ? c : 0;
}

FmoTicks TFormFMO::ticks() const {
  FmoTicks t{};
  for (int k = 0; k < kFmoTableCount; ++k)
    t[static_cast<std::size_t>(k)] = quantityChecks[static_cast<std::size_t>(k)]->Checked();
  return t;
}

FmoChartAxes TFormFMO::axes() const {
  FmoChartAxes a;
  a.height = PaintBox1->Height();
  a.w = numberOf(widthtext->Text(), 8);
  a.h = numberOf(highttext->Text(), 1);
  return a;
}

void TFormFMO::quantityClick(FmoTable table) {
  // Setting the boxes below fires their clicks again; the flag keeps those from re-entering.
  if (m_settingTicks) return;
  ui::CheckBox* box = quantityChecks[static_cast<std::size_t>(table)];
  if (box->Checked()) {
    FmoTicks t = ticks();
    // Only quantities that can share the chart stay ticked.
    tickQuantity(t, table);
    m_settingTicks = true;
    for (int k = 0; k < kFmoTableCount; ++k)
      quantityChecks[static_cast<std::size_t>(k)]->SetChecked(t[static_cast<std::size_t>(k)]);
    m_settingTicks = false;
  }
  drawClick();
  if (FormFMO2D) {
    // The map's colour scale follows the quantities shown.
    FormFMO2D->zlevel();
    FormFMO2D->drawClick();
  }
}

void TFormFMO::redrawBoth() {
  drawClick();
  if (FormFMO2D && FormFMO2D->Visible()) FormFMO2D->drawClick();
}

void TFormFMO::markFragments() {
  model::MoleculeStore& s = model::Store();
  // The third flag text is the atom's fragment name.
  std::vector<std::string> fragments;
  for (int i = 1; i <= s.AtomCount; ++i)
    fragments.push_back(i < s.AtomFlagText[2].size() ? s.AtomFlagText[2][i] : std::string());
  const std::vector<std::uint8_t> shown =
      FMOFragmentAtomsShown(fragments, fragname1->Text(), fragname2->Text(), Checkfrag1->Checked(),
                            Checkfrag2->Checked());
  s.MarkedCount = 0;
  for (int i = 1; i <= s.AtomCount; ++i) {
    s.AtomWork[i] = shown[static_cast<std::size_t>(i - 1)];
    s.MarkedCount += s.AtomWork[i];
  }
  if (redrawMainView) redrawMainView();
}

// The 2D map's click on a cell: row as the row bar's 0-based position, column as a fragment.
void TFormFMO::selectPair(int row, int column) {
  if (row >= 0 && row <= ScrollBar1->Max()) ScrollBar1->SetPosition(row);
  curBar->SetPosition(column);
  redrawBoth();
}

void TFormFMO::drawClick() {
  paintChart();
  PaintBox1->Invalidate();
}

void TFormFMO::paintChart() {
  const FmoData& d = FormFMOData();
  const FmoChartAxes a = axes();
  ui::Canvas& c = PaintBox1->Canvas();
  c.Brush.Style = ui::TBrushStyle::Solid;
  c.Brush.Color = ui::clWhite;
  c.FillRect({0, 0, PaintBox1->Width(), PaintBox1->Height()});
  c.Pen.Color = ui::clBlack;
  c.Pen.Width = 1;
  c.MoveTo(a.ipx(0), a.bottom());
  c.LineTo(a.ipx(0), a.top());
  const FmoTickSteps steps = fmoTickSteps(a);
  c.Brush.Style = ui::TBrushStyle::Clear;
  c.Font.Color = ui::clBlack;
  // At most 100 labels each way from 0, so a tiny step cannot run on past the frame.
  for (int i = 0; i <= 100 && a.ipy(i * steps.label) >= a.top(); ++i)
    c.TextOut(12, a.ipy(i * steps.label) - 5, model::FloatToStr(i * steps.label));
  for (int i = 1; i <= 100 && a.ipy(-i * steps.label) <= a.bottom(); ++i)
    c.TextOut(12, a.ipy(-i * steps.label) - 5, model::FloatToStr(-i * steps.label));
  const auto minor = [&](double y) {
    c.MoveTo(36, a.ipy(y));
    c.LineTo(40, a.ipy(y));
  };
  for (int i = 0; i <= 100 && a.ipy(i * steps.minor) >= a.top(); ++i) minor(i * steps.minor);
  for (int i = 1; i <= 100 && a.ipy(-i * steps.minor) <= a.bottom(); ++i) minor(-i * steps.minor);
  const FmoTicks t = ticks();
  c.TextOut(12, a.bottom() + 10, fmoUnitText(t));
  const int i0 = rowIndex(), col = columnIndex();
  // No fragments: the empty frame only.
  if (i0 == 0 || col == 0) {
    c.Brush.Style = ui::TBrushStyle::Solid;
    return;
  }
  fragname1->SetText(d.fragmentNames[static_cast<std::size_t>(i0)]);
  fragname2->SetText(d.fragmentNames[static_cast<std::size_t>(col)]);
  for (int k = 0; k < kFmoTableCount; ++k)
    valueEdits[static_cast<std::size_t>(k)]->SetText(
        fmoValueText(static_cast<FmoTable>(k), d.at(static_cast<FmoTable>(k), i0, col)));
  const int first = std::clamp(rangeFirst(), 1, d.fragmentCount);
  const int last = std::clamp(rangeLast(), first, d.fragmentCount);
  c.MoveTo(a.ipx(0), a.ipy(0));
  c.LineTo(a.ipx(last - first + 2), a.ipy(0));
  for (int j = first; j <= last; ++j)
    // Every tenth fragment is numbered below the axis.
    if (j % 10 == 0) c.TextOut(a.ipx(j - first + 1) - 3, a.bottom() + 3, "#" + std::to_string(j));
  c.Brush.Style = ui::TBrushStyle::Solid;
  for (int j = first; j <= last; ++j) {
    // Fragment j's bars fill 0.9 of its slot, centred on j - first + 1.
    const double x0 = (j - first) + 0.55, x1 = (j - first) + 1.45;
    for (const FmoBar& bar : fmoBars(d, t, i0, j, condimer->Checked())) {
      const ui::TPoint corners[4] = {{a.ipx(x0), a.ipy(bar.base)},
                                     {a.ipx(x1), a.ipy(bar.base)},
                                     {a.ipx(x1), a.ipy(bar.top)},
                                     {a.ipx(x0), a.ipy(bar.top)}};
      c.Brush.Color = colour(bar.fill);
      c.Pen.Color = ui::clBlack;
      c.Polygon(corners);
    }
  }
  if (cursor->Checked()) {
    c.Pen.Color = ui::clBlue;
    // The column's line, at its slot centre.
    const int x = a.ipx(col - curBar->Min() + 1);
    c.MoveTo(x, a.bottom());
    c.LineTo(x, a.top());
  }
}

void TFormFMO::FormResize() {
  // The controls keep 216 at the right and 38 below; wdiff and fhdiff are the main window's
  // growth over its designed size, of which only a share reaches this window.
  PaintBox1->SetBounds(0, 0, std::max(10, Width() - wdiff / 6 - 216),
                       std::max(60, Height() - fhdiff / 10 - 38));
  drawClick();
}

}  // namespace fmo
