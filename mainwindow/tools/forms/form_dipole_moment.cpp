#include "mainwindow/tools/forms/form_dipole_moment.h"

#include "mainwindow/tools/dipole_listing.h"
#include "model/dipole_arrow.h"
#include "model/molecule_store.h"
#include "model/undo_redo.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mainwindow::tools {
namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::RadioButton, "unit_1", "", {8, 4, 60, 17}, "debye", {}, ui::kChecked},
    {Kind::RadioButton, "unit_2", "", {76, 4, 50, 17}, "au"},
    {Kind::ListBox, "ListBox1", "", {8, 24, 317, 175}},
};

}  // namespace

TFormDipoleMoment::TFormDipoleMoment() : ui::Form("FormDipoleMoment", "Dipole moments") {
  SetClientSize(333, 207);
  ui::Build(*this, kRows);
  QV_BIND(unit_1);
  QV_BIND(unit_2);
  QV_BIND(ListBox1);
  ui::TFont font = ListBox1->Font();
  // Fixed pitch, so the columns of numbers line up.
  font.Name = "Courier New";
  ListBox1->SetFont(font);
  ui::OnClick(*this, "unit_1", [this] { fillList(); });
  ui::OnClick(*this, "unit_2", [this] { fillList(); });
  ui::OnClick(*this, "ListBox1", [this] { ListBox1Click(); });
  ui::OnShow(*this, [this] { FormShow(); });
}

void TFormDipoleMoment::FormShow() {
  fillList();
}

void TFormDipoleMoment::fillList() {
  // A unit change keeps the line the user chose.
  const int selected = ListBox1->ItemIndex();
  ListBox1->Items().Clear();
  for (const std::string& line : DipoleListLines(unit_2->Checked())) ListBox1->Items().Add(line);
  if (selected < ListBox1->Items().Count()) ListBox1->SetItemIndex(selected);
}

void TFormDipoleMoment::ListBox1Click() {
  if (!ChooseDipoleLine(ListBox1->ItemIndex())) return;
  // The old arrow goes before the new one is built from the chosen line.
  model::RemoveDipoleArrow();
  model::Store().DipoleArrowShown = 1;
  model::UpdateDipoleArrow();
  if (RedrawMainView) RedrawMainView();
}

}  // namespace mainwindow::tools
