#include "mainwindow/form_list.h"
#include "mainwindow/ermod_menu.h"
#include "mainwindow/polymer_menu.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/form_gro_ermod_start.h"

#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_jmol_script.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "analysis/sterimol/forms/form_sterimol_param.h"
#include "crystal/builder/forms/form_crystal_builder.h"
#include "crystal/builder/forms/form_crystal_view_setting.h"
#include "crystal/builder/forms/form_periodic_table.h"
#include "crystal/builder/forms/frame_asym.h"
#include "crystal/builder/forms/frame_crystal_wizard.h"
#include "crystal/pointgroup/forms/form_point_group.h"
#include "engines/md/amber/forms/form_amber_keywords.h"
#include "engines/md/ferrunel/ferrunel_run.h"
#include "engines/md/ferrunel/forms/ferrunel_frames.h"
#include "engines/md/ferrunel/forms/form_nano_anime.h"
#include "engines/md/gromacs/forms/form_gromacs_keywords.h"
#include "engines/qm/cndos/forms/form_cndos_setup.h"
#include "engines/qm/gamess/forms/form_easy_gamess.h"
#include "engines/qm/gamess/forms/form_gamess_setup.h"
#include "engines/qm/gaussian/forms/form_easy_gaussian.h"
#include "engines/qm/gaussian/forms/form_gaussian_setup.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "engines/qm/nwchem/forms/form_easy_nwchem.h"
#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"
#include "engines/solid/forms/form_kpath.h"
#include "engines/solid/forms/form_qe_keywords.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/animation/frame_loaders.h"
#include "mainwindow/conformer_menu.h"
#include "mainwindow/form_copy_group.h"
#include "mainwindow/form_msg_dlg.h"
#include "mainwindow/form_program_path.h"
#include "mainwindow/free_energy_bar_menu.h"
#include "mainwindow/md_analysis_menu.h"
#include "mainwindow/pio_menu.h"
#include "mainwindow/spectrum_menu.h"
#include "mainwindow/superimpose/forms/form_superimpose.h"
#include "mainwindow/tools/forms/form_dipole_moment.h"
#include "mainwindow/tools/forms/form_direct_editor.h"
#include "mainwindow/tools/forms/form_grep.h"
#include "mainwindow/tools/forms/form_molecular_library.h"
#include "mainwindow/tools/forms/form_pdb_editor.h"
#include "mainwindow/tools/forms/form_povray.h"
#include "mainwindow/tools/forms/form_sequential_job.h"
#include "mainwindow/window_file.h"
#include "mdtools/forms/form_create_expand_box.h"
#include "mdtools/forms/form_interface_builder.h"
#include "mdtools/forms/form_issue_cygwin_command.h"
#include "mdtools/forms/form_rdock.h"
#include "mdtools/forms/form_vuziveve_ro.h"
#include "model/molecule_store.h"
#include "remote/forms/form_llsubmit_setup.h"
#include "remote/forms/form_submit_job.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/events.h"
#include "ui/menu.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"

namespace mainwindow {

namespace {

// The animation library knows no main window: its host hands over the menu checks, the
// list refresh and the view's bitmap.
void installAnimationWindow(TFormMain& main, animation::TFormAnimation& window) {
  animation::AnimationHost& host = animation::animationHost();
  host.checked = [&main](const std::string& name) { return main.item(name).Checked(); };
  host.setChecked = [&main](const std::string& name, bool on) { main.item(name).SetChecked(on); };
  host.refreshAtomList = [&main] { main.RefreshAtomList(); };
  host.fillAtomListQuick = [&main] { main.FillAtomListQuick(); };
  window.host.RedrawMainView = [&main] { main.redrawPlayedFrame(); };
  // The frame loaders built its bonds and internal coordinates; "Center" says whether it moves.
  window.host.frameTaken = [&main] {
    main.finishArrival({.internalCoordinatesBuilt = true, .centre = model::Store().CentreAtOrigin});
  };
  window.host.viewImage = [&main] { return &main.Image2; };
  window.host.viewWidth = [&main] { return main.viewGroup.Picture1->Width(); };
  window.host.viewHeight = [&main] { return main.viewGroup.Picture1->Height(); };
  window.host.debugShown = [&main] { return main.toolGroup.debug->Visible(); };
}

// Opening a Ferrunel trajectory shows its window; the player reads its binary frames.
void installFerrunelWindow(TFormMain& main, ferrunel::TFormNanoAnime& window) {
  ferrunel::ferrunelHooks().trajectoryOpened = [&window](const std::string& path, int frames) {
    window.Open(path, frames);
  };
  // The player asks for a frame by the source's label; these two read Ferrunel's.
  animation::setFrameLoader("Ferrunel_bin", ferrunel::loadFerrunelBinaryFrame);
  animation::setFrameLoader("Ferrunel", ferrunel::loadFerrunelTextFrame);
  window.debugShown = [&main] { return main.toolGroup.debug->Visible(); };
  window.refreshMain = [&main] {
    main.FillAtomListQuick();
    main.RedrawMainView();
  };
  window.adjustZoom = [&main] {
    // A structure smaller than one unit has no meaningful fit: the slider stays.
    const int scale = static_cast<int>(model::Store().MoleculeScale);
    if (scale < 1) return;
    const int fit = 3 * main.viewGroup.Slider1->Max() / scale;
    // Only ever zooms out, so that the whole structure fits; a wider view the user chose stays.
    if (fit < main.viewGroup.Slider1->Position()) main.viewGroup.Slider1->SetPosition(fit);
  };
}

// The remote-job dialog's ERmod and BAR fetch: the free-energy dialog takes the checked
// staging folder as its destination and lists its fetch lines.
std::vector<std::string> freeEnergyFetchLines(const std::string& kind, const std::string& folder) {
  if (kind == "ermod") {
    if (auto* start = ui::app().form<mdtools::TFormGroERmodStart>()) {
      start->strDirnameDest = folder;
      return start->GetSftpGetCommand();
    }
  } else if (auto* bar = ui::app().form<mdtools::TFormGroBARSetup>()) {
    bar->strDirnameDest = folder;
    return bar->GetSftpGetCommand();
  }
  return {};
}

// The remote-job dialog's ERmod and BAR send: the free-energy dialogs stage the job, write its
// scripts and list its upload lines.
remote::FreeEnergySend freeEnergySend() {
  using mdtools::TFormGroBARSetup;
  using mdtools::TFormGroERmodStart;
  remote::FreeEnergySend send;
  send.ermodReady = [] {
    auto* start = ui::app().form<TFormGroERmodStart>();
    return start && start->Ready4ErmodTool();
  };
  send.ermodSetupRemote = [](const std::string& script, const std::string& dirname) {
    auto* start = ui::app().form<TFormGroERmodStart>();
    return start && start->SetupRemote(script, dirname);
  };
  send.ermodPutLines = [] {
    auto* start = ui::app().form<TFormGroERmodStart>();
    return start ? start->GetSftpPutCommand() : std::vector<std::string>();
  };
  send.barJobCount = [] {
    auto* bar = ui::app().form<TFormGroBARSetup>();
    return bar ? bar->GetNumberOfJobs() : 0;
  };
  send.barSetupRemote = [](const std::string& dirname) {
    auto* bar = ui::app().form<TFormGroBARSetup>();
    return bar && bar->SetupRemote(dirname);
  };
  send.barPutLines = [] {
    auto* bar = ui::app().form<TFormGroBARSetup>();
    return bar ? bar->GetSftpPutCommand() : std::vector<std::string>();
  };
  send.barScript = [](int job, const std::string& script, int mode) {
    auto* bar = ui::app().form<TFormGroBARSetup>();
    return bar && bar->SetupBarFiles(job, script, mode);
  };
  send.stagingFolder = [](const std::string& kind) {
    if (kind == "ermod") {
      auto* start = ui::app().form<TFormGroERmodStart>();
      return start ? start->strDirnameDest : std::string();
    }
    auto* bar = ui::app().form<TFormGroBARSetup>();
    return bar ? bar->strDirnameDest : std::string();
  };
  return send;
}

}  // namespace

void CreateForms(ui::Application& app, StartOptions options) {
  // The first form made is the application's main form, and the others' hosts refer to it.
  auto& main = app.CreateForm<TFormMain>(std::move(options));
  installAnimationWindow(main, app.CreateForm<animation::TFormAnimation>());
  app.CreateForm<TFormMsgDlg>();
  auto& submitJob = app.CreateForm<remote::TFormSubmitJob>();
  submitJob.FormLlsubmitSetup = &app.CreateForm<remote::TFormLlsubmitSetup>();
  // The dialog submits the current file and saves through the main window's Save As.
  submitJob.windowFile = currentFilePath;
  submitJob.fileChanged = setCurrentFile;
  submitJob.ShowSaveFile_C = [&main] { return main.ShowSaveFile_C(); };
  submitJob.DebugMemoVisible = [&main] { return main.toolGroup.debug->Visible(); };
  submitJob.stagingFetchLines = freeEnergyFetchLines;
  submitJob.freeEnergySend = freeEnergySend();
  auto& superimposeWindow = app.CreateForm<superimpose::TFormSuperimpose>();
  installSuperimposeWindow(main, superimposeWindow);
  // The animation library cannot see the superimpose window; it closes it through its host.
  app.form<animation::TFormAnimation>()->host.closeSuperimpose = [&superimposeWindow] {
    superimposeWindow.Close();
  };
  auto& moPlot = app.CreateForm<orbitals::TFormMOPlot>();
  auto& gaussianSetup = app.CreateForm<qm::gaussian::TFormGaussianSetup>();
  gaussianSetup.easy = &app.CreateForm<qm::gaussian::TFormEasyGaussian>(gaussianSetup);
  app.CreateForm<TFormProgramPath>();
  // The keyword memo shows the text the dialog is about to replace: no typing into it meanwhile.
  auto& mopacSetup = app.CreateForm<qm::mopac::TFormMopacSetup>();
  ui::OnShow(mopacSetup, [&main] { main.qmGroup.Text1->SetEnabled(false); });
  ui::OnHide(mopacSetup, [&main] { main.qmGroup.Text1->SetEnabled(true); });
  moPlot.FormJmolScript = &app.CreateForm<orbitals::TFormJmolScript>();
  moPlot.FormEnergyLevel = &app.CreateForm<orbitals::TFormEnergyLevel>();
  moPlot.FormEnergyLevel->currentFile = currentFilePath;
  // A level picked in the diagram becomes the plot's orbital and spin.
  moPlot.FormEnergyLevel->onOrbitalPicked = [&moPlot](int orbital, bool beta) {
    (beta ? moPlot.alphabeta_2 : moPlot.alphabeta_1)->SetChecked(true);
    moPlot.EditNumMO->SetText(std::to_string(orbital));
    moPlot.Show();
  };
  app.CreateForm<qm::cndos::TFormCNDOSSetup>();
  // Made at start-up: it reads default.gmxset then, and its record lives as long as the program.
  app.CreateForm<gromacs::TFormGromacsKeywords>();
  app.CreateForm<TFormCopyGroup>();
  app.CreateForm<amber::TFormAmberKeywords>();
  app.CreateForm<amber::TFormAmberLeapKeywords>();
  installFerrunelWindow(main, app.CreateForm<ferrunel::TFormNanoAnime>());
  auto& nwchemSetup = app.CreateForm<qm::nwchem::TFormNwChemKeywords>();
  nwchemSetup.easy = &app.CreateForm<qm::nwchem::TFormEasyNWChem>(nwchemSetup);
  auto& gamessSetup = app.CreateForm<qm::gamess::TFormGamessSetup>();
  gamessSetup.easy = &app.CreateForm<qm::gamess::TFormEasyGamess>(gamessSetup);
  auto& builder = app.CreateForm<crystal::builder::TFormCrystalBuilder>();
  builder.openInMainWindow = [&main](const std::string& path) {
    // Centred and fitted as any opened file: a block of cells is larger than the view.
    if (openAsCurrentFile(path))
      main.finishArrival({.internalCoordinatesBuilt = true});
    else
      main.RedrawMainView();
  };
  builder.FormCrystalViewSetting = &app.CreateForm<crystal::builder::TFormCrystalViewSetting>(
      builder.m_Model, builder.m_ViewParam, builder.m_ViewController);
  builder.m_FrameCrystalWizard->FrameAsym->FormPeriodicTable =
      &app.CreateForm<crystal::builder::TFormPeriodicTable>();
  installPointGroupWindow(main, app.CreateForm<crystal::pointgroup::TFormPointGroup>());
  installSterimolWindow(main, app.CreateForm<sterimol::TFormSterimolParam>());
  app.CreateForm<tools::TFormMolecularLibrary>();
  installPioWindows(main, app);
  auto& cellBox = app.CreateForm<mdtools::TFormCreateExpandBox>();
  installCellTools(main, cellBox, app.CreateForm<mdtools::TFormRDock>());
  app.CreateForm<mdtools::TFormInterfaceBuilder>();
  app.CreateForm<mdtools::TFormVuziveveRO>();
  app.CreateForm<mdtools::TFormIssueCygwinCommand>().RedrawMainView = [&main] {
    main.RedrawMainView();
  };
  installPolymerWindows(main, app);
  installErmodWindows(main, app);
  createMDAnalysisWindows(app, main);
  createFreeEnergyBarWindows(app);
  app.CreateForm<tools::TFormGrep>();
  app.CreateForm<tools::TFormSequentialJob>();
  app.CreateForm<tools::TFormDipoleMoment>();
  app.CreateForm<tools::TFormPOVRay>();
  app.CreateForm<tools::TFormPDBEditor>();
  app.CreateForm<tools::TFormDirectEditor>();
  // One instance each for the program's life: closing only hides them, so the path and the
  // dialog's working state are there at the next show.
  app.CreateForm<solid::TFormQEKeywords>().FormKPath = &app.CreateForm<solid::TFormKPath>();
  createSpectrumWindows(app);
  createConformerWindows(app, main);
}

}  // namespace mainwindow
