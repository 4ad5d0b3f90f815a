// The Jmol script window "Jmol Script": the script the plot window proposes, editable,
// copied to the clipboard or written out and handed to Jmol.
#pragma once

#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace orbitals {

class TFormJmolScript : public ui::Form {
 public:
  TFormJmolScript();

  // "Jmol": writes StackPath/quorva_temp.scr (each line also to the debug log) and starts
  // JmolProgramPath on it, or says that the program is missing.
  void jmolStartClick();
  // The script file's path.
  static std::string scriptFile();

  ui::Label* Label1 = nullptr;
  ui::Memo* Memo1 = nullptr;
};

}  // namespace orbitals
