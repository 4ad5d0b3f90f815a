// The ERmod items of the GROMACS and LAMMPS menus ("Start ER", "Setup ER", "Import ER",
// "Solvation Free Energy (ER)") and the ERmod windows' hooks into the main window.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace ui {
class Application;
}

namespace mainwindow {

class TFormMain;

void addErmodMenus(TFormMain& main, std::map<std::string, std::function<void()>>& handlers);
// Creates the ERmod set-up, its options and the ER result window.
void installErmodWindows(TFormMain& main, ui::Application& app);

}  // namespace mainwindow
