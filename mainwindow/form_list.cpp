#include "mainwindow/form_list.h"

#include "mainwindow/form_msg_dlg.h"
#include "remote/forms/form_llsubmit_setup.h"
#include "remote/forms/form_submit_job.h"
#include "ui/application.h"

namespace mainwindow {

void CreateForms(ui::Application& app, StartOptions options) {
  app.CreateForm<TFormMain>(std::move(options));
  app.CreateForm<TFormMsgDlg>();
  auto& submitJob = app.CreateForm<remote::TFormSubmitJob>();
  submitJob.FormLlsubmitSetup = &app.CreateForm<remote::TFormLlsubmitSetup>();
}

}  // namespace mainwindow
