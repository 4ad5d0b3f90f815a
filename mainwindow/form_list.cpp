#include "mainwindow/form_list.h"

#include "mainwindow/form_msg_dlg.h"
#include "ui/application.h"

namespace mainwindow {

void CreateForms(ui::Application& app, StartOptions options) {
  app.CreateForm<TFormMain>(std::move(options));
  app.CreateForm<TFormMsgDlg>();
}

}  // namespace mainwindow
