// The File > Superimpose items of the main window and the lock the view puts on editing.
#include "fileio/hooks.h"
#include "mainwindow/form_main.h"
#include "mainwindow/superimpose/forms/form_superimpose.h"
#include "mainwindow/superimpose/superimpose_set.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/std_controls.h"

namespace mainwindow {

namespace {

superimpose::TFormSuperimpose* superimposeWindow() {
  return ui::app().form<superimpose::TFormSuperimpose>();
}

int atomField(const ui::Edit* edit) {
  return model::StrToIntDef(model::Trim(edit->Text()), 0);
}

}  // namespace

void FileCommandGroup::addSuperimposeMenus(ui::MenuHandlers& handlers) {
  handlers["superadd"] = [this] { superaddClick(); };
  handlers["superview"] = [this] { superviewClick(); };
  handlers["superone"] = [this] { superoneClick(); };
}

void FileCommandGroup::superaddClick() {
  m_main.SaveAtomFields();
  // The molecules are laid over each other by the last three atoms picked.
  if (!superimpose::SuperimposeAdd(atomField(m_main.editGroup.no), atomField(m_main.editGroup.no_z),
                                   atomField(m_main.editGroup.no_z2))) {
    ui::ShowMessage("3points Error");
    return;
  }
  if (auto* window = superimposeWindow()) window->BuildView(1);
}

void FileCommandGroup::superviewClick() {
  superimpose::TFormSuperimpose* window = superimposeWindow();
  if (window == nullptr) return;
  if (superimpose::superimposeSet().viewOn)
    window->Close();
  else
    window->BuildView(1);
}

void FileCommandGroup::superoneClick() {
  m_main.SaveAtomFields();
  superimpose::SuperimposeOneMol();
  m_main.restoreFieldsAfterOneMol();
  m_main.RedrawMainView();
}

void TFormMain::restoreFieldsAfterOneMol() {
  FillAtomListZmat();
  const int n = model::Store().AtomCount;
  for (int* field : {&SavedAtomNo, &SavedRefNo1, &SavedRefNo2, &SavedRefNo3}) {
    // The molecule kept is shorter than the set: the picks fold into its range, 0 to its last.
    if (n > 0) *field %= n;
    if (*field == 0) *field = n;
  }
  RestoreAtomFields();
}

void installSuperimposeWindow(TFormMain& main, superimpose::TFormSuperimpose& window) {
  superimpose::superimposeViewChanged() = [&main](bool on) {
    main.item("superview").SetChecked(on);
    // The menu table names the "Orientation" submenu after its parent.
    for (const char* name : {"InitOrient", "MenuEdit2Orientation"})
      if (auto* orientation = main.tryFind<ui::MenuItem>(name)) {
        orientation->SetEnabled(!on);
        break;
      }
  };
  window.host.RedrawMainView = [&main] { main.RedrawMainView(); };
  window.host.slimbsClick = [&main] { main.item("slimbs").Click(); };
  window.host.defaultbsClick = [&main] { main.item("defaultbs").Click(); };
  window.host.N3DviewClick = [&main] { main.item("N3Dview").Click(); };
  window.host.SaveAtomFields = [&main] { main.SaveAtomFields(); };
  window.host.RestoreAtomFields = [&main] { main.RestoreAtomFields(); };
  window.host.FillAtomListQuick = [&main] { main.FillAtomListQuick(); };
  window.host.restoreFieldsAfterDelete = [&main] {
    const int n = model::Store().AtomCount;
    if (n < main.SavedAtomNo) main.SavedAtomNo = n;
    // Picks past the end after a deletion fall back inside the molecule.
    if (n < main.SavedRefNo1) main.SavedRefNo1 = 1;
    main.RestoreAtomFields();
  };
  window.host.restoreFieldsAfterOneMol = [&main] { main.restoreFieldsAfterOneMol(); };
  window.host.pickedAtoms = [&main] {
    return std::array<int, 3>{atomField(main.editGroup.no), atomField(main.editGroup.no_z),
                              atomField(main.editGroup.no_z2)};
  };
  fileio::hooks().SuperimposeAddMolecule = [&window](int order) {
    if (superimpose::superimposeSet().viewOn)
      superimpose::SuperimposeAddMolecule(order, window.shift());
  };
}

}  // namespace mainwindow
