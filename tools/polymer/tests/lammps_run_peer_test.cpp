// LAMMPS runs the shipped reposition_template.in as Travenick fills it, and the dump it
// writes reads back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/run_captured.h"
#include "tools/polymer/dl_dreiding_lib.h"
#include "tools/polymer/lammps_run.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

// Two rounds on the same box: periodic on three axes, then with z fixed. The short settings, two
// deform steps and 40 run steps, keep the real simulation small.
TEST(LammpsRunPeerTest, LammpsRunsTheFilledTemplate) {
  // A machine without LAMMPS skips the test rather than failing it.
  if (::access("/usr/bin/lmp", X_OK) != 0) GTEST_SKIP() << "lmp (Debian package lammps) is missing";
  ::setenv("OMP_NUM_THREADS", "1", 1);
  ASSERT_TRUE(TDLDreidingLib::loadFromFile(testing::shippedLibrary()));
  const std::string templateFile =
      (std::filesystem::path(QV_PROGRAM_DIR) / "polymer/reposition_template.in").string();
  for (const std::vector<int32_t>& boundary :
       std::vector<std::vector<int32_t>>{{2, 2, 2}, {2, 2, 1}}) {
    SCOPED_TRACE(boundary[2]);
    testing::ScratchFolder folder;
    testing::CapturedConsole log;
    TDLSystem system = testing::readSystem(testing::dataPath("acrylate_box.mol2"));
    system.boundary = boundary;
    InputSettings settings;
    settings.ndeform = 2;
    settings.nrun = 40;
    // The script is written from the system while it still holds its target cell. Doubling the
    // cell first would make the script aim at the doubled box.
    ASSERT_TRUE(WriteRunInput("reposition.data", system, folder / "reposition.in", templateFile,
                              settings, log.console));
    const TDLVector cellOrigin = system.origin;
    const std::vector<TDLVector> cell = system.cell;
    // A fixed axis starts from a run box twice as long with the cell in its middle. Taking half an
    // edge off the origin and doubling the edge adds equal room at both ends; the script's deform
    // steps then squeeze it back.
    if (boundary[2] == 1) {
      system.origin.z -= 0.5 * cell[2].z;
      system.SetCell(cell[0], cell[1], 2.0 * cell[2]);
    }
    ASSERT_TRUE(
        system.WriteLammpsData(folder / "reposition.data", false, false, true, log.console));
    // The script text is handed over as input, as LAMMPS reads standard input when no -in option
    // is given. The bare name reposition.data in it relies on the scratch folder being the working
    // directory.
    const auto run =
        platform::runCaptured("/usr/bin/lmp", {"-log", "none"},
                              testing::readText(folder / "reposition.in"), folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_TRUE(ReadDump(folder / "reposition.dump", system, log.console)) << log.err.str();
    // Reading the dump has to bring back the cell saved above, even after z was doubled for the
    // run.
    EXPECT_NEAR(system.cell[2].z, cell[2].z, 1e-6);
    EXPECT_NEAR(system.origin.z, cellOrigin.z, 1e-6);
    // Unwrapped lengths in a normal bond range show that atoms which crossed a periodic face were
    // put back beside their partners.
    for (const TDLBond& bond : system.bonds) {
      const double length = Length(system.atoms[bond.atom1].pos - system.atoms[bond.atom2].pos);
      EXPECT_GT(length, 0.8);
      EXPECT_LT(length, 2.0);
    }
  }
  TDLDreidingLib::unload();
}

}  // namespace
}  // namespace polymer
