/*
 * Runs real batch files through the scheduler and checks what it leaves in the list, the log, the
 * messages and the job folders. A process that has ended shows in its entry only after a further
 * tick, so the tests tick repeatedly until the expected status appears. The clock that stamps
 * entries stands still unless a test moves it, while the processes take real time. Where a job
 * must stay alive, it loops until the test writes a file named "go".
 */
#include "jobmanager/job_scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "jobmanager/job_list_file.h"
#include "model/messages.h"
#include "platform/process.h"
#include "scheduler_fixture.h"

namespace jobmanager {
namespace {

using testing::TempDir;
using namespace std::chrono_literals;

using JobSchedulerTest = testing::SchedulerFixture;

TEST_F(JobSchedulerTest, RunsAJobInItsFolderAndEndsItWhenItsProcessEnds) {
  const int n = add(batch("a/run.bat", "cd > where.txt\r\nexit 3\r\n"));
  m_list.setMaxCores(1);
  // Starting a job counts as a change. Its start, 09:00 when added, is overwritten with the time
  // of the test's clock at which it began.
  EXPECT_GT(m_scheduler.Tick(), 0);
  EXPECT_EQ(m_list.entry(n).status, kRunning);
  EXPECT_EQ(m_list.entry(n).start, "2026/03/14_10:30");
  // Moved before another tick can notice the end, so the end is stamped 10:35 however long the
  // process takes.
  m_now += 5min;
  // Its exit status says it failed.
  ASSERT_TRUE(tickUntil(n, kFailed));
  EXPECT_EQ(StatusWord(m_list.entry(n).status), "error");
  EXPECT_EQ(m_messages, (std::vector<std::string>{"Job Name : " + m_list.entry(n).jobName +
                                                  "\r\nexit code 3"}));
  EXPECT_EQ(m_list.entry(n).end, "2026/03/14_10:35");
  // The batch writes to a relative path, so finding the file in jobs/a already shows which folder
  // it ran in.
  const std::string where = TempDir::read(m_dir.file("jobs/a/where.txt"));
  EXPECT_NE(where.find("/jobs/a\n"), std::string::npos) << where;
  const std::string name = m_list.entry(n).jobName;
  EXPECT_EQ(m_log,
            (std::vector<std::string>{"waitRun " + name, "end " + name, name + " exit code 3"}));
  EXPECT_NE(TempDir::read(m_dir.file("console.log")).find("Quorvalen/JM " + name + " "),
            std::string::npos);
}

// A job file's folder and name may hold any byte a file name may: each job runs in its own
// folder, given to the interpreter as an argument, never through a command line.
TEST_F(JobSchedulerTest, RunsJobsWhoseNamesHoldAnyByte) {
  const char* const names[] = {"back\\slash",    "double\"quote", "single'quote",  "two  blanks",
                               "dollar$HOME",    "tick`id`",      "percent%PATH%", "bang!x",
                               "semi;colon&amp", "par(en)<lt>",   "-leading",      "\xff\xfe utf8",
                               "star*?",         "tab\tx",        "~tilde #hash"};
  std::vector<int> entries;
  for (const std::string name : names)
    entries.push_back(add(batch(name + "/" + name + ".bat", "echo ran> ran.txt\r\n")));
  // Room for all 15 jobs at one core each, so none has to wait for another to end.
  m_list.setMaxCores(static_cast<int>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_TRUE(tickUntil(entries[i], kEnded));
    EXPECT_TRUE(m_dir.exists("jobs/" + std::string(names[i]) + "/ran.txt"));
  }
  // The streamed message is read only when the check fails, and then the vector has a first
  // element.
  EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

// A job whose engine says it failed is "error" with the engine's words shown, whether its
// exit status says so too or not; one that ran well is "end" and tells nothing.
TEST_F(JobSchedulerTest, AJobWhoseEngineFailedIsAnErrorWithTheEnginesReason) {
  const std::string grompp =
      "echo WARNING 1 [file gmx_tmp.mdp]:\r\n"
      "echo   The Berendsen thermostat does not generate the correct kinetic energy\r\n"
      "echo.\r\n"
      "echo WARNING 2 [file gmx_tmp.top, line 40]:\r\n"
      "echo   System has non-zero total charge: 2.000000\r\n"
      "echo.\r\n"
      "echo Fatal error:\r\n"
      "echo Too many warnings (2).\r\n"
      "echo.\r\n";
  // Exit status and output both count: 8 with a fatal error fails, 0 with an engine error in the
  // output fails too, and 0 with just a warning ends well.
  const struct {
    const char* file;
    std::string body;
    int status;
    std::vector<std::string> shown;  // lines the message holds
  } cases[] = {
      {"grompp/run.bat",
       grompp + "exit 8\r\n",
       kFailed,
       {"exit code 8", "WARNING 1 [file gmx_tmp.mdp]:",
        "System has non-zero total charge: 2.000000", "Fatal error:", "Too many warnings (2)."}},
      {"pwx/run.bat",
       "echo  %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\r\n"
       "echo      Error in routine read_namelists (1):\r\n"
       "echo      bad line in namelist system: ecutwfc=x\r\n"
       "exit 0\r\n",
       kFailed,
       {"Error in routine read_namelists (1):", "bad line in namelist system: ecutwfc=x"}},
      {"fine/run.bat",
       "echo WARNING 1 [file a.mdp]:\r\necho   a harmless note\r\nexit 0\r\n",
       kEnded,
       {}},
  };
  m_list.setMaxCores(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The cases share one fixture, so messages left by the case before would spoil the count
    // below.
    m_messages.clear();
    const int n = add(batch(c.file, c.body));
    ASSERT_TRUE(tickUntil(n, c.status)) << StatusWord(m_list.entry(n).status);
    if (c.shown.empty()) {
      EXPECT_TRUE(m_messages.empty());
      continue;
    }
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].rfind("Job Name : " + m_list.entry(n).jobName + "\r\n", 0), 0u)
        << m_messages[0];
    for (const std::string& line : c.shown)
      EXPECT_NE(m_messages[0].find(line), std::string::npos) << line << " in\n" << m_messages[0];
  }
}

TEST_F(JobSchedulerTest, StartsByPriorityWhileCoresAllow) {
  const std::string go = m_dir.file("go");
  const std::string wait = "if not exist \"" + go + "\" goto loop\r\n";
  // The ping is the pause of the loop. No job can end and free a core before the test has looked
  // at the statuses.
  const std::string body = ":loop\r\nping -n 1 localhost > nul\r\n" + wait;
  const int first = add(batch("first.bat", body));
  const int second = add(batch("second.bat", body));
  const int low = add(batch("low.bat", body), 7);
  m_list.setMaxCores(2);
  m_scheduler.Tick();
  EXPECT_EQ(m_list.entry(first).status, kRunning);
  EXPECT_EQ(m_list.entry(second).status, kRunning);
  EXPECT_EQ(m_list.entry(low).status, kWaiting);
  EXPECT_EQ(m_list.runningCores(), 2);
  // Releases the looping jobs together; the low one, started once a core is free, finds the file
  // and leaves after one round.
  m_dir.write("go", "");
  ASSERT_TRUE(tickUntil(low, kRunning));
  ASSERT_TRUE(tickUntil(low, kEnded));
  EXPECT_EQ(m_list.CountUnfinishedJobs(), 0);
}

TEST_F(JobSchedulerTest, AMissingJobFileEndsTheEntryWithAMessage) {
  // The path is named but no file is written. At equal priority this entry is the older, so it is
  // tried before the next one.
  const int n = add(m_dir.file("jobs/gone.bat"));
  const int next = add(batch("next.bat", "exit 0\r\n"));
  m_list.setMaxCores(1);
  // One tick both ends the missing job and starts the next: an entry that never ran takes no core
  // from the limit of 1, and its end keeps the zeros.
  m_scheduler.Tick();
  EXPECT_EQ(m_list.entry(n).status, kEnded);
  EXPECT_EQ(m_list.entry(n).end, "0000/00/00_00:00");
  EXPECT_EQ(m_list.entry(next).status, kRunning);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0], "Job Name : " + m_list.entry(n).jobName + "\r\nFile " +
                               m_dir.file("jobs/gone.bat") + " not found.");
}

TEST_F(JobSchedulerTest, EndingARunningJobEndsItsProcessGroup) {
  const int n = add(batch("long.bat", "echo started > started.txt\r\nsleep 600\r\n"));
  m_list.setMaxCores(4);
  m_scheduler.Tick();
  ASSERT_EQ(m_list.entry(n).status, kRunning);
  // Waits without ticking, for up to two minutes (2400 times 50 ms), so that the request to end
  // meets a batch already at work.
  for (int i = 0; i < 2400 && !m_dir.exists("jobs/started.txt"); ++i)
    std::this_thread::sleep_for(50ms);
  // "wait" and "run" leave a job that runs alone; "end" asks it to end.
  m_scheduler.userSetStatus(n, kWaiting);
  EXPECT_EQ(m_list.entry(n).status, kRunning);
  // The request itself leaves the status alone; a later tick sets it once the process is gone, to
  // ended and not to failed.
  m_scheduler.userSetStatus(n, kEnded);
  EXPECT_EQ(m_list.entry(n).status, kRunning);
  const auto begun = std::chrono::steady_clock::now();
  ASSERT_TRUE(tickUntil(n, kEnded));
  // Ended, not left to its ten minutes.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 120s);
}

TEST_F(JobSchedulerTest, UserStatusChangesOfEntriesWithoutAProcess) {
  const std::string file = batch("x.bat", "exit 0\r\n");
  const int n = add(file, 10);  // never started by the scheduler
  m_list.setMaxCores(0);
  m_scheduler.Tick();
  EXPECT_EQ(m_list.entry(n).status, kWaiting);
  // A user's start passes over both the core limit of 0 and the priority of 10, and is logged as
  // "Run", where the scheduler's own start is "waitRun".
  m_scheduler.userSetStatus(n, kRunning);
  EXPECT_EQ(m_list.entry(n).status, kRunning);
  EXPECT_EQ(m_log.back(), "Run " + m_list.entry(n).jobName);
  ASSERT_TRUE(tickUntil(n, kEnded));
  EXPECT_NE(m_list.entry(n).end, "0000/00/00_00:00");
  m_scheduler.userSetStatus(n, kWaiting);
  EXPECT_EQ(m_list.entry(n).status, kWaiting);
  EXPECT_EQ(m_list.entry(n).end, "0000/00/00_00:00");
  // A user's "run" of a missing file starts nothing; the monitor ends it.
  const int gone = add(m_dir.file("gone.bat"));
  m_scheduler.userSetStatus(gone, kRunning);
  EXPECT_EQ(m_list.entry(gone).status, kRunning);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].rfind("実行できません (", 0), 0u);
  int changes = 0;
  // Called directly, not through a tick, so that just the check of running entries acts on the one
  // that has no process.
  m_scheduler.CheckRunningJobs(changes);
  EXPECT_EQ(m_list.entry(gone).status, kEnded);
  m_scheduler.DeleteJob(gone);
  EXPECT_EQ(m_list.count(), 1);
}

// A job manager started again finds a job that ran on without it, by its recorded id.
TEST_F(JobSchedulerTest, ARestartedMonitorFollowsJobsStartedBefore) {
  const std::string go = m_dir.file("go");
  const int n = add(batch(
      "on.bat", ":loop\r\nping -n 1 localhost > nul\r\nif not exist \"" + go + "\" goto loop\r\n"));
  m_list.setMaxCores(1);
  m_scheduler.Tick();
  ASSERT_EQ(m_list.entry(n).status, kRunning);
  // A second monitor on the same file of ids plays the restarted program. The one after it, given
  // a file without a record of the job, does not know it although the process is alive.
  ProcessGroupJobs restarted(m_dir.path() / "dowmark_pids.txt", {});
  EXPECT_TRUE(restarted.running(m_list.entry(n).jobName));
  ProcessGroupJobs unknown(m_dir.path() / "other_pids.txt", {});
  EXPECT_FALSE(unknown.running(m_list.entry(n).jobName));
  m_dir.write("go", "");
  bool ended = false;
  for (int i = 0; i < 2400 && !ended; ++i) {
    ended = !restarted.running(m_list.entry(n).jobName);
    // Our own child must be reaped for its id to go; the first monitor does that.
    m_scheduler.Tick();
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace jobmanager
