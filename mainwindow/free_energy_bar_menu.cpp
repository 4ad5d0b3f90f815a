// "Start BAR" and "Import BAR": each opens its window only when bash is there to run the
// GROMACS and Grace tools.
#include "mainwindow/free_energy_bar_menu.h"

#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_main.h"
#include "mainwindow/window_file_link.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/form_gro_free_energy_bar.h"
#include "model/paths.h"
#include "ui/application.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"

namespace mainwindow {

void MdCommandGroup::addFreeEnergyBarMenus(ui::MenuHandlers& handlers) {
  handlers["SetupBAR"] = [this] {
    if (auto* window = ui::app().form<mdtools::TFormGroBARSetup>()) {
      linkWindowFile(window->windowFile);
      window->runWithJM = [this] { return m_main.item("RunWithJM").Checked(); };
      window->Setup();
    }
  };
  handlers["GroFreeEnergyBAR"] = [] {
    if (auto* window = ui::app().form<mdtools::TFormGroFreeEnergyBAR>()) window->Setup();
  };
}

void createFreeEnergyBarWindows(ui::Application& app) {
  app.CreateForm<mdtools::TFormGroBARSetup>();
  app.CreateForm<mdtools::TFormGroFreeEnergyBAR>();
}

}  // namespace mainwindow
