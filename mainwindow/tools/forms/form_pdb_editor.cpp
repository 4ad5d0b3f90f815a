#include "mainwindow/tools/forms/form_pdb_editor.h"

#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/undo_redo.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mainwindow::tools {
namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Memo, "Memo1", "", {8, 8, 160, 244}},
    {Kind::RadioButton, "selAB_3", "", {176, 8, 80, 17}, "residue", {}, ui::kChecked},
    {Kind::Edit, "residNO", "", {176, 28, 80, 21}, "1"},
    {Kind::ScrollBar, "ScrollBar1", "", {176, 52, 80, 17}},
    {Kind::RadioButton, "selAB_2", "", {176, 80, 80, 17}, "all"},
    {Kind::RadioButton, "selAB_0", "", {176, 100, 80, 17}, "A"},
    {Kind::RadioButton, "selAB_1", "", {176, 120, 80, 17}, "B"},
    {Kind::Button, "Redraw", "", {176, 160, 80, 25}, "Redraw"},
    {Kind::Button, "Del", "", {176, 192, 80, 25}, "Delete"},
    {Kind::Button, "Quit", "", {176, 224, 80, 25}, "Quit"},
};

int fieldNumber(const std::function<std::string()>& field, bool& ok) {
  int value = 0;
  ok = field && model::TryStrToInt(model::Trim(field()), value);
  return value;
}

}  // namespace

TFormPDBEditor::TFormPDBEditor() : ui::Form("FormPDBEditor", "PDB Editor") {
  SetClientSize(264, 260);
  ui::Build(*this, kRows);
  QV_BIND(Memo1);
  QV_BIND(selAB_3);
  QV_BIND(selAB_2);
  QV_BIND(selAB_0);
  QV_BIND(selAB_1);
  QV_BIND(residNO);
  QV_BIND(ScrollBar1);
  Memo1->SetScrollBars(ui::TScrollStyle::Vertical);
  ui::OnClick(*this, "selAB_3", [this] { modeClick(true); });
  for (const char* name : {"selAB_2", "selAB_0", "selAB_1"})
    ui::OnClick(*this, name, [this] { modeClick(false); });
  // The bar moves the residue through its field, whose change lists it.
  ui::OnChange(*this, {"ScrollBar1"},
               [this] { residNO->SetText(std::to_string(ScrollBar1->Position())); });
  ui::OnChange(*this, {"residNO"}, [this] { listAndRedraw(); });
  ui::OnClick(*this, "Redraw", [this] { RedrawClick(); });
  ui::OnClick(*this, "Del", [this] { DelClick(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClose(*this, [this] {
    // The main window's menu check follows the editor.
    if (host.setEditChecked) host.setEditChecked(false);
    if (host.RedrawMainView) host.RedrawMainView();
  });
}

PdbListMode TFormPDBEditor::mode() const {
  if (selAB_2->Checked()) return PdbListMode::All;
  if (selAB_0->Checked()) return PdbListMode::AltA;
  if (selAB_1->Checked()) return PdbListMode::AltB;
  return PdbListMode::Residue;
}

bool TFormPDBEditor::range(PdbRange& r) const {
  bool firstOk = false, lastOk = false;
  // The main window's atom fields bound the all, A and B lists and the A_/B_ clean-up.
  const int first = fieldNumber(host.rangeFirst, firstOk);
  const int last = fieldNumber(host.rangeLast, lastOk);
  if (!firstOk || !lastOk) return false;
  r = PdbEditRange(first, last);
  return true;
}

void TFormPDBEditor::FormShow() {
  // The bar runs over every residue number of the molecule.
  ScrollBar1->SetRange(0, LargestResidueNumber());
  // A residue number with an insertion code ("12A") counts by its number.
  const int residue = host.selectedResidue ? ResidueNumberOf(host.selectedResidue()) : 0;
  // Moving the bar sets the field, whose change lists that residue.
  ScrollBar1->SetPosition(residue);
}

bool TFormPDBEditor::List() {
  if (host.setEditChecked) host.setEditChecked(true);
  PdbRange r;
  // Checked in every mode, though the residue list does not read the range.
  if (!range(r)) {
    ui::ShowMessage("ERROR: the atom numbers are not integers");
    return false;
  }
  Memo1->Lines().Clear();
  for (const std::string& line : ListPdbAtoms(mode(), residNO->Text(), r)) Memo1->Lines().Add(line);
  return true;
}

void TFormPDBEditor::listAndRedraw() {
  if (List() && host.RedrawMainView) host.RedrawMainView();
}

void TFormPDBEditor::modeClick(bool residue) {
  // Only the residue mode reads the residue number.
  residNO->SetEnabled(residue);
  ScrollBar1->SetEnabled(residue);
  listAndRedraw();
}

void TFormPDBEditor::RedrawClick() {
  // Redraw follows the residue selected in the main window.
  if (host.selectedResidue) ScrollBar1->SetPosition(ResidueNumberOf(host.selectedResidue()));
  listAndRedraw();
}

void TFormPDBEditor::DelClick() {
  PdbRange r;
  if (!range(r)) {
    ui::ShowMessage("ERROR: the atom numbers are not integers");
    return;
  }
  try {
    for (const std::string& note : DeletePdbListed(r)) ui::ShowMessage(note);
  } catch (const model::UndoError& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // The main window's fields may name deleted atoms: they are reset before the list is redrawn.
  if (host.afterDelete) host.afterDelete();
  listAndRedraw();
}

}  // namespace mainwindow::tools
