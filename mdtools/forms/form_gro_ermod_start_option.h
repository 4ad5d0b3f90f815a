// The dialog "Options" of the ERmod set-up: process and thread counts, the debug mode, the
// LAMMPS solute name and ERmod's engdiv, maxins and skpcnf of both systems.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "mdtools/ermod_setup.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormGroERmodStartOption : public ui::Form {
 public:
  TFormGroERmodStartOption();

  // Shows the options modally; "OK" stores them into the set-up dialog.
  void Setup(const TERmodOption& options);
  void FormCreate();
  void LoadErmodOptions(const TERmodOption& options);
  // The controls read back; text that is no integer gives 1.
  TERmodOption StoredOptions() const;
  void ButtonOKClick();
  void ButtonResetClick();
  void OpenErmodParameterHelp();

  // Each ERmod key to its row label "<description> (<key>)".
  std::map<std::string, std::string> DictKey;
  // Opens a web page (platform::shellOpen by default).
  std::function<void(const std::string& url)> openUrl;

  ui::Edit* EditNMPI = nullptr;
  ui::Edit* EditNOMP = nullptr;
  ui::Edit* EditSoluteName = nullptr;
  ui::CheckBox* CheckBoxDebugMode = nullptr;
  ui::ValueListEditor* ValueListEditorSln = nullptr;
  ui::ValueListEditor* ValueListEditorSlv = nullptr;
};

}  // namespace mdtools
