// dowmark, the job manager: runs the jobs that the main program queues, one after another.
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <exception>

#include "jobmanager/forms/form_jm.h"
#include "jobmanager/forms/form_shut_down.h"
#include "jobmanager/keep_awake.h"
#include "jobmanager/shutdown_setting.h"
#include "jobmanager/single_instance.h"
#include "model/messages.h"
#include "platform/process.h"
#include "platform/shutdown.h"
#include "platform/system_info.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

int main(int argc, char** argv) {
  try {
    // Refusals end the program at once and without a word, as a start by accident should.
    auto instance = jobmanager::SingleInstance::acquire();
    if (!instance) return 0;
    const jobmanager::StartWord word =
        argc > 1 ? jobmanager::classifyStartWord(argv[1]) : jobmanager::StartWord::None;
    if (word == jobmanager::StartWord::None) return 0;

    platform::setShutdownAllowed(
        jobmanager::readShutdownSetting(jobmanager::shutdownSettingFile()));

    QApplication qt(argc, argv);
    ui::Application app;
    app.SetTitle(jobmanager::kJobManagerTitle);
    // 1041 is the Windows locale id of Japanese.
    app.SetLanguage(platform::userLocaleId() == 1041 ? "JP" : "EN");
    const int messages =
        model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });

    jobmanager::JobManagerOptions options;
    options.programFolder = platform::AppPath();
    options.startWord = word;
    auto& form = app.CreateForm<jobmanager::TFormJM>(std::move(options));
    auto& prompt = app.CreateForm<jobmanager::TFormShutDown>();
    form.FormShutDown = &prompt;
    prompt.FormJM = &form;
    ui::qt::QtBinding binding(app);
    form.activationRequested = [&instance] { return instance->takeActivationRequest(); };
    form.bringToFront = [&binding, &form] {
      if (QWidget* window = binding.windowOf(form)) {
        window->showNormal();
        window->raise();
        window->activateWindow();
      }
    };
    std::string awake;
    if (!jobmanager::KeepAwake(awake)) form.JMLog("The machine may sleep while jobs run: " + awake);
    app.Run();
    model::messageHandlers().remove(messages);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
