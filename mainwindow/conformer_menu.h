// The NMR, CONFLEX and conformer-generator windows of the main program.
#pragma once

#include <string>

namespace ui {
class Application;
}

namespace mainwindow {

class TFormMain;

// Creates the windows and fills their seams into the main window: the NMR window's pick and
// the main view's, the engine readers' hand-over of shieldings, the generator's prompts and
// the CONFLEX keyword line of an SD file read while that dialog shows.
void createConformerWindows(ui::Application& app, TFormMain& main);
// Writes the default NMR reference file into the program folder when it is missing; a folder
// that cannot be written is noted in the debug log and the program goes on.
void WriteNmrReferenceWhenMissing(const std::string& appPath);

}  // namespace mainwindow
