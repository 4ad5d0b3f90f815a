// The edit group's substituent-group commands: Build Ring, Save Group, Delete Group and the
// buttons that choose a group.
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "fileio/forms/group_attach.h"
#include "mainwindow/edit/group_files.h"
#include "mainwindow/edit/ring_commands.h"
#include "mainwindow/edit/undo_discipline.h"
#include "mainwindow/form_main.h"
#include "mainwindow/undo_shown.h"
#include "model/debug_log.h"
#include "model/edit_host.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/parts_files.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/undo_redo.h"
#include "ui/failure_box.h"
#include "ui/ui.h"

namespace mainwindow {

namespace {

// The closing bond: a new bond cycled once is aromatic, as the ring's other bonds are drawn.
void closeRing(int a, int b) {
  (void)ShowingUndoFailure(
      false, [a, b] { return model::AddOrCycleBond(a, b) && model::AddOrCycleBond(a, b); });
}

}  // namespace

void EditCommandGroup::chooseGroup(const std::string& group) {
  Combo1->SetText(group);
  // The headless edit code reads the chosen group from the edit host, not from the combo.
  model::editHost().groupComboText = group;
}

// The selected atom becomes the bridging group; the new atoms follow at the molecule's end.
void EditCommandGroup::attachRingGroup(int atom, const std::string& group) {
  m_main.selectAtomInList(atom);
  m_main.SyncSelectedAtom();
  chooseGroup(group);
  // CurAtomIndex counts from 0, the atom fields from 1.
  model::Store().CurAtomIndex = atom - 1;
  try {
    (void)fileio::AttachGroupFile(model::AppPath + group + ".XJY");
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void EditCommandGroup::makeRingClick() {
  if (m_main.IsSuperimposeLocked()) return;
  const int a = m_main.fieldNumber(*no), b = m_main.fieldNumber(*no_z);
  const edit::RingPlan plan = edit::PlanRing(a, b);
  if (plan.kind == edit::RingKind::None) return;
  // The group attachment bonds the new atoms among themselves only while this is checked.
  m_main.item("makeRing").SetChecked(true);
  model::editHost().buildRingChecked = true;
  model::BeginModelEdit();
  if (BeginEditCommandShowing()) {
    // One undo step for the whole ring: the attachments below record nothing of their own.
    edit::UndoRecordingPause pause;
    // The ring is built from groups chosen through the combo; the user's choice is put back.
    const std::string group = Combo1->Text();
    const auto secondLast = [] { return model::moleculeAtomCount() - 1; };
    switch (plan.kind) {
      case edit::RingKind::SixOnBondedPair: {
        attachRingGroup(b, "-CHCH-");
        const int first = secondLast();
        attachRingGroup(a, "-CHCH-");
        closeRing(first, secondLast());
        break;
      }
      case edit::RingKind::SixAcrossCommon:
        attachRingGroup(a, "-CH-");
        attachRingGroup(b, "-CHCH-");
        closeRing(a, secondLast());
        break;
      case edit::RingKind::Five:
        attachRingGroup(b, "-CH-");
        attachRingGroup(a, "-CH-");
        model::WriteDebugLog(std::to_string(a) + " " + std::to_string(b));
        closeRing(a, b);
        break;
      case edit::RingKind::Overlapping:
        attachRingGroup(a, "-CH-");
        closeRing(a, plan.y);
        deleteAtomNumbered(b);
        break;
      case edit::RingKind::None:
        break;
    }
    chooseGroup(group);
    m_main.RefreshAtomList();
  }
  m_main.item("makeRing").SetChecked(false);
  model::editHost().buildRingChecked = false;
  model::EndModelEdit();
  m_main.RedrawMainView();
}

void EditCommandGroup::SaveParts1Click() {
  if (m_main.IsSuperimposeLocked()) return;
  // AtomWork now holds each atom's bond count: a group is saved from an end atom.
  model::CountAtomBonds();
  const int atom = m_main.fieldNumber(*no);
  model::MoleculeStore& s = model::Store();
  if (atom < 1 || atom > s.AtomCount || s.AtomWork[atom] > 1) {
    ui::MessageDlg(
        model::Language == "JP" ? "末端原子をクリックしてください" : "Click the end atom",
        ui::TMsgDlgType::Warning, ui::mbOK);
    return;
  }
  model::ClearCharges();
  model::RemoveDipoleArrow();
  s.CurAtomIndex = atom - 1;
  if (ui::ShowingFailure<std::exception>(false, [] { return fileio::SavePartsFile(); }))
    m_main.FillGroupCombo();
  m_main.RedrawMainView();
}

void EditCommandGroup::DeleteParts1Click() {
  if (m_main.IsSuperimposeLocked()) return;
  const std::string group = Combo1->Text();
  const bool fragments = group == "_FERRUNEL";
  std::string file;
  if (fragments) {
    const model::Hooks& hooks = model::hooks();
    if (hooks.chooseOpenFile)
      file = hooks.chooseOpenFile(model::fragmentFolder(model::AppPath), "*.xjy",
                                  "Parts(*.xjy)|*.xjy*|All(*.*)|*.*");
    if (file.empty()) return;
  } else {
    file = model::AppPath + model::LowerCase(group) + ".xjy";
  }
  model::WriteDebugLog(file);
  if (ui::MessageDlg(file + (model::Language == "JP" ? " を削除しますか?" : " Delete OK?"),
                     ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes)
    return;
  // The "-" groups are the shipped ones the buttons and ring building rely on.
  if (!group.empty() && group[0] == '-') {
    ui::ShowMessage("cannot delete " + group);
    return;
  }
  // The open dialog may return any file: only a group file of the program's folders goes.
  if (!edit::IsDeletableGroupFile(file)) {
    ui::ShowMessage("cannot delete " + file);
    return;
  }
  std::error_code error;
  if (!std::filesystem::remove(file, error) || error) {
    ui::ShowMessage("cannot delete " + file + ": " + error.message());
    return;
  }
  m_main.FillGroupCombo();
  // The combo falls back to an entry that is always there.
  chooseGroup(fragments ? "_FERRUNEL" : "-CH3");
}

void EditCommandGroup::selectGroupEntry(const std::string& group) {
  int index = -1;
  for (int i = 0; i < Combo1->Items().Count() && index < 0; ++i)
    if (Combo1->Items()[i] == group) index = i;
  Combo1->SetItemIndex(index);
  model::editHost().groupComboText = Combo1->Text();
}

void EditCommandGroup::Csp3Click() {
  selectGroupEntry("-CH3");
}

void EditCommandGroup::Csp2Click() {
  selectGroupEntry("-C2H3");
}

void EditCommandGroup::C6H6Click() {
  selectGroupEntry("-C6H5");
}

// The tool buttons are the menu items' commands, so both keep one state.
void EditCommandGroup::AddButtonClick() {
  m_main.item("addH").Click();
}

void EditCommandGroup::ChangeElmClick() {
  m_main.item("changeElement").Click();
}

void EditCommandGroup::ToolButton3Click() {
  m_main.item("addBond").Click();
}

void EditCommandGroup::ToolButton4Click() {
  m_main.item("delBond").Click();
}

void EditCommandGroup::ToolButton6Click() {
  m_main.item("Clean").Click();
}

void EditCommandGroup::addGroupMenuHandlers(ui::MenuHandlers& handlers) {
  handlers["makeRing"] = [this] { makeRingClick(); };
  handlers["SaveParts1"] = [this] { SaveParts1Click(); };
  handlers["DeleteParts1"] = [this] { DeleteParts1Click(); };
}

}  // namespace mainwindow
