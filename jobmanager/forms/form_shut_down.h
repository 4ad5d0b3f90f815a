// TFormShutDown: the "Shutdown OK?" prompt of the automatic power-off.
#pragma once

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace jobmanager {

class TFormJM;

class TFormShutDown : public ui::Form {
 public:
  TFormShutDown();

  ui::Label* Label1 = nullptr;
  ui::Button* Yes = nullptr;
  ui::Button* No = nullptr;
  // The job manager's window, whose auto shutdown the answers go to.
  TFormJM* FormJM = nullptr;

  void YesClick();
  void NoClick();
};

}  // namespace jobmanager
