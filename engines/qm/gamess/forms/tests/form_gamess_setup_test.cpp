/*
 * Plays a user at the two keyword dialogs without a screen. A test sets the global texts and,
 * where a dialog is to open, queues its clicks with onModal before gamessParam_C shows the form;
 * the queued action runs while the form is up. Results are then read from the controls, the
 * keyword and tail texts and SaveAsXyz. These globals outlive a test, so the fixture sets them
 * anew around each one.
 */
#include "engines/qm/gamess/forms/form_gamess_setup.h"

#include "engines/qm/gamess/forms/form_easy_gamess.h"

#include <gtest/gtest.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "model/dipole_arrow.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/headless_event_loop.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace qm::gamess {
namespace {

class GamessSetupFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    m_savedApp = model::AppPath;
    registry::installRegistry();
    // Set writes the input as Save As does, through the writers the window installs.
    registry::installOutputCommits();
    model::AppPath = program.path().string() + "/";
    model::ResetStore();
    model::BatchMode.clear();
    // A text of another engine, so the dialog opens on its defaults unless a test puts a GAMESS
    // text here.
    KeywordText = "PM7 EF\r\n";
    TailText.clear();
    input = work.file("w.gjf");
    setup = &app->CreateForm<TFormGamessSetup>();
    easy = &app->CreateForm<TFormEasyGamess>(*setup);
    // The presets form takes the setup form in its constructor, so the pointer back can be set
    // only once both exist.
    setup->easy = easy;
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    KeywordText.clear();
    TailText.clear();
    SaveAsXyz = false;
  }
  void onModal(std::function<void(ui::Form&)> action) {
    app->headlessLoop().onModal(std::move(action));
  }
  ui::ComboBox& box(const char* name) { return setup->find<ui::ComboBox>(name); }
  ui::CheckBox& check(const char* name) { return setup->find<ui::CheckBox>(name); }

  TFormGamessSetup* setup = nullptr;
  std::string input;  // the window's current file
  TFormEasyGamess* easy = nullptr;
  std::string m_savedApp;
};

TEST_F(GamessSetupFormTest, SetBuildsTheKeywordTextFromTheControls) {
  ui::testing::ExpectWellFormed(*setup);
  ui::testing::ExpectWellFormed(*easy);
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, setup);
    // Not a GAMESS text: the built-in defaults are shown, the basis named from its controls.
    EXPECT_EQ(box("RUNTYP").Text(), "OPTIMIZE");
    EXPECT_EQ(box("Basis").Text(), "STO-3G");
    EXPECT_TRUE(check("DIRSCF").Checked());
    EXPECT_EQ(setup->find<ui::Edit>("SCF_others").Text(), "NPUNCH=0");
    // A named basis fills the single controls, and a control changed by hand works backwards: with
    // NDFUNC at 2 the set is no longer the named one, so the name goes blank.
    EXPECT_TRUE(box("Basis").userSetText("6-31+G**"));
    EXPECT_EQ(box("GBASIS").Text(), "N31");
    EXPECT_TRUE(check("DIFFSP").Checked());
    EXPECT_TRUE(box("NDFUNC").userSetText("2"));
    EXPECT_EQ(box("Basis").Text(), "");
    // Typed in lower case, the entry is matched to the list's AM1. It takes no polarisation or
    // Gaussian count, so those controls are disabled and the $BASIS group below holds GBASIS
    // alone.
    EXPECT_TRUE(box("GBASIS").userSetText("am1"));
    EXPECT_EQ(box("GBASIS").Text(), "AM1");
    EXPECT_FALSE(box("NDFUNC").Enabled());
    EXPECT_FALSE(box("NGAUSS").Enabled());
    EXPECT_TRUE(box("SOLVNT").userSetText("INPUT"));
    EXPECT_EQ(setup->PCM_Others->Text(), "EPS= RSOLV=");
    EXPECT_TRUE(box("COORD").userSetText("CART"));
    EXPECT_TRUE(setup->find<ui::Button>("Setup").userClick());
  });
  gamessParam_C(*setup, input);
  EXPECT_NE(KeywordText.find(" $BASIS GBASIS=AM1 $END"), std::string::npos) << KeywordText;
  EXPECT_NE(KeywordText.find(" $PCM SOLVNT=INPUT EPS= RSOLV= $END"), std::string::npos);
  EXPECT_NE(KeywordText.find("\r\n $DATA\r\nQuorvalen\r\nC1"), std::string::npos);
  // Follows the COORD= of the text left behind: CART gives true here, ZMTMPC gives false in the
  // Cancel test.
  EXPECT_TRUE(SaveAsXyz);
  EXPECT_EQ(setup->writtenInput, work.file("w.inp"));
}

// The $ZMAT rule and the 3N-6 choice count the molecule the window holds, without a shown dipole
// arrow's two atoms: nine atoms and the arrow are no molecule of eleven.
TEST_F(GamessSetupFormTest, TheDelocalisedCoordinatesCountTheMoleculesAtoms) {
  const std::string text =
      " $ZMAT DLC=.T. AUTO=.T. $END\r\n $CONTRL RUNTYP=OPTIMIZE NZVAR=0 $END\r\n";
  // The limit is more than ten atoms. With the arrow the store holds 11 and 13, so counting its
  // two atoms would wrongly take the nine-atom molecule over the limit.
  for (const int atoms : {9, 11}) {
    SCOPED_TRACE(atoms);
    model::ResetStore();
    for (int i = 0; i < atoms; ++i) (void)model::addAtom("C", 6, 1.5 * i, 0, 0);
    model::Store().DipoleArrowShown = 1;
    model::UpdateDipoleArrow();
    ASSERT_EQ(model::Store().AtomCount, atoms + 2);
    // The text asks for DLC=.T. both times, so an unchecked box for nine atoms can come only from
    // the count.
    setup->ParseGamessKeywords(text);
    const GamessSetup d = setup->values();
    EXPECT_EQ(d.moleculeAtoms, atoms);
    EXPECT_EQ(d.ZMATDLC, atoms > 10);
  }
  model::ResetStore();
}

TEST_F(GamessSetupFormTest, CancelKeepsTheTextAndBatchModeShowsNothing) {
  KeywordText = " $CONTRL RUNTYP=ENERGY COORD=ZMTMPC $END\r\n $DATA\r\nt\r\nC1";
  // Only the count is needed, no atoms: 3 * 12 - 6 = 30 is the second NZVAR choice expected below.
  model::Store().AtomCount = 12;
  onModal([&](ui::Form&) {
    EXPECT_EQ(box("RUNTYP").Text(), "ENERGY");
    // Optimising a molecule of more than ten atoms asks for delocalised coordinates.
    EXPECT_TRUE(box("RUNTYP").userSetText("OPTIMIZE"));
    EXPECT_TRUE(setup->ZMATDLC->Checked());
    EXPECT_EQ(box("NZVAR").Text(), "5000");
    EXPECT_EQ(box("NZVAR").Items().Count(), 3);
    EXPECT_EQ(box("NZVAR").Items()[1], "30");
    EXPECT_TRUE(setup->othersButton->userClick());
    EXPECT_EQ(setup->othersButton->Caption(), "*");
    EXPECT_TRUE(setup->find<ui::Button>("Cancel").userClick());
  });
  gamessParam_C(*setup, input);
  EXPECT_EQ(KeywordText, " $CONTRL RUNTYP=ENERGY COORD=ZMTMPC $END\r\n $DATA\r\nt\r\nC1");
  EXPECT_FALSE(SaveAsXyz);
  // No action is queued for this call, as batch mode opens no dialog; the defaults go to
  // GamessKeywords.
  model::BatchMode = "-gamess";
  KeywordText = "PM7\r\n";
  gamessParam_C(*setup, input);
  EXPECT_EQ(GamessKeywords.rfind(" $CONTRL SCFTYP=RHF", 0), 0u);
  model::BatchMode.clear();
}

TEST_F(GamessSetupFormTest, EasySetupPresetsFollowTheProgram) {
  TailText = " $HESS\r\n 1 1 0.5\r\n $END\r\n";
  // The actions are used in order, one for each form shown. The click on easysetup opens the
  // second form inside this action, and Setup is clicked only after that form has quit.
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, setup);
    EXPECT_TRUE(setup->find<ui::Button>("easysetup").userClick());
    EXPECT_TRUE(setup->find<ui::Button>("Setup").userClick());
  });
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, easy);
    EXPECT_EQ(easy->Basis->Text(), "STO-3G");
    EXPECT_EQ(easy->hamilt->Text(), "HF");
    EXPECT_TRUE(easy->gamesstype_1->Checked());
    EXPECT_TRUE(easy->RunType_4->userClick());
    EXPECT_EQ(setup->DFTTYP->Text(), "B3LYP");
    EXPECT_EQ(box("TDDFT").Text(), "EXCITE");
    // The same excited-state run is worded differently for each program choice: TDDFT=EXCITE under
    // the first, CITYP=TDDFT under the second, with the other keyword cleared.
    EXPECT_TRUE(easy->gamesstype_2->userClick());
    EXPECT_EQ(box("TDDFT").Text(), "");
    EXPECT_EQ(setup->CITYP->Text(), "TDDFT");
    EXPECT_TRUE(easy->Basis->userSelect(easy->Basis->Items().IndexOf("6-31G*")));
    EXPECT_EQ(box("NDFUNC").Text(), "1");
    EXPECT_TRUE(easy->RunType_3->userClick());
    EXPECT_EQ(box("RUNTYP").Text(), "RAMAN");
    EXPECT_TRUE(easy->find<ui::Button>("Quit").userClick());
  });
  gamessParam_C(*setup, input);
  EXPECT_NE(KeywordText.find("RUNTYP=RAMAN"), std::string::npos) << KeywordText;
  EXPECT_NE(KeywordText.find("NDFUNC=1"), std::string::npos);
  // Raman keeps the $HESS group of the second text.
  EXPECT_EQ(TailText, " $HESS\r\n 1 1 0.5\r\n $END\r\n");
}

TEST_F(GamessSetupFormTest, SaveLoadAndResetTheDefaults) {
  KeywordText = " $CONTRL RUNTYP=HESSIAN $END\r\n $DATA\r\nmine\r\nC1";
  onModal([&](ui::Form&) {
    EXPECT_TRUE(setup->find<ui::Button>("Save").userClick());
    // Moves the control off the saved value, so that HESSIAN after Load must come from the saved
    // defaults.
    EXPECT_TRUE(box("RUNTYP").userSetText("ENERGY"));
    EXPECT_TRUE(setup->find<ui::Button>("Load").userClick());
    EXPECT_EQ(box("RUNTYP").Text(), "HESSIAN");
    EXPECT_TRUE(setup->find<ui::Button>("Reset").userClick());
    // Reset goes back to the built-in OPTIMIZE, not to the HESSIAN just saved.
    EXPECT_EQ(box("RUNTYP").Text(), "OPTIMIZE");
    EXPECT_TRUE(setup->find<ui::Button>("Cancel").userClick());
  });
  dialogs.answerMessage(ui::mrOk);
  gamessParam_C(*setup, input);
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"gamess_default.xjx was saved."});
  EXPECT_FALSE(program.exists("gamess_default.xjx"));
}

}  // namespace
}  // namespace qm::gamess
