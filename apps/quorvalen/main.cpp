#include <QApplication>

#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "fileio/central_io.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/install.h"
#include "mainwindow/startup.h"
#include "model/messages.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace {

bool isSet(const char* name) {
  const char* value = getenv(name);
  return value && *value;
}

bool hasDisplay() {
  return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

// A platform chosen by QT_QPA_PLATFORM that draws nowhere (offscreen, minimal, vnc, ...);
// xcb and wayland are the ones that need a display.
bool platformWithoutDisplay() {
  if (!isSet("QT_QPA_PLATFORM")) return false;
  const std::string platform = getenv("QT_QPA_PLATFORM");
  return platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    mainwindow::installQuorvalen();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A batch mode ends the program by itself and may run where there is no display and no
    // one to close a message box: it then runs on Qt's offscreen platform, and the core's
    // messages go to standard error.
    const bool batch =
        fileio::IsBatchModeWord(mainwindow::ParseCommandLine(args, std::string()).batchMode);
    if (batch && !hasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Without a display Qt aborts when the application starts; say why in one line instead.
    if (!batch && !hasDisplay() && !platformWithoutDisplay()) {
      std::fputs(
          "error: quorvalen needs a display (DISPLAY is not set); only the batch modes -mopac1, "
          "-mopac2, -mopac3 and -cndos run without one\n",
          stderr);
      return 1;
    }
    QApplication qt(argc, argv);
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    if (batch)
      model::messageHandlers().add(
          [](const std::string& text) { std::fprintf(stderr, "quorvalen: %s\n", text.c_str()); });
    else
      // Messages of the core routines appear as message boxes.
      model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });
    mainwindow::StartOptions options;
    options.args = args;
    mainwindow::CreateForms(app, std::move(options));
    ui::qt::QtBinding binding(app);
    app.Run();
    return fileio::BatchExitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
