// sentrel: the 3D viewer of molecules, orbital surfaces and trajectories.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/process.h"
#include "platform/program_help.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/qt_application.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"
#include "viewer/forms/form_gl_main.h"
#include "viewer/forms/form_preference.h"

namespace {

const platform::ProgramHelp kHelp{
    "sentrel",
    "[FILE]",
    "The 3D viewer: shows a scene, a molecule, an orbital surface or a trajectory, which\n"
    "the main program hands it, in a window of its own.",
    "Arguments:\n"
    "  FILE  the scene or structure file shown at start (a name relative to the working\n"
    "        folder, or absolute)\n"
    "\n"
    "Files:\n"
    "  atoms1.xjx  the user's settings ($XDG_CONFIG_HOME/quorvalen), read\n"
    "\n"
    "Exit status:\n"
    "  0  the window closed\n"
    "  1  no display, FILE cannot be opened, or a fault (the reason on standard error)\n"
    "  2  a wrong call",
    0,
    1};

}  // namespace

int main(int argc, char** argv) {
  // A value here is the exit status of a command line that is already answered, so the program
  // ends before the file, the display or Qt is touched.
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  const std::vector<std::string> files = platform::readCommandLine(argc, argv, kHelp).operands;
  if (!files.empty()) {
    // With an error code is_directory gives false for a missing path instead of throwing, which
    // matters because no try block covers this part. Folders need their own test, since on Linux
    // opening one as an input stream can succeed.
    std::error_code ec;
    // Told here, before a window opens on nothing.
    if (std::filesystem::is_directory(files[0], ec) || !std::ifstream(files[0]).is_open()) {
      std::fprintf(stderr, "sentrel: %s: cannot open the file\n", files[0].c_str());
      return 1;
    }
  }
  // Comes before the Qt application is made: Qt aborts the process when it cannot start a
  // platform, and no catch block below could turn that into status 1.
  if (!platform::selectWindowPlatform()) return platform::refuseWithoutDisplay("sentrel");
  try {
    ui::qt::QtStartMessages qtMessages("sentrel", false);
    ui::qt::QtApplication qt(argc, argv);
    qtMessages.started();
    ui::qt::setSuiteWindowIcon(platform::AppPath());
    ui::Application app;
    app.SetTitle(viewer::kViewerTitle);
    // What the forms say while they are made is shown once the window binding can show it.
    ui::HeldMessages held;
    app.setDialogs(&held);
    // The main form comes first because the preference form is created with it as an argument; the
    // pointer handed back then links the two before Run.
    auto& main = app.CreateForm<viewer::TglFormMain>();
    main.SetParameters(files);
    auto& preferences = app.CreateForm<viewer::TFormPreference>(main);
    main.SetPreferences(&preferences);
    ui::qt::QtBinding binding(app);
    // Must follow the binding's construction, as until then the application's dialogs are the held
    // ones set above.
    held.showIn(app.dialogs());
    app.Run();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sentrel: %s\n", e.what());
    return 1;
  }
}
