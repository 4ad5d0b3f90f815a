// The dialog "Save Solvent": the main molecule made a GROMACS solvent by a bash script
// (acpype, editconf and the include-file filter) that fills the program folder's gmx_solvent.
#pragma once

#include <functional>
#include <string>

#include "mdtools/forms/window_file.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

struct SaveSolventHost {
  std::function<bool()> superimposeOn;  // the main window's superposition mode; empty: false
  std::function<void()> redraw;         // the main view; empty: nothing
  // Starts the command line without waiting (model::ExecNoWait by default).
  std::function<void(const std::string& title, const std::string& command, int mode)> start;
};

class TFormGroSaveSolvent : public ui::Form {
 public:
  TFormGroSaveSolvent();
  // The main window's file, beside which the solvent's copy is saved.
  WindowFile windowFile;
  void Setup();
  void FormCreate();
  void RadioGroupChargeMethodClick();
  void ButtonOKClick();

  int iChargeMethod = 0;
  std::string strCharge = "0";
  std::string strName;
  SaveSolventHost host;

  ui::Edit* EditName = nullptr;
  ui::RadioGroup* RadioGroupChargeMethod = nullptr;
  ui::Edit* EditCharge = nullptr;

 private:
  bool MakeSolvent(const std::string& options, const std::string& name);
};

}  // namespace mdtools
