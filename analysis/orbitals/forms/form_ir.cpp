#include "analysis/orbitals/forms/form_ir.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <vector>

#include "analysis/orbitals/energy_levels.h"
#include "analysis/orbitals/forms/vib_from_store.h"
#include "fileio/atomic_file.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/numbered_csv.h"
#include "fileio/settings_file.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/user_folder.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "ui/application.h"
#include "ui/clipboard.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/gif_writer.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace orbitals {

namespace {

using ui::Kind;

const char* const kUnits[] = {"1/cm", "eV", "nm"};

const ui::Row kRows[] = {
    {Kind::ListBox, "ListBox1", "", {0, 0, 230, 340}},
    {Kind::PaintBox, "PaintBox1", "", {235, 0, 560, 340}},
    {Kind::Label, "Label1", "", {4, 346, 40, 16}, "Y-Level"},
    {Kind::Edit, "yfact", "", {48, 344, 40, 21}, "0.5"},
    {Kind::ScrollBar, "ScrollBar1", "", {90, 346, 60, 16}},
    {Kind::Label, "Label2", "", {4, 370, 40, 16}, "Displ.F."},
    {Kind::Edit, "disfact", "", {48, 368, 40, 21}, "1"},
    {Kind::ScrollBar, "ScrollBar2", "", {90, 370, 60, 16}},
    {Kind::Label, "Label3", "", {4, 394, 40, 16}, "Width"},
    {Kind::Edit, "hwidth", "", {48, 392, 40, 21}, "20"},
    {Kind::ScrollBar, "ScrollBar3", "", {90, 394, 60, 16}},
    {Kind::Label, "Label4", "", {160, 346, 40, 16}, "X-max"},
    {Kind::Edit, "frmax", "", {204, 344, 50, 21}, "4200"},
    {Kind::Label, "Label5", "", {160, 370, 40, 16}, "X-min"},
    {Kind::Edit, "frmin", "", {204, 368, 50, 21}, "0"},
    {Kind::Label, "Label6", "", {160, 394, 40, 16}, "Scal.F."},
    {Kind::ComboBox, "ScaleFact", "", {204, 392, 70, 21}, "1.000"},
    {Kind::ComboBox, "ComboBox1", "", {280, 344, 56, 21}, "", kUnits, ui::kDropDownList},
    {Kind::Edit, "intensity", "", {340, 344, 70, 21}, "", {}, ui::kReadOnly},
    {Kind::Edit, "irtxt", "", {340, 368, 70, 21}, "", {}, ui::kReadOnly},
    {Kind::Edit, "ramantxt", "", {340, 392, 70, 21}, "", {}, ui::kReadOnly},
    {Kind::CheckBox, "irCheck", "", {416, 346, 40, 17}, "IR", {}, ui::kChecked},
    {Kind::ComboBox, "ramvcd", "", {416, 368, 80, 21}, "", {}, ui::kDropDownList},
    {Kind::CheckBox, "Revcheck", "", {460, 346, 50, 17}, "Rev.", {}, ui::kChecked},
    {Kind::CheckBox, "Xrev", "", {416, 394, 60, 17}, "X-Rev.", {}, ui::kChecked},
    {Kind::Button, "Vector", "", {510, 344, 55, 22}, "Vector"},
    {Kind::Button, "Anim", "", {510, 368, 55, 22}, "Anim."},
    {Kind::Button, "Excel", "", {570, 344, 55, 22}, "Excel"},
    {Kind::Button, "Save", "", {570, 368, 55, 22}, "Save"},
    {Kind::Button, "copy", "", {630, 344, 55, 22}, "copy"},
    {Kind::Button, "edit", "", {630, 368, 55, 22}, "edit"},
    {Kind::Button, "Quit", "", {690, 344, 55, 22}, "Quit"},
};

// The second curve's choices in ramvcd, row for row with their kinds.
const char* const kSecondNames[] = {"Raman", "Depol(P)", "Depol(U)", "VCD Rot"};
const VibKind kSecondKinds[] = {VibKind::Raman, VibKind::DepolP, VibKind::DepolU, VibKind::VCD};
constexpr VibKind kAllKinds[] = {VibKind::IR, VibKind::Raman, VibKind::DepolP, VibKind::DepolU,
                                 VibKind::VCD};

// In the user's folder, so all the user's runs share the factors "edit" changes.
std::string scaleTablePath() {
  return model::UserFile("xj_irscale.ref");
}

double storeValue(const model::StoreArray<double>& a, int i) {
  return i >= 0 && i < a.size() ? a[i] : 0.0;
}

}  // namespace

TFormIR::TFormIR() : ui::Form("FormIR", "") {
  ui::Build(*this, kRows);
  QV_BIND(ListBox1), QV_BIND(yfact), QV_BIND(disfact), QV_BIND(hwidth), QV_BIND(frmax);
  QV_BIND(frmin), QV_BIND(intensity), QV_BIND(irtxt), QV_BIND(ramantxt), QV_BIND(ScaleFact);
  QV_BIND(ComboBox1), QV_BIND(ramvcd), QV_BIND(irCheck), QV_BIND(Revcheck), QV_BIND(Xrev);
  QV_BIND(ScrollBar1), QV_BIND(ScrollBar2), QV_BIND(ScrollBar3), QV_BIND(PaintBox1);
  for (ui::ScrollBar* bar : {ScrollBar1, ScrollBar2, ScrollBar3})
    bar->SetOrientation(ui::TOrientation::Horizontal);
  // Each bar starts where its edit's default lies: Y-Level 0.5, Displ.F. 1, Width 20.
  ScrollBar1->SetRange(1, 109);
  ScrollBar1->SetPosition(19);
  ScrollBar2->SetRange(-100, 100);
  ScrollBar2->SetPosition(10);
  ScrollBar3->SetRange(0, 100);
  ScrollBar3->SetPosition(20);
  ComboBox1->SetItemIndex(0);
  ScaleFact->SetDropDownCount(30);
  SetClientSize(800, 420);

  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnResize(*this, [this] { FormResize(); });
  // A click beside the graph drops the selected mode.
  ui::OnMouseDown(*this, [this] {
    clearSelection();
    guarded([this] { drawCurve(true); });
  });
  ui::OnPaint(*PaintBox1, [this] { guarded([this] { paintPlot(); }); });
  ui::OnMouseDown(*PaintBox1, [this](ui::MouseButton, ui::TShiftState, int x, int y) {
    paintBoxMouseDown(x, y);
  });
  ui::OnChange(*this, {"ScrollBar1"}, [this] {
    // Fine steps of 1/200 below 10, then steps of 1/20 up to 5.
    const int p = ScrollBar1->Position();
    yfact->SetText(model::FloatToStr(p > 9 ? (p - 9) / 20.0 : p / 200.0));
  });
  ui::OnChange(*this, {"ScrollBar2"},
               [this] { disfact->SetText(model::FloatToStr(ScrollBar2->Position() / 10.0)); });
  ui::OnChange(*this, {"ScrollBar3"},
               [this] { hwidth->SetText(std::to_string(ScrollBar3->Position())); });
  // The width changes the curves themselves; the level and the choices only redraw them.
  ui::OnChange(*this, {"hwidth"}, [this] {
    guarded([this] {
      recomputeCurves();
      draw();
    });
  });
  ui::OnChange(*this, {"yfact"}, [this] { guarded([this] { drawCurve(true); }); });
  ui::OnClick(*this, "irCheck", [this] { guarded([this] { drawCurve(true); }); });
  ui::OnChange(*this, {"ramvcd"}, [this] { guarded([this] { drawCurve(true); }); });
  ui::OnClick(*this, {"Revcheck", "Xrev"}, [this] { guarded([this] { draw(); }); });
  ui::OnClick(*this, "ListBox1", [this] { guarded([this] { drawCurve(true); }); });
  ui::OnChange(*this, {"ComboBox1"}, [this] { guarded([this] { ShowSelectedMode(); }); });
  // Limits and factor are taken on Enter, not per keystroke, so a half-typed number raises no
  // error; each recomputes every curve.
  for (ui::Control* enter : std::initializer_list<ui::Control*>{frmax, frmin, ScaleFact})
    ui::OnKeyPress(*enter, [this](char32_t& key) {
      if (key != 13) return;
      guarded([this] {
        recomputeCurves();
        draw();
      });
    });
  // Read at each drop-down, so changes made through "edit" show at once.
  ui::OnDropDown(*ScaleFact, [this] { readScaleTable(); });
  ui::OnSelect(*ScaleFact, [this] {
    guarded([this] {
      recomputeCurves();
      draw();
    });
  });
  ui::OnClick(*this, "Vector", [this] { VectorClick(); });
  ui::OnClick(*this, "Anim", [this] { AnimClick(); });
  ui::OnClick(*this, "Excel", [this] { ExcelClick(); });
  ui::OnClick(*this, "Save", [this] { SaveClick(); });
  ui::OnClick(*this, "copy", [this] { CopyClick(); });
  ui::OnClick(*this, "edit", [] {
    try {
      model::OpenInEditor(scaleTablePath(), model::EditorPath);
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
    }
  });
  ui::OnClick(*this, "Quit", [this] { Close(); });
}

template <class F>
void TFormIR::guarded(F&& handler) {
  try {
    handler();
  } catch (const model::ConvertError& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormIR::ShowFormIR() {
  if (model::Store().VibCount == 0) {
    Close();
    return;
  }
  // Closed and shown again, so FormShow refills the window for the new file.
  if (Visible()) Close();
  Show();
  ListBox1->Items().Clear();
  guarded([this] { draw(); });
  if (redrawMainView) redrawMainView();
}

void TFormIR::readScaleTable() {
  try {
    if (!model::FileExists(scaleTablePath())) writeDefaultIrScaleTable(scaleTablePath());
    std::vector<std::string> items = readIrScaleTable(scaleTablePath());
    // A table emptied by hand is written afresh: a list with no factor is of no use.
    if (items.empty()) {
      writeDefaultIrScaleTable(scaleTablePath());
      items = readIrScaleTable(scaleTablePath());
    }
    const std::string text = ScaleFact->Text();
    ScaleFact->Items().Assign(items);
    // The factor in use stays whatever the new list holds.
    ScaleFact->SetText(text);
  } catch (const std::exception& e) {
    // The window still works with the factor typed in; only the choices are missing.
    ui::ShowMessage(e.what());
  }
}

void TFormIR::FormShow() {
  const model::MoleculeStore& s = model::Store();
  readScaleTable();
  // The table's lines name the method beside the factor, wider than the box.
  ScaleFact->SetDropDownWidth(ScaleFact->Width() * 5 / 2);
  std::string caption;
  // Each new spectrum places its viewer windows from the first slot again.
  model::Store().VibSceneSlot = 0;
  guarded([&] {
    FillModeList();
    const double scale = scaleFactor();
    const double xmin = model::StrToFloat(frmin->Text()), xmax = model::StrToFloat(frmax->Text());
    // Width 0 draws sticks, which need no curves.
    const bool sticks = hwidth->Text() == "0";
    const double width = sticks ? 0 : model::StrToFloatDot(hwidth->Text());
    const auto compute = [&](VibKind kind) {
      if (sticks) return;
      m_curves[static_cast<std::size_t>(kind)] = lorentzCurve(
          s.VibFreq, vibIntensities(kind), vibIntensityCount(kind), scale, width, xmin, xmax);
    };
    // An output may give Raman or VCD intensities without IR ones.
    irCheck->SetEnabled(s.VibIRCount > 0);
    if (s.VibIRCount > 0) {
      caption = "IR";
      compute(VibKind::IR);
      for (int k = 0; k <= kVibGridLast; ++k)
        m_grid[static_cast<std::size_t>(k)] = static_cast<float>(vibGridPoint(xmin, xmax, k));
    }
    ramvcd->Items().Clear();
    // The empty first choice shows IR alone. VCD, else Raman, is the second curve shown at first;
    // the depolarisation ratios only on request.
    ramvcd->Items().Add("");
    int selected = 0;
    if (s.VibRamanCount > 0) {
      ramvcd->Items().Add("Raman");
      selected = ramvcd->Items().Count() - 1;
      caption += "/Raman";
      compute(VibKind::Raman);
    }
    if (s.VibVCDCount > 0) {
      ramvcd->Items().Add("VCD Rot");
      selected = ramvcd->Items().Count() - 1;
      caption += "/VCD";
      compute(VibKind::VCD);
    }
    if (s.VibDepolPCount > 0) {
      ramvcd->Items().Add("Depol(P)");
      compute(VibKind::DepolP);
    }
    if (s.VibDepolUCount > 0) {
      ramvcd->Items().Add("Depol(U)");
      compute(VibKind::DepolU);
    }
    ramvcd->SetItemIndex(selected);
  });
  SetCaption(caption + " Spectrum");
  intensity->SetText("");
  irtxt->SetText("");
  ramantxt->SetText("");
}

double TFormIR::scaleFactor() const {
  return scaleFactorOf(ScaleFact->Text());
}

void TFormIR::FillModeList() {
  const model::MoleculeStore& s = model::Store();
  std::string token;
  const double scale = scaleFactorOf(ScaleFact->Text(), &token);
  // The box keeps only the factor of a chosen table line, not its description.
  if (ScaleFact->Text() != token) ScaleFact->SetText(token);
  std::vector<std::string> lines;
  for (int i = 1; i <= s.VibCount; ++i) {
    const double raman = storeValue(s.VibRaman, i);
    lines.push_back(vibModeLine(scale * storeValue(s.VibFreq, i), storeValue(s.VibIR, i),
                                s.VibRamanCount > 0 ? &raman : nullptr));
  }
  const int selected = ListBox1->ItemIndex();
  ListBox1->Items().Assign(lines);
  if (selected < ListBox1->Items().Count()) ListBox1->SetItemIndex(selected);
}

// Modes count from 1 in the store; list line 0 is mode 1, and 0 means none is selected.
int TFormIR::selectedMode() const {
  return ListBox1->ItemIndex() >= 0 ? ListBox1->ItemIndex() + 1 : 0;
}

void TFormIR::ShowSelectedMode() {
  const model::MoleculeStore& s = model::Store();
  const int mode = selectedMode();
  if (mode == 0) return;
  // The readouts show the scaled frequency, as the list and the graph do.
  const double nu = scaleFactor() * storeValue(s.VibFreq, mode);
  intensity->SetText(vibFrequencyText(nu, ComboBox1->Text()));
  irtxt->SetText(model::FormatFloat("###0.0000", storeValue(s.VibIR, mode)));
  ramantxt->SetText(s.VibRamanCount > 0
                        ? model::FormatFloat("###0.0000", storeValue(s.VibRaman, mode))
                        : std::string());
}

void TFormIR::recomputeCurves() {
  if (hwidth->Text() == "0") return;
  const model::MoleculeStore& s = model::Store();
  const double width = model::StrToFloatDot(hwidth->Text());
  const double scale = scaleFactor();
  const double xmin = model::StrToFloat(frmin->Text()), xmax = model::StrToFloat(frmax->Text());
  for (int k = 0; k <= kVibGridLast; ++k)
    m_grid[static_cast<std::size_t>(k)] = static_cast<float>(vibGridPoint(xmin, xmax, k));
  for (VibKind kind : kAllKinds)
    if (vibIntensityCount(kind) > 0)
      m_curves[static_cast<std::size_t>(kind)] = lorentzCurve(
          s.VibFreq, vibIntensities(kind), vibIntensityCount(kind), scale, width, xmin, xmax);
}

VibAxes TFormIR::axes() const {
  VibAxes a;
  a.width = PaintBox1->Width();
  a.height = PaintBox1->Height();
  a.xmin = model::StrToFloat(frmin->Text());
  a.xmax = model::StrToFloat(frmax->Text());
  a.reversedX = Xrev->Checked();
  a.transmission = Revcheck->Checked();
  return a;
}

bool TFormIR::secondKind(VibKind& kind) const {
  const std::string choice = ramvcd->Text();
  for (std::size_t i = 0; i < std::size(kSecondNames); ++i)
    if (choice == kSecondNames[i] && vibIntensityCount(kSecondKinds[i]) > 0) {
      kind = kSecondKinds[i];
      return true;
    }
  return false;
}

void TFormIR::draw() {
  paintPlot();
  PaintBox1->Invalidate();
}

void TFormIR::drawCurve(bool clear) {
  paintCurve(clear);
  PaintBox1->Invalidate();
}

void TFormIR::paintPlot() {
  const VibAxes a = axes();
  // Equal limits would divide by zero in the axis mapping.
  if (a.xmax == a.xmin) throw model::ConvertError("X-max and X-min must differ");
  ui::Canvas& c = PaintBox1->Canvas();
  c.Brush.Color = ui::clWhite;
  c.FillRect({0, 0, a.width, a.height});
  c.Pen.Color = ui::clBlack;
  c.Pen.Width = 1;
  const int top = a.ipy(1, 0), bottom = a.ipy(1, 1);
  for (int y : {top, bottom}) {
    c.MoveTo(a.ipx(a.xmin), y);
    c.LineTo(a.ipx(a.xmax), y);
  }
  paintCurve(false);
  c.Pen.Color = ui::clBlack;
  c.Brush.Style = ui::TBrushStyle::Clear;
  c.Font.Color = ui::clBlack;
  // The numbers sit outside the frame, on the side the IR peaks rise from.
  const int labelY = a.transmission ? top - 17 : a.ipy(-1, 0) + 7;
  c.TextOut(a.ipx(200) - 16, labelY, "(1/cm)");
  const auto ticks = [&](int step, int length) {
    for (auto m = model::Trunc(a.xmin / step); m <= model::Trunc(a.xmax / step); ++m) {
      const int x = a.ipx(static_cast<double>(m * step));
      c.MoveTo(x, top);
      c.LineTo(x, top - length);
      c.MoveTo(x, bottom);
      c.LineTo(x, bottom + length);
      if (step != 500) continue;
      // "0" and "500" are narrower than four digits, so they move right to stay on their tick.
      const int shift = m == 0 ? 9 : m == 1 ? 4 : 0;
      c.TextOut(x - 11 + shift, labelY, std::to_string(m * step));
    }
  };
  // Labelled ticks every 500 1/cm, short ones every 100.
  ticks(500, 5);
  ticks(100, 2);
  c.Brush.Style = ui::TBrushStyle::Solid;
}

void TFormIR::paintCurve(bool clear) {
  const model::MoleculeStore& s = model::Store();
  const VibAxes a = axes();
  ui::Canvas& c = PaintBox1->Canvas();
  const int top = a.ipy(1, 0), bottom = a.ipy(1, 1);
  // Only the band between the frame lines is cleared, so axes and labels stay.
  if (clear) {
    c.Brush.Color = ui::clWhite;
    c.FillRect({0, top + 1, a.width, bottom});
  }
  if (s.VibCount == 0) return;
  // The list and the readouts follow the scale factor, which may have changed.
  FillModeList();
  ShowSelectedMode();
  const double scale = scaleFactor();
  const auto maxOf = [&](VibKind kind) {
    double m = 0;
    for (int i = 1; i <= s.VibCount; ++i) m = std::max(m, storeValue(vibIntensities(kind), i));
    return m;
  };
  // Rotational strengths are signed: VCD is drawn about a middle line and scaled by its range.
  double vcdMin = 0;
  for (int i = 1; i <= s.VibCount; ++i) vcdMin = std::min(vcdMin, storeValue(s.VibVCD, i));
  VibKind second = VibKind::IR;
  const bool hasSecond = secondKind(second);
  const bool sticks = hwidth->Text() == "0";
  const double yf = model::StrToFloat(yfact->Text());
  const auto line = [&](double x, double v1, double v2) {
    c.MoveTo(a.ipx(x), a.ipy(1, v1));
    c.LineTo(a.ipx(x), a.ipy(1, v2));
  };
  // A spectrum with no intensity at all is drawn flat rather than divided by zero.
  const auto safe = [](double m) { return m == 0 ? 1.0 : m; };
  if (sticks) {
    c.Pen.Color = ui::clBlack;
    const double irMax = safe(maxOf(VibKind::IR));
    if (irCheck->Checked())
      for (int i = 1; i <= s.VibCount; ++i) {
        const double x = scale * storeValue(s.VibFreq, i), v = yf * storeValue(s.VibIR, i) / irMax;
        if (a.transmission)
          // Capped, so a level above 1 cannot draw past the frame.
          line(x, 0, std::min(1.0, v));
        else
          line(x, 1, std::max(0.0, 1 - v));
      }
    if (hasSecond && second == VibKind::VCD) {
      const double range = safe(maxOf(VibKind::VCD) - vcdMin);
      c.MoveTo(a.ipx(a.xmin), a.ipy(1, 0.5));
      c.LineTo(a.ipx(a.xmax), a.ipy(1, 0.5));
      for (int i = 1; i <= s.VibCount; ++i)
        line(scale * storeValue(s.VibFreq, i), 0.5, 0.5 - yf * storeValue(s.VibVCD, i) / range);
    } else if (hasSecond) {
      const double m = safe(maxOf(second));
      for (int i = 1; i <= s.VibCount; ++i)
        line(scale * storeValue(s.VibFreq, i), 1,
             1 - yf * storeValue(vibIntensities(second), i) / m);
    }
  } else {
    std::vector<ui::TPoint> points(kVibGridLast + 1);
    const auto polyline = [&](VibCurve& curve, double divisor, auto&& place) {
      for (std::size_t k = 0; k < curve.size(); ++k) {
        // Scaled in place to a peak of yf: a later draw rescales from that to the same
        // result, and the CSV takes the curve as drawn.
        curve[k] = static_cast<float>(yf * curve[k] / divisor);
        points[k] = {a.ipx(m_grid[k]), place(curve[k])};
      }
      c.Polyline(points);
    };
    const auto curveMax = [](const VibCurve& v) {
      const float m = *std::max_element(v.begin(), v.end());
      return m == 0 ? 1.0 : static_cast<double>(m);
    };
    if (irCheck->Checked()) {
      c.Pen.Color = ui::clBlack;
      VibCurve& ir = m_curves[static_cast<std::size_t>(VibKind::IR)];
      polyline(ir, curveMax(ir), [&](float v) {
        // 0.01 keeps the baseline just off the frame line, where it would vanish.
        const double r = v + 0.01;
        return a.ipy(1, a.transmission ? std::min(1.0, r) : std::max(0.0, 1 - r));
      });
    }
    if (hasSecond) {
      // The second curve hangs from the other frame line, in blue.
      c.Pen.Color = ui::clBlue;
      VibCurve& curve = m_curves[static_cast<std::size_t>(second)];
      if (second == VibKind::VCD) {
        const float low = *std::min_element(curve.begin(), curve.end());
        polyline(curve, curveMax(curve) - low,
                 [&](float v) { return a.ipy(-1, std::clamp(v + 0.5, 0.0, 1.0)); });
      } else {
        polyline(curve, curveMax(curve),
                 [&](float v) { return a.ipy(-1, std::min(1.0, v + 0.01)); });
      }
    }
  }
  if (const int mode = selectedMode()) {
    c.Pen.Color = ui::clRed;
    line(scale * storeValue(s.VibFreq, mode), 0, 1);
  }
}

void TFormIR::clearSelection() {
  ListBox1->SetItemIndex(-1);
  intensity->SetText("");
  irtxt->SetText("");
  ramantxt->SetText("");
}

void TFormIR::paintBoxMouseDown(int x, int y) {
  guarded([&] {
    const model::MoleculeStore& s = model::Store();
    const VibAxes a = axes();
    // A click between the frame lines picks the nearest peak within 4 pixels; any other click
    // drops the selection.
    if (y >= a.ipy(1, 0) && y <= a.ipy(1, 1) && s.VibCount > 0) {
      const double scale = scaleFactor();
      int best = 0, bestDistance = 0;
      for (int i = 1; i <= s.VibCount; ++i) {
        const int d = std::abs(a.ipx(scale * storeValue(s.VibFreq, i)) - x);
        if (best == 0 || d < bestDistance) best = i, bestDistance = d;
      }
      if (bestDistance < 4) {
        ListBox1->SetItemIndex(best - 1);
        drawCurve(true);
        return;
      }
    }
    clearSelection();
    draw();
  });
}

std::string TFormIR::file() const {
  return currentFile ? currentFile() : std::string();
}

void TFormIR::writeScene(const std::string& text) {
  const std::string scene =
      (std::filesystem::path(model::ExtractFilePath(file())) / "quorva_temp.gld").string();
  // Beside the output file; sentrel reads the element and settings file, so this instance's
  // settings are saved before it starts.
  fileio::writeFileAtomically(scene, text);
  fileio::saveWorkingSettings(model::workingSettingsFile());
  try {
    platform::startDetached(platform::ProcessSpec(model::AppPath + "sentrel", {scene}));
  } catch (const platform::StartError& e) {
    ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
  }
}

void TFormIR::VectorClick() {
  const int mode = selectedMode();
  if (mode == 0) {
    ui::ShowMessage("Click Peak!");
    return;
  }
  try {
    const double d = model::StrToFloatDot(disfact->Text());
    // The scene is written in the molecule's own frame: the view's turn is kept as angles and
    // taken out of the coordinates.
    model::CalcViewAngles();
    model::UnrotateMolecule();
    model::ResetViewFrame();
    if (redrawMainView) redrawMainView();
    writeScene(vibVectorScene(vibSceneMoleculeFromStore(), vibSceneModeFromStore(mode), d,
                              takeVibSceneSlot(), model::ExtractFileName(file())));
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormIR::AnimClick() {
  const int mode = selectedMode();
  if (mode == 0) {
    ui::ShowMessage("Click Peak!");
    return;
  }
  double d = 0;
  try {
    d = model::StrToFloatDot(disfact->Text());
  } catch (const model::ConvertError& e) {
    ui::ShowMessage(e.what());
    return;
  }
  model::CalcViewAngles();
  model::UnrotateMolecule();
  model::ResetViewFrame();
  if (redrawMainView) redrawMainView();
  // The animation swings the atoms about their shown positions, which the copy records as
  // the molecule's Cartesian coordinates.
  model::StoreCartesianCopy();
  std::string text;
  try {
    text = vibAnimationScene(vibSceneMoleculeFromStore(), vibSceneModeFromStore(mode), d,
                             takeVibSceneSlot(), model::ExtractFileName(file()));
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  try {
    writeScene(text);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  if (redrawMainView) redrawMainView();
}

void TFormIR::ExcelClick() {
  try {
    VibKind second = VibKind::IR;
    const bool hasSecond = secondKind(second);
    const std::string text = vibCsvText(vibModeRowsFromStore(), scaleFactor(), m_grid,
                                        curve(VibKind::IR), hasSecond ? &curve(second) : nullptr);
    const std::string path = fileio::writeNumberedCsv(model::ExtractFilePath(file()), text);
    platform::shellOpen(path);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormIR::SaveClick() {
  ui::SaveDialog dialog("SaveDialog1");
  dialog.SetFilter("Gif(*.gif)|*.gif|Jpeg(*.jpg)|*.jpg|");
  dialog.SetFilterIndex(1);
  dialog.SetInitialDir(model::ExtractFilePath(file()));
  dialog.SetFileName(model::ChangeFileExt(model::ExtractFileName(file()), ""));
  if (!dialog.Execute()) return;
  model::WriteDebugLog(std::to_string(dialog.FilterIndex()));
  std::string path = dialog.FileName();
  // FilterIndex counts from 1: 2 is the JPEG filter.
  if (model::ExtractFileExt(path).empty()) path += dialog.FilterIndex() == 2 ? ".jpg" : ".gif";
  if (model::FileExists(path) &&
      ui::MessageDlg(model::ExtractFileName(path) + " is already exist. Overwrite?",
                     ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes)
    return;
  // The picture is our own bitmap of the paint box, so covering windows never show in it.
  const ui::Bitmap& picture = PaintBox1->bitmap();
  std::string extension = model::ExtractFileExt(path);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  try {
    // The extension decides the format, whichever filter was picked.
    if (extension == ".jpg" || extension == ".jpeg") {
      picture.SaveToJpeg(path);
    } else {
      // A GIF of a single frame.
      ui::GifAnimation gif;
      gif.start();
      gif.addFrame(picture.Width(), picture.Height(), picture.toRgb(), 0);
      fileio::writeFileAtomically(path, gif.end());
    }
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormIR::CopyClick() {
  ui::app().clipboard().SetBitmap(PaintBox1->bitmap());
}

void TFormIR::FormResize() {
  // The list takes what the graph's 552 leave, up to 300; 102 leaves room for the controls below.
  const int listWidth = std::max(0, std::min(Width() - 552, 300));
  const int height = std::max(10, Height() - fhdiff / 10 - 102);
  ListBox1->SetBounds(0, 0, listWidth, height);
  PaintBox1->SetBounds(listWidth + 5, 0, std::max(10, Width() - listWidth - 25), height);
  guarded([this] { draw(); });
}

}  // namespace orbitals
