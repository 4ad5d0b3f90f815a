/*
 * Drives the MOPAC setup dialog through its own controls without a screen and checks what Set,
 * Reset and quit leave behind. Each test puts a keyword text into KeywordText, queues the user's
 * actions with onModal and then calls ShowMopacSetup, which runs them while the dialog is up;
 * queued later, they would miss it. The results are read after that call from KeywordText, the
 * .dat file on disk, writtenInput and MoleculeChanged. KeywordText, the store and the hooks are
 * shared by the whole process, so the fixture resets them around each test.
 */
#include "engines/qm/mopac/forms/form_mopac_setup.h"

#include <gtest/gtest.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/headless_event_loop.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace qm::mopac {
namespace {

class MopacSetupFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    m_savedApp = model::AppPath;
    registry::installRegistry();
    // Set writes the input as Save As does, through the writers the window installs.
    registry::installOutputCommits();
    model::AppPath = program.path().string() + "/";
    // Atoms left by an earlier test would otherwise go into the input that Set writes.
    model::ResetStore();
    model::BatchMode.clear();
    input = work.file("w.xyz");
    setup = &app->CreateForm<TFormMopacSetup>();
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    KeywordText.clear();
    // The handler one test installs captures that test's locals by reference, so it must not
    // outlive the test.
    model::hooks().askYesNo = nullptr;
  }
  void onModal(std::function<void(ui::Form&)> action) {
    app->headlessLoop().onModal(std::move(action));
  }
  TFormMopacSetup* setup = nullptr;
  std::string input;  // the window's current file
  std::string m_savedApp;
};

TEST_F(MopacSetupFormTest, SetBuildsTheHeadFromTheControls) {
  ui::testing::ExpectWellFormed(*setup);
  // A water cation: nine electrons, as CHARGE=1 DOUBLET says (Set writes only a possible input).
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 0.96, 0, 0);
  model::addAtom("H", 1, -0.24, 0.93, 0);
  // Comment, keywords and two titles, one per line. The controls are filled from this text when
  // the dialog opens.
  KeywordText = "* mine\r\nPM6 CHARGE=1 UHF DOUBLET XYZ T=1D\r\nfirst title\r\nsecond title\r\n";
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, setup);
    EXPECT_EQ(setup->find<ui::ComboBox>("hamiltoBox").Text(), "PM6");
    EXPECT_EQ(setup->find<ui::ComboBox>("chargeBox").Text(), "1");
    EXPECT_EQ(setup->find<ui::ComboBox>("TIME").Text(), "1D");
    EXPECT_TRUE(setup->find<ui::CheckBox>("UHF").Checked());
    EXPECT_EQ(setup->Line3->Caption(), "second title");
    EXPECT_TRUE(setup->find<ui::ComboBox>("methodBox").userSetText("1SCF"));
    // XYZ came in checked from the keywords, so this click clears it.
    EXPECT_TRUE(setup->find<ui::CheckBox>("XYZ").userClick());
    EXPECT_TRUE(setup->find<ui::Button>("setup").userClick());
  });
  ShowMopacSetup(*setup, input);
  // The head is rebuilt in the dialog's own order, not patched: CHARGE=1 moves behind DOUBLET,
  // 1SCF comes in after PM6, XYZ is gone, and the line break after the second title is dropped.
  EXPECT_EQ(KeywordText,
            "* mine\r\nPM6 1SCF UHF DOUBLET CHARGE=1 T=1D\r\nfirst title\r\nsecond title");
  EXPECT_EQ(setup->writtenInput, work.file("w.dat"));
}

TEST_F(MopacSetupFormTest, SetRefusesGeometryOptionsMopacCannotCombine) {
  KeywordText = "PM7 EF\r\nt\r\n\r\n";
  onModal([&](ui::Form&) {
    EXPECT_TRUE(setup->find<ui::Edit>("others").userSetText("FORCE"));
    // Queued before the click, because the refusal message comes up while userClick is still
    // running.
    dialogs.answerMessage(ui::mrOk);
    EXPECT_TRUE(setup->find<ui::Button>("setup").userClick());
    EXPECT_EQ(dialogs.messages().back(),
              "EF and FORCE cannot be combined: MOPAC runs one geometry option at a time.");
    // A refused Set leaves the dialog open, so it has to be closed here for ShowMopacSetup to
    // return.
    EXPECT_TRUE(setup->find<ui::Button>("quit").userClick());
  });
  ShowMopacSetup(*setup, input);
  EXPECT_EQ(KeywordText, "PM7 EF\r\nt\r\n\r\n");
  EXPECT_FALSE(work.exists("w.dat"));
}

TEST_F(MopacSetupFormTest, CancelKeepsTheTextAndResetKeepsTheComment) {
  KeywordText = "* note\r\nPM7 EF\r\n\r\nt\r\n";
  onModal([&](ui::Form&) {
    EXPECT_TRUE(setup->find<ui::Button>("Reset").userClick());
    EXPECT_EQ(setup->find<ui::ComboBox>("hamiltoBox").Text(), "AM1");
    EXPECT_EQ(setup->comment->Text(), "* note\r\n");
    EXPECT_TRUE(setup->find<ui::Button>("quit").userClick());
  });
  ShowMopacSetup(*setup, input);
  // Reset changed only the controls; without Set, neither AM1 nor anything else reaches the text.
  EXPECT_EQ(KeywordText, "* note\r\nPM7 EF\r\n\r\nt\r\n");
}

// Start runs the file that Set names: Set writes it, and asks before replacing another one.
TEST_F(MopacSetupFormTest, SetWritesTheInputItNames) {
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 0.96, 0, 0);
  model::addAtom("H", 1, -0.24, 0.93, 0);
  std::vector<std::string> questions;
  bool answer = false;
  // Reads answer by reference, so changing the variable later changes the reply without installing
  // the handler again.
  model::hooks().askYesNo = [&](const std::string& question) {
    questions.push_back(question);
    return answer;
  };
  const auto set = [&](const std::string& current, const std::string& head) {
    input = work.file(current);
    // Cleared before each run, so a 1 afterwards comes from that run alone.
    model::Store().MoleculeChanged = 0;
    KeywordText = head;
    onModal([&](ui::Form&) { EXPECT_TRUE(setup->find<ui::Button>("setup").userClick()); });
    ShowMopacSetup(*setup, input);
  };
  set("w.xyz", "PM7 PRECISE\r\nwater\r\n\r\n");
  EXPECT_EQ(setup->writtenInput, work.file("w.dat"));
  EXPECT_EQ(work.read("w.dat").rfind("PM7 PRECISE", 0), 0u) << work.read("w.dat");
  // The H-O-H angle of the atoms above: the second hydrogen lies at (-0.24, 0.93), and 180 -
  // atan(0.93 / 0.24) = 104.47 degrees. Finding it shows that the geometry was written, not just
  // the head.
  EXPECT_NE(work.read("w.dat").find("104.47"), std::string::npos) << work.read("w.dat");
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
  EXPECT_TRUE(questions.empty());

  // The current file is old.xyz, so old.dat counts as another file and Set has to ask before
  // replacing it.
  work.write("old.dat", "kept\n");
  set("old.xyz", "PM6\r\nwater\r\n\r\n");
  EXPECT_EQ(questions,
            std::vector<std::string>{work.file("old.dat") + " already exists. Overwrite?"});
  EXPECT_EQ(work.read("old.dat"), "kept\n");
  // Also shows that the name from the run before does not linger after a declined overwrite.
  EXPECT_EQ(setup->writtenInput, "");
  EXPECT_EQ(model::Store().MoleculeChanged, 1) << "the start asks to save";
  answer = true;
  set("old.xyz", "PM6\r\nwater\r\n\r\n");
  EXPECT_EQ(work.read("old.dat").rfind("PM6", 0), 0u);
  EXPECT_EQ(setup->writtenInput, work.file("old.dat"));

  // The input already open is not rewritten behind the user's back; the changed head makes
  // the start ask to save it.
  const std::string onDisk = work.read("old.dat");
  set("old.dat", "AM1\r\nwater\r\n\r\n");
  EXPECT_EQ(work.read("old.dat"), onDisk);
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  // One question was declined and one accepted; the last run, whose current file is the target
  // itself, asked nothing.
  EXPECT_EQ(questions.size(), 2u);
}

}  // namespace
}  // namespace qm::mopac
