// QM1 > PIO "with Gaussian" / "with GAMESS" and QM1 > FMO "FMOutil": the windows, their menu
// commands and their hooks into the main window.
#pragma once

namespace ui {
class Application;
}

namespace mainwindow {

class TFormMain;

void installPioWindows(TFormMain& main, ui::Application& app);

}  // namespace mainwindow
