// The CNDO/S head dialog "CNDO/S Setup".
#pragma once

#include "engines/qm/cndos/cndos_input.h"
#include "ui/form.h"

namespace qm::cndos {

class TFormCNDOSSetup : public ui::Form {
 public:
  TFormCNDOSSetup();

  // The dialog's values as a record, and back.
  CndosSetup values() const;
  void showValues(const CndosSetup& d);

  // "Set": the head into the keyword text, the current file renamed to ".cnd".
  void setupClick();
};

// Opens the dialog on the keyword text (the default head when it is not a CNDO/S one).
void ShowCNDOSSetup(TFormCNDOSSetup& dialog);

}  // namespace qm::cndos
