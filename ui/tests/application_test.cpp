/*
 * Drives the application object, its timers and the busy scope by hand. Each test builds its own
 * ui::Application, creates forms through it and advances the headless loop's clock, so ticks fall
 * at exact times. User input is played by userClick and userClose, and a callback acts while
 * ShowModal or MessageDlg waits. BusyScope, MessageDlg and LangText are handed no application yet
 * act on the test's one, so it has to be constructed before them.
 */
#include "ui/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/headless_event_loop.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/timer.h"

namespace {

// Shared by the whole process and appended to by each NamedForm's create handler, so a test that
// compares it must clear it first.
std::vector<std::string> g_created;

class NamedForm : public ui::Form {
 public:
  explicit NamedForm(std::string name) : ui::Form(name, name) {
    OnCreate = [this](ui::Component&) { g_created.push_back(Name()); };
  }
};

TEST(ApplicationTest, RunsCreateHandlersInCreationOrder) {
  g_created.clear();
  ui::Application app;
  auto& main = app.CreateForm<NamedForm>("FormMain");
  app.CreateForm<NamedForm>("FormMOPlot");
  app.CreateForm<NamedForm>("FormUVVIS");
  EXPECT_EQ(g_created, (std::vector<std::string>{"FormMain", "FormMOPlot", "FormUVVIS"}));
  // The first form created becomes the main form, and the two created after it do not take its
  // place.
  EXPECT_EQ(app.MainForm(), &main);
  EXPECT_FALSE(main.Visible());
}

TEST(ApplicationTest, TerminateBeforeRunShowsNothing) {
  ui::Application app;
  auto& main = app.CreateForm<NamedForm>("FormMain");
  bool shown = false;
  main.OnShow = [&](ui::Component&) { shown = true; };
  app.Terminate();
  // Run must return by itself here: Terminate came first, and nothing else in the test would end
  // the loop.
  app.Run();
  EXPECT_FALSE(shown);
}

TEST(ApplicationTest, ClosingTheMainFormEndsTheProgram) {
  ui::Application app;
  auto& main = app.CreateForm<NamedForm>("FormMain");
  main.Show();
  main.Close();
  EXPECT_TRUE(app.Terminated());
}

TEST(TimerTest, FiresOnTheClockWhileEnabled) {
  ui::Application app;
  auto& form = app.CreateForm<NamedForm>("FormJM");
  auto& timer = form.add<ui::Timer>("Timer1");
  timer.SetInterval(5000);
  std::vector<std::int64_t> ticks;
  timer.OnTimer = [&](ui::Component&) { ticks.push_back(app.headlessLoop().now()); };
  app.headlessLoop().advance(12000);
  // Advancing 12000 ms passes the due times 5000 and 10000 but not 15000. The handler sees the
  // clock at each due time, not at the end of the advance.
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{5000, 10000}));
  timer.SetEnabled(false);
  app.headlessLoop().advance(20000);
  EXPECT_EQ(ticks.size(), 2u);
  // Enabling again counts the interval from now.
  timer.SetEnabled(true);
  app.headlessLoop().advance(5000);
  // The clock stood at 12000 + 20000 = 32000 when the timer was enabled again, so the tick comes
  // at 37000. Keeping the old rhythm would have given 35000.
  EXPECT_EQ(ticks.back(), 37000);
}

TEST(TimerTest, FiresUnderAMessageBoxAndTheGuardStopsReentry) {
  ui::Application app;
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  auto& form = app.CreateForm<NamedForm>("FormBatch");
  auto& timer = form.add<ui::Timer>("Timer1");
  timer.SetInterval(100);
  // Lives outside the handler because nested calls of the handler have to see the same flag.
  bool running = false;
  int entered = 0, refused = 0;
  timer.OnTimer = [&](ui::Component&) {
    ui::ReentryGuard guard(running);
    if (!guard) {
      ++refused;
      return;
    }
    ++entered;
    ui::MessageDlg("WARNING: job failed", ui::TMsgDlgType::Warning, ui::mbOK);
  };
  // While the first tick's box is open, three more ticks arrive.
  dialogs.answerMessage(ui::mrOk, [&] { app.headlessLoop().advance(300); });
  // The tick at 100 opens the box, whose answer advances the clock to 400 from inside the handler.
  // The ticks at 200, 300 and 400 therefore re-enter it and are refused.
  app.headlessLoop().advance(100);
  EXPECT_EQ(entered, 1);
  // A refused guard must leave the flag set when it is destroyed, or the tick after it would get
  // in and open a second box.
  EXPECT_EQ(refused, 3);
  EXPECT_FALSE(running);
}

TEST(TimerTest, FiresWhileAModalFormIsOpen) {
  ui::Application app;
  app.CreateForm<NamedForm>("FormMain");
  auto& dialog = app.CreateForm<NamedForm>("FormMsgDlg");
  auto& timer = app.MainForm()->add<ui::Timer>("Timer1");
  timer.SetInterval(1000);
  int ticks = 0;
  timer.OnTimer = [&](ui::Component&) { ++ticks; };
  // Runs while ShowModal waits. Setting the modal result is what lets the wait end, so the ticks
  // have to be played before it.
  app.headlessLoop().onModal([&](ui::Form& f) {
    app.headlessLoop().advance(3000);
    f.SetModalResult(ui::mrOk);
  });
  EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
  EXPECT_EQ(ticks, 3);
}

TEST(BusyScopeTest, RefusesCommandsOfOpenWindowsWhileBusy) {
  ui::Application app;
  auto& main = app.CreateForm<NamedForm>("FormMain");
  auto& run = main.add<ui::Button>("RunButton");
  auto& stop = main.add<ui::Button>("StopButton");
  stop.SetAllowWhileBusy(true);
  auto& question = app.CreateForm<NamedForm>("FormQuestion");
  auto& yes = question.add<ui::Button>("Yes");
  yes.SetModalResult(ui::mrYes);
  int runs = 0, stops = 0;
  std::vector<std::string> refusedNames;
  app.OnRefused = [&](ui::Component& c) { refusedNames.push_back(c.Name()); };
  run.OnClick = [&](ui::Component&) { ++runs; };
  stop.OnClick = [&](ui::Component&) { ++stops; };
  {
    ui::BusyScope busy("ExecAndWait");
    EXPECT_TRUE(app.busy());
    EXPECT_EQ(app.busyWhat(), "ExecAndWait");
    // A refused click returns false, skips OnClick and reports the button to OnRefused.
    EXPECT_FALSE(run.userClick());
    EXPECT_TRUE(stop.userClick());
    EXPECT_FALSE(main.userClose());
    // A box the waiting code opens must still answer.
    app.headlessLoop().onModal([&](ui::Form&) { EXPECT_TRUE(yes.userClick()); });
    // The button needs no SetAllowWhileBusy, since its form is opened inside the busy scope. Its
    // click sets the form's ModalResult to mrYes, which ends the wait.
    EXPECT_EQ(question.ShowModal(), ui::mrYes);
  }
  EXPECT_FALSE(app.busy());
  EXPECT_TRUE(run.userClick());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(stops, 1);
  // Just the two refusals are listed, in order. The clicks on the other buttons and the later
  // click on RunButton went through.
  EXPECT_EQ(refusedNames, (std::vector<std::string>{"RunButton", "FormMain"}));
}

// Records what the application tells a loop about timers.
class RecordingLoop : public ui::EventLoop {
 public:
  void processEvents() override {}
  void waitUntil(const std::function<bool()>&, ui::Form&) override {}
  void wake() override {}
  // Runs the call at once instead of queueing it, so nothing is ever left pending in this loop.
  void post(std::function<void()> call) override { call(); }
  void timerChanged(ui::Timer& timer, bool alive) override {
    // A timer that is not alive is logged as off without being asked whether it runs.
    log.push_back(timer.Name() + (alive && timer.running() ? " on" : " off"));
  }
  void run() override {}
  void quit() override {}
  std::vector<std::string> log;
};

TEST(ApplicationTest, RunningTimersMoveToAnInstalledLoop) {
  ui::Application app;
  auto& form = app.CreateForm<NamedForm>("FormMain");
  form.add<ui::Timer>("Timer1");
  form.add<ui::Timer>("Timer2").SetEnabled(false);
  RecordingLoop loop;
  app.setEventLoop(&loop);
  // Sorting keeps the test from depending on the order in which the timers are reported.
  std::sort(loop.log.begin(), loop.log.end());
  EXPECT_EQ(loop.log, (std::vector<std::string>{"Timer1 on", "Timer2 off"}));
  // The loop is declared after the application and so is destroyed before it. Uninstalling it here
  // keeps the application from holding a pointer to a dead loop.
  app.setEventLoop(nullptr);
}

}  // namespace

namespace {

TEST(BusyScopeTest, AWaitThatPumpsRefusesClicksQueuedMeanwhile) {
  ui::Application app;
  auto& main = app.CreateForm<NamedForm>("FormMain");
  auto& open = main.add<ui::Button>("Openfile");
  int opened = 0;
  open.OnClick = [&](ui::Component&) { ++opened; };
  auto pump = ui::messagePump(app);
  {
    ui::BusyScope busy("ExecAndWait");
    // Three rounds of a 100 ms wait; the user clicks Open during the second.
    for (int round = 0; round < 3; ++round) {
      // The click is queued here and delivered by the pump below, while the busy scope is still
      // open.
      if (round == 1) app.loop().post([&] { open.userClick(); });
      pump();
    }
  }
  EXPECT_EQ(opened, 0);
  app.loop().post([&] { open.userClick(); });
  pump();
  // The click made while busy was dropped, not put off: had it stayed in the queue, this pump
  // would have brought the count to 2.
  EXPECT_EQ(opened, 1);
}

TEST(ApplicationTest, LanguageChoosesTheText) {
  ui::Application app;
  // Until SetLanguage is called, the first of the two texts is chosen.
  EXPECT_EQ(ui::LangText("Cannot calculate", "重ね合わせ中は計算できません"), "Cannot calculate");
  app.SetLanguage("JP");
  EXPECT_EQ(ui::LangText("Cannot calculate", "重ね合わせ中は計算できません"),
            "重ね合わせ中は計算できません");
  EXPECT_EQ(ui::LangText("Changed to English.", ""), "Changed to English.");
}

}  // namespace
