
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/install.h"
#include "mainwindow/startup.h"
#include "model/messages.h"
#include "platform/process.h"
#include "platform/program_help.h"
#include "platform/spawn.h"
#include "ui/dialogs.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/qt_application.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace {

const platform::ProgramHelp kHelp{
    "quorvalen",
    "[FILE [MODE [ARGUMENT]...]] | -s | -ss",
    "The main window of Quorvalen, the molecular-modelling suite: builds and edits\n"
    "molecules, writes the inputs of outside quantum-chemistry and MD engines, runs them\n"
    "and reads their results.",
    "Arguments:\n"
    "  FILE      a molecule or engine file opened at start; a name relative to the working\n"
    "            folder, or absolute (a bare name the working folder does not hold is looked\n"
    "            for in the program folder); -f FILE is the same\n"
    "  MODE      a batch mode that runs without a window and ends by itself:\n"
    "              -mopac1, -mopac2, -mopac3  runs MOPAC on FILE (-y answers yes)\n"
    "              -cndos                     runs CNDO/S on FILE\n"
    "  -s        writes the desktop entries (menu and desktop) and ends\n"
    "  -ss       the same, and resets the element table to the shipped one\n"
    "\n"
    "Files:\n"
    "  $XDG_CONFIG_HOME/quorvalen/atoms1.xjx  the settings: element table, engine paths\n"
    "                                         (Others > Path), recent files\n"
    "  $XDG_DATA_HOME/quorvalen/              job queues, server profiles, host keys,\n"
    "                                         libraries, saved defaults, job folders\n"
    "  $XDG_RUNTIME_DIR/quorvalen/            scratch folders (else the cache folder\n"
    "                                         ~/.cache/quorvalen)\n"
    "\n"
    "Exit status:\n"
    "  0  the window closed, or the batch run done\n"
    "  1  FILE cannot be opened, a batch run failed, or no display for the window (the\n"
    "     reason on standard error)\n"
    "  2  a wrong call",
    0,
    -1,
    {},
    "-s -ss -f"};

}  // namespace

int main(int argc, char** argv) {
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  try {
    mainwindow::installQuorvalen();
    // After "--" the first word is the file, whatever it looks like: what "-f" has always said.
    const platform::CommandLine given = platform::readCommandLine(argc, argv, kHelp);
    std::vector<std::string> args = given.options;
    if (given.endOfOptions && given.options.empty()) args.push_back("-f");
    args.insert(args.end(), given.operands.begin(), given.operands.end());
    // A batch mode ends the program by itself and may run where there is no display and no
    // one to close a message box: it then runs on Qt's offscreen platform, and the core's
    // messages go to standard error.
    const mainwindow::CommandLine line = mainwindow::ParseCommandLine(args);
    // Writing the desktop entries needs no window either.
    const bool batch = fileio::IsBatchModeWord(line.batchMode) || line.makeShortcuts;
    // A batch run shows no window: a display named in the environment that does not answer
    // (a stale DISPLAY, a platform plugin that cannot start) must not end it.
    if (batch) {
      platform::selectWindowlessPlatform();
    } else if (!platform::selectWindowPlatform()) {
      // Qt would abort on a display it cannot reach; say why in one line instead.
      std::fputs(("error: quorvalen needs a display (" + platform::whyNoWindow() +
                  "); only the batch modes -mopac1, -mopac2, -mopac3 and -cndos run without one\n")
                     .c_str(),
                 stderr);
      return 1;
    }
    ui::qt::QtStartMessages qtMessages("quorvalen", batch);
    ui::qt::QtApplication qt(argc, argv);
    qtMessages.started();
    ui::qt::setSuiteWindowIcon(platform::AppPath());
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    const auto toStandardError = [](const std::string& text) {
      std::fprintf(stderr, "quorvalen: %s\n", text.c_str());
    };
    // Whatever a batch mode reaches, no box may wait for an answer: a box that its code did
    // not route to its messages says its text there too, and the run then counts as failed.
    ui::WindowlessDialogs windowless(toStandardError);
    // A window's start may have something to say (a damaged settings file, a duplicate element
    // symbol) before the binding can show a box: it is held and shown once the binding is there.
    ui::HeldMessages held;
    if (batch) {
      model::messageHandlers().add(toStandardError);
      app.setDialogs(&windowless);
    } else {
      // Messages of the core routines appear as message boxes.
      model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });
      app.setDialogs(&held);
    }
    mainwindow::StartOptions options;
    options.args = args;
    mainwindow::CreateForms(app, std::move(options));
    ui::qt::QtBinding binding(app);
    // The binding installs the Qt dialogs, which would wait for a click.
    if (batch)
      app.setDialogs(&windowless);
    else
      held.showIn(app.dialogs());
    app.Run();
    if (windowless.asked() > 0 && fileio::BatchExitCode == 0) return 1;
    return fileio::BatchExitCode;
  } catch (const std::exception& e) {
    // An engine a run started would go on, reparented to init, holding its cores.
    platform::endChildren();
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
