#include "engines/qm/nmr/forms/form_nmr.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engines/qm/nmr/nmr_reference.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/molecule_data.h"
#include "fileio/numbered_csv.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/user_folder.h"
#include "platform/desktop.h"
#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/canvas.h"
#include "ui/clipboard.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace qm::nmr {

namespace {

// The shieldings the last output left in the main molecule, with its atoms' symbols.
std::vector<NmrAtom> storedNmrAtoms() {
  const model::MoleculeStore& s = model::Store();
  std::vector<double> shieldings;
  for (int i = 1; i <= s.NmrCount; ++i) shieldings.push_back(s.NmrShield[i]);
  return nmrAtoms(fileio::moleculeFromStore(), shieldings);
}

using ui::Kind;

const char* const kAll[] = {"All"};

const ui::Row kRows[] = {
    {Kind::PaintBox, "PaintBox1", "", {0, 0, 586, 343}},
    {Kind::Panel, "PanelControls", "", {0, 343, 586, 49}},
    {Kind::Label, "LabelXmin", "PanelControls", {4, 5, 32, 16}, "X-min"},
    // The axis opens wide; the first show sets it from the values.
    {Kind::Edit, "ppmmin", "PanelControls", {38, 2, 52, 21}, "0"},
    {Kind::Label, "LabelXmax", "PanelControls", {96, 5, 34, 16}, "X-max"},
    {Kind::Edit, "ppmmax", "PanelControls", {132, 2, 52, 21}, "1000"},
    {Kind::Label, "LabelTol", "PanelControls", {190, 5, 62, 16}, "Degen.Tol."},
    {Kind::Edit, "degenTol", "PanelControls", {254, 2, 44, 21}, "0.05"},
    {Kind::Label, "LabelElement", "PanelControls", {304, 5, 46, 16}, "Element"},
    // Only the molecule's own elements can be chosen; the list is filled on each show.
    {Kind::ComboBox, "element", "PanelControls", {352, 2, 56, 21}, "All", kAll, ui::kDropDownList},
    {Kind::Label, "LabelRef", "PanelControls", {414, 5, 24, 16}, "Ref."},
    {Kind::ComboBox, "Reference", "PanelControls", {440, 2, 142, 21}, "", {}, ui::kDropDownList},
    {Kind::Label, "LabelShielding", "PanelControls", {4, 29, 52, 16}, "Shielding"},
    {Kind::Edit, "shielding", "PanelControls", {58, 26, 66, 21}},
    // The picked atom's number, symbol and value: shown, not typed.
    {Kind::Edit, "select", "PanelControls", {130, 26, 220, 21}, "", {}, ui::kReadOnly},
    {Kind::Button, "editRef", "PanelControls", {356, 25, 54, 23}, "Edit"},
    {Kind::Button, "Excel", "PanelControls", {414, 25, 54, 23}, "Excel"},
    {Kind::Button, "copyclip", "PanelControls", {472, 25, 54, 23}, "copy"},
    {Kind::Button, "Quit", "PanelControls", {530, 25, 54, 23}, "Quit"},
    // Enter in the boxes draws; the button stays hidden and only carries the handler.
    {Kind::Button, "draw", "PanelControls", {530, 2, 54, 23}, "draw", {}, ui::kHidden},
};

}  // namespace

TFormNMR::TFormNMR() : ui::Form("FormNMR", "NMR") {
  ui::Build(*this, kRows);
  QV_BIND(PaintBox1), QV_BIND(ppmmin), QV_BIND(ppmmax), QV_BIND(degenTol), QV_BIND(shielding);
  QV_BIND(select), QV_BIND(element), QV_BIND(Reference);
  SetClientSize(586, 392);
  // Item 0 of the reference list is "no reference", so the list and the shieldings share
  // indexes.
  m_refShield = {0.0};
  Reference->Items().Add("");
  Reference->SetItemIndex(0);

  ui::OnCreate(*this, [this] {
    m_plot.DegMin = 0;
    m_plot.DegMax = 2;
  });
  ui::OnShow(*this, [this] {
    // The method names are longer than the box.
    Reference->SetDropDownWidth(2 * Reference->Width());
    // The model may have been read anew since the window last showed.
    m_atoms = storedNmrAtoms();
    xshield2c();
    fillElements();
    drawClick();
  });
  ui::OnResize(*this, [this] { FormResize(); });
  ui::OnPaint(*PaintBox1, [this] { paintQuietly(); });
  ui::OnMouseDown(*PaintBox1, [this](ui::MouseButton, ui::TShiftState, int x, int y) {
    PaintBox1MouseDown(x, y);
  });
  // Enter in an axis box draws with the limits as typed; in the shielding box it first sets the
  // axis anew for the shielding given.
  for (ui::Edit* edit : {ppmmin, ppmmax, degenTol})
    ui::OnKeyPress(*edit, [this](char32_t& key) {
      if (key == 13) drawClick();
    });
  ui::OnKeyPress(*shielding, [this](char32_t& key) {
    if (key == 13) redrawAfterAxes();
  });
  ui::OnChange(*this, {"element"}, [this] { elementChange(); });
  ui::OnChange(*this, {"Reference"}, [this] { ReferenceChange(); });
  // Read again as the list opens, so edits to the reference file show at once.
  ui::OnDropDown(*Reference, [this] { elementChange(); });
  ui::OnClick(*this, "draw", [this] { drawClick(); });
  ui::OnClick(*this, "editRef", [this] { editRefClick(); });
  ui::OnClick(*this, "Excel", [this] { ExcelClick(); });
  ui::OnClick(*this, "copyclip", [this] { copyclipClick(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
}

std::string TFormNMR::referencePath() {
  // The reference shieldings per element and method; the user edits it with "Edit".
  return model::UserFile("xj_nmr.ref");
}

void TFormNMR::resetAndShow() {
  // A new model: the element, reference and pick of the last one no longer apply.
  element->SetItemIndex(0);
  Reference->Items().Clear();
  Reference->Items().Add("");
  Reference->SetItemIndex(0);
  m_refShield = {0.0};
  shielding->SetText("");
  nselect = 0;
  // Shown anew, so the show handler reads the new model.
  if (Visible()) Close();
  Show();
}

// Each element once, in the order of its first atom.
void TFormNMR::fillElements() {
  element->Items().Clear();
  element->Items().Add("All");
  for (const NmrAtom& a : m_atoms)
    if (element->Items().IndexOf(a.symbol) < 0) element->Items().Add(a.symbol);
  element->SetItemIndex(0);
}

void TFormNMR::xshield2c() {
  m_atoms = storedNmrAtoms();
  const NmrAxisTexts axis = qm::nmr::xshield2c(m_plot, m_atoms, element->Text(), shielding->Text());
  ppmmin->SetText(axis.ppmmin);
  ppmmax->SetText(axis.ppmmax);
  if (m_plot.truncated)
    ui::ShowMessage("Only the first " + std::to_string(kMaxNmrSticks) + " NMR values are plotted");
}

void TFormNMR::redrawAfterAxes() {
  try {
    xshield2c();
  } catch (const model::ConvertError& e) {
    ui::ShowMessage(e.what());
    return;
  }
  drawClick();
}

void TFormNMR::drawClick() {
  try {
    (void)drawPlot();
  } catch (const model::ConvertError& e) {
    ui::ShowMessage(e.what());
  }
  PaintBox1->Invalidate();
}

bool TFormNMR::drawPlot() {
  // A bad number throws ConvertError, which the callers show or, on a repaint, pass over.
  const double lo = model::StrToFloatDot(ppmmin->Text());
  const double hi = model::StrToFloatDot(ppmmax->Text());
  const double tolerance = model::StrToFloatDot(degenTol->Text());
  SetCaption(model::Store().NmrLabel);
  m_plot.PpmMin = lo;
  m_plot.PpmMax = hi;
  const NmrPlotState& p = m_plot;
  const int W = PaintBox1->Width(), H = PaintBox1->Height();
  const auto x = [&](double v) { return ipx(p, W, v); };
  const auto y = [&](double v) { return ipy(p, H, v); };
  ui::Canvas& c = PaintBox1->Canvas();
  c.Pen.Width = 1;
  c.Pen.Color = ui::clWhite;
  c.Brush.Color = ui::clWhite;
  c.Brush.Style = ui::TBrushStyle::Solid;
  c.FillRect({0, 0, W, H});
  c.Brush.Style = ui::TBrushStyle::Clear;
  c.Font.Color = ui::clBlack;
  // Tenths of a degree: the axis title reads upwards.
  c.Font.Orientation = 900;
  // Left of the axis and about its middle, as the turned text runs upwards from its start.
  c.TextOut(x(p.PpmMin) - 28, y((p.DegMin + p.DegMax) / 2) + 25, "Degeneracy");
  c.Font.Orientation = 0;
  c.Pen.Color = ui::clBlue;
  c.MoveTo(x(p.PpmMin), y(p.DegMin));
  c.LineTo(x(p.PpmMax), y(p.DegMin));
  c.MoveTo(x(p.PpmMin), y(p.DegMin));
  c.LineTo(x(p.PpmMin), y(p.DegMax));
  // A short mark at 0 ppm.
  c.MoveTo(x(0), y(p.DegMin));
  c.LineTo(x(0), y(p.DegMax / 4));
  // Values closer than the tolerance count as one level: their sticks stand on each other.
  stackSticks(m_plot, tolerance);
  const model::MoleculeStore& s = model::Store();
  const auto symbol = [&s](int atom) {
    return atom >= 1 && atom <= s.AtomCount ? s.AtomSymbol[atom] : std::string();
  };
  c.Pen.Color = ui::clBlack;
  // Empty until the loop below finds the picked atom's stick.
  select->SetText("");
  for (int i = 0; i < p.NmrPlotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int atom = p.NmrPlotAtom[k];
    // The label sits just above the top of its stick.
    c.TextOut(x(p.NmrPlotValue[k]) - 5, y(p.NmrStackTop[k]) - 11,
              std::to_string(atom) + symbol(atom));
    c.MoveTo(x(p.NmrPlotValue[k]), y(p.DegMin));
    c.LineTo(x(p.NmrPlotValue[k]), y(p.NmrStackTop[k]));
  }
  // The picked atom's stick is drawn again in red, over the black ones.
  for (int i = 0; i < p.NmrPlotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (nselect == 0 || p.NmrPlotAtom[k] != nselect) continue;
    c.Pen.Color = ui::clRed;
    c.MoveTo(x(p.NmrPlotValue[k]), y(p.DegMin));
    c.LineTo(x(p.NmrPlotValue[k]), y(p.NmrStackTop[k]));
    select->SetText(std::to_string(nselect) + symbol(nselect) + "  " +
                    model::FormatFloatDot("0.0000", p.NmrPlotValue[k]) + " ppm");
    break;
  }
  c.Pen.Color = ui::clBlue;
  c.Font.Color = ui::clBlue;
  // One tick per whole degeneracy, at most 100 for a range too tall to label.
  for (int k = 0; k < 100 && p.DegMin + k <= p.DegMax; ++k) {
    const int ty = y(p.DegMin + k);
    c.MoveTo(x(p.PpmMin), ty);
    c.LineTo(x(p.PpmMin) - 5, ty);
    c.TextOut(x(p.PpmMin) - 12, ty - 5, model::FloatToStrDot(p.DegMin + k));
  }
  // The ppm axis runs along degeneracy 0.
  const int y0 = y(0);
  for (double t : nmrTicks(p, p.PpmMajorStep)) {
    c.MoveTo(x(t), y0);
    c.LineTo(x(t), y0 + 8);
    const std::string label = nmrTickLabel(p, t);
    // About three pixels a character back, so the label stands centred under its tick.
    c.TextOut(x(t) - 3 * static_cast<int>(label.size()) + 1, y0 + 9, label);
  }
  for (double t : nmrTicks(p, p.PpmMinorStep)) {
    c.MoveTo(x(t), y0);
    c.LineTo(x(t), y0 + 5);
  }
  // A shift axis runs from the largest value down, so its step is negative.
  const bool shift = p.PpmMajorStep < 0;
  c.TextOut(x((p.PpmMin + p.PpmMax) / 2) - (shift ? 25 : 35), y0 + 23,
            shift ? "Shift(ppm)" : "Shielding(ppm)");
  c.Brush.Style = ui::TBrushStyle::Solid;
  return true;
}

void TFormNMR::paintQuietly() {
  try {
    (void)drawPlot();
  } catch (const model::ConvertError&) {
    // A repaint cannot stop for a box each time; Enter in the box names the bad text.
  }
}

void TFormNMR::nmrrefread() {
  const std::string path = referencePath();
  std::vector<NmrReference> entries = readNmrReferences(path, element->Text());
  // The user's own lines stay: only this element's built-in lines are added.
  if (entries.empty() && addBuiltInNmrReferences(path, element->Text()) > 0)
    entries = readNmrReferences(path, element->Text());
  // Index 0 stays the empty choice.
  m_refShield = {0.0};
  for (const NmrReference& e : entries) {
    m_refShield.push_back(e.shield);
    Reference->Items().Add(e.method);
  }
}

void TFormNMR::elementChange() {
  // The reference and the pick were for the element before.
  Reference->Items().Clear();
  Reference->Items().Add("");
  Reference->SetItemIndex(0);
  m_refShield = {0.0};
  nselect = 0;
  if (element->Text() == "All") {
    shielding->SetText("");
    redrawAfterAxes();
    return;
  }
  // Without a reference file there is nothing to offer; the shieldings show as they are.
  if (!model::FileExists(referencePath())) return;
  try {
    nmrrefread();
  } catch (const std::exception& e) {
    // A bad reference file leaves the list empty and says why.
    Reference->Items().Clear();
    Reference->Items().Add("");
    Reference->SetItemIndex(0);
    m_refShield = {0.0};
    ui::ShowMessage(e.what());
    return;
  }
  Reference->SetItemIndex(0);
  ReferenceChange();
}

// A reference's shielding goes into the box and the axis is set anew for it; the empty choice
// clears the box.
void TFormNMR::ReferenceChange() {
  const int index = Reference->ItemIndex();
  if (index > 0 && index < static_cast<int>(m_refShield.size()))
    shielding->SetText(
        model::FormatFloatDot("###0.0000", m_refShield[static_cast<std::size_t>(index)]));
  else
    shielding->SetText("");
  redrawAfterAxes();
}

void TFormNMR::PaintBox1MouseDown(int X, int Y) {
  // The 1-based atom of the stick hit, 0 for none; the main window selects it too.
  nselect = pickNmrStick(m_plot, PaintBox1->Width(), PaintBox1->Height(), X, Y);
  drawClick();
  if (nselect != 0 && selectAtom) selectAtom(nselect);
}

void TFormNMR::editRefClick() {
  try {
    model::OpenInEditor(referencePath(), model::EditorPath);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormNMR::ExcelClick() {
  try {
    const std::string path = fileio::writeNumberedCsv(csvFolder ? csvFolder() : std::string(),
                                                      nmrCsvText(m_plot, m_atoms));
    platform::shellOpen(path);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormNMR::copyclipClick() {
  // Our own picture, so windows over the plot never land on the clipboard.
  const ui::Bitmap& whole = PaintBox1->bitmap();
  ui::Bitmap picture(whole.Width(), std::max(0, whole.Height() - 7));
  picture.draw(0, 0, whole);
  ui::app().clipboard().SetBitmap(picture);
}

void TFormNMR::FormResize() {
  PaintBox1->SetBounds(PaintBox1->Left(), PaintBox1->Top(), std::max(60, Width() - wdiff / 2 - 14),
                       std::max(80, Height() - fhdiff / 10 - 88));
  // The boxes and buttons stay under the plot.
  if (auto* panel = tryFind<ui::Panel>("PanelControls"))
    panel->SetBounds(0, PaintBox1->Height(), panel->Width(), panel->Height());
  paintQuietly();
  PaintBox1->Invalidate();
}

}  // namespace qm::nmr
