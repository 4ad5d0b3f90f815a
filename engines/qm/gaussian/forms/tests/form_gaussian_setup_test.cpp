/*
 * Drives the Gaussian keyword dialogs without a screen and checks the text they leave behind.
 * Tests that work the controls queue a handler with onModal, then call ShowGaussianSetup, which
 * runs the handler while the dialog is open and returns once a button has closed it. What the
 * dialog wrote is therefore checked after that call, in KeywordText, TailText and the store. Those
 * are process-wide, so the fixture sets them before each test.
 */
#include "engines/qm/gaussian/forms/form_gaussian_setup.h"

#include "engines/qm/gaussian/forms/form_easy_gaussian.h"

#include <gtest/gtest.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/tests/easy_setup_layout.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/headless_event_loop.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace qm::gaussian {
namespace {

class GaussianSetupFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    m_savedApp = model::AppPath;
    registry::installRegistry();
    // Set writes the input as Save As does, through the writers the window installs.
    registry::installOutputCommits();
    // The user default is kept under AppPath, so a temporary folder stands in for the program's
    // own and each test starts without a saved default.
    model::AppPath = program.path().string() + "/";
    model::ResetStore();
    model::BatchMode.clear();
    // Deliberately not a Gaussian text, so a test that leaves it alone sees the dialog open on the
    // default.
    KeywordText = "PM7 EF\r\n";
    TailText.clear();
    input = work.file("w.xyz");
    setup = &app->CreateForm<TFormGaussianSetup>();
    easy = &app->CreateForm<TFormEasyGaussian>(*setup);
    // The form's easy pointer starts null, so it must be linked before a handler clicks EasySetup.
    setup->easy = easy;
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    KeywordText.clear();
    TailText.clear();
  }
  // Handlers are used up in the order queued, one for each dialog that opens, so a nested dialog
  // needs its own, queued after its parent's.
  void onModal(std::function<void(ui::Form&)> action) {
    app->headlessLoop().onModal(std::move(action));
  }

  TFormGaussianSetup* setup = nullptr;
  std::string input;  // the window's current file
  TFormEasyGaussian* easy = nullptr;
  std::string m_savedApp;
};

TEST_F(GaussianSetupFormTest, SetBuildsTheKeywordTextFromTheControls) {
  ui::testing::ExpectWellFormed(*setup);
  ui::testing::ExpectWellFormed(*easy);
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, setup);
    // Not a Gaussian text: the built-in default is shown.
    EXPECT_EQ(setup->Hamilto->Text(), "hf");
    EXPECT_EQ(setup->Basis->Text(), "sto-3g");
    EXPECT_EQ(setup->Calctype->Text(), "opt");
    EXPECT_TRUE(setup->Gfprint->Checked());
    EXPECT_EQ(setup->nproc->Text(), "1");
    EXPECT_TRUE(setup->Hamilto->userSetText("b3lyp"));
    EXPECT_TRUE(setup->OptCyc->userSetText("200"));
    EXPECT_TRUE(setup->Nosymm->userClick());
    EXPECT_TRUE(setup->comment->userSetText("water\r\n"));
    EXPECT_TRUE(setup->find<ui::Button>("Setup").userClick());
  });
  ShowGaussianSetup(*setup, input);
  EXPECT_EQ(KeywordText,
            "%nprocshared=1\r\n!%chk=temp\r\n# b3lyp/sto-3g opt=(maxcyc=200) pop=full gfprint "
            "nosymm\r\n\r\nwater\r\n\r\n0 1 ");
  // The search from position 0 is a starts-with test. This text still begins with "%nproc=1" where
  // KeywordText has "%nprocshared=1", so it is the text the dialog opened on, not the one Set
  // built.
  EXPECT_EQ(GaussianKeywordText.rfind("%nproc=1\r\n", 0), 0u);
  EXPECT_EQ(model::Store().MolTitle, "water");
  // Only the extension changes: w.xyz becomes w.gjf in the same folder.
  EXPECT_EQ(setup->writtenInput, work.file("w.gjf"));
}

TEST_F(GaussianSetupFormTest, CancelKeepsTheTextAndMethodsSwitchControls) {
  KeywordText = "# hf/6-31g* opt\r\n\r\nt\r\n\r\n0 1";
  onModal([&](ui::Form&) {
    EXPECT_EQ(setup->Basis->Text(), "6-31g*");
    // am1 takes no basis set, so only Basis is switched off; zindo switches off the calculation
    // type as well.
    EXPECT_TRUE(setup->Hamilto->userSetText("am1"));
    EXPECT_FALSE(setup->Basis->Enabled());
    EXPECT_TRUE(setup->Calctype->Enabled());
    EXPECT_TRUE(setup->Hamilto->userSetText("zindo"));
    EXPECT_FALSE(setup->Calctype->Enabled());
    EXPECT_TRUE(setup->find<ui::Button>("Cancel").userClick());
  });
  ShowGaussianSetup(*setup, input);
  EXPECT_EQ(KeywordText, "# hf/6-31g* opt\r\n\r\nt\r\n\r\n0 1");
  // In batch mode the text is chosen and nothing is shown.
  model::BatchMode = "-gaussian";
  KeywordText = "PM7\r\n";
  ShowGaussianSetup(*setup, input);
  EXPECT_EQ(GaussianKeywordText.rfind("%nproc=1", 0), 0u);
  // TearDown does not reset BatchMode, so it is cleared here for tests outside this fixture.
  model::BatchMode.clear();
}

TEST_F(GaussianSetupFormTest, EasySetupWritesTheSecondJob) {
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, setup);
    // The click returns only after the second handler has closed the inner dialog, so the next
    // checks see what it wrote.
    EXPECT_TRUE(setup->find<ui::Button>("EasySetup").userClick());
    EXPECT_NE(setup->Text2->Text().find("--Link1--\r\n"), std::string::npos);
    EXPECT_NE(setup->Link0->Text().find("%chk=temp"), std::string::npos);
    EXPECT_TRUE(setup->find<ui::Button>("Setup").userClick());
  });
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, easy);
    EXPECT_TRUE(easy->opten_1->Checked());
    EXPECT_EQ(easy->hamilt->Text(), "hf");
    EXPECT_TRUE(easy->method_1->userClick());
    EXPECT_TRUE(easy->find<ui::Button>("Quit").userClick());
  });
  ShowGaussianSetup(*setup, input);
  // The second job takes its orbitals, geometry, title and charge from the checkpoint, so blank
  // lines follow its route and both jobs must name the same %chk.
  EXPECT_EQ(TailText,
            "--Link1--\r\n%nprocshared=1\r\n%chk=temp\r\n# hf/sto-3g freq=raman guess=read "
            "geom=allcheck\r\n\r\n\r\n");
}

TEST_F(GaussianSetupFormTest, SaveLoadAndResetTheUserDefault) {
  KeywordText = "# mp2/cc-pvdz\r\n\r\nmine\r\n\r\n0 1";
  onModal([&](ui::Form&) {
    EXPECT_TRUE(setup->find<ui::Button>("Save").userClick());
    // Moves the control off the saved mp2, so that Load has something to bring back.
    EXPECT_TRUE(setup->Hamilto->userSetText("hf"));
    EXPECT_TRUE(setup->find<ui::Button>("Load").userClick());
    EXPECT_EQ(setup->Hamilto->Text(), "mp2");
    EXPECT_TRUE(setup->find<ui::Button>("Reset").userClick());
    EXPECT_EQ(setup->Hamilto->Text(), "hf");
    EXPECT_EQ(setup->comment->Text(), "Quorvalen\r\n");
    EXPECT_TRUE(setup->find<ui::Button>("Cancel").userClick());
  });
  // Queued before the dialog opens, because the message box appears while the Save click is still
  // running.
  dialogs.answerMessage(ui::mrOk);
  ShowGaussianSetup(*setup, input);
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"gauss_default.xjx was saved."});
  // Save created the file and Reset removed it again, so the next Load would not find the mp2
  // text.
  EXPECT_FALSE(program.exists("gauss_default.xjx"));
}

TEST_F(GaussianSetupFormTest, EasySetupKeepsItsLayout) {
  // Each row gives name, parent, {left, top, width, height} and caption. Label1 spans 8 + 72 = 80,
  // exactly where hamilt begins. Children of a group are placed relative to it, so opten_1 has top
  // 16 inside a group whose own top is 100.
  const qm::testing::EasyRow rows[] = {
      {"Label1", "", {8, 10, 72, 16}, "Hamiltonian"},
      {"hamilt", "", {80, 8, 90, 21}, ""},
      {"Label2", "", {8, 40, 60, 16}, "Basis"},
      {"Basis", "", {80, 38, 120, 21}, ""},
      {"Label3", "", {8, 70, 60, 16}, "%nproc"},
      {"nproc", "", {80, 68, 60, 21}, ""},
      {"optGroup", "", {8, 100, 190, 45}, ""},
      {"opten_1", "optGroup", {8, 16, 80, 17}, "Optimize"},
      {"opten_2", "optGroup", {95, 16, 80, 17}, "Energy"},
      {"methodGroup", "", {8, 150, 190, 70}, "Method"},
      {"method_0", "methodGroup", {8, 16, 80, 17}, "None"},
      {"method_1", "methodGroup", {95, 16, 80, 17}, "IR/Raman"},
      {"method_2", "methodGroup", {8, 40, 80, 17}, "TDDFT"},
      {"method_3", "methodGroup", {95, 40, 80, 17}, "NMR"},
      {"Quit", "", {60, 230, 80, 25}, "Quit"},
  };
  qm::testing::expectEasyLayout(*easy, 265, rows);
}

}  // namespace
}  // namespace qm::gaussian
