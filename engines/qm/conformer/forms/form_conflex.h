// The CONFLEX dialog: the keyword line edited through its controls, the ".ini" file, the run
// on the current molecule and the CONFLEX interface.
#pragma once

#include <functional>
#include <string>

#include "engines/qm/conformer/conflex_keywords.h"
#include "engines/qm/conformer/forms/conflex_store_run.h"
#include "engines/qm/conformer/forms/vorlune_store_run.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::conformer {

class TFormConflex : public ui::Form {
 public:
  TFormConflex();

  // Reads the keyword line of the ".ini" file ("MMFF94S" when it does not exist) into the
  // controls and the line box. A file that is no keyword file is shown as the reader's
  // message and the controls stay as they were.
  void LoadConflexIni(const std::string& path);
  // The controls' texts as a record, and the record shown.
  ConflexKeywords keywords() const;
  void showKeywords(const ConflexKeywords& k);

  void FormShow();
  void openClick();
  void importClick();
  void iniSaveClick();
  void SubmitClick();
  void CONFLEXClick();

  // The run's seams into the main window (lock, save prompt, Undo item); runWithJM reads the
  // "Run with JM" item when Submit is clicked.
  ConflexRunHost run;
  std::function<bool()> runWithJM;
  // The Open button's prompt, Save As and editor.
  VorluneHost files;

  ui::ComboBox* calctype = nullptr;
  ui::ComboBox* forcefield = nullptr;
  ui::ComboBox* iniCB = nullptr;
  ui::ComboBox* timeConmo = nullptr;
  ui::ComboBox* unitCombo = nullptr;
  ui::ComboBox* elstat = nullptr;
  ui::CheckBox* fxfCheck = nullptr;

 private:
  void edit(void (*step)(ConflexKeywords&));
  // The main window's current file (files.currentFile) and its keyword file beside it.
  std::string currentFile() const;
  std::string keywordFile() const;
};

}  // namespace qm::conformer
