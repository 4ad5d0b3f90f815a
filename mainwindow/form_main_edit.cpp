// The main window's edit modes, and the edit group's orientation, origin, mirror-image and undo
// commands and the rotation style items of the mouse.
#include "mainwindow/edit/orientation_commands.h"
#include "mainwindow/form_main.h"
#include "mainwindow/undo_shown.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_geometry.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "ui/ui.h"

namespace mainwindow {

namespace {

// The edit modes: a checked item is the mode the mouse works in.
const char* const kModeItems[] = {
    "addAtom",   "addH",        "moveOne",  "moveAtom", "movGroup",   "rotGroup",    "rotGroup2",
    "ZRotGroup", "changeDihed", "chNANBNC", "FixFree",  "cleanGroup", "ChangeValue", "GroupCenter"};
const char* const kRotationItems[] = {"rotFree", "rotXaxis", "rotYaxis", "rotZaxis"};

}  // namespace

// A command's own mode does not block it, so that the command can turn its mode off.
bool TFormMain::anyModeChecked(const char* except) const {
  for (const char* name : kModeItems)
    if ((!except || std::string(except) != name) && checked(name)) return true;
  return false;
}

void EditCommandGroup::undoRedoClick(int redo) {
  if (m_main.IsSuperimposeLocked()) return;
  model::RemoveDipoleArrow();
  // The picks are saved and put back around the list's refill.
  if (const model::UndoStep step = model::UndoOrRedo(redo); !step) {
    ui::ShowMessage(step.failure);
    return;
  }
  m_main.SaveAtomFields();
  m_main.RefreshAtomList();
  m_main.RestoreAtomFields();
  m_main.RedrawMainView();
}

void EditCommandGroup::setCentreOfMass(bool on) {
  m_main.item("Center").SetChecked(on);
  model::Store().CentreAtOrigin = on;
}

void EditCommandGroup::addMenus(ui::MenuHandlers& handlers) {
  handlers["undoEdit"] = [this] { undoRedoClick(0); };
  handlers["Redo"] = [this] { undoRedoClick(1); };
  for (const char* name : kRotationItems) {
    handlers[name] = [this, name] {
      for (const char* other : kRotationItems)
        m_main.item(other).SetChecked(std::string(name) == other);
    };
  }
  handlers["Move1"] = [this] {
    // The whole-molecule move waits while an edit mode holds the mouse.
    if (m_main.anyModeChecked()) return;
    m_main.toggle("Move1");
  };
  handlers["Origin1"] = [this] {
    m_main.PanOffsetX = m_main.PanOffsetY = 0;
    m_main.mainView.state.ViewOffsetX = m_main.viewGroup.Picture1->Width() / 2;
    m_main.mainView.state.ViewOffsetY = m_main.viewGroup.Picture1->Height() / 2;
    m_main.RedrawMainView();
  };
  handlers["Center"] = [this] {
    if (m_main.item("Center").Checked()) {
      setCentreOfMass(false);
      model::ReanchorMolecule();
    } else {
      setCentreOfMass(true);
      model::CenterMolecule(0);
    }
    m_main.RedrawMainView();
  };
  handlers["Orientinit"] = [this] {
    edit::BackToDefaultOrientation();
    m_main.RedrawMainView();
  };
  handlers["Resetinit"] = [this] {
    if (ShowingUndoFailure(false, [] { return edit::SetDefaultOrientation(); }))
      m_main.RedrawMainView();
  };
  handlers["reset3points"] = [this] {
    m_main.SaveAtomFields();
    // The last three picks, oldest first.
    if (!edit::ThreeDifferentAtoms(m_main.SavedRefNo2, m_main.SavedRefNo1, m_main.SavedAtomNo)) {
      ui::ShowMessage("3points Error");
      return;
    }
    const int p = m_main.SavedRefNo2, q = m_main.SavedRefNo1, r = m_main.SavedAtomNo;
    if (ShowingUndoFailure(false, [p, q, r] { return edit::SetDefaultByThreeAtoms(p, q, r); }))
      m_main.RedrawMainView();
  };
  handlers["SetOrigin"] = [this] {
    // An origin at an atom and centring at the centre of mass exclude each other.
    if (m_main.item("Center").Checked()) {
      if (ui::MessageDlg(
              ui::LangText("Uncheck Center of Mass?", "重心原点のチェックを外しますか？"),
              ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes)
        return;
      setCentreOfMass(false);
    }
    const int atom = m_main.fieldNumber(*no);
    if (ShowingUndoFailure(false, [atom] { return edit::SetOriginAtAtom(atom); }))
      m_main.RedrawMainView();
  };
  handlers["invCoord"] = [this] {
    if (m_main.IsSuperimposeLocked() || m_main.anyModeChecked()) return;
    m_main.item("Move1").SetChecked(false);
    if (!ShowingUndoFailure(false, [] { return edit::MirrorImage(); })) return;
    m_main.SaveAtomFields();
    m_main.RefreshAtomList();
    m_main.RestoreAtomFields();
    m_main.RedrawMainView();
  };
  handlers["enantiomer"] = [this] {
    if (m_main.IsSuperimposeLocked() || m_main.anyModeChecked()) return;
    m_main.item("Move1").SetChecked(false);
    m_main.SaveAtomFields();
    // Afterwards the current atom is the copy of the atom selected before it.
    // The copy follows the molecule, so atom k's twin is k plus the count before the copy.
    m_main.SavedAtomNo = m_main.SavedRefNo1 + model::moleculeAtomCount();
    int before = 0;
    if (!ShowingUndoFailure(false, [&before] { return edit::DuplicateEnantiomer(before); })) return;
    m_main.RefreshAtomList();
    m_main.RestoreAtomFields();
    m_main.RedrawMainView();
  };
}

}  // namespace mainwindow
