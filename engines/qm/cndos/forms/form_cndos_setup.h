// The CNDO/S head dialog "CNDO/S Setup".
#pragma once

#include "engines/qm/cndos/cndos_input.h"
#include "ui/form.h"

namespace qm::cndos {

// The head the setup window opened on last, or a batch run wrote its input with.
extern std::string CndosText;

class TFormCNDOSSetup : public ui::Form {
 public:
  TFormCNDOSSetup();

  // The input Set names: the window's current file, given before the dialog shows.
  std::string inputPath;
  // The engine input Set wrote (inputPath under the engine's extension), for the window to
  // make current; empty when Set wrote none.
  std::string writtenInput;

  // The dialog's values as a record, and back.
  CndosSetup values() const;
  void showValues(const CndosSetup& d);

  // "Set": the head into the keyword text, the input saved under ".cnd" when it has another
  // extension.
  void setupClick();
};

// Opens the dialog on the keyword text (the default head when it is not a CNDO/S one).
// `path` is the current file, which Set may save under ".cnd" (writtenInput).
void ShowCNDOSSetup(TFormCNDOSSetup& dialog, const std::string& path);

}  // namespace qm::cndos
