// The job manager's window through the Qt binding: two jobs queued on one core, the running
// one cancelled from its status box with the mouse; its engine ends with it and
// the waiting job then runs, once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "jobmanager/forms/form_jm.h"
#include "jobmanager/forms/form_shut_down.h"
#include "jobmanager/job_list.h"
#include "jobmanager/queue_intake.h"
#include "jobmanager/tests/temp_dir.h"
#include "platform/file_times.h"
#include "platform/process.h"
#include "ui/application.h"
#include "ui/list_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/timer.h"

namespace jobmanager {
namespace {

namespace fs = std::filesystem;

std::string queuedText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the window's events until `done`, which the jobs' own files decide; false after two
// minutes, which only a job that never started reaches.
bool runUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

TEST(JobManagerGui, ACancelledJobLeavesNoEngineAndTheWaitingJobRunsOnce) {
  ui::qt::offscreenApplication();
  testing::TempDir dir;
  platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
  platform::setConsoleLog(fs::path(dir.file("console.log")));
  // The engine stand-in: its pid where the test reads it, then it waits as a long run does.
  const fs::path engine =
      dir.write("engine.sh", "#!/bin/sh\necho $$ > '" + dir.file("engine.pid.part") + "'\nmv '" +
                                 dir.file("engine.pid.part") + "' '" + dir.file("engine.pid") +
                                 "'\nexec sleep 300\n");
  ::chmod(engine.c_str(), 0755);
  const std::string ran = dir.file("ran.txt");
  const std::string first =
      dir.write("jobs/long.bat", "@echo off\r\n\"" + engine.string() + "\"\r\n");
  const std::string second =
      dir.write("jobs/short.bat", "@echo off\r\necho ran>> \"" + ran + "\"\r\n");
  // Queued as the main program queues them: one file each, a core each.
  int n = 0;
  for (const std::string& job : {first, second}) {
    const fs::path queue = QueueFilePath(dir.path(), ++n);
    std::ofstream(queue, std::ios::binary) << "5 1 \"u\" \"" << job << "\"\r\n";
    ASSERT_TRUE(platform::setFileWriteTime(queue, platform::fromLocalTime({2026, 3, 14, 9, 0, n})));
  }
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    ui::qt::QtBinding binding(app);
    app.SetTitle(kJobManagerTitle);
    JobManagerOptions options;
    options.programFolder = dir.path();
    options.processorCount = 1;
    options.shutDown = [](std::string*) { return platform::ShutdownResult::Requested; };
    auto& jm = app.CreateForm<TFormJM>(std::move(options));
    auto& prompt = app.CreateForm<TFormShutDown>();
    jm.FormShutDown = &prompt;
    prompt.FormJM = &jm;
    jm.Show();
    // The window's tick made short, so the test takes a second rather than half a minute.
    jm.Timer1->SetInterval(100);
    QWidget* window = binding.windowOf(jm);
    ASSERT_NE(window, nullptr);
    jm.maxcoreCombo->SetText("1");

    ASSERT_TRUE(runUntil([&] { return dir.exists("engine.pid"); })) << jm.debug->Lines().Text();
    const pid_t pid = std::atoi(queuedText(dir.file("engine.pid")).c_str());
    ASSERT_GT(pid, 1);
    ASSERT_EQ(::kill(pid, 0), 0) << "the engine is not running";
    ASSERT_EQ(jm.list().count(), 2);
    EXPECT_EQ(jm.list().entry(1).status, kRunning);
    EXPECT_EQ(jm.list().entry(2).status, kWaiting);
    EXPECT_FALSE(fs::exists(ran)) << "the second job ran beside the first on one core";
    window->grab().save(QString::fromStdString(dir.file("jm_running.png")));
    if (const char* keep = std::getenv("QV_SHOT_DIR"))
      window->grab().save(QString::fromStdString((fs::path(keep) / "jm_running.png").string()));

    // The running job is the list's older line, shown below the newer one: a click on it, then
    // "end" chosen in the status box.
    auto* list = qobject_cast<QListWidget*>(binding.widgetOf(*jm.jobList));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 2);
    const QRect row = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QApplication::processEvents();
    ASSERT_EQ(jm.jobList->ItemIndex(), 1);
    auto* status = qobject_cast<QComboBox*>(binding.widgetOf(*jm.statCombo));
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->currentText().toStdString(), "run");
    QTest::mouseClick(status, Qt::LeftButton, {}, status->rect().center());
    QApplication::processEvents();
    QAbstractItemView* choices = status->view();
    ASSERT_TRUE(choices->isVisible()) << "the status box did not open";
    QTest::keyClick(choices, Qt::Key_Down);
    QTest::keyClick(choices, Qt::Key_Return);
    QApplication::processEvents();
    // The job shows "run" until its processes are gone: the end was asked, not yet seen.

    // The engine is gone with its job (a zombie of the batch counts as gone), and the waiting
    // job runs.
    ASSERT_TRUE(runUntil([&] {
      return jm.list().entry(2).status == kEnded || jm.list().entry(2).status == kFailed;
    })) << jm.debug->Lines().Text();
    EXPECT_EQ(jm.list().entry(1).status, kEnded);
    EXPECT_EQ(jm.list().entry(2).status, kEnded) << jm.debug->Lines().Text();
    const auto alive = [&] {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      if (!std::getline(stat, line)) return false;
      const std::size_t close = line.rfind(')');
      return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
    };
    EXPECT_TRUE(runUntil([&] { return !alive(); })) << "the cancelled job's engine runs on";
    // Three more passes of the tick, counted rather than timed: nothing starts again.
    for (int tick = 0; tick < 3; ++tick) {
      jm.Timer1Timer();
      QApplication::processEvents();
      EXPECT_NE(jm.list().entry(1).status, kRunning) << "tick " << tick;
      EXPECT_NE(jm.list().entry(2).status, kRunning) << "tick " << tick;
    }
    std::string once = queuedText(ran);
    std::erase(once, '\r');
    EXPECT_EQ(once, "ran\n");
    EXPECT_EQ(jm.list().count(), 2);
    window->grab().save(QString::fromStdString(dir.file("jm_cancelled.png")));
    if (const char* keep = std::getenv("QV_SHOT_DIR"))
      window->grab().save(QString::fromStdString((fs::path(keep) / "jm_cancelled.png").string()));
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
    if (alive()) ::kill(pid, SIGKILL);
    app.Terminate();
  }
  platform::setBatchInterpreter({});
  platform::setConsoleLog({});
}

}  // namespace
}  // namespace jobmanager
