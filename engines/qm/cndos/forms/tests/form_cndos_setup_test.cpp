#include "engines/qm/cndos/forms/form_cndos_setup.h"

#include <gtest/gtest.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/headless_event_loop.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace qm::cndos {
namespace {

class CndosSetupFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    // Set writes the input as Save As does, through the writers the window installs.
    registry::installOutputCommits();
    model::ResetStore();
    model::BatchMode.clear();
    input = work.file("w.xyz");
    setup = &app->CreateForm<TFormCNDOSSetup>();
  }
  void TearDown() override {
    KeywordText.clear();
    CndosText.clear();
  }
  void onModal(std::function<void(ui::Form&)> action) {
    app->headlessLoop().onModal(std::move(action));
  }
  std::string text(const char* name) { return setup->find<ui::ComboBox>(name).Text(); }
  TFormCNDOSSetup* setup = nullptr;
  std::string input;  // the window's current file
};

TEST_F(CndosSetupFormTest, SetBuildsTheHeadFromTheControls) {
  ui::testing::ExpectWellFormed(*setup);
  for (int i = 0; i < 5; ++i) model::addAtom(i == 0 ? "S" : "C", i == 0 ? 16 : 6, i * 1.4, 0, 0);
  // One hydrogen more makes the electrons of the anion even, as a triplet needs: Set writes
  // only a possible input.
  model::addAtom("H", 1, 7.0, 0, 0);
  KeywordText =
      " thiophene\r\n INDO TRIPLET SPD SHORT\r\n    1    1   0.6   0.4\r\n   9  -1   40   2";
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, setup);
    EXPECT_EQ(f.Caption(), "CNDO/S Setup");
    EXPECT_EQ(text("METHOD"), "INDO");
    EXPECT_EQ(text("MULT"), "TRIPLET");
    EXPECT_EQ(text("BASIS"), "SPD");
    EXPECT_EQ(text("REPUL"), "1");
    EXPECT_EQ(text("CHARGE"), "-1");
    EXPECT_EQ(text("NEX"), "2");
    EXPECT_EQ(setup->find<ui::Edit>("PKAPPA").Text(), "0.6");
    EXPECT_EQ(setup->find<ui::Edit>("CI").Text(), "40");
    EXPECT_TRUE(setup->find<ui::CheckBox>("SHORT").Checked());
    EXPECT_FALSE(setup->find<ui::CheckBox>("NOINTER").Checked());
    // The user picks a whole item: only its number goes into the head.
    EXPECT_TRUE(setup->find<ui::ComboBox>("REPUL").userSetText("4 : Theoretical"));
    EXPECT_TRUE(setup->find<ui::ComboBox>("METHOD").userSetText("CNDO"));
    EXPECT_TRUE(setup->find<ui::CheckBox>("BONDS").userClick());
    EXPECT_TRUE(setup->find<ui::Button>("setup").userClick());
  });
  ShowCNDOSSetup(*setup, input);
  EXPECT_EQ(
      KeywordText,
      "thiophene\r\nCNDO TRIPLET SPD BONDS SHORT\r\n    4    1   0.6   0.4\r\n   6  -1  40  2");
  EXPECT_EQ(model::Store().MolTitle, "thiophene");
  // The start looks for that file: Set has written it with the new head.
  EXPECT_EQ(setup->writtenInput, work.file("w.cnd"));
  EXPECT_EQ(work.read("w.cnd").rfind(" thiophene\r\nCNDO TRIPLET", 0), 0u) << work.read("w.cnd");
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
}

TEST_F(CndosSetupFormTest, CancelShowsTheDefaultsAndKeepsTheText) {
  model::Store().AtomCount = 3;
  KeywordText = "# hf/sto-3g\r\n\r\nt\r\n\r\n0 1";
  onModal([&](ui::Form&) {
    EXPECT_EQ(text("METHOD"), "CNDO");
    EXPECT_EQ(text("MULT"), "SINGLET");
    EXPECT_EQ(text("NUC"), "2");
    EXPECT_EQ(text("NEX"), "1");
    EXPECT_TRUE(setup->find<ui::CheckBox>("NOINTER").Checked());
    EXPECT_EQ(setup->find<ui::ComboBox>("REPUL").DropDownWidth(), 180);
    EXPECT_EQ(setup->find<ui::ComboBox>("NUC").DropDownWidth(), 105);
    EXPECT_TRUE(setup->find<ui::Button>("Quit").userClick());
  });
  ShowCNDOSSetup(*setup, input);
  EXPECT_EQ(KeywordText, "# hf/sto-3g\r\n\r\nt\r\n\r\n0 1");
  EXPECT_EQ(model::Store().MolTitle, "Quorvalen");
  EXPECT_EQ(
      CndosText,
      " Quorvalen\r\n CNDO SINGLET SP NOINTER\r\n    3    2   0.585   0.3\r\n   3  0   60   1");
  EXPECT_EQ(setup->writtenInput, "");
}

}  // namespace
}  // namespace qm::cndos
