// The ERmod items of the GROMACS and LAMMPS menus ("Start ER", "Setup ER", "Import ER",
// "Solvation Free Energy (ER)") and the ERmod windows' hooks into the main window.
#pragma once

namespace ui {
class Application;
class MenuHandlers;
}  // namespace ui

namespace mainwindow {

class TFormMain;

void addErmodMenus(TFormMain& main, ui::MenuHandlers& handlers);
// Creates the ERmod set-up, its options and the ER result window.
void installErmodWindows(TFormMain& main, ui::Application& app);

}  // namespace mainwindow
