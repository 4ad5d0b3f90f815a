#include "engines/md/gromacs/run_summary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/cell/tests/cell_fixture.h"

namespace gromacs {
namespace {

class RunSummaryTest : public md::testing::CellTest {
 protected:
  std::string runFolder(const std::string& mdp) {
    const std::string folder = m_dir.file("mol_gmx_tmp");
    std::filesystem::create_directories(folder);
    m_dir.write("mol_gmx_tmp/gmx_tmp.top",
                "[ moleculetype ]\nMOL 3\n[ molecules ]\nMOL 1\nSOL 215\n");
    m_dir.write("mol_gmx_tmp/mdout.mdp", mdp);
    return folder;
  }
};

TEST_F(RunSummaryTest, EnsembleTemperaturePressureAndTimes) {
  const std::string common = "nsteps = 5000\ndt = 0.002\nref-t = 300\nref-p = 1.0\n";
  const struct {
    const char* label;
    std::string mdp;
    std::string lines;
  } cases[] = {
      {"NVT",
       common + "integrator = md\ntcoupl = V-rescale\npcoupl = no\nnstxout-compressed = 500\n",
       "ensemble : NVT\r\ntemperature : 300 K\r\npressure : unfixed\r\n"
       "simulation time : 10 ps\r\nnumber of steps : 5000\r\nnumber of snapshots : 10\r\n"
       "delta t :  2.00 fs\r\nintegrator : md\r\n"},
      {"mdout spelling",
       "nsteps = 5000\ndt = 0.002\nref_t = 300 300\nintegrator = md\ntcoupl = V-rescale\n"
       "pcoupl = No\nnstxout-compressed = 500\n",
       "ensemble : NVT\r\ntemperature : 300 300 K\r\npressure : unfixed\r\n"
       "simulation time : 10 ps\r\nnumber of steps : 5000\r\nnumber of snapshots : 10\r\n"
       "delta t :  2.00 fs\r\nintegrator : md\r\n"},
      {"NPT",
       common + "integrator = md\ntcoupl = V-rescale\npcoupl = Parrinello-Rahman\n"
                "nstxout-compressed = 0\n",
       "ensemble : NPT\r\ntemperature : 300 K\r\npressure : 1.0 bar\r\n"
       "simulation time : 10 ps\r\nnumber of steps : 5000\r\n"
       "delta t :  2.00 fs\r\nintegrator : md\r\n"},
      {"NVE",
       "nsteps = 7\ndt = 0.0005\nintegrator = md\ntcoupl = no\npcoupl = no\n"
       "nstxout-compressed = 2\n",
       "ensemble : NVE\r\ntemperature : unfixed\r\npressure : unfixed\r\n"
       "simulation time : 0 ps\r\nnumber of steps : 7\r\nnumber of snapshots : 3\r\n"
       "delta t :  0.50 fs\r\nintegrator : md\r\n"},
      {"minimisation",
       common + "integrator = steep\ntcoupl = V-rescale\npcoupl = no\n"
                "nstxout-compressed = 1000\n",
       "ensemble : steep\r\ntemperature : unfixed\r\npressure : unfixed\r\n"
       "simulation time : (MM)\r\nnumber of steps : 5000\r\nnumber of snapshots : 5\r\n"
       "delta t : (MM)\r\nintegrator : steep\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string folder = runFolder(c.mdp);
    EXPECT_EQ(GetGromacsRunSummary(folder).text,
              "number of species : 2\r\nmolecule name : MOL SOL\r\n"
              "number of molecules : 1 215\r\n" +
                  c.lines);
    EXPECT_TRUE(messages.empty());
  }
  std::vector<std::string> failures;
  const auto dict = GetGromacsRunSummaryDict(runFolder(cases[0].mdp), failures);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(dict.at("number of steps"), "5000");
  EXPECT_EQ(dict.at("molecule name"), "MOL SOL");
  EXPECT_EQ(dict.at("delta t"), "2.00 fs");
}

// What keeps a summary from being read comes back in the order the window shows it, and no
// box is opened here.
TEST_F(RunSummaryTest, MissingFilesAndKeys) {
  const GromacsRunSummary none = GetGromacsRunSummary("");
  EXPECT_EQ(none.text, "");
  EXPECT_TRUE(none.failures.empty());
  const GromacsRunSummary missing = GetGromacsRunSummary(m_dir.file("none"));
  EXPECT_EQ(missing.text, "");
  EXPECT_EQ(missing.failures, std::vector<std::string>{"ERROR: " + m_dir.file("none") +
                                                       "/gmx_tmp.top was not found."});
  const GromacsRunSummary keyless =
      GetGromacsRunSummary(runFolder("integrator = md\ntcoupl = V-rescale\n"));
  EXPECT_EQ(keyless.text, "");
  ASSERT_EQ(keyless.failures.size(), 1u);
  EXPECT_EQ(keyless.failures[0].rfind("ERROR: failed to obtain data of GROMACS folder.", 0), 0u);
  // A topology that cannot be read: its own message, then the summary's.
  const std::string folder = runFolder("integrator = md\n");
  m_dir.write("mol_gmx_tmp/gmx_tmp.top", "[ molecules ]\nMOL\n");
  std::vector<std::string> failures;
  EXPECT_TRUE(GetGromacsRunSummaryDict(folder, failures).empty());
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].rfind("ERROR: wrong format in " + folder + "/gmx_tmp.top", 0), 0u)
      << failures[0];
  EXPECT_EQ(failures[1], "ERROR: failed to obtain data of GROMACS folder.");
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace gromacs
