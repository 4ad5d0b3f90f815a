// The window "PIO Summary": the pairing, the orbital counts and the PIO pairs' eigenvalues
// and populations of one analysis output, for the two PIO dialogs.
#pragma once

#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace pio {

class TFormPIOSummary : public ui::Form {
 public:
  TFormPIOSummary();

  // Shows the window and fills it from {ispc}pio.out in the folder.
  void ShowPIOSummary(const std::string& folder, const std::string& ispc);

  ui::Memo* Memo1 = nullptr;
};

}  // namespace pio
