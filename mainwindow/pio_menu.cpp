/*
 * Creates the PIO dialogs for Gaussian and GAMESS, the summary window they share and the FMO
 * utility window, then ties them to the main window. The dialogs work through callbacks in their
 * host member, which read and change the main window's controls at the moment of the call. The
 * hooks are filled before the menu items are bound, so a dialog opened from the menu finds them
 * set. The callbacks hold references to the main window and the forms, so these must outlive them.
 */
#include "mainwindow/pio_menu.h"

#include "analysis/fmo/forms/form_fmoutil.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "analysis/paired_orbitals/forms/form_pio.h"
#include "analysis/paired_orbitals/forms/form_pio_summary.h"
#include "mainwindow/form_main.h"
#include "mainwindow/window_file.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "ui/application.h"
#include "ui/events.h"
#include "ui/menu.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"

namespace mainwindow {

namespace {

void bindItem(TFormMain& main, const char* name, std::function<void()> fn) {
  ui::MenuItem& item = main.item(name);
  ui::OnClick(item, std::move(fn));
}

// Sets what both PIO dialogs have in common. EnableProgramPaths differs between the two programs
// and is left to the caller.
void connect(TFormMain& main, pio::TFormPIO& dialog, pio::TFormPIOSummary& summary) {
  dialog.FormPIOSummary = &summary;
  pio::PioHost& h = dialog.host;
  // The edit field is read at each call, so the dialog sees the latest pick; text that is no
  // number counts as atom 0.
  h.StartAtom = [&main] { return model::StrToIntDef(model::Trim(main.editGroup.no->Text()), 0); };
  h.StopAtom = [&main] { return model::StrToIntDef(model::Trim(main.editGroup.no_z->Text()), 0); };
  h.Mark2Draw = [&main] { return main.viewGroup.Mark2Draw->Checked(); };
  h.SetMark2Draw = [&main](bool on) { main.viewGroup.Mark2Draw->SetChecked(on); };
  h.RedrawMainView = [&main] { main.RedrawMainView(); };
  // The start items' captions name the GAMESS programs set, which the dialog offers.
  h.GamessStartCaptions = [&main] {
    return std::vector<std::string>{main.item("gamessRun1").Caption(),
                                    main.item("gamessRun2").Caption()};
  };
  // Looks the plot window up at each use instead of keeping a pointer, so it need not exist yet
  // when the hooks are set. MoPlotShowing tests for null, while the scroll and top hooks
  // dereference the result directly, so a caller has to ask MoPlotShowing first.
  auto plot = [] { return ui::app().form<orbitals::TFormMOPlot>(); };
  h.MoPlotShowing = [plot] { return plot() && plot()->Visible(); };
  h.MoPlotScroll = [plot] { return plot()->VScrollNumMO->Position(); };
  h.MoPlotScrollMax = [plot] { return plot()->VScrollNumMO->Max(); };
  h.SetMoPlotScroll = [plot](int p) { plot()->VScrollNumMO->SetPosition(p); };
  h.SetMoPlotTop = [plot](int top) { plot()->SetTop(top); };
  h.currentFile = currentFilePath;
  h.openAsCurrent = [](const std::string& path) { (void)openAsCurrentFile(path); };
}

}  // namespace

void installPioWindows(TFormMain& main, ui::Application& app) {
  auto& summary = app.CreateForm<pio::TFormPIOSummary>();
  auto& gaussian = app.CreateForm<pio::TFormPIOGaussian>();
  auto& gamess = app.CreateForm<pio::TFormPIOGamess>();
  connect(main, gaussian, summary);
  connect(main, gamess, summary);
  // One path item belongs to Gaussian but two to GAMESS, hence a separate hook for each dialog.
  gaussian.host.EnableProgramPaths = [&main] { main.item("gaussProgLoc").SetEnabled(true); };
  gamess.host.EnableProgramPaths = [&main] {
    main.item("gamessprogLoc").SetEnabled(true);
    main.item("gamessprogLoc2").SetEnabled(true);
  };
  bindItem(main, "pioGaus", [&gaussian] { gaussian.Show(); });
  bindItem(main, "pioGAMESS", [&gamess] { gamess.Show(); });

  auto& fmoutil = app.CreateForm<fmo::TFormFMOUtil>();
  fmoutil.host.DebugShown = [&main] { return main.toolGroup.debug->Visible(); };
  fmoutil.host.currentFile = currentFilePath;
  fmoutil.host.openAsCurrent = [](const std::string& path) { (void)openAsCurrentFile(path); };
  // Bound, yet disabled until the debug button enables it.
  bindItem(main, "FMOutil", [&fmoutil] { fmoutil.Show(); });
}

}  // namespace mainwindow
