/*
 * Routes the ERmod items of two engine menus to shared windows; the set-up items differ only in
 * the solver constant they pass to Setup. The handlers look a window up when clicked and do
 * nothing if it is missing, so installErmodWindows has to run before the first click, not before
 * addErmodMenus.
 */
#include "mainwindow/ermod_menu.h"

#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_main.h"
#include "mainwindow/window_file_link.h"
#include "mdtools/forms/form_gro_ermod_start.h"
#include "mdtools/forms/form_gro_ermod_start_option.h"
#include "mdtools/forms/form_gro_free_energy_er.h"
#include "model/paths.h"
#include "ui/application.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"

namespace mainwindow {

namespace {

// linkWindowFile runs at each opening, before the caller's Setup.
mdtools::TFormGroERmodStart* ermodStart() {
  auto* window = ui::app().form<mdtools::TFormGroERmodStart>();
  if (window) linkWindowFile(window->windowFile);
  return window;
}

void showFreeEnergyER() {
  if (auto* window = ui::app().form<mdtools::TFormGroFreeEnergyER>()) window->Setup();
}

}  // namespace

void addErmodMenus(TFormMain& main, ui::MenuHandlers& handlers) {
  (void)main;
  handlers["SetupER"] = [] {
    if (auto* window = ermodStart()) window->Setup(md::MDSolverGromacs);
  };
  handlers["LammpsSetupER"] = [] {
    if (auto* window = ermodStart()) window->Setup(md::MDSolverLammps);
  };
  // One analysis window serves the runs of both engines.
  handlers["GroFreeEnergyER"] = showFreeEnergyER;
  handlers["LammpsFreeEnergyER"] = showFreeEnergyER;
}

void installErmodWindows(TFormMain& main, ui::Application& app) {
  auto& start = app.CreateForm<mdtools::TFormGroERmodStart>();
  // Both hooks hold main by reference, so it must outlive their use. The menu item is read at each
  // call, and a ticked but disabled item counts as off.
  start.host.runWithJM = [&main] {
    return main.item("RunWithJM").Checked() && main.item("RunWithJM").Enabled();
  };
  start.host.redraw = [&main] { main.RedrawMainView(); };
  app.CreateForm<mdtools::TFormGroERmodStartOption>();
  app.CreateForm<mdtools::TFormGroFreeEnergyER>();
}

}  // namespace mainwindow
