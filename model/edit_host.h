// The main window's controls that the store's editing routines read or write: the group
// combo, the ring and polymer states and the hidden atom fields. The main window keeps them
// up to date; tests set them. Its questions and dialogs are model::Hooks.
#pragma once

#include <string>

namespace model {

struct EditHost {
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

}  // namespace model
