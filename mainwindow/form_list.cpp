#include "mainwindow/form_list.h"

#include "crystal/builder/forms/form_crystal_builder.h"
#include "crystal/builder/forms/form_crystal_view_setting.h"
#include "crystal/builder/forms/form_periodic_table.h"
#include "crystal/builder/forms/frame_asym.h"
#include "crystal/builder/forms/frame_crystal_wizard.h"
#include "engines/qm/cndos/forms/form_cndos_setup.h"
#include "engines/qm/gaussian/forms/form_easy_gaussian.h"
#include "engines/qm/gaussian/forms/form_gaussian_setup.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "mainwindow/form_msg_dlg.h"
#include "mainwindow/form_program_path.h"
#include "remote/forms/form_llsubmit_setup.h"
#include "remote/forms/form_submit_job.h"
#include "ui/application.h"
#include "ui/std_controls.h"

namespace mainwindow {

void CreateForms(ui::Application& app, StartOptions options) {
  auto& main = app.CreateForm<TFormMain>(std::move(options));
  app.CreateForm<TFormMsgDlg>();
  auto& submitJob = app.CreateForm<remote::TFormSubmitJob>();
  submitJob.FormLlsubmitSetup = &app.CreateForm<remote::TFormLlsubmitSetup>();
  auto& gaussianSetup = app.CreateForm<qm::gaussian::TFormGaussianSetup>();
  gaussianSetup.easy = &app.CreateForm<qm::gaussian::TFormEasyGaussian>(gaussianSetup);
  app.CreateForm<TFormProgramPath>();
  // The keyword memo shows the text the dialog is about to replace: no typing into it meanwhile.
  auto& mopacSetup = app.CreateForm<qm::mopac::TFormMopacSetup>();
  mopacSetup.OnShow = [&main](ui::Component&) { main.Text1->SetEnabled(false); };
  mopacSetup.OnHide = [&main](ui::Component&) { main.Text1->SetEnabled(true); };
  app.CreateForm<qm::cndos::TFormCNDOSSetup>();
  auto& builder = app.CreateForm<crystal::builder::TFormCrystalBuilder>();
  builder.FormCrystalViewSetting = &app.CreateForm<crystal::builder::TFormCrystalViewSetting>(
      builder.m_Model, builder.m_ViewParam, builder.m_ViewController);
  builder.m_FrameCrystalWizard->FrameAsym->FormPeriodicTable =
      &app.CreateForm<crystal::builder::TFormPeriodicTable>();
}

}  // namespace mainwindow
