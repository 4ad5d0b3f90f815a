#include "analysis/orbitals/forms/form_energy_level.h"

#include <algorithm>
#include <exception>

#include "analysis/orbitals/energy_levels.h"
#include "fileio/numbered_csv.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "platform/desktop.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace orbitals {

namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Label, "Label1", "", {4, 4, 80, 16}, "Alpha"},
    {Kind::Label, "Label2", "", {100, 4, 80, 16}, "Beta"},
    {Kind::ListBox, "Alpha", "", {0, 22, 120, 300}},
    // No width until an open-shell result needs the beta list (FormResize).
    {Kind::ListBox, "Beta", "", {120, 22, 0, 300}},
    {Kind::PaintBox, "PaintBox1", "", {120, 22, 120, 300}},
    {Kind::ScrollBar, "ScaleBar", "", {120, 326, 120, 16}},
    {Kind::ScrollBar, "ShiftBar", "", {120, 344, 120, 16}},
    {Kind::RadioButton, "const_0", "", {4, 330, 50, 17}, "a.u.", {}, ui::kChecked},
    {Kind::RadioButton, "const_1", "", {56, 330, 50, 17}, "eV"},
    {Kind::Button, "Excel", "", {4, 352, 50, 22}, "Excel"},
    {Kind::Button, "Quit", "", {58, 352, 50, 22}, "Quit"},
};

}  // namespace

TFormEnergyLevel::TFormEnergyLevel() : ui::Form("FormEnergyLevel", "Energy Level Diagram") {
  ui::Build(*this, kRows);
  QV_BIND(Alpha);
  QV_BIND(Beta);
  QV_BIND(Label1);
  QV_BIND(Label2);
  QV_BIND(PaintBox1);
  QV_BIND(ScaleBar);
  QV_BIND(ShiftBar);
  QV_BIND(const_0);
  QV_BIND(const_1);
  ScaleBar->SetOrientation(ui::TOrientation::Horizontal);
  ShiftBar->SetOrientation(ui::TOrientation::Horizontal);
  // The diagram's vertical zoom and shift; each new result starts again at 20 and 0.
  ScaleBar->SetRange(1, 200);
  ScaleBar->SetPosition(20);
  ShiftBar->SetRange(-100, 100);
  ShiftBar->SetPosition(0);
  // 260 wide outside, the width a closed-shell result is shown at.
  SetClientSize(260 - ui::kFrameWidth, 400);
  ui::OnPaint(*PaintBox1, [this] { paintLevel(); });
  ui::OnChange(*this, {"ScaleBar", "ShiftBar"}, [this] { drawLevel(); });
  ui::OnClick(*this, {"const_0", "const_1"}, [this] { FillEnergyLevelLists(); });
  ui::OnClick(*this, "Alpha", [this] { listClick(false); });
  ui::OnClick(*this, "Beta", [this] { listClick(true); });
  ui::OnClick(*this, "Excel", [this] { excelClick(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
  ui::OnResize(*this, [this] { FormResize(); });
}

void TFormEnergyLevel::FillEnergyLevelLists() {
  const model::MoleculeStore& s = model::Store();
  // The store keeps hartree; the lists show the unit chosen.
  const double factor = const_0->Checked() ? 1.0 : kHartreeToEv;
  // A change of unit keeps the lines selected.
  const int alphaIndex = Alpha->ItemIndex(), betaIndex = Beta->ItemIndex();
  Alpha->Items().Assign(energyListLines(s.MoEnergyAlpha, s.MoFirstAlpha, s.MoLastAlpha, factor));
  // Cleared first, so a closed-shell result read after an open-shell one keeps no beta lines.
  Beta->Items().Clear();
  if (s.MoLastBeta != 0)
    Beta->Items().Assign(energyListLines(s.MoEnergyBeta, s.MoFirstBeta, s.MoLastBeta, factor));
  // A selection past the end of a shorter new list is not carried over.
  if (alphaIndex < Alpha->Items().Count()) Alpha->SetItemIndex(alphaIndex);
  if (betaIndex < Beta->Items().Count()) Beta->SetItemIndex(betaIndex);
}

void TFormEnergyLevel::FormResize() {
  const bool open = model::Store().MoFirstBeta > 0;
  // The lists share the width the diagram leaves, halved for an open shell.
  int listWidth = ClientWidth() - PaintBox1->Width() - 10;
  if (open) listWidth /= 2;
  if (listWidth < 0) listWidth = 0;
  const int betaWidth = open ? listWidth : 0;
  const int height = std::max(ClientHeight() - 88, 10);
  PaintBox1->SetBounds(listWidth + betaWidth, PaintBox1->Top(), PaintBox1->Width(), height);
  Alpha->SetBounds(0, Alpha->Top(), listWidth, height);
  Beta->SetBounds(listWidth, Beta->Top(), betaWidth, height);
  ScaleBar->SetLeft(PaintBox1->Left());
  ShiftBar->SetLeft(PaintBox1->Left());
  drawLevel();
}

void TFormEnergyLevel::drawLevel() {
  paintLevel();
  PaintBox1->Invalidate();
}

void TFormEnergyLevel::paintLevel() {
  const model::MoleculeStore& s = model::Store();
  ui::Canvas& c = PaintBox1->Canvas();
  const int w = PaintBox1->Width(), h = PaintBox1->Height();
  c.Pen.Width = 1;
  c.Brush.Color = ui::clWhite;
  c.Pen.Color = ui::clWhite;
  c.FillRect({0, 0, w, h});
  const auto y = [&](double e) {
    return levelY(e, h, ScaleBar->Position(), ScaleBar->Max(), ShiftBar->Position());
  };
  const auto level = [&](double e, double from, double to) {
    c.MoveTo(levelX(w, from), y(e));
    c.LineTo(levelX(w, to), y(e));
  };
  const auto energy = [](const model::StoreArray<double>& a, int i) {
    // An index outside the array draws at zero rather than reading past it.
    return i >= 0 && i < a.size() ? a[i] : 0.0;
  };
  const bool beta = s.MoLastBeta != 0;
  c.Pen.Color = ui::clBlue;
  // The zero of energy in blue, across the whole width.
  level(0, 0, 1);
  c.Pen.Color = ui::clBlack;
  for (int i = s.MoFirstAlpha; i <= s.MoLastAlpha; ++i) {
    // Open shell: alpha levels on the left, beta on the right; closed shell: one wide column.
    if (beta)
      level(energy(s.MoEnergyAlpha, i), 0.1, 0.45);
    else if (i > 0)
      level(energy(s.MoEnergyAlpha, i), 0.2, 0.8);
  }
  if (s.MoLastBeta > 0)
    for (int i = s.MoFirstBeta; i <= s.MoLastBeta; ++i) level(energy(s.MoEnergyBeta, i), 0.55, 0.9);
  c.Pen.Color = ui::clRed;
  // The selected orbital in red; the lists run from the highest orbital down.
  if (Alpha->ItemIndex() >= 0) {
    const double e = energy(s.MoEnergyAlpha, s.MoLastAlpha - Alpha->ItemIndex());
    beta ? level(e, 0.1, 0.45) : level(e, 0.2, 0.8);
  }
  if (Beta->ItemIndex() >= 0)
    level(energy(s.MoEnergyBeta, s.MoLastBeta - Beta->ItemIndex()), 0.55, 0.9);
}

void TFormEnergyLevel::listClick(bool beta) {
  const model::MoleculeStore& s = model::Store();
  ui::ListBox& list = beta ? *Beta : *Alpha;
  if (list.ItemIndex() < 0) return;
  const int orbital = (beta ? s.MoLastBeta : s.MoLastAlpha) - list.ItemIndex();
  // One orbital at a time: choosing in one list clears the other.
  (beta ? Alpha : Beta)->SetItemIndex(-1);
  if (onOrbitalPicked) onOrbitalPicked(orbital, beta);
  drawLevel();
}

void TFormEnergyLevel::excelClick() {
  const model::MoleculeStore& s = model::Store();
  try {
    const std::string path =
        // Beside the current file, for the spreadsheet the desktop opens .csv files with.
        fileio::writeNumberedCsv(
            model::ExtractFilePath(currentFile ? currentFile() : std::string()),
            energyCsvText(s.MoEnergyAlpha, s.MoFirstAlpha, s.MoLastAlpha, s.MoEnergyBeta,
                          s.MoFirstBeta, s.MoLastBeta));
    platform::shellOpen(path);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace orbitals
