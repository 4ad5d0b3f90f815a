// The BAR windows of the GROMACS menu: "Start BAR" and "Import BAR".
#pragma once

namespace ui {
class Application;
}

namespace mainwindow {

// One instance of the BAR set-up and of the BAR result window, made at start-up.
void createFreeEnergyBarWindows(ui::Application& app);

}  // namespace mainwindow
