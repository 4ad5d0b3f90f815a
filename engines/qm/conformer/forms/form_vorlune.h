// The conformer generator's dialog: a conformation search of the current molecule in passes,
// or a SMILES string turned into a 3D structure.
#pragma once

#include <string>

#include "engines/qm/conformer/forms/vorlune_store_run.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::conformer {

class TFormVorlune : public ui::Form {
 public:
  TFormVorlune();

  // The two modes: which controls show and where they stand.
  void showSearchMode();
  void showSmilesMode();

  void FormShow();
  void SearchClick();
  void convertClick();
  void BHelpClick();
  void openClick();

  // What the runs ask of the main window.
  VorluneHost host;

  ui::Label* vorlune = nullptr;
  ui::ComboBox* smilesCombo = nullptr;
  ui::ComboBox* ParamCombo = nullptr;
  ui::ComboBox* Iteration = nullptr;

 private:
  // Runs the work with the windows' commands refused meanwhile; its errors are shown.
  void runBusy(const std::function<void()>& work);
  // The main window's current file (host.currentFile), which the buttons start from.
  std::string currentFile() const;
};

}  // namespace qm::conformer
