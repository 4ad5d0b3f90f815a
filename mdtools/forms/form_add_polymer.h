// The small dialog "Polymer" that stays on top: grows a chain in the main molecule by
// attaching a parts file again and again at the chain end, saves the molecule as a
// repeating unit, and mirrors it.
#pragma once

#include <functional>
#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

// The main window's side of the dialog.
struct AddPolymerHost {
  std::function<int()> no, no_z;  // the atom fields
  std::function<void(int no, int no_z)> setFields;
  std::function<void(int atom)> selectAtom;             // in the list, reference fields in step
  std::function<void(const std::string&)> selectGroup;  // the group combo
  std::function<void()> saveAtomFields, restoreAtomFields, refreshAtomList, redraw;
  std::function<void()> applyAtomEditFields;
  std::function<void()> mirrorImage;  // Edit > "Mirror Image"
};

class TFormAddPolymer : public ui::Form {
 public:
  TFormAddPolymer();

  void FormShow();
  // Attaches the group of parts<n> degpolym times at the chain end, as one undo step.
  void addC(int n);
  void monomerClick();
  // Shows the chain end the main window wrote into its polymer field.
  void NendChanged();

  AddPolymerHost host;

  ui::ComboBox* degpolym = nullptr;
  ui::Edit* nend = nullptr;
  ui::Label* stendLabel = nullptr;
};

}  // namespace mdtools
