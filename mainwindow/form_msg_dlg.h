// The three-button question box: one line of text and three answers the caller names.
#pragma once

#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mainwindow {

class TFormMsgDlg : public ui::Form {
 public:
  TFormMsgDlg();
  ui::Label* Label1;
  ui::Button* Button1;
  ui::Button* Button2;
  ui::Button* Button3;
  int response = 0;
};

// Shows the box modally: 1 for the first button, 2 for the second, 0 for the third or when
// the box is closed any other way (close box, Escape). Needs the form made at start-up.
int ShowMsgDlg(const std::string& caption, const std::string& message, const std::string& button1,
               const std::string& button2, const std::string& button3);

}  // namespace mainwindow
