// The spectrum windows in the main program: made at start-up, and the engine readers'
// hand-over to them.
#pragma once

namespace ui {
class Application;
}

namespace mainwindow {

// Creates the vibrational and UV-Vis spectrum windows and the FMO chart with its pair map.
void createSpectrumWindows(ui::Application& app);
// The engine readers' hooks that show these windows, and the main view's FMO filter.
void installSpectrumWindows();

}  // namespace mainwindow
