// A run of each engine Debian has, made to fail with its own input error and run as a job:
// the job manager shows it as "error" and tells the engine's own reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/qm/mopac/mopac_run.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "model/paths.h"
#include "platform/process.h"
#include "registry/registry.h"
#include "scheduler_fixture.h"

namespace jobmanager {
namespace {

using EngineFailurePeerTest = testing::SchedulerFixture;

TEST_F(EngineFailurePeerTest, EveryEnginesFailedRunIsAnErrorWithTheEnginesReason) {
  const struct {
    const char* engine;  // the program, looked for on the PATH
    const char* input;   // its input's name and text
    const char* text;
    const char* command;  // the batch line that runs it
    const char* reason;   // a line of the engine's own that the message holds
  } cases[] = {
      // A structure and a topology that are not there.
      {"gmx", "bad.mdp", "integrator = md\n",
       "gmx grompp -f bad.mdp -c none.gro -p none.top -o bad.tpr",
       "File 'none.gro' does not exist or is not accessible."},
      {"pw.x", "bad.in", "&control\n  calculation = 'scf'\n  no_such_keyword = 1\n/\n",
       "pw.x -in bad.in", "Error in routine"},
      {"nwchem", "bad.nw", "start bad\ngeometry\n H 0 0 0\nend\nno_such_directive\ntask scf\n",
       "nwchem bad.nw", "There is an error in the input file"},
      {"lmp", "bad.lmp", "units real\nno_such_command 1\n", "lmp -in bad.lmp", "ERROR"},
  };
  m_list.setMaxCores(1);
  int ran = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.engine);
    if (!platform::findProgram(c.engine)) {
      std::cout << "[ SKIPPED  ] " << c.engine << " is not installed here\n";
      continue;
    }
    const std::string folder = std::string(c.engine) + "/";
    m_dir.write("jobs/" + folder + c.input, c.text);
    m_messages.clear();
    const int n = add(batch(folder + "run.bat", std::string(c.command) + "\r\n"));
    ASSERT_TRUE(tickUntil(n, kFailed)) << StatusWord(m_list.entry(n).status);
    ASSERT_EQ(m_messages.size(), 1u);
    const std::string& told = m_messages[0];
    EXPECT_EQ(told.rfind("Job Name : " + m_list.entry(n).jobName + "\r\n", 0), 0u) << told;
    // More than the job's name: the engine's own words.
    EXPECT_GT(told.size(), ("Job Name : " + m_list.entry(n).jobName + "\r\n").size() + 12) << told;
    EXPECT_NE(told.find(c.reason), std::string::npos)
        << told << "\nthe console log:\n"
        << testing::TempDir::read(m_dir.file("console.log"));
    ++ran;
  }
  EXPECT_GT(ran, 0) << "no engine is installed here";
}

// MOPAC ends with status 0 and says why only in its listing: its jobs as the MOPAC Start door
// queues them (the run's own batch, through the queue folder the scheduler takes jobs in from).
TEST_F(EngineFailurePeerTest, MopacJobsQueuedByTheStartDoorFailWithMopacsReason) {
  if (!platform::findProgram("mopac")) GTEST_SKIP() << "MOPAC is not installed (Debian mopac)";
  registry::installRegistry();
  const std::string water = "O 0 1 0 1 0 1\r\nH 0.96 1 0 1 0 1\r\nH -0.24 1 0.93 1 0 1\r\n";
  const struct {
    const char* label;
    const char* head;      // keyword and title lines
    const char* geometry;  // empty: the input is gone by the time the job runs
    const char* reason;    // MOPAC's words in the message; empty: the run is good
  } cases[] = {
      {"a good run", "PM7 1SCF\r\nw\r\n\r\n", water.c_str(), ""},
      {"a FORCE run, which writes no archive", "PM7 FORCE\r\nw\r\n\r\n", water.c_str(), ""},
      // Nor does an IRC run, whose path's geometries stay in the work folder.
      {"an IRC run", "PM7 IRC=1\r\nw\r\n\r\n", water.c_str(), ""},
      {"a keyword MOPAC does not know", "PM7 NOSUCHKW 1SCF\r\nw\r\n\r\n", water.c_str(),
       "UNRECOGNIZED KEY-WORDS: (NOSUCHKW)"},
      {"two atoms in one place", "PM7 1SCF\r\nw\r\n\r\n",
       "O 0 1 0 1 0 1\r\nH 0 1 0 1 0 1\r\nH -0.24 1 0.93 1 0 1\r\n",
       "GEOMETRY IN ERROR, FIX FAULT BEFORE CONTINUING"},
      // A listing without MOPAC's box: its first lines say why.
      {"an element MOPAC does not know", "PM7 1SCF\r\nw\r\n\r\n",
       "Qq 0 1 0 1 0 1\r\nH 0.96 1 0 1 0 1\r\nH -0.24 1 0.93 1 0 1\r\n",
       "UNRECOGNIZED ELEMENT NAME: (QQ)"},
      {"an input removed from under the job", "PM7 1SCF\r\nw\r\n\r\n", "",
       "MOPAC wrote no listing for gone.dat"},
  };
  const std::string stand = m_dir.write("app/dowmark", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(stand, std::filesystem::perms::owner_all);
  m_list.setMaxCores(1);
  int job = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string folder = "mopac" + std::to_string(++job) + "/";
    const std::string name = *c.geometry != 0 ? "w.dat" : "gone.dat";
    const std::string input = m_dir.write(
        "jobs/" + folder + name, std::string(c.head) + (*c.geometry != 0 ? c.geometry : water));
    qm::mopac::MopacRunHost host;
    host.run.keywordText = c.head;
    host.run.runWithJM = true;
    // The queue is the scheduler's; the job manager a submission starts is a stand-in that
    // ends at once, as a second one does while one runs.
    host.run.queueFolder = m_dir.path().string() + "/";
    host.run.appPath = m_dir.path().string() + "/app/";
    const qm::mopac::MopacRunResult queued = qm::mopac::StartMopac(input, "/usr/bin/mopac", host);
    ASSERT_EQ(queued.outcome, qm::RunOutcome::Queued) << queued.refusal;
    ASSERT_EQ(queued.refusal, "");
    if (*c.geometry == 0) std::filesystem::remove(input);
    // The queue file is stamped by the system's clock, and a job does not start before then.
    m_now = systemClock()();
    m_messages.clear();
    // The scheduler takes the job in from the queue folder; it is the last entry.
    int n = 0;
    for (int tick = 0; tick < 100 && n == 0; ++tick) {
      m_scheduler.Tick();
      for (int k = 1; k <= m_list.count(); ++k)
        if (m_list.entry(k).jobFile.find(folder + name + ".bat") != std::string::npos) n = k;
    }
    ASSERT_GT(n, 0) << "the queued job was not taken in";
    const bool good = *c.reason == 0;
    ASSERT_TRUE(tickUntil(n, good ? kEnded : kFailed)) << StatusWord(m_list.entry(n).status);
    if (good) {
      EXPECT_EQ(m_messages, std::vector<std::string>{});
      const qm::mopac::MopacScan path =
          qm::mopac::scanMopacIrc(model::ChangeFileExt(input, ".out"));
      if (std::string(c.head).find("IRC") != std::string::npos) {
        EXPECT_FALSE(path.labels.empty());
        EXPECT_NE(path.pathFile.find("w.dat_temp"), std::string::npos) << path.pathFile;
      }
      continue;
    }
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find(c.reason), std::string::npos)
        << m_messages[0] << "\nthe console log:\n"
        << testing::TempDir::read(m_dir.file("console.log"));
    // The reason, not the listing's banner.
    EXPECT_EQ(m_messages[0].find("MOPAC v"), std::string::npos) << m_messages[0];
  }
}

}  // namespace
}  // namespace jobmanager
