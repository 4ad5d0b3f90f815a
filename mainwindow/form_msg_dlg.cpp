#include "mainwindow/form_msg_dlg.h"

#include <stdexcept>

#include "ui/application.h"
#include "ui/std_controls.h"

namespace mainwindow {

TFormMsgDlg::TFormMsgDlg() : ui::Form("FormMsgDlg", "FormMsgDlg") {
  SetBorderStyle(ui::TBorderStyle::Dialog);
  SetClientSize(256, 92);
  SetBounds(493, 316, Width(), Height());
  Label1 = &add<ui::Label>("Label1");
  Label1->SetBounds(24, 24, 220, 13);
  Label1->SetCaption("Label1");
  Button1 = &add<ui::Button>("Button1");
  Button2 = &add<ui::Button>("Button2");
  Button3 = &add<ui::Button>("Button3");
  Button1->SetBounds(16, 62, 73, 22);
  Button2->SetBounds(96, 62, 73, 22);
  Button3->SetBounds(176, 62, 73, 22);
  // Escape ends the box like the third button, with response 0.
  Button3->SetCancel(true);
  Button1->OnClick = [this](ui::Component&) {
    response = 1;
    Close();
  };
  Button2->OnClick = [this](ui::Component&) {
    response = 2;
    Close();
  };
  Button3->OnClick = [this](ui::Component&) { Close(); };
}

int ShowMsgDlg(const std::string& caption, const std::string& message, const std::string& button1,
               const std::string& button2, const std::string& button3) {
  TFormMsgDlg* form = ui::app().form<TFormMsgDlg>();
  if (!form) throw std::logic_error("the three-button box was not created");
  form->SetCaption(caption);
  form->Label1->SetCaption(message);
  form->Button1->SetCaption(button1);
  form->Button2->SetCaption(button2);
  form->Button3->SetCaption(button3);
  form->response = 0;
  form->ShowModal();
  return form->response;
}

}  // namespace mainwindow
