// The staging folder of a remote free-energy job and the psftp lines of an ERmod job.
#include "mdtools/free_energy_staging.h"

#include <gtest/gtest.h>

#include "mdtools/ermod_staging.h"
#include "model/process_globals.h"
#include "remote/shell_text.h"

namespace mdtools {
namespace {

class StagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = model::AppPath;
    model::AppPath = "/opt/qv/";
  }
  void TearDown() override { model::AppPath = saved; }
  std::string saved;
};

TEST_F(StagingTest, StagingFolderStaysBelowTheProgramFolder) {
  EXPECT_EQ(stagingFolder("job1", model::AppPath), "/opt/qv/job1");
  EXPECT_EQ(stagingFolder("work/job 2", model::AppPath), "/opt/qv/work/job 2");
  EXPECT_EQ(stagingFolder("a..b", model::AppPath), "/opt/qv/a..b");
  for (const char* refused :
       {"", "..", "../x", "a/../../x", "a\\..\\x", "/tmp/x", "\\x", "C:x", "x/.."}) {
    SCOPED_TRACE(refused);
    try {
      (void)stagingFolder(refused, model::AppPath);
      ADD_FAILURE() << "accepted";
    } catch (const StagingNameError& e) {
      EXPECT_EQ(e.what(), std::string("ERROR: Invalid job folder name: ") + refused);
    }
  }
}

TEST_F(StagingTest, PsftpPathsAreQuoted) {
  EXPECT_EQ(psftpLine("put", {"/a b/x\"y", "soln/x"}), "put \"/a b/x\"\"y\" \"soln/x\"");
  EXPECT_EQ(psftpLine("mget", {"refs/engref.*"}), "mget \"refs/engref.*\"");
  EXPECT_THROW((void)psftpLine("put", {"a\nb"}), remote::RefusedValue);
}

TEST_F(StagingTest, ErmodUploadPutsEachMarkerAfterItsData) {
  const ErmodSystems systems{md::MDSolverGromacs, "/r/sln run", "/r/slv", "/r/etoh.pdb"};
  const std::vector<std::string> want = {
      "mkdir \"soln\"",
      "mkdir \"refs\"",
      "put \"/opt/qv/FreeEnergy/rsutil.py\" \"soln/rsutil.py\"",
      "put \"/opt/qv/FreeEnergy/progress_ermod.py\" \"soln/progress_ermod.py\"",
      "put \"/opt/qv/FreeEnergy/rsutil.py\" \"refs/rsutil.py\"",
      "put \"/opt/qv/FreeEnergy/progress_ermod.py\" \"refs/progress_ermod.py\"",
      "put \"/s/job/parameters_fe\" \"parameters_fe\"",
      "put \"/s/job/soln/parameters_er\" \"soln/parameters_er\"",
      "put \"/s/job/soln/MDinfo\" \"soln/MDinfo\"",
      "put \"/r/sln run/gmx_tmp_mdrun.xtc\" \"soln/sln.xtc\"",
      "put \"/s/job/soln/MolPrm1\" \"soln/MolPrm1\"",
      "put \"/s/job/soln/SltInfo\" \"soln/SltInfo\"",
      "put \"/s/job/refs/parameters_er\" \"refs/parameters_er\"",
      "put \"/s/job/refs/MDinfo\" \"refs/MDinfo\"",
      "put \"/r/slv/gmx_tmp_mdrun.xtc\" \"refs/slv.xtc\"",
      "put \"/s/job/refs/MolPrm1\" \"refs/MolPrm1\"",
      "put \"/r/etoh.pdb\" \"refs/slt.pdb\"",
      "put \"/s/job/refs/SltInfo\" \"refs/SltInfo\"",
  };
  EXPECT_EQ(ermodPutCommands(systems, "/s/job", "/opt/qv/"), want);
  const ErmodSystems lammps{md::MDSolverLammps, "/r/sln.in", "/r/slv.in", "/r/etoh.data"};
  const auto lines = ermodPutCommands(lammps, "/s/job", "/opt/qv/");
  EXPECT_EQ(lines[9], "put \"/r/sln.xtc\" \"soln/sln.xtc\"");
  EXPECT_EQ(lines[14], "put \"/r/slv.xtc\" \"refs/slv.xtc\"");
}

TEST_F(StagingTest, ErmodFetchLandsInTheStagingFolder) {
  const std::vector<std::string> want = {
      "lcd \"/s/job\"",
      "get \"stdout.slvfe\" \"/s/job/stdout.slvfe\"",
      "lcd \"soln\"",
      "get \"soln/aveuv.tt\"",
      "mget \"soln/engsln.*\"",
      "get \"soln/flcuv.tt\"",
      "get \"soln/uvrange.tt\"",
      "get \"soln/weight_soln\"",
      "lcd \"../refs\"",
      "get \"refs/progress.tt\"",
      "get \"refs/uvrange.tt\"",
      "get \"refs/weight_refs\"",
      "mget \"refs/engref.*\"",
      "mget \"refs/corref.*\"",
  };
  EXPECT_EQ(ermodGetCommands("/s/job"), want);
}

}  // namespace
}  // namespace mdtools
