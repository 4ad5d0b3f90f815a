#include "engines/qm/mopac/forms/form_mopac_setup.h"

#include <gtest/gtest.h>

#include "engines/qm/engine_inputs.h"
#include "model/current_file.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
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
    model::AppPath = program.path().string() + "/";
    model::ResetStore();
    model::BatchMode.clear();
    model::CurrentFile = work.file("w.xyz");
    model::SplitCurrentFile();
    setup = &app->CreateForm<TFormMopacSetup>();
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    KeywordText.clear();
  }
  void onModal(std::function<void(ui::Form&)> action) {
    app->headlessLoop().onModal(std::move(action));
  }
  TFormMopacSetup* setup = nullptr;
  std::string m_savedApp;
};

TEST_F(MopacSetupFormTest, SetBuildsTheHeadFromTheControls) {
  ui::testing::ExpectWellFormed(*setup);
  KeywordText = "* mine\r\nPM6 CHARGE=1 UHF DOUBLET XYZ T=1D\r\nfirst title\r\nsecond title\r\n";
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, setup);
    EXPECT_EQ(setup->find<ui::ComboBox>("hamiltoBox").Text(), "PM6");
    EXPECT_EQ(setup->find<ui::ComboBox>("chargeBox").Text(), "1");
    EXPECT_EQ(setup->find<ui::ComboBox>("TIME").Text(), "1D");
    EXPECT_TRUE(setup->find<ui::CheckBox>("UHF").Checked());
    EXPECT_EQ(setup->Line3->Caption(), "second title");
    EXPECT_TRUE(setup->find<ui::ComboBox>("methodBox").userSetText("1SCF"));
    EXPECT_TRUE(setup->find<ui::CheckBox>("XYZ").userClick());
    EXPECT_TRUE(setup->find<ui::Button>("setup").userClick());
  });
  ShowMopacSetup(*setup);
  EXPECT_EQ(KeywordText, "* mine\r\nPM6 1SCF UHF DOUBLET CHARGE=1 T=1D\r\nfirst title\r\nsecond title");
  EXPECT_EQ(model::CurrentFileName, "w.dat");
}

TEST_F(MopacSetupFormTest, CancelKeepsTheTextAndResetKeepsTheComment) {
  KeywordText = "* note\r\nPM7 EF\r\n\r\nt\r\n";
  onModal([&](ui::Form&) {
    EXPECT_TRUE(setup->find<ui::Button>("Reset").userClick());
    EXPECT_EQ(setup->find<ui::ComboBox>("hamiltoBox").Text(), "AM1");
    EXPECT_EQ(setup->comment->Text(), "* note\r\n");
    EXPECT_TRUE(setup->find<ui::Button>("quit").userClick());
  });
  ShowMopacSetup(*setup);
  EXPECT_EQ(KeywordText, "* note\r\nPM7 EF\r\n\r\nt\r\n");
}

}  // namespace
}  // namespace qm::mopac
