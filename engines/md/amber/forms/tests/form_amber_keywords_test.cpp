#include "engines/md/amber/forms/form_amber_keywords.h"
#include "engines/md/amber/forms/amber_record.h"

#include <gtest/gtest.h>

#include "engines/md/amber/amber_settings.h"
#include "model/molecule_store.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace amber {
namespace {

class AmberKeywordsFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    model::ResetStore();
    amberKeywords() = AmberKeywords{};
    // The first form is the main one, whose closing ends the program.
    app->CreateForm<ui::Form>(std::string("FormMain"));
    sander = &app->CreateForm<TFormAmberKeywords>();
    sander->SetCurrentFile(work.file("x.pdb"));
    leap = &app->CreateForm<TFormAmberLeapKeywords>();
  }
  void TearDown() override { amberKeywords() = AmberKeywords{}; }
  template <class T>
  T& in(ui::Form& form, const char* name) {
    return form.find<T>(name);
  }
  TFormAmberKeywords* sander = nullptr;
  TFormAmberLeapKeywords* leap = nullptr;
};

TEST_F(AmberKeywordsFormTest, SanderDialogShowsDefaultsAndStoresOnOK) {
  ui::testing::ExpectWellFormed(*sander);
  EXPECT_TRUE(amberKeywords().bFirstTime);
  sander->Show();
  EXPECT_FALSE(amberKeywords().bFirstTime);
  EXPECT_EQ(sander->Caption(), "Amber Setup");
  EXPECT_EQ(sander->PageControl1->ActivePageIndex(), 0);
  EXPECT_EQ(in<ui::ComboBox>(*sander, "ComboBoxNtt").Text(), "3");
  EXPECT_EQ(in<ui::Edit>(*sander, "EditCut").Text(), "12.0");
  EXPECT_FALSE(in<ui::Control>(*sander, "EditQmmask").Enabled());
  EXPECT_TRUE(sander->CheckBoxUseqmmm->userClick());
  EXPECT_TRUE(in<ui::Control>(*sander, "EditQmmask").Enabled());
  EXPECT_TRUE(in<ui::Edit>(*sander, "EditNstlim").userSetText("500"));
  EXPECT_TRUE(in<ui::Edit>(*sander, "EditQmmask").userSetText("@1-3"));
  EXPECT_TRUE(sander->EditTopology->userSetText(work.file("x.prmtop")));
  EXPECT_TRUE(in<ui::Button>(*sander, "ButtonOK").userClick());
  EXPECT_FALSE(sander->Visible());
  const AmberKeywords& k = amberKeywords();
  EXPECT_EQ(k.sander.strNstlim, "500");
  EXPECT_TRUE(k.sander.bUseqmmm);
  EXPECT_EQ(k.sander.strQmmask, "@1-3");
  EXPECT_EQ(k.EditTopology, work.file("x.prmtop"));
}

TEST_F(AmberKeywordsFormTest, BadNumbersKeepTheDialogOpenAndStoreNothing) {
  const struct {
    const char* label;
    const char* control;
    const char* message;
  } cases[] = {
      {"cut", "EditCut", "Invalid cut"},
      {"maxcyc first", "EditMaxcyc", "Invalid maxcyc"},
      {"nstlim", "EditNstlim", "Invalid nstlim"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    sander->Show();
    EXPECT_TRUE(in<ui::Edit>(*sander, "EditNtpr").userSetText("20"));
    EXPECT_TRUE(in<ui::Edit>(*sander, c.control).userSetText("twelve"));
    dialogs.answerMessage(ui::mrOk);
    EXPECT_TRUE(in<ui::Button>(*sander, "ButtonOK").userClick());
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back(), c.message);
    EXPECT_TRUE(sander->Visible());
    EXPECT_EQ(amberKeywords().sander.strNtpr, "10");
    sander->Close();
  }
}

TEST_F(AmberKeywordsFormTest, QmMaskFromTheMarkedAtoms) {
  for (int i = 0; i < 4; ++i) model::addAtom("C", 6, i * 1.5, 0, 0);
  model::Store().AtomMark[2] = 1;
  model::Store().AtomMark[4] = 1;
  sander->atomRange = [](int& start, int& stop) {
    start = 1;
    stop = 4;
    return true;
  };
  sander->Show();
  EXPECT_TRUE(sander->CheckBoxUseqmmm->userClick());
  EXPECT_TRUE(in<ui::Button>(*sander, "ButtonSetqmmask").userClick());
  EXPECT_EQ(in<ui::Edit>(*sander, "EditQmmask").Text(), "@2,4");
}

TEST_F(AmberKeywordsFormTest, LeapDialogEnablesWithItsChecksAndChecksItsNumbers) {
  ui::testing::ExpectWellFormed(*leap);
  leap->Show();
  EXPECT_EQ(leap->Caption(), "LEaP Setup");
  EXPECT_EQ(in<ui::ComboBox>(*leap, "ComboBoxForceField").Text(), "ff03.r1");
  EXPECT_FALSE(in<ui::Control>(*leap, "EditAddCl").Enabled());
  EXPECT_TRUE(in<ui::Control>(*leap, "EditDistance").Enabled());
  EXPECT_TRUE(in<ui::CheckBox>(*leap, "CheckBoxAddCl").userClick());
  EXPECT_TRUE(in<ui::CheckBox>(*leap, "CheckBoxSolvate").userClick());
  EXPECT_TRUE(in<ui::Control>(*leap, "EditAddCl").Enabled());
  EXPECT_FALSE(in<ui::Control>(*leap, "ComboBoxSolvent").Enabled());
  EXPECT_TRUE(in<ui::Edit>(*leap, "EditAddCl").userSetText("three"));
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(in<ui::Button>(*leap, "ButtonOK").userClick());
  EXPECT_EQ(dialogs.messages().back(), "Invalid Add Cl-");
  EXPECT_TRUE(leap->Visible());
  EXPECT_TRUE(in<ui::Edit>(*leap, "EditAddCl").userSetText("3"));
  EXPECT_TRUE(in<ui::Button>(*leap, "ButtonOK").userClick());
  EXPECT_FALSE(leap->Visible());
  const TAmberLeapSettings& s = amberKeywords().leap;
  EXPECT_TRUE(s.bAddCl);
  EXPECT_FALSE(s.bSolvate);
  EXPECT_EQ(s.strAddCl, "3");
}

}  // namespace
}  // namespace amber
