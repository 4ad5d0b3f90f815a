// dowmark, the job manager: runs the jobs that the main program queues, one after another.
#include <QWidget>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "jobmanager/forms/form_jm.h"
#include "jobmanager/forms/form_shut_down.h"
#include "jobmanager/keep_awake.h"
#include "jobmanager/shutdown_setting.h"
#include "jobmanager/single_instance.h"
#include "model/messages.h"
#include "model/settings_location.h"
#include "platform/process.h"
#include "platform/program_help.h"
#include "platform/shutdown.h"
#include "platform/system_info.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/qt_application.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace {

const platform::ProgramHelp kHelp{
    "dowmark",
    "START-WORD",
    "The job manager: runs the jobs the main program queues, one after another, and shows\n"
    "them in its window.",
    "It is started by the main program (Run with JM, the job-manager menu item) with the\n"
    "start word the main program passes; a second start brings the running one to the front\n"
    "and ends.\n"
    "\n"
    "Files (in $XDG_DATA_HOME/quorvalen, else ~/.local/share/quorvalen):\n"
    "  dowmark_N.que        the queued jobs, taken in and removed\n"
    "  the job list         the jobs and their states\n"
    "\n"
    "Exit status:\n"
    "  0  the window closed, or another job manager was already running\n"
    "  1  no display, or a fault (the reason on standard error)\n"
    "  2  a wrong call (no start word)",
    1,
    1};

}  // namespace

// Works in a fixed order: command line and start word, display, single instance, Qt application,
// forms, window binding, event loop. The start word is checked before the display and the running
// instance are touched, so a wrong call disturbs neither.
int main(int argc, char** argv) {
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  try {
    const std::string startWord = platform::readCommandLine(argc, argv, kHelp).operands.at(0);
    const jobmanager::StartWord word = jobmanager::classifyStartWord(startWord);
    if (word == jobmanager::StartWord::None)
      return platform::refuseCall(kHelp, "unknown start word " + startWord);
    if (!platform::selectWindowPlatform()) return platform::refuseWithoutDisplay("dowmark");
    // A second job manager only asks the running one to come forward and ends.
    auto instance = jobmanager::SingleInstance::acquire();
    // instance stays alive until main ends, because the activation callback below holds a
    // reference to it.
    if (!instance) return 0;

    platform::setShutdownAllowed(
        jobmanager::readShutdownSetting(jobmanager::shutdownSettingFile()));

    // Made before the Qt application and told once that stands, so it spans Qt's start-up.
    ui::qt::QtStartMessages qtMessages("dowmark", false);
    ui::qt::QtApplication qt(argc, argv);
    qtMessages.started();
    ui::qt::setSuiteWindowIcon(platform::AppPath());
    ui::Application app;
    app.SetTitle(jobmanager::kJobManagerTitle);
    // 1041 is the Windows locale id of Japanese.
    app.SetLanguage(platform::userLocaleId() == 1041 ? "JP" : "EN");
    // The returned number is kept to take the handler out again after the event loop.
    const int messages =
        model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });

    jobmanager::JobManagerOptions options;
    // The queue and the job list are the user's: the program folder may be read-only and
    // serves every user.
    const std::string data = model::userDataFolder();
    std::error_code made;
    // The error_code overload reports a failure in made and does not throw it, so start-up goes
    // on.
    if (!data.empty()) std::filesystem::create_directories(data, made);
    // Without a user data folder the program folder serves instead.
    options.programFolder =
        data.empty() ? std::filesystem::path(platform::AppPath()) : std::filesystem::path(data);
    options.startWord = word;
    // What the forms say while they are made is shown once the window binding can show it.
    ui::HeldMessages held;
    app.setDialogs(&held);
    // options is moved from here and must not be read afterwards.
    auto& form = app.CreateForm<jobmanager::TFormJM>(std::move(options));
    auto& prompt = app.CreateForm<jobmanager::TFormShutDown>();
    // The two forms refer to each other, so the pointers are set once both exist.
    form.FormShutDown = &prompt;
    prompt.FormJM = &form;
    ui::qt::QtBinding binding(app);
    // The messages held back so far go to the dialogs the application has now that the binding is
    // made.
    held.showIn(app.dialogs());
    form.activationRequested = [&instance] { return instance->takeActivationRequest(); };
    form.bringToFront = [&binding, &form] {
      // Without a window for the form there is nothing to do. showNormal brings back a minimised
      // window, raise puts it above the others, and activateWindow asks for the focus.
      if (QWidget* window = binding.windowOf(form)) {
        window->showNormal();
        window->raise();
        window->activateWindow();
      }
    };
    std::string awake;
    // A failure to keep the machine awake is logged and does not stop the job manager.
    if (!jobmanager::KeepAwake(awake)) form.JMLog("The machine may sleep while jobs run: " + awake);
    app.Run();
    model::messageHandlers().remove(messages);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
