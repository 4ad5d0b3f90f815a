// Energy plots, trajectory analyses, solubility parameters and Save As Solvent: each item opens
// its window only when bash is there to run the tools.
#include "mainwindow/md_analysis_menu.h"

#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/window_file_link.h"
#include "mdtools/forms/form_gro_analysis.h"
#include "mdtools/forms/form_gro_save_solvent.h"
#include "mdtools/forms/form_md_energy_graph.h"
#include "mdtools/forms/form_solubility_param.h"
#include "model/paths.h"
#include "model/redraw.h"
#include "ui/application.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"

namespace mainwindow {

namespace {

// Builds a handler that looks the window up on each click, so items can be registered before their
// windows exist. If the lookup gives null, the click does nothing. Window is named by the caller,
// while Open is deduced.
template <class Window, class Open>
std::function<void()> withWindow(Open open) {
  return [open] {
    if (auto* window = ui::app().form<Window>()) open(*window);
  };
}

}  // namespace

void MdCommandGroup::addMDAnalysisMenus(ui::MenuHandlers& handlers) {
  using mdtools::TFormGroAnalysis;
  using mdtools::TFormMDEnergyGraph;
  using mdtools::TMDsolver;
  // The handler keeps the bare pointer md, so it must point to text that lives as long as the
  // handler, as the literals below do.
  const auto plot = [](const char* md) {
    return withWindow<TFormMDEnergyGraph>(
        [md](TFormMDEnergyGraph& w) { w.Setup(md, model::CurrentFile); });
  };
  handlers["EnergyGraphGromacs"] = plot("Gromacs");
  handlers["EnergyGraphLammps"] = plot("LAMMPS");
  handlers["EnergyGraphAmber"] = plot("Amber");
  handlers["impQEEnergyPlot"] = plot("Quantum ESPRESSO");
  // Mode and solver are fixed at registration, but the current file is read on each click:
  // RDFLammps calls Setup(1, MDSolverLammps, CurrentFile).
  const auto analysis = [](int mode, TMDsolver solver) {
    return withWindow<TFormGroAnalysis>(
        [mode, solver](TFormGroAnalysis& w) { w.Setup(mode, solver, model::CurrentFile); });
  };
  // The window's modes: 1 RDF, 2 MSD, 3 RMSD, 4 radius of gyration, 5 SAXS; LAMMPS runs
  // offer the first two.
  handlers["RDFGromacs"] = analysis(1, TMDsolver::MDSolverGromacs);
  handlers["RDFLammps"] = analysis(1, TMDsolver::MDSolverLammps);
  handlers["MSDGromacs"] = analysis(2, TMDsolver::MDSolverGromacs);
  handlers["MSDLammps"] = analysis(2, TMDsolver::MDSolverLammps);
  handlers["RMSD"] = analysis(3, TMDsolver::MDSolverGromacs);
  handlers["RadiusOfGyration"] = analysis(4, TMDsolver::MDSolverGromacs);
  handlers["GmxSAXS"] = analysis(5, TMDsolver::MDSolverGromacs);
  // This window gets its file through windowFile, linked before it is shown, instead of as a Setup
  // argument.
  handlers["GmxChiSolubilityParameters"] = [] {
    if (auto* window = ui::app().form<mdtools::TFormSolubilityParam>()) {
      linkWindowFile(window->windowFile);
      window->Show();
    }
  };
  handlers["SaveSolvent"] =
      withWindow<mdtools::TFormGroSaveSolvent>([](mdtools::TFormGroSaveSolvent& w) {
        linkWindowFile(w.windowFile);
        w.Setup();
      });
}

// Makes the windows that the handlers above look up; an item whose window has not been created
// does nothing.
void createMDAnalysisWindows(ui::Application& app, TFormMain& main) {
  app.CreateForm<mdtools::TFormMDEnergyGraph>();
  app.CreateForm<mdtools::TFormGroAnalysis>();
  app.CreateForm<mdtools::TFormGroCreateGroup>();
  app.CreateForm<mdtools::TFormSolubilityParam>();
  auto& solvent = app.CreateForm<mdtools::TFormGroSaveSolvent>();
  // Captures main by reference, so main must outlive every use of this hook; the menu's check mark
  // is read anew on each call.
  solvent.host.superimposeOn = [&main] { return main.item("superview").Checked(); };
  solvent.host.redraw = [] { model::Redraw(); };
}

}  // namespace mainwindow
