// A tilted cell made in "Create/Edit Cell" written as a LAMMPS data file that Debian's lmp
// reads and runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/lammps/lammps.h"
#include "fileio/forms/process_tables.h"
#include "mdtools/forms/form_create_expand_box.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/view_frame.h"
#include "platform/run_captured.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// Carries a tilted cell from the molecule store through the edit form and the data file writer
// into LAMMPS. The test fills the store by hand, lengthens the cell with the form's buttons,
// writes the store as a data file and runs lmp on it in the work folder. The form and the writer
// share the model's global cell, so the edit must be applied before the file is written.
class CellLammpsPeerTest : public ui::testing::FormFixture {};

TEST_F(CellLammpsPeerTest, LmpReadsTheDataFileOfATiltedCell) {
  if (!fs::exists("/usr/bin/lmp")) GTEST_SKIP() << "LAMMPS is not installed";
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
  const int savedNel = model::nel;
  model::ElementEntries.count = 113;
  model::ElementEntries.symbol[6] = "C";
  model::ElementEntries.mass[6] = 12.011;
  model::ElementEntries.symbol[8] = "O";
  model::ElementEntries.mass[8] = 15.999;
  // Gives four C and O pairs at x = 1, 3, 5 and 7, each pair 1.2 apart in y: the 8 atoms that lmp
  // has to report below.
  for (int k = 0; k < 4; ++k) {
    model::addAtom("C", 6, 1 + 2 * k, 2, 3);
    model::addAtom("O", 8, 1 + 2 * k, 3.2, 3);
  }
  model::MDCellSet = true;
  model::MDCellOrigin = {0, 0, 0};
  // The 2 in the second vector is the xy tilt. The first vector lies along x and the second in the
  // xy plane, the orientation LAMMPS requires of a triclinic box.
  model::MDCellVectors = {{{10, 0, 0}, {2, 12, 0}, {0, 0, 8}}};
  model::MDCellPeriodic = {"p", "p", "p"};
  app->CreateForm<ui::Form>(std::string("FormMain"));
  auto& form = app->CreateForm<TFormCreateExpandBox>();
  form.Show();
  ASSERT_TRUE(form.ButtonExpand->userClick());  // z, the one axis no tilt involves
  ASSERT_TRUE(form.ButtonApply->userClick());
  // The edge grows from 8 to 18, so the form's preset expansion is 10; the tilt checked next must
  // stay at 2.
  ASSERT_NEAR(model::MDCellVectors[2][2], 18, 1e-9);
  ASSERT_NEAR(model::MDCellVectors[1][0], 2, 1e-9);
  const std::string data =
      lammps::writeOwnDataFile(md::mdSystemFromStore(lammps::dataFileSystem("atomic")),
                               work.file("tilted.data"), "metal", "atomic", nullptr);
  ASSERT_EQ(data, work.file("tilted.data"));
  EXPECT_NE(work.read("tilted.data").find("xy xz yz"), std::string::npos)
      << work.read("tilted.data");
  // Pair style zero computes no forces, and run 0 sets the system up without a time step, so the
  // run tests the reading of the file and not the physics.
  work.write("in.test",
             "units metal\natom_style atomic\nboundary p p p\nread_data tilted.data\n"
             "pair_style zero 3.0\npair_coeff * *\nrun 0\n");
  const platform::CapturedRun run =
      platform::runCaptured("/usr/bin/lmp", {"-in", "in.test", "-log", "none"}, {}, work.file(""));
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("triclinic box"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("8 atoms"), std::string::npos) << run.out;
  // lmp prints this line when it finishes, so finding it shows that the input was worked through
  // to the end.
  EXPECT_NE(run.out.find("Total wall time"), std::string::npos) << run.out;
  model::ElementEntries.count = savedNel;
  model::MDCellSet = false;
}

}  // namespace
}  // namespace mdtools
