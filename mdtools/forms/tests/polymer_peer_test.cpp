// The polymer dialogs driving the built tools and Debian's LAMMPS for real: a monomer drawn in
// the store and registered, chains built by Tandrel, two copies packed and relaxed into a
// cell, and a bead chain mapped onto all-atom monomers; Open Babel reads what they wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "mdtools/forms/form_copolymer_builders.h"
#include "mdtools/forms/form_homo_polymer_builder.h"
#include "mdtools/forms/form_kestrovans.h"
#include "mdtools/forms/form_polymer_cell_builder.h"
#include "mdtools/forms/register_monomer.h"
#include "mdtools/forms/tests/polymer_form_fixture.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "platform/run_captured.h"
#include "ui/grid_controls.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The atoms Open Babel reads from a MOL2 file; -1 when it reads none.
int babelAtoms(const std::string& file) {
  // XYZ output begins with the number of atoms on a line of its own, so the text up to the first
  // line break is enough. The exit code is not looked at; empty output is what counts as a
  // failure.
  const auto run = platform::runCaptured("/usr/bin/obabel", {"-imol2", file, "-oxyz"});
  if (run.out.empty()) return -1;
  return std::stoi(run.out.substr(0, run.out.find('\n')));
}

// The suites below are aliases of this class. GoogleTest takes the suite name from the alias, so
// tests can be picked by that name while they share the helpers.
class PolymerPeerTest : public testing::PolymerFormTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once: the shared SetUp is not reached, and GoogleTest
    // leaves out the test body.
    if (::access("/usr/bin/lmp", X_OK) != 0 || ::access("/usr/bin/obabel", X_OK) != 0)
      GTEST_SKIP() << "lmp or obabel (Debian packages lammps, openbabel) is missing";
    PolymerFormTest::SetUp();
  }
  // Propane drawn atom by atom; a hydrogen of each end carbon is head and tail.
  void registerPropylene() {
    // Atoms count from 1 in this order: carbons 1 to 3, hydrogens 4 to 6 on carbon 1, 7 and 8 on
    // carbon 2, 9 to 11 on carbon 3. The bonds and the head and tail numbers below depend on it.
    const double xyz[11][3] = {
        {1.0161, 0.0795, -0.0676},  {2.5352, 0.0868, -0.0401},  {3.0681, 0.4442, 1.3370},
        {0.6559, -0.1802, -1.0679}, {0.6144, 1.0637, 0.1935},   {0.6147, -0.6538, 0.6393},
        {2.9100, 0.8080, -0.7749},  {2.9103, -0.9004, -0.3318}, {2.7303, 1.4397, 1.6421},
        {4.1625, 0.4431, 1.3325},   {2.7305, -0.2779, 2.0875}};
    for (int i = 0; i < 11; ++i)
      model::addAtom(i < 3 ? "C" : "H", i < 3 ? 6 : 1, xyz[i][0], xyz[i][1], xyz[i][2]);
    for (auto [a, b] : {std::pair{1, 2},
                        {2, 3},
                        {1, 4},
                        {1, 5},
                        {1, 6},
                        {2, 7},
                        {2, 8},
                        {3, 9},
                        {3, 10},
                        {3, 11}})
      model::addBond(a, b, 1);
    // Head hydrogen 7 sits on carbon 2 and tail hydrogen 9 on carbon 3, so the chain runs through
    // these two carbons and carbon 1 remains as the methyl side group. The functions replace the
    // picked atoms and the name dialog.
    MonomerHost& host = monomerHost();
    host.headAtom = [] { return 7; };
    host.tailAtom = [] { return 9; };
    host.askName = [](int, int) { return std::string("PP"); };
    ASSERT_EQ(RegisterMonomer(host), program.file("xjo/PP.xjo") + " saved successfully.");
    // A set flag makes a dialog ask about the molecule before replacing it; clearing it keeps that
    // question out of the scripted answers.
    model::Store().MoleculeChanged = 0;
  }
  // Expects exactly one box, the success message, so the name must be new: an existing .zpq would
  // bring the overwrite question first. The message is read right after the click, which therefore
  // has to last until the tool is done. On a mismatch the tool's log is printed.
  void build(ui::Form& form, const std::string& name) {
    form.find<ui::Edit>("EditPolymerName").SetText(name);
    dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(form.find<ui::Button>("ButtonBuild").userClick());
    const std::string zpq = program.file("zpq/" + name + ".zpq");
    EXPECT_EQ(newMessages(), Strings{zpq + " saved successfully."})
        << program.read("zpq/" + name + ".log");
  }
};

using PolymerChainPeerTest = PolymerPeerTest;

TEST_F(PolymerChainPeerTest, ChainBuildersRunTandrel) {
  registerPropylene();
  addMonomer("ethylene.xjo", "PE");
  addMonomer("methyl_cap.xjo", "cap");
  auto& homo = app->CreateForm<TFormHomoPolymerBuilder>();
  homo.Show();
  ASSERT_TRUE(homo.ListBoxMonomer->userSelect(homo.ListBoxMonomer->Items().IndexOf("PP")));
  homo.EditDegree->SetText("4");
  build(homo, "iPP");
  // Each joint between two units drops a head and a tail hydrogen: 4 * 11 - 3 * 2 = 38 atoms. The
  // atactic chain below differs in its arrangement only, so its count is the same.
  EXPECT_EQ(babelAtoms(program.file("zpq/iPP.zpq")), 38);
  ASSERT_TRUE(homo.RadioButtonAtactic->userClick());
  homo.EditRacemoRatio->SetText("0.5");
  build(homo, "aPP");
  EXPECT_EQ(babelAtoms(program.file("zpq/aPP.zpq")), 38);
  EXPECT_NE(program.read("zpq/aPP.inp").find("racemo_ratio   = 0.5\r\n"), std::string::npos);

  auto& block = app->CreateForm<TFormBlockPolymerBuilder>();
  block.Show();
  // Takes the base class, so the same steps serve the block builder, where the value is a number
  // of units, and the random builder, where it is a ratio.
  const auto add = [](CopolymerBuilder& form, const char* name, const char* value) {
    form.ComboBoxInternalMonomer->SetItemIndex(form.ComboBoxInternalMonomer->Items().IndexOf(name));
    form.EditValue->SetText(value);
    ASSERT_TRUE(form.find<ui::Button>("ButtonAdd").userClick());
  };
  add(block, "PP", "2");
  add(block, "PE", "2");
  ASSERT_TRUE(
      block.ComboBoxFirstMonomer->userSelect(block.ComboBoxFirstMonomer->Items().IndexOf("cap")));
  ASSERT_TRUE(
      block.ComboBoxLastMonomer->userSelect(block.ComboBoxLastMonomer->Items().IndexOf("cap")));
  EXPECT_EQ(block.EditDegree->Text(), "6");
  build(block, "PP-b-PE");
  // The four inner units alone make 2 * 11 + 2 * 8 - 3 * 2 = 32 atoms, which is already above the
  // bound before the caps are counted.
  EXPECT_GT(babelAtoms(program.file("zpq/PP-b-PE.zpq")), 30);

  auto& random = app->CreateForm<TFormRandomPolymerBuilder>();
  random.Show();
  add(random, "PP", "0.5");
  add(random, "PE", "0.5");
  random.EditDegree->SetText("5");
  build(random, "PP-r-PE");
  // The share of each monomer in a short random chain can vary, so only a lower bound is checked:
  // five PE units alone would give 5 * 8 - 4 * 2 = 32 atoms.
  EXPECT_GT(babelAtoms(program.file("zpq/PP-r-PE.zpq")), 25);
}

using PolymerCellPeerTest = PolymerPeerTest;

TEST_F(PolymerCellPeerTest, CellBuilderPacksAndRelaxesWithLammps) {
  registerPropylene();
  auto& homo = app->CreateForm<TFormHomoPolymerBuilder>();
  homo.Show();
  ASSERT_TRUE(homo.ListBoxMonomer->userSelect(0));
  homo.EditDegree->SetText("4");
  build(homo, "iPP");

  auto& cell = app->CreateForm<TFormPolymerCellBuilder>();
  std::string current;  // the main window's file
  cell.windowFile.changed = [&current](const std::string& path) { current = path; };
  cell.Show();
  ASSERT_TRUE(cell.ListBoxPolymerAvailable->userSelect(0));
  cell.EditNumber->SetText("2");
  ASSERT_TRUE(cell.find<ui::Button>("ButtonAdd").userClick());
  ASSERT_TRUE(cell.CheckBoxCubicCell->userClick());
  ASSERT_TRUE(cell.RadioButtonXAxisLength->userClick());
  // Two C12H26 chains weigh about 340.7 g/mol. At 0.07 that is a volume of 340.7 / (0.60221413 *
  // 0.07), about 8080 cubic angstrom, and a cube with an edge of about 20.1.
  ASSERT_TRUE(cell.EditDensity->userSetText("0.07"));
  ASSERT_NE(cell.EditXAxisLength->Text(), "-");
  for (const bool zPeriodic : {true, false}) {
    SCOPED_TRACE(zPeriodic ? "periodic z" : "fixed z");
    // A click toggles the box, so it is made only when the present state differs from the one this
    // pass needs.
    if (cell.CheckBoxPBCZ->Checked() != zPeriodic) {
      ASSERT_TRUE(cell.CheckBoxPBCZ->userClick());
    }
    const std::string out = work.file(zPeriodic ? "box.mol2" : "slab.mol2");
    dialogs.answerFile(out, 1);
    dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(cell.find<ui::Button>("ButtonBuild").userClick());
    // Cuts off the five characters of ".mol2"; the log and the intermediate files are named after
    // what is left.
    const std::string base = out.substr(0, out.size() - 5);
    ASSERT_EQ(newMessages(), Strings{out + " saved successfully."})
        << ui::testing::Folder(work.path()).read(fs::path(base + ".log").filename().string());
    EXPECT_EQ(current, out);
    // Two chains of 38 atoms each. The finished cell has been loaded into the store, and its
    // periodic flags below follow the z check box.
    EXPECT_EQ(model::Store().AtomCount, 76);
    EXPECT_TRUE(model::MDCellSet);
    EXPECT_EQ(model::MDCellPeriodic[0] + model::MDCellPeriodic[1] + model::MDCellPeriodic[2],
              zPeriodic ? "ppp" : "ppf");
    EXPECT_EQ(babelAtoms(out), 76);
    // A successful build removes its intermediate files but keeps the log.
    EXPECT_FALSE(fs::exists(base + "_mix.mol2"));
    EXPECT_FALSE(fs::exists(work.file("reposition.data")));
    EXPECT_TRUE(fs::exists(base + ".log"));
  }
}

TEST_F(PolymerChainPeerTest, ARefusedBoxKeepsEveryFile) {
  fs::create_directories(program.file("zpq"));
  fs::copy_file(toolData("propylene.xjo"), program.file("zpq/PP.zpq"));
  auto& cell = app->CreateForm<TFormPolymerCellBuilder>();
  cell.Show();
  ASSERT_TRUE(cell.ListBoxPolymerAvailable->userSelect(0));
  ASSERT_TRUE(cell.find<ui::Button>("ButtonAdd").userClick());
  // A z edge so short that the box vector has no length for the tools.
  ASSERT_TRUE(cell.RadioButtonDensity->userClick());
  ASSERT_TRUE(cell.EditZAxisLength->userSetText("1e-200"));
  dialogs.answerFile(work.file("flat.mol2"), 1);
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(cell.find<ui::Button>("ButtonBuild").userClick());
  EXPECT_EQ(newMessages(), Strings{"Failed to build polymer cell."});
  // After a failure the input, the batch file, the log and the template stay behind. The log names
  // box_z and never mentions Travenick, so the run ended before that step.
  for (const char* name : {"flat.inp", "flat.bat", "flat.log", "reposition_template.in"})
    EXPECT_TRUE(work.exists(name)) << name;
  EXPECT_NE(work.read("flat.log").find("box_z"), std::string::npos) << work.read("flat.log");
  EXPECT_EQ(work.read("flat.log").find("Travenick"), std::string::npos);
}

using PolymerMappingPeerTest = PolymerPeerTest;

TEST_F(PolymerMappingPeerTest, MonomerMappingRunsKestrovanAndTravenick) {
  addMonomer("ethylene.xjo", "PE");
  addMonomer("propylene.xjo", "PP");
  std::string atoms, bonds;
  // Six beads 4 apart along x, from 4 to 24 inside a box of 30, with A on odd and B on even
  // numbers. Bead 6 has no successor, so there are five bonds.
  for (int i = 1; i <= 6; ++i) {
    const std::string bead = i % 2 ? "A" : "B";
    atoms +=
        std::to_string(i) + " " + bead + " " + std::to_string(4 * i) + " 0 0 " + bead + " 1 CG 0\n";
    if (i < 6)
      bonds += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i + 1) + " 1\n";
  }
  const std::string cg =
      work.write("cg.mol2", "@<TRIPOS>MOLECULE\ncg\n6 5\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n" +
                                atoms + "@<TRIPOS>BOND\n" + bonds +
                                "@<TRIPOS>COMMENT\nXJ_BOX\np 0 30 0 0\np 0 0 30 0\np 0 0 0 30\n"
                                "XJ_BACKBONE 6\n1\n2\n3\n4\n5\n6\n");
  // Reading the file fills the store, including the backbone from its comment section. The form
  // works on that store, and the build needs a backbone that covers the chain.
  ASSERT_TRUE(fileio::readFile(cg));
  ASSERT_EQ(model::MonomerBackbone.size(), 6u);
  auto& form = app->CreateForm<TFormKestrovans>();
  std::string current = cg;  // the main window's file
  form.windowFile.path = cg;
  form.windowFile.changed = [&current](const std::string& path) { current = path; };
  form.Setup();
  ui::StringGrid& grid = *form.StringGridMonomer;
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cells(0, 1) + grid.Cells(0, 2), "AB");
  for (int row = 1; row <= 2; ++row) {
    ASSERT_TRUE(grid.userSelectCell(1, row));
    // The monomer is chosen by the bead name in the row, not by the row number: A becomes PE and B
    // becomes PP.
    const std::string monomer = grid.Cells(0, row) == "A" ? "PE" : "PP";
    ASSERT_TRUE(form.ComboBoxMonomer->userSelect(form.ComboBoxMonomer->Items().IndexOf(monomer)));
  }
  // A thin cell: a denser one makes Travenick reattach and rerun LAMMPS many times.
  form.EditDensity->SetText("0.05");
  ASSERT_TRUE(form.find<ui::Button>("ButtonBuild").userClick());
  // Unlike the builders above, a successful mapping shows no message, so the output file and the
  // changed path are the signs that it worked.
  EXPECT_TRUE(newMessages().empty());
  const std::string out = work.file("cg_out.mol2");
  ASSERT_TRUE(fs::exists(out)) << work.read("cg.log");
  EXPECT_EQ(current, out);
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  // Three PE of 8 atoms and three PP of 11, less two hydrogens at each of the five joints: 24 + 33
  // - 10 = 47.
  const int expected = 3 * 8 + 3 * 11 - 2 * 5;
  EXPECT_EQ(model::Store().AtomCount, expected);
  EXPECT_EQ(babelAtoms(out), expected);
  const std::string log = work.read("cg.log");
  // The log shows both stages, the mapped chain written first to cg_map.mol2 and then the final
  // cell. The first file is only an intermediate and is gone after the build.
  EXPECT_NE(log.find("Writing file " + work.file("cg_map.mol2")), std::string::npos) << log;
  EXPECT_NE(log.find("Writing file " + out), std::string::npos) << log;
  EXPECT_FALSE(work.exists("cg_map.mol2"));
  // The coarse-grained input is left as it was.
  EXPECT_NE(work.read("cg.mol2").find("XJ_BACKBONE 6"), std::string::npos);
}

}  // namespace
}  // namespace mdtools
