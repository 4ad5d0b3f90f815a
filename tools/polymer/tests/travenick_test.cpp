/*
 * Runs the installed Travenick on a ready-made acrylate box with a shell script in the place of
 * LAMMPS, so the control flow around the simulation is tested without lmp. The fixture supplies
 * the folder, the template and the common input; the tests choose the command or append settings,
 * then look at exit code, console text and MOL2 results. Exit code 0 goes with cell.mol2, 3 with
 * cell.unconverged.mol2 in its place, and 1 with a LAMMPS step that could not be carried out.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

using testing::dataPath;
using testing::ScratchFolder;
using testing::writeText;

class TravenickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(
        std::filesystem::path(QV_PROGRAM_DIR) / "polymer/reposition_template.in",
        m_folder / "reposition_template.in");
  }
  // The command lands unquoted in lammpscmd, so a test can put shell assignments such as
  // FAKE_STATUS=1 in front of it to steer the script. The extra settings go last and bring their
  // own line ends.
  platform::CapturedRun run(const std::string& command, const std::string& extra = {}) {
    return testing::runTool("Travenick", m_folder, "cell.inp",
                            "mixfile = " + dataPath("acrylate_box.mol2") +
                                "\nrepositionfile = cell.mol2\nlammpscmd = " + command +
                                "\nnrun = 10\nndeform = 2\n" + extra);
  }
  const std::string m_fake = "sh " + dataPath("fake_lammps.sh");
  ScratchFolder m_folder;
};

TEST_F(TravenickTest, LoopsUntilEveryAtomIsBack) {
  const auto result = run(m_fake);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind("Reading file ", 0), 0u);
  EXPECT_NE(result.out.find("Iteration 0\n\n"), std::string::npos);
  EXPECT_NE(result.out.find("Total Atom     : 32\nUnremoved Atom : 32\n"), std::string::npos);
  EXPECT_NE(result.out.find("No Spearing found\n"), std::string::npos);
  const TDLSystem cell = testing::readSystem(m_folder / "cell.mol2");
  EXPECT_EQ(cell.atoms.size(), 32u);
  EXPECT_EQ(cell.boundary, (std::vector<int32_t>{2, 2, 1}));
}

TEST_F(TravenickTest, ACellWithAContactNearerThanTheSpreadIsNoResult) {
  // Every atom comes back at 2.5 Å (the check is against atoms already present), but the
  // fake run moves nothing, so two hydrogens three bonds apart stay 2.2 Å apart.
  const auto result = run(m_fake, "spread = 2.5\n");
  EXPECT_EQ(result.exitCode, 3) << result.out;
  // Having the atoms back is not enough for success: the count reaches 32 of 32 here and the run
  // still ends with 3.
  EXPECT_NE(result.out.find("Unremoved Atom : 32\n"), std::string::npos);
  EXPECT_NE(result.err.find("Error : Two non-bonded atoms are 2.20437 Å apart, nearer than the "
                            "spread of 2.5 Å.\n"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(m_folder / "cell.mol2"));
  EXPECT_TRUE(std::filesystem::exists(m_folder / "cell.unconverged.mol2"));
}

TEST_F(TravenickTest, ReportsWhatDidNotWork) {
  // A spread wider than the cell blocks every absent atom.
  auto result = run(m_fake, "ntry = 1\nspread = 50\n");
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_NE(result.err.find("Error : Not converged in 1 th iteration.\n"), std::string::npos);
  EXPECT_NE(result.out.find("Reattached atoms ( spread = 50 ): 0\n"), std::string::npos);
  // The spread is lowered from 50 to 45 although ntry = 1 leaves no further iteration to use it.
  EXPECT_NE(result.out.find("Reattach spread changed to 45\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(m_folder / "cell.mol2"));
  EXPECT_TRUE(std::filesystem::exists(m_folder / "cell.unconverged.mol2"));

  struct Case {
    const char* label;
    std::string command;
    std::string message;
  } cases[] = {
      {"no dump", "FAKE_NO_DUMP=1 " + m_fake, "Error : Failed to execute LAMPPS.\n"},
      {"failing run", "FAKE_STATUS=1 " + m_fake, "Error : Failed to execute LAMPPS.\n"},
      {"no command", "", "Error : No LAMMPS command given (lammpscmd).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The folder still holds cell.unconverged.mol2 from the run above, so these cases check exit
    // code and error text, not files.
    result = run(c.command);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.message);
  }
  // The iteration heading is printed before LAMMPS fails, so it appears even when the run yields
  // no dump.
  EXPECT_NE(run("FAKE_NO_DUMP=1 " + m_fake).out.find("Iteration 0\n"), std::string::npos);
}

}  // namespace
}  // namespace polymer
