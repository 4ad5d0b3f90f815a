/*
 * Asks a question through one form that is reused between calls. ShowMsgDlg puts the caller's
 * texts on it, clears response and waits in ShowModal; meanwhile the click handlers record the
 * answer and close the box.
 */
#include "mainwindow/form_msg_dlg.h"

#include <stdexcept>

#include "ui/application.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mainwindow {

namespace {

const ui::Row kRows[] = {
    {ui::Kind::Label, "Label1", "", {24, 24, 220, 13}, "Label1"},
    {ui::Kind::Button, "Button1", "", {16, 62, 73, 22}},
    {ui::Kind::Button, "Button2", "", {96, 62, 73, 22}},
    {ui::Kind::Button, "Button3", "", {176, 62, 73, 22}},
};

}  // namespace

TFormMsgDlg::TFormMsgDlg() : ui::Form("FormMsgDlg", "FormMsgDlg") {
  SetBorderStyle(ui::TBorderStyle::Dialog);
  SetClientSize(256, 92);
  // Width() and Height() carry over the outer size that follows from the client size set above, so
  // this call comes after it.
  SetBounds(493, 316, Width(), Height());
  ui::Build(*this, kRows);
  QV_BIND(Label1), QV_BIND(Button1), QV_BIND(Button2), QV_BIND(Button3);
  // Escape ends the box like the third button, with response 0.
  Button3->SetCancel(true);
  ui::OnClick(*this, "Button1", [this] {
    response = 1;
    Close();
  });
  ui::OnClick(*this, "Button2", [this] {
    response = 2;
    Close();
  });
  // Leaves response alone, so the 0 set before showing stands as the answer.
  ui::OnClick(*this, "Button3", [this] { Close(); });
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
  // Closing the box any other way than by its first two buttons answers 0.
  form->response = 0;
  form->ShowModal();
  // The form outlives its closing, so the field can still be read.
  return form->response;
}

}  // namespace mainwindow
