// The main window's atom list and atom edit panel: the selection history editGroup.no,
// editGroup.no_z, editGroup.no_z2, editGroup.no_z3, the panel's edits and their undo states, and
// the element and group combos.
#include <algorithm>

#include "crystal/builder/forms/form_crystal_builder.h"
#include "engines/md/ferrunel/forms/form_nano_anime.h"
#include "mainwindow/edit/atom_panel.h"
#include "mainwindow/edit/edit_window_hooks.h"
#include "mainwindow/form_main.h"
#include "mainwindow/polymer_menu.h"
#include "mainwindow/undo_shown.h"
#include "model/edit_host.h"
#include "model/element_table.h"
#include "model/field_checks.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parts_files.h"
#include "model/process_globals.h"
#include "model/range_error.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/undo_redo.h"
#include "ui/events.h"
#include "ui/ui.h"

namespace mainwindow {

namespace {

// The rest of the panel; editGroup.no, editGroup.atomi, ina .. inc and the flag combos are rows of
// the view.
const ui::Row kPanelRows[] = {
    {ui::Kind::ComboBox, "AtomCombo", "", {427, 372, 80, 21}, "", {}, ui::kShowHint, -1, "Element"},
    {ui::Kind::ComboBox, "Combo1", "", {512, 372, 80, 21}, "", {}, ui::kShowHint, -1, "Groups"},
};

const char* const kRefFields[] = {"ina", "inb", "inc"};

}  // namespace

void TFormMain::buildPanel() {
  ui::Build(*this, kPanelRows);
  bind(editGroup.goed1, "goed1");
  bind(editGroup.goed2, "goed2");
  bind(editGroup.goed3, "goed3");
  bind(editGroup.no_temp, "no_temp");
  bind(editGroup.lopt1, "lopt1");
  bind(editGroup.lopt2, "lopt2");
  bind(editGroup.lopt3, "lopt3");
  bind(editGroup.AtomCombo, "AtomCombo");
  bind(editGroup.Combo1, "Combo1");
  // The Z-matrix lines are columns of numbers.
  ui::TFont listFont = editGroup.List1->Font();
  listFont.Name = "Courier New";
  listFont.Size = 7;
  editGroup.List1->SetFont(listFont);
  ui::OnChange(*this, {"no"}, [this] { ShowSelectedAtom(); });
  // The edit library sees no controls: the edit host carries what it reads from the panel.
  ui::OnChange(*this, {"no_z"}, [this] { model::editHost().no_z = fieldNumber(*editGroup.no_z); });
  ui::OnChange(*this, {"Combo1"},
               [this] { model::editHost().groupComboText = editGroup.Combo1->Text(); });
  // Picking from the drop-down is a change too.
  ui::OnSelect(*editGroup.Combo1, editGroup.Combo1->OnChange);
  ui::OnDropDown(*editGroup.Combo1, [this] { Combo1DropDown(); });
  // Both take their choices from the list only: typed keys are swallowed.
  for (ui::ComboBox* combo : {editGroup.AtomCombo, editGroup.Combo1})
    ui::OnKeyPress(*combo, [](char32_t& key) { key = 0; });
  // The text a field had when it got the focus: an edit applies only when it differs.
  for (ui::Control* field : std::initializer_list<ui::Control*>{
           editGroup.atomi, editGroup.goed1, editGroup.goed2, editGroup.goed3, editGroup.ina,
           editGroup.inb, editGroup.inc, editGroup.lopt1, editGroup.lopt2, editGroup.lopt3})
    ui::OnEnter(*field, [this, field] { m_editOldText = field->Text(); });
  // The field shows the symbol upper-cased while it is typed.
  ui::OnKeyPress(*editGroup.atomi, [this](char32_t& key) {
    editGroup.atomi->SetText(model::UpperCase(editGroup.atomi->Text()));
    if (key != '\r') return;
    key = 0;
    // Enter applies the symbol as leaving the field would, once.
    if (editGroup.atomi->Text() == model::UpperCase(m_editOldText)) return;
    m_editOldText = editGroup.atomi->Text();
    applyPanelEdit(true);
  });
  ui::OnExit(*this, {"atomi"}, [this] {
    editGroup.atomi->SetText(model::UpperCase(editGroup.atomi->Text()));
    if (editGroup.atomi->Text() == model::UpperCase(m_editOldText)) return;
    m_editOldText = editGroup.atomi->Text();
    applyPanelEdit(true);
  });
  for (ui::Edit* value : {editGroup.goed1, editGroup.goed2, editGroup.goed3}) {
    ui::OnExit(*value, [this, value] {
      if (value->Text() == m_editOldText) return;
      m_editOldText = value->Text();
      applyPanelEdit(false);
    });
    ui::OnKeyPress(*value, [this, value](char32_t& key) {
      if (key != '\r') return;
      key = 0;
      if (value->Text() == m_editOldText) return;
      m_editOldText = value->Text();
      applyPanelEdit(false);
    });
  }
  for (const char* name : kRefFields) {
    ui::Edit& field = find<ui::Edit>(name);
    ui::OnExit(field, [this, &field] { referenceExit(field); });
    ui::OnKeyPress(field, [this, &field](char32_t& key) {
      if (key != '\r') return;
      key = 0;
      // Atom 2's line has no third reference.
      if (&field == editGroup.inc && editGroup.no->Text() == "2") return;
      referenceExit(field);
    });
  }
  for (ui::ComboBox* flag : {editGroup.lopt1, editGroup.lopt2, editGroup.lopt3}) {
    ui::OnClick(*flag, [this, flag] {
      if (flag->Text() == m_editOldText) return;
      m_editOldText = flag->Text();
      applyPanelEdit(false);
    });
  }
  ui::OnExit(*this, {"Connect"}, [this] { connectExit(); });
  ui::OnKeyPress(*editGroup.Connect, [this](char32_t& key) {
    if (key != '\r') return;
    key = 0;
    connectExit();
  });
  ui::OnClick(*this, "List1", [this] { List1Click(); });
  // The debug switch: the log, the measurement fields and the other windows' debug aids
  // show or hide together.
  ui::OnClick(*this, "Button1", [this] {
    const bool on = !editGroup.no_z->Visible();
    toolGroup.debug->SetVisible(on);
    for (ui::Edit* field : {editGroup.no_z, editGroup.no_z2, editGroup.no_z3, editGroup.no_temp})
      field->SetVisible(on);
    if (auto* builder = ui::app().form<crystal::builder::TFormCrystalBuilder>())
      builder->DebugMode(on);
    if (auto* nano = ui::app().form<ferrunel::TFormNanoAnime>()) nano->textCheck->SetVisible(on);
    if (on) item("FMOutil").SetEnabled(true);
  });
  // Core code selects an atom through the hook without knowing the window.
  model::hooks().selectAtom = [this](int atom) {
    selectAtomInList(atom);
    SyncSelectedAtom();
  };
}

int TFormMain::fieldNumber(const ui::Edit& field) const {
  // 0 for an empty or unreadable field: no atom has that number.
  return model::StrToIntDef(model::Trim(field.Text()), 0);
}

edit::AtomFields TFormMain::panelFields() const {
  return {editGroup.no->Text(),    editGroup.atomi->Text(), editGroup.goed1->Text(),
          editGroup.goed2->Text(), editGroup.goed3->Text(), editGroup.lopt1->Text(),
          editGroup.lopt2->Text(), editGroup.lopt3->Text(), editGroup.ina->Text(),
          editGroup.inb->Text(),   editGroup.inc->Text()};
}

void TFormMain::showPanelFields(const edit::AtomFields& f) {
  editGroup.atomi->SetText(f.atomi);
  editGroup.goed1->SetText(f.goed1);
  editGroup.goed2->SetText(f.goed2);
  editGroup.goed3->SetText(f.goed3);
  editGroup.lopt1->SetText(f.lopt1);
  editGroup.lopt2->SetText(f.lopt2);
  editGroup.lopt3->SetText(f.lopt3);
  editGroup.ina->SetText(f.ina);
  editGroup.inb->SetText(f.inb);
  editGroup.inc->SetText(f.inc);
}

int TFormMain::selectedListIndex() const {
  // Past the full list the lines are no longer one per atom; the selection is kept here.
  if (editGroup.List1->Items().Count() == model::Store().AtomCount)
    return editGroup.List1->ItemIndex();
  return m_selectedIndex;
}

void TFormMain::selectAtomInList(int atom) {
  const int count = model::Store().AtomCount;
  if (count < 1) return;
  m_selectedIndex = std::clamp(atom, 1, count) - 1;
  if (m_selectedIndex < editGroup.List1->Items().Count())
    editGroup.List1->SetItemIndex(m_selectedIndex);
}

void TFormMain::SyncSelectedAtom() {
  const int index = selectedListIndex();
  if (index < 0) return;
  m_selectedIndex = index;
  // A new pick pushes the earlier ones down (editGroup.no, editGroup.no_z, editGroup.no_z2,
  // editGroup.no_z3), so the last picks name the bond, angle or dihedral the commands work on.
  if (fieldNumber(*editGroup.no) != index + 1) {
    editGroup.no_z3->SetText(editGroup.no_z2->Text());
    editGroup.no_z2->SetText(editGroup.no_z->Text());
    editGroup.no_z->SetText(editGroup.no->Text());
    // An atom deleted since may have left the history past the end.
    if (fieldNumber(*editGroup.no_z2) > model::Store().AtomCount)
      editGroup.no_z2->SetText(std::to_string(model::Store().AtomCount));
  }
  editGroup.no->SetText(std::to_string(index + 1));
  model::Store().CurAtomIndex = index;
}

void TFormMain::FillAtomListZmat() {
  editGroup.List1->Items().Assign(edit::AtomListLines());
  if (m_selectedIndex >= 0 && m_selectedIndex < editGroup.List1->Items().Count())
    editGroup.List1->SetItemIndex(m_selectedIndex);
}

void TFormMain::FillAtomListQuick() {
  editGroup.List1->Items().Assign(edit::AtomListQuickLines());
  if (m_selectedIndex >= 0 && m_selectedIndex < editGroup.List1->Items().Count())
    editGroup.List1->SetItemIndex(m_selectedIndex);
}

void TFormMain::RefreshAtomList() {
  FillAtomListZmat();
  editGroup.no_temp->SetText(model::editHost().no_temp);
  ShowSelectedAtom();
}

void TFormMain::ShowSelectedAtom() {
  const edit::AtomFields f = edit::ShowAtomFields(editGroup.no->Text());
  // A slip of the keyboard far past the end shows (and later appends) one atom only.
  if (editGroup.no->Text() != f.no) {
    editGroup.no->SetText(f.no);
    return;
  }
  showPanelFields(f);
}

bool TFormMain::checkPanel() {
  const std::string problem = edit::CheckAtomFields(panelFields());
  if (problem.empty()) return true;
  ui::ShowMessage(problem);
  return false;
}

bool TFormMain::ApplyAtomEditFields(int keepPositions) {
  if (!checkPanel()) return false;
  try {
    if (!edit::ApplyAtomFields(panelFields(), keepPositions)) return false;
  } catch (const model::RangeError& e) {
    // Another atom's Z-matrix names no earlier atom; the undo state taken before brings the
    // molecule back.
    ui::ShowMessage(std::string("ERROR: ") + e.what());
    return false;
  }
  RefreshAtomList();
  selectAtomInList(model::Store().CurAtomIndex + 1);
  SyncSelectedAtom();
  return true;
}

bool TFormMain::ShowZmatValuesOfRefs() {
  edit::AtomFields f = panelFields();
  if (!checkPanel() || !edit::MeasureAtomFields(f)) return false;
  editGroup.goed1->SetText(f.goed1);
  editGroup.goed2->SetText(f.goed2);
  editGroup.goed3->SetText(f.goed3);
  return ApplyAtomEditFields(0);
}

void TFormMain::applyPanelEdit(bool makeBonds) {
  // The undo state is taken once the fields are known good, before anything changes.
  if (!checkPanel() || !PushUndoShowing()) return;
  if (!ApplyAtomEditFields(0)) return;
  // A new element has a new radius: its bonds are searched again.
  if (makeBonds) model::MakeBonds(0, 1);
  RedrawMainView();
}

void TFormMain::referenceExit(ui::Edit& field) {
  if (field.Text() == m_editOldText) return;
  const std::string a = editGroup.ina->Text(), b = editGroup.inb->Text(), c = editGroup.inc->Text();
  // A line with a repeated reference is not finished yet: nothing is measured.
  if (a == b || b == c || a == c) return;
  m_editOldText = field.Text();
  edit::AtomFields f = panelFields();
  if (!checkPanel()) return;
  if (!edit::MeasureAtomFields(f)) return;
  if (!PushUndoShowing()) return;
  if (ShowZmatValuesOfRefs()) RedrawMainView();
}

void TFormMain::connectExit() {
  const std::string text = editGroup.Connect->Text();
  if (const auto invalid = model::InvalidFloat(text, "bond factor: " + text)) {
    ui::ShowMessage(*invalid);
    return;
  }
  // Every bond depends on the factor, so all are searched again.
  model::BondFactor = model::StrToFloat(text);
  model::MakeBonds(0, 1);
  RedrawMainView();
}

void TFormMain::List1Click() {
  if (item("addH").Checked()) {
    // The next click places an atom; the list keeps the atom it is attached to.
    if (m_selectedIndex >= 0) editGroup.List1->SetItemIndex(m_selectedIndex);
    return;
  }
  m_selectedIndex = editGroup.List1->ItemIndex();
  SyncSelectedAtom();
  RedrawMainView();
  if (edit::nmrShowing()) edit::nmrSelectAtom(fieldNumber(*editGroup.no));
  if (model::editHost().polymerDialogShown) {
    model::editHost().nend = editGroup.no->Text();
    polymerChainEndChanged();
  }
}

void TFormMain::SaveAtomFields() {
  SavedAtomNo = fieldNumber(*editGroup.no);
  SavedRefNo1 = fieldNumber(*editGroup.no_z);
  SavedRefNo2 = fieldNumber(*editGroup.no_z2);
  SavedRefNo3 = fieldNumber(*editGroup.no_z3);
}

// Selected in this order, the history puts the reference back in no_z and the atom in no.
void TFormMain::RestoreAtomFields() {
  selectAtomInList(SavedRefNo1);
  SyncSelectedAtom();
  selectAtomInList(SavedAtomNo);
  SyncSelectedAtom();
  editGroup.no_z2->SetText(std::to_string(SavedRefNo2));
  editGroup.no_z3->SetText(std::to_string(SavedRefNo3));
}

void TFormMain::FillElementCombo() {
  editGroup.AtomCombo->Clear();
  for (int e = 0; e < model::nel; ++e) {
    const std::string& symbol = model::ElementSymbol[e];
    std::string two = symbol.substr(0, 1);
    two += symbol.size() > 1 ? model::LowerCase(symbol.substr(1, 1)) : " ";
    while (two.size() < 2) two += ' ';
    std::string index = std::to_string(e);
    // "Cl  17": the symbol in two columns, which placing an atom reads back, and the element
    // number right-aligned in four.
    std::string entry = two + std::string(index.size() < 4 ? 4 - index.size() : 0, ' ') + index;
    if (!model::ElementTypeName[e].empty()) entry += " " + model::ElementTypeName[e];
    editGroup.AtomCombo->Items().Add(entry);
  }
  // Entries are in element order, so entry 1 is hydrogen.
  if (editGroup.AtomCombo->Items().Count() > 1) editGroup.AtomCombo->SetItemIndex(1);
}

// Listed afresh at each opening, so a group file saved meanwhile shows up.
void TFormMain::Combo1DropDown() {
  const std::string kept = editGroup.Combo1->Text();
  std::vector<std::string> names;
  (void)model::ListPartsFiles(names, model::AppPath);
  editGroup.Combo1->Items().Assign(names);
  editGroup.Combo1->SetItemIndex(editGroup.Combo1->Items().IndexOf(kept));
  model::editHost().groupComboText = editGroup.Combo1->Text();
}

void TFormMain::FillGroupCombo() {
  const int kept = editGroup.Combo1->ItemIndex();
  std::vector<std::string> names;
  (void)model::ListPartsFiles(names, model::AppPath);
  std::sort(names.begin(), names.end());
  editGroup.Combo1->Items().Assign(names);
  if (kept >= 0 && kept < editGroup.Combo1->Items().Count()) editGroup.Combo1->SetItemIndex(kept);
  model::editHost().groupComboText = editGroup.Combo1->Text();
}

bool TFormMain::IsSuperimposeLocked() {
  if (!item("superview").Checked()) return false;
  ui::ShowMessage(ui::LangText("Cannot change", "重ね合わせ中は編集できません"));
  return true;
}

}  // namespace mainwindow
