#include "analysis/spectra/forms/form_uvvis.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "analysis/spectra/forms/mosf_run.h"
#include "fileio/numbered_csv.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "platform/desktop.h"
#include "ui/application.h"
#include "ui/clipboard.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace spectra {

namespace {

using ui::Kind;

// The main molecule's transitions, as the drawing and the CSV take them.
std::vector<UvTransition> storedTransitions() {
  const model::MoleculeStore& s = model::Store();
  std::vector<UvTransition> transitions;
  for (int k = 1; k <= s.ExcCount; ++k)
    transitions.push_back({s.ExcTransition[k], s.ExcStrength[k]});
  return transitions;
}

const ui::Row kRows[] = {
    {Kind::Memo, "Text1", "", {0, 0, 211, 162}},
    {Kind::Panel, "Panel1", "", {211, 0, 343, 162}},
    {Kind::PaintBox, "Picture1", "Panel1", {0, 0, 343, 162}},
    {Kind::Label, "Label1", "", {4, 166, 400, 16}},
    // Hidden: it only holds the file's name, which the plot prints as its title.
    {Kind::Label, "Label7", "", {4, 166, 100, 16}, "", {}, ui::kHidden},
    {Kind::Label, "LabelXmin", "", {4, 190, 30, 16}, "Xmin"},
    {Kind::Edit, "Text2b", "", {36, 188, 44, 21}, "100"},
    {Kind::Label, "LabelXmax", "", {84, 190, 30, 16}, "Xmax"},
    {Kind::Edit, "Text2", "", {116, 188, 44, 21}, "300"},
    {Kind::Label, "LabelYmax", "", {164, 190, 30, 16}, "Ymax"},
    {Kind::Edit, "Text3", "", {196, 188, 40, 21}, "2"},
    {Kind::Label, "LabelPeaks", "", {240, 190, 30, 16}, "Peaks"},
    {Kind::Edit, "Text4", "", {272, 188, 36, 21}, "0"},
    {Kind::Label, "LabelSlash", "", {310, 190, 8, 16}, "/"},
    // The number of excitations read, beside the peak count asked for.
    {Kind::Label, "Label5", "", {320, 190, 40, 16}},
    {Kind::Label, "LabelWidth", "", {4, 218, 30, 16}, "Width"},
    {Kind::Edit, "fwhm", "", {36, 216, 44, 21}, "20"},
    {Kind::ScrollBar, "ScrollBar1", "", {84, 218, 120, 16}},
    {Kind::CheckBox, "peakcheck", "", {210, 218, 50, 17}, "Peak", {}, ui::kChecked},
    {Kind::CheckBox, "curveCheck", "", {262, 218, 54, 17}, "Curve", {}, ui::kChecked},
    {Kind::Button, "Command2", "", {362, 188, 60, 22}, "Clipboard"},
    {Kind::Button, "excel", "", {426, 188, 60, 22}, "Excel"},
    {Kind::Button, "Quit", "", {490, 188, 60, 22}, "Quit"},
    // Hidden: every edit, box and bar redraws by itself; "test" is a debugging aid.
    {Kind::Button, "Command1", "", {362, 214, 60, 22}, "View", {}, ui::kHidden},
    {Kind::Button, "test", "", {426, 214, 60, 22}, "test", {}, ui::kHidden},
    {Kind::OpenDialog, "OpenDialog1"},
};

const ui::MenuRow kMenu[] = {
    {"", "File1", "File(&F)", "", 0},
    {"File1", "Open1", "Open", "", 0},
    {"File1", "Exit1", "Exit", "", 0},
};

}  // namespace

TFormUVVIS::TFormUVVIS() : ui::Form("FormUVVIS", "") {
  ui::Build(*this, kRows);
  QV_BIND(Text1), QV_BIND(Label1), QV_BIND(Label5), QV_BIND(Label7), QV_BIND(Text2b);
  QV_BIND(Text2), QV_BIND(Text3), QV_BIND(Text4), QV_BIND(fwhm), QV_BIND(ScrollBar1);
  QV_BIND(peakcheck), QV_BIND(curveCheck), QV_BIND(Panel1), QV_BIND(Picture1);
  QV_BIND(OpenDialog1);
  auto& menu = add<ui::MainMenu>("MainMenu1");
  SetMenu(&menu);
  ui::BuildMenu(menu, kMenu, {{"Open1", [this] { Open1Click(); }}, {"Exit1", [this] { Close(); }}});
  Text1->SetScrollBars(ui::TScrollStyle::Vertical);
  Text1->SetWordWrap(false);
  ScrollBar1->SetOrientation(ui::TOrientation::Horizontal);
  ScrollBar1->SetRange(1, 100);
  // The width bar starts at the edit's default of 20 nm.
  ScrollBar1->SetPosition(20);
  // On top, so the spectrum stays in sight beside the main window.
  SetStayOnTop(true);
  // The buttons end at 550 across, the width edit at 237 down.
  SetClientSize(554, 248);

  const auto view = [this] { Command1Click(); };
  ui::OnShow(*this, [this] { Command1Click(); });
  ui::OnResize(*this, [this] { FormResize(); });
  ui::OnPaint(*Picture1, [this] { paintQuietly(); });
  ui::OnClick(*this, "Command1", view);
  // A limit takes effect on leaving its edit or on Enter, not per keystroke.
  ui::OnExit(*this, {"Text2b", "Text2", "Text3", "Text4", "fwhm"}, view);
  for (ui::Edit* edit : {Text2b, Text2, Text3, Text4})
    ui::OnKeyPress(*edit, [this](char32_t& key) {
      // 13 is Enter.
      if (key == 13) Command1Click();
    });
  ui::OnKeyPress(*fwhm, [this](char32_t& key) {
    if (key == 13) fwhmKeyPress();
  });
  ui::OnChange(*this, {"ScrollBar1"}, [this] {
    // The bar writes its width into the edit, so both show the width drawn.
    fwhm->SetText(std::to_string(ScrollBar1->Position()));
    Command1Click();
  });
  ui::OnClick(*this, {"peakcheck", "curveCheck"}, view);
  ui::OnClick(*this, "Command2", [this] { Command2Click(); });
  ui::OnClick(*this, "excel", [this] { excelClick(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
  ui::OnClick(*this, "test", [this] {
    Picture1->Canvas().Brush.Color = ui::clWhite;
    Picture1->Canvas().FillRect({0, 0, Picture1->Width(), Picture1->Height()});
    model::WriteDebugLog(std::to_string(Panel1->Height()) + " " +
                         std::to_string(Picture1->Height()));
  });
}

std::string TFormUVVIS::storeTable() {
  const model::MoleculeStore& s = model::Store();
  std::string text;
  // The store's excitations are 1-based.
  for (int k = 1; k <= s.ExcCount; ++k)
    text += uvPeakLine(k, s.ExcTransition[k], s.ExcStrength[k], false) + "\r\n";
  return text;
}

void TFormUVVIS::showSpectrum(const std::string& caption, const std::string& path,
                              const std::string& table) {
  Text1->SetText(table);
  Label1->SetCaption(path);
  Label7->SetCaption(model::ExtractFileName(path));
  Label5->SetCaption(std::to_string(model::Store().ExcCount));
  reshow(caption);
}

void TFormUVVIS::reshow(const std::string& caption) {
  // Closed and shown again, so OnShow draws the new spectrum.
  if (Visible()) Close();
  SetCaption(caption);
  Show();
}

UvAxes TFormUVVIS::axes() const {
  UvAxes a;
  a.width = Picture1->Width();
  a.height = Picture1->Height();
  a.xmin = model::StrToFloatDot(Text2b->Text());
  a.xmax = model::StrToFloatDot(Text2->Text());
  a.ymax = model::StrToFloatDot(Text3->Text());
  return a;
}

void TFormUVVIS::Command1Click() {
  try {
    if (!drawPlot()) {
      const UvAxes a = axes();
      ui::ShowMessage(a.ymax <= 0 ? "Ymax must be above 0" : "Xmax must be above Xmin");
    }
  } catch (const model::ConvertError& e) {
    ui::ShowMessage(e.what());
  }
  Picture1->Invalidate();
}

bool TFormUVVIS::drawPlot() {
  const UvAxes a = axes();
  const double width = model::StrToFloatDot(fwhm->Text());
  const int peaks = model::StrToInt(Text4->Text());
  // Checked before anything is painted, so bad limits leave the last picture.
  if (!a.valid()) return false;
  const model::MoleculeStore& s = model::Store();
  ui::Canvas& c = Picture1->Canvas();
  c.Pen.Width = 1;
  c.Pen.Color = ui::clWhite;
  c.Brush.Color = ui::clWhite;
  c.Brush.Style = ui::TBrushStyle::Solid;
  c.FillRect({0, 0, a.width, a.height});
  c.Pen.Color = ui::clBlack;
  c.Font.Size = 10;
  c.Font.Color = ui::clBlack;
  c.Brush.Style = ui::TBrushStyle::Clear;
  // The file's name as the plot's title, at its top left.
  c.TextOut(53, 6, Label7->Caption());
  const int x0 = a.x0(), yb = a.yb();
  const auto nint = [](double v) { return static_cast<int>(model::Round(v)); };
  c.MoveTo(x0, yb + 4);
  c.LineTo(nint(x0 + (a.xmax - a.xmin) * a.sx()), yb + 4);
  c.MoveTo(x0, yb + 4);
  c.LineTo(x0, nint(yb - a.ymax * a.sy()));
  int labelX = 53, labelY = 6;
  for (const UvTick& tick : uvWavelengthTicks(a)) {
    const double p = x0 + (tick.lambda - a.xmin) * a.sx();
    // No tick left of the y axis, where the intensity labels stand.
    if (p > 40) {
      c.MoveTo(a.ipx(tick.lambda), yb + 4);
      c.LineTo(a.ipx(tick.lambda), yb + 10);
    }
    labelX = tick.px;
    labelY = yb + 9;
    if (!tick.label.empty()) c.TextOut(labelX, labelY, tick.label);
  }
  c.TextOut(labelX / 2, labelY + 11, "nm");
  const std::vector<std::string> labels = uvIntensityLabels(a.ymax);
  const double step = uvTickStep(a.ymax);
  for (std::size_t j = 0; j < labels.size(); ++j) {
    const int y = nint(yb - static_cast<double>(j) * step * a.sy());
    c.MoveTo(x0, y);
    c.LineTo(x0 - 6, y);
    c.TextOut(x0 - 28, y - 7, labels[j]);
  }
  if (peakcheck->Checked())
    for (int k = 1; k <= s.ExcCount; ++k) {
      // A line below Xmin would fall left of the axis, among its labels.
      if (s.ExcTransition[k] < a.xmin) continue;
      c.MoveTo(a.ipx(s.ExcTransition[k]), yb + 4);
      c.LineTo(a.ipx(s.ExcTransition[k]), nint(yb - s.ExcStrength[k] * a.sy()));
    }
  c.Font.Size = 8;
  // The first transitions listed at the top right, as many as "Peaks" asks for.
  const std::vector<UvTransition> transitions = storedTransitions();
  const std::vector<std::string> lines = uvPeakLines(transitions, peaks);
  // Set 115 pixels in from the right edge: room for one line at 8 points.
  for (std::size_t k = 0; k < lines.size(); ++k)
    c.TextOut(a.width - 115, 6 + 10 * static_cast<int>(k), lines[k]);
  if (curveCheck->Checked()) {
    // Kept for the CSV, which writes the curve as last drawn.
    m_curve = uvvisCurve(transitions, a.xmin, a.xmax, width);
    std::vector<ui::TPoint> points(m_curve.x.size());
    for (std::size_t i = 0; i < points.size(); ++i)
      points[i] = {a.ipx(m_curve.x[i]), a.ipy(m_curve.y[i])};
    c.Pen.Color = ui::clBlue;
    c.Polyline(points);
  }
  c.Brush.Style = ui::TBrushStyle::Solid;
  return true;
}

void TFormUVVIS::fwhmKeyPress() {
  Command1Click();
  int position = 0;
  // The plot takes any width; only a whole width in the bar's range can move the bar.
  if (!model::TryStrToInt(fwhm->Text(), position) || position < 1 || position > 100) {
    ui::ShowMessage("'" + fwhm->Text() + "' is not a whole number from 1 to 100");
    return;
  }
  ScrollBar1->SetPosition(position);
}

void TFormUVVIS::Command2Click() {
  ui::app().clipboard().SetBitmap(Picture1->bitmap());
}

void TFormUVVIS::excelClick() {
  try {
    // Written beside the current file, then opened in what the desktop gives .csv files.
    const std::string path = fileio::writeNumberedCsv(
        model::ExtractFilePath(currentFile ? currentFile() : std::string()),
        uvCsvText(storedTransitions(), m_curve));
    platform::shellOpen(path);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormUVVIS::Open1Click() {
  // The caption tells which program's output is shown, so Open reads one of the same kind.
  if (Caption() == "MOSF") {
    if (ReadMosfOutput(*this, "")) Command1Click();
  } else if (Caption().rfind("CNDO/S", 0) == 0 && openCndos) {
    openCndos();
  }
}

void TFormUVVIS::FormResize() {
  // The table takes what the plot's 343 leave, up to 300; 86 keeps the controls below in view.
  const int memoWidth = std::clamp(Width() - 343, 0, 300);
  const int height = std::max(10, Height() - fhdiff / 12 - 86);
  Text1->SetBounds(0, 0, memoWidth, height);
  Panel1->SetBounds(memoWidth, 0, std::max(10, Width() - memoWidth - wdiff / 5), height);
  Picture1->SetBounds(0, 0, Panel1->Width(), height);
  paintQuietly();
  Picture1->Invalidate();
}

void TFormUVVIS::paintQuietly() {
  try {
    (void)drawPlot();
  } catch (const model::ConvertError&) {
    // A repaint cannot stop for a box each time; the edit's own handlers name the bad text
    // and the picture stays as last drawn.
  }
}

}  // namespace spectra
