#include "mainwindow/form_list.h"

#include "engines/md/gromacs/forms/form_gromacs_keywords.h"
#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_jmol_script.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "engines/qm/cndos/forms/form_cndos_setup.h"
#include "engines/qm/gaussian/forms/form_easy_gaussian.h"
#include "engines/qm/gaussian/forms/form_gaussian_setup.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "engines/qm/nwchem/forms/form_easy_nwchem.h"
#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"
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
  auto& moPlot = app.CreateForm<orbitals::TFormMOPlot>();
  auto& gaussianSetup = app.CreateForm<qm::gaussian::TFormGaussianSetup>();
  gaussianSetup.easy = &app.CreateForm<qm::gaussian::TFormEasyGaussian>(gaussianSetup);
  app.CreateForm<TFormProgramPath>();
  // The keyword memo shows the text the dialog is about to replace: no typing into it meanwhile.
  auto& mopacSetup = app.CreateForm<qm::mopac::TFormMopacSetup>();
  mopacSetup.OnShow = [&main](ui::Component&) { main.Text1->SetEnabled(false); };
  mopacSetup.OnHide = [&main](ui::Component&) { main.Text1->SetEnabled(true); };
  moPlot.FormJmolScript = &app.CreateForm<orbitals::TFormJmolScript>();
  moPlot.FormEnergyLevel = &app.CreateForm<orbitals::TFormEnergyLevel>();
  moPlot.FormEnergyLevel->onOrbitalPicked = [&moPlot](int orbital, bool beta) {
    (beta ? moPlot.alphabeta_2 : moPlot.alphabeta_1)->SetChecked(true);
    moPlot.EditNumMO->SetText(std::to_string(orbital));
    moPlot.Show();
  };
  app.CreateForm<qm::cndos::TFormCNDOSSetup>();
  // Made at start-up: it reads default.gmxset then, and its record lives as long as the program.
  app.CreateForm<gromacs::TFormGromacsKeywords>();
  auto& nwchemSetup = app.CreateForm<qm::nwchem::TFormNwChemKeywords>();
  nwchemSetup.easy = &app.CreateForm<qm::nwchem::TFormEasyNWChem>(nwchemSetup);
}

}  // namespace mainwindow
