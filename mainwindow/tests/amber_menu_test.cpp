// The Amber items of the main menu, played as the user plays them.
#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/amber/amber_settings.h"
#include "engines/md/amber/forms/amber_record.h"
#include "engines/md/amber/forms/form_amber_keywords.h"
#include "engines/md/amber/tests/amber_fixtures.h"
#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

namespace fs = std::filesystem;

// Amber's home folder, its keywords and the trajectory are process-wide, not part of the window.
// The fixture starts each test from default keywords and puts all three back afterwards, so no
// test sees what another one set.
class AmberMenuTest : public testing::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    m_savedHome = model::AmberHome;
    amber::amberKeywords() = amber::AmberKeywords{};
  }
  void TearDown() override {
    model::AmberHome = m_savedHome;
    amber::amberKeywords() = amber::AmberKeywords{};
    // An import leaves its frames behind in shared storage; sizing the trajectory to zero drops
    // them before the base fixture is torn down.
    md::SizeTrajectory(0, 0);
    ShellFixture::TearDown();
  }
  std::string m_savedHome;
};

// Plays the Amber items in one session: the two keyword dialogs, then a trajectory import through
// to the player. The second keyword item is clicked while the first dialog is still open, which
// works only because neither is modal.
TEST_F(AmberMenuTest, DialogsOpenModelessAndTheTrajectoryPlays) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  for (const char* name : {"KeywordsSetupLeap", "LeapRun", "KeywordsSetupAmber", "SanderRun",
                           "AmberRun", "ImportAmbCrd", "ImportRst", "ImportMdcrd"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(main.item(name).Enabled());
  }
  EXPECT_TRUE(main.item("KeywordsSetupAmber").userClick());
  EXPECT_TRUE(app->form<amber::TFormAmberKeywords>()->Visible());
  EXPECT_TRUE(main.item("KeywordsSetupLeap").userClick());
  EXPECT_TRUE(app->form<amber::TFormAmberLeapKeywords>()->Visible());

  model::AmberHome = work.file("amber");
  amber::testing::writeStandIn(model::AmberHome, "cpptraj",
                               "cp '" + amber::testing::data("dipeptide_traj.pdb") + "' mdcrd.pdb");
  fs::copy_file(amber::testing::data("dipeptide.prmtop"), work.file("dip.prmtop"));
  const std::string trajectory = work.write("dip.crd", "frames");
  model::CurrentFile = work.file("dip.pdb");
  // Answers are queued before the click and used in the order the dialogs ask: trajectory first,
  // topology second.
  dialogs.answerFile(trajectory);
  dialogs.answerFile(work.file("dip.prmtop"));
  EXPECT_TRUE(main.item("ImportMdcrd").userClick());
  // This topology raises no warning; the tilted box further down is the contrasting case.
  EXPECT_TRUE(dialogs.messages().empty());
  auto& player = *app->form<animation::TFormAnimation>();
  EXPECT_TRUE(player.Visible());
  EXPECT_EQ(player.List1->Items().Count(), 3);
  // Frames are numbered from 0, so the third row reads "frame : 2" and the scroll bar ends at 2
  // for three frames.
  EXPECT_EQ(player.List1->Items()[2], "frame : 2");
  EXPECT_EQ(player.ScrollBar->Max(), 2);
  EXPECT_EQ(model::Store().AtomCount, 38);
  // Frame 1 comes from the stored trajectory with its own box.
  player.ScrollBar->userSetPosition(1);
  EXPECT_NEAR(md::CellA().Norm(), 23.753, 1e-6);
}

// The coordinate file becomes the window's file once its molecule is shown, and only then.
TEST_F(AmberMenuTest, ImportedCoordinatesBecomeTheFile) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  model::CurrentFile = work.file("dip.pdb");
  model::SplitCurrentFile();
  fs::copy_file(amber::testing::data("dipeptide.rst7"), work.file("dip.crd"));
  fs::copy_file(amber::testing::data("dipeptide.prmtop"), work.file("dip.prmtop"));
  // First round: a coordinate file is chosen, but the empty answer cancels the topology dialog, so
  // the current file must stay dip.pdb.
  dialogs.answerFile(work.file("dip.crd"));
  dialogs.answerFile(std::nullopt);
  EXPECT_TRUE(main.item("ImportAmbCrd").userClick());
  EXPECT_EQ(model::CurrentFile, work.file("dip.pdb")) << "no topology, nothing shown";
  dialogs.answerFile(work.file("dip.crd"));
  dialogs.answerFile(work.file("dip.prmtop"));
  EXPECT_TRUE(main.item("ImportAmbCrd").userClick());
  // Nothing left in the queue shows that both rounds asked for both files.
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_EQ(model::Store().AtomCount, 38);
  EXPECT_EQ(model::CurrentFile, work.file("dip.crd"));
  EXPECT_EQ(model::CurrentExt, "crd");
}

// What a run or import stops with, or warns of, comes up in a box from the menu item.
TEST_F(AmberMenuTest, FailuresAndWarningsAreShownInABox) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  model::CurrentFile = work.file("dip.pdb");
  // One OK for each of the two failures below: the restart import, then the Amber run.
  dialogs.answerMessage(ui::mrOk);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(main.item("ImportRst").userClick());
  // Past the Amber folder's check, the run stops at its missing input.
  const std::string amber = model::AmberPath;
  // Any existing folder will do here. The old path is put back straight after the click because
  // the fixture restores AmberHome but not AmberPath.
  model::AmberPath = work.path().string();
  EXPECT_TRUE(main.item("AmberRun").userClick());
  model::AmberPath = amber;
  EXPECT_EQ(dialogs.messages(),
            (std::vector<std::string>{"No available restart file.", "Amber input file not found"}));

  // A tilted topology box is a warning: the trajectory is still shown.
  model::AmberHome = work.file("amber");
  amber::testing::writeStandIn(model::AmberHome, "cpptraj",
                               "cp '" + amber::testing::data("dipeptide_traj.pdb") + "' mdcrd.pdb");
  std::string top = model::ReadFileBytes(amber::testing::data("dipeptide.prmtop"));
  // Walks from the BOX_DIMENSIONS flag to its %FORMAT line and past that line's end, which gives
  // the first character of the data. The replacement stops before the next newline, so the line
  // structure of the topology survives. The new values are an angle of 109.47 degrees and three
  // box lengths of 20.
  const std::size_t box = top.find("\n", top.find("%FORMAT", top.find("BOX_DIMENSIONS"))) + 1;
  top.replace(box, top.find('\n', box) - box,
              "  1.09470000E+02  2.00000000E+01  2.00000000E+01  2.00000000E+01");
  dialogs.answerFile(work.write("dip.crd", "frames"));
  dialogs.answerFile(work.write("tilted.prmtop", top));
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(main.item("ImportMdcrd").userClick());
  EXPECT_EQ(dialogs.pending(), 0u);
  // The earlier failures are still in the message list, so only the last entry belongs to this
  // import.
  EXPECT_EQ(dialogs.messages().back(), "WARNING: Only orthogonal simulation box is supported.");
  EXPECT_EQ(app->form<animation::TFormAnimation>()->List1->Items().Count(), 3);
}

}  // namespace
}  // namespace mainwindow
