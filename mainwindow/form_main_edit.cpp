// The main window's orientation, origin, mirror-image and undo commands, and the rotation
// style items of the mouse.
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

void TFormMain::undoRedoClick(int redo) {
  if (IsSuperimposeLocked()) return;
  model::RemoveDipoleArrow();
  // The picks are saved and put back around the list's refill.
  if (const model::UndoStep step = model::UndoOrRedo(redo); !step) {
    ui::ShowMessage(step.failure);
    return;
  }
  SaveAtomFields();
  RefreshAtomList();
  RestoreAtomFields();
  RedrawMainView();
}

void TFormMain::setCentreOfMass(bool on) {
  item("Center").SetChecked(on);
  model::Store().CentreAtOrigin = on;
}

void TFormMain::addEditMenuHandlers(ui::MenuHandlers& handlers) {
  handlers["undoEdit"] = [this] { undoRedoClick(0); };
  handlers["Redo"] = [this] { undoRedoClick(1); };
  for (const char* name : kRotationItems) {
    handlers[name] = [this, name] {
      for (const char* other : kRotationItems) item(other).SetChecked(std::string(name) == other);
    };
  }
  handlers["Move1"] = [this] {
    // The whole-molecule move waits while an edit mode holds the mouse.
    if (anyModeChecked()) return;
    toggle("Move1");
  };
  handlers["Origin1"] = [this] {
    PanOffsetX = PanOffsetY = 0;
    mainView.state.ViewOffsetX = viewGroup.Picture1->Width() / 2;
    mainView.state.ViewOffsetY = viewGroup.Picture1->Height() / 2;
    RedrawMainView();
  };
  handlers["Center"] = [this] {
    if (item("Center").Checked()) {
      setCentreOfMass(false);
      model::ReanchorMolecule();
    } else {
      setCentreOfMass(true);
      model::CenterMolecule(0);
    }
    RedrawMainView();
  };
  handlers["Orientinit"] = [this] {
    edit::BackToDefaultOrientation();
    RedrawMainView();
  };
  handlers["Resetinit"] = [this] {
    if (ShowingUndoFailure(false, [] { return edit::SetDefaultOrientation(); })) RedrawMainView();
  };
  handlers["reset3points"] = [this] {
    SaveAtomFields();
    // The last three picks, oldest first.
    if (!edit::ThreeDifferentAtoms(SavedRefNo2, SavedRefNo1, SavedAtomNo)) {
      ui::ShowMessage("3points Error");
      return;
    }
    const int p = SavedRefNo2, q = SavedRefNo1, r = SavedAtomNo;
    if (ShowingUndoFailure(false, [p, q, r] { return edit::SetDefaultByThreeAtoms(p, q, r); }))
      RedrawMainView();
  };
  handlers["SetOrigin"] = [this] {
    // An origin at an atom and centring at the centre of mass exclude each other.
    if (item("Center").Checked()) {
      if (ui::MessageDlg(
              ui::LangText("Uncheck Center of Mass?", "重心原点のチェックを外しますか？"),
              ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes)
        return;
      setCentreOfMass(false);
    }
    const int atom = fieldNumber(*editGroup.no);
    if (ShowingUndoFailure(false, [atom] { return edit::SetOriginAtAtom(atom); })) RedrawMainView();
  };
  handlers["invCoord"] = [this] {
    if (IsSuperimposeLocked() || anyModeChecked()) return;
    item("Move1").SetChecked(false);
    if (!ShowingUndoFailure(false, [] { return edit::MirrorImage(); })) return;
    SaveAtomFields();
    RefreshAtomList();
    RestoreAtomFields();
    RedrawMainView();
  };
  handlers["enantiomer"] = [this] {
    if (IsSuperimposeLocked() || anyModeChecked()) return;
    item("Move1").SetChecked(false);
    SaveAtomFields();
    // Afterwards the current atom is the copy of the atom selected before it.
    // The copy follows the molecule, so atom k's twin is k plus the count before the copy.
    SavedAtomNo = SavedRefNo1 + model::moleculeAtomCount();
    int before = 0;
    if (!ShowingUndoFailure(false, [&before] { return edit::DuplicateEnantiomer(before); })) return;
    RefreshAtomList();
    RestoreAtomFields();
    RedrawMainView();
  };
}

}  // namespace mainwindow
