// The MD analysis windows of the GROMACS, LAMMPS, Amber and Quantum ESPRESSO menus.
#pragma once

namespace ui {
class Application;
}

namespace mainwindow {

class TFormMain;

// One instance of each analysis window, made at start-up and hooked to the main window.
void createMDAnalysisWindows(ui::Application& app, TFormMain& main);

}  // namespace mainwindow
