// What the store's editing routines need of the main window: its questions, file dialogs and
// the few controls they read or write. The main window fills this in; tests set and record
// it. Without a main window every question is answered No and every dialog is cancelled.
#pragma once

#include <functional>
#include <string>

namespace model {

struct EditHost {
  // A Yes/No question; true for Yes.
  std::function<bool(const std::string& question)> askYesNo;
  // The open and save dialogs: start folder, proposed file name and filter
  // ("Parts(*.xjy)|*.xjy|All(*.*)|*.*"); the chosen path, empty on Cancel.
  std::function<std::string(const std::string&folder, const std::string&fileName,
                            const std::string&filter)>
      chooseOpenFile, chooseSaveFile;
  // Selects the atom in the atom list (and the atom field `no`).
  std::function<void(int atom)> selectAtom;

  // The text of the group combo (a parts-file name such as "-CH3", or "_FERRUNEL").
  std::string groupComboText;
  // The "Build Ring" item, checked while the ring command attaches its groups.
  bool buildRingChecked = false;
  // The fragment-joining polymer dialog: shown or not, and its chain-end field.
  bool polymerDialogShown = false;
  std::string nend;
  // The main window's previous-selection field (the reference atom picked before `no`).
  int no_z = 0;
  // The main window's hidden field: the continuation atom named by the last parts file
  // read, "0" for none.
  std::string no_temp = "0";
};

EditHost& editHost();

// The host's answer, No without one.
bool askYesNo(const std::string& question);

}  // namespace model
