// The interface builder's results read by other programs: the MOL2 by Open Babel, the CIF by
// gemmi (through /usr/bin/python3).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "fileio/forms/process_tables.h"
#include "mdtools/forms/form_interface_builder.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "platform/run_captured.h"
#include "registry/registry.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// A MOL2 cell of two bonded atoms, 10 x 12 x c Å.
std::string cellFile(double c) {
  // The lengths 10 and 12 differ, so a result with a and b exchanged would not pass the CIF check.
  return "@<TRIPOS>MOLECULE\ncell\n 2 1 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
         "      1 C1          1.0000    2.0000    3.0000 C.3     1  MOL1     0.0000\n"
         "      2 O2          1.0000    2.0000    4.2000 O.2     1  MOL1     0.0000\n"
         "@<TRIPOS>BOND\n     1     1     2 2\n@<TRIPOS>COMMENT\nXJ_BOX\n"
         "p 0.000000 10.000000 0.000000 0.000000\np 0.000000 0.000000 12.000000 0.000000\n"
         "p 0.000000 0.000000 0.000000 " +
         std::to_string(c) + "\n";
}

class InterfacePeerTest : public ui::testing::FormFixture {
 protected:
  // Leaves the window ready to build: both cells are loaded and the repeat counts set, so a test
  // only has to choose the output.
  void SetUp() override {
    registry::installRegistry();
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    m_savedNel = model::nel;
    model::ElementEntries.count = 113;
    model::ElementEntries.symbol[6] = "C";
    model::ElementEntries.symbol[8] = "O";
    app->CreateForm<ui::Form>(std::string("FormMain"));
    window = &app->CreateForm<TFormInterfaceBuilder>();
    window->windowFile.changed = [this](const std::string& path) { current = path; };
    // The pairs give the cell's place and its file, 8 Å along c for the first and 6 Å for the
    // second.
    for (const auto& [k, file] : {std::pair{0, work.write("one.mol2", cellFile(8))},
                                  {1, work.write("two.mol2", cellFile(6))}}) {
      dialogs.answerFile(file, 1);
      EXPECT_TRUE(window->find<ui::Button>(k == 0 ? "ButtonBrowse1" : "ButtonBrowse2").userClick());
    }
    // Only cell 1's fields are typed; the count along a is taken over by cell 2, while its count
    // along c stays 1.
    EXPECT_TRUE(window->EditNumber[0][0]->userSetText("2"));
    EXPECT_TRUE(window->EditNumber[0][2]->userSetText("3"));
  }
  void TearDown() override {
    model::ElementEntries.count = m_savedNel;
    model::MDCellSet = false;
  }
  // Builds under a full name; the tests pass filter 1 for MOL2 and 2 for CIF. The file name and
  // the message box are answered in the order in which they appear.
  void build(const std::string& name, int filter) {
    dialogs.answerFile(work.file(name), filter);
    dialogs.answerMessage(ui::mrOk);
    EXPECT_TRUE(window->ButtonBuild->userClick());
    EXPECT_EQ(dialogs.messages().back(), work.file(name) + " saved successfully.");
  }
  TFormInterfaceBuilder* window = nullptr;
  std::string current;  // the main window's file as the builder last set it
  int m_savedNel = 0;
};

// Cell 1 twice along a and three times along c, cell 2 twice along a: 12 + 4 atoms; the cell
// 20 x 12 x (24 + 6 + 2 x 3) Å.
TEST_F(InterfacePeerTest, OpenBabelReadsTheMol2Result) {
  if (!fs::exists("/usr/bin/obabel")) GTEST_SKIP() << "Open Babel is not installed";
  build("built.mol2", 1);
  // In XYZ output the first line is the number of atoms, so a single line tells whether Open Babel
  // read all of them.
  const platform::CapturedRun run =
      platform::runCaptured("/usr/bin/obabel", {"-imol2", work.file("built.mol2"), "-oxyz"});
  // The program's error text is printed on failure, since the exit code says little by itself.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "16") << run.out;
}

TEST_F(InterfacePeerTest, GemmiReadsTheCifResult) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  build("built.cif", 2);
  // The builder also hands a CIF result to the main window as its file.
  EXPECT_EQ(current, work.file("built.cif"));
  // The script is passed as text after -c, and the CIF path reaches it as sys.argv[1].
  const platform::CapturedRun run = platform::runCaptured(
      "/usr/bin/python3",
      {"-c",
       "import sys, gemmi\n"
       "s = gemmi.read_small_structure(sys.argv[1])\n"
       "c = s.cell\n"
       "print(len(s.sites), '%.3f %.3f %.3f %.2f %.2f %.2f' % (c.a, c.b, c.c, c.alpha, c.beta, "
       "c.gamma))\n",
       work.file("built.cif")});
  // Looked at before the exit code, because a failed import also ends Python with an error and
  // would otherwise count as a failure and not as a skip.
  if (run.err.find("No module named 'gemmi'") != std::string::npos)
    GTEST_SKIP() << "python3-gemmi is not installed";
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Sixteen sites, from six copies of cell 1 and two of cell 2 with two atoms each; c is 3 x 8 + 6
  // + 2 x 3 = 36 Å.
  EXPECT_EQ(run.out, "16 20.000 12.000 36.000 90.00 90.00 90.00\n");
}

}  // namespace
}  // namespace mdtools
