// TFormShutDown: the "Shutdown OK?" prompt of the automatic power-off.
#pragma once

#include "ui/ui.h"

namespace jobmanager {

class TFormJM;

class TFormShutDown : public ui::Form {
 public:
  TFormShutDown();

  ui::Label* Label1;
  ui::Button* Yes;
  ui::Button* No;
  // The job manager's window, whose auto shutdown the answers go to.
  TFormJM* FormJM = nullptr;

  void YesClick();
  void NoClick();
};

}  // namespace jobmanager
