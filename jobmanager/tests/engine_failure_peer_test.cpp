// A run of each engine Debian has, made to fail with its own input error and run as a job:
// the job manager shows it as "error" and tells the engine's own reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"
#include "scheduler_fixture.h"

namespace jobmanager {
namespace {

using EngineFailurePeerTest = testing::SchedulerFixture;

TEST_F(EngineFailurePeerTest, EveryEnginesFailedRunIsAnErrorWithTheEnginesReason) {
  const struct {
    const char* engine;   // the program, looked for on the PATH
    const char* input;    // its input's name and text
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
        << told << "\nthe console log:\n" << testing::TempDir::read(m_dir.file("console.log"));
    ++ran;
  }
  EXPECT_GT(ran, 0) << "no engine is installed here";
}

}  // namespace
}  // namespace jobmanager
