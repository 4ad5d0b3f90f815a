#include "engines/qm/nwchem/forms/form_easy_nwchem.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"

#include <gtest/gtest.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/tests/easy_setup_layout.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/headless_event_loop.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace qm::nwchem {
namespace {

class NwChemKeywordsFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    m_savedApp = model::AppPath;
    registry::installRegistry();
    // Set writes the input as Save As does, through the writers the window installs.
    registry::installOutputCommits();
    model::AppPath = program.path().string() + "/";
    model::ResetStore();
    model::BatchMode.clear();
    KeywordText = "PM7 EF\r\n";
    TailText.clear();
    input = work.file("w.xyz");
    setup = &app->CreateForm<TFormNwChemKeywords>();
    easy = &app->CreateForm<TFormEasyNWChem>(*setup);
    setup->easy = easy;
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    KeywordText.clear();
  }
  void onModal(std::function<void(ui::Form&)> action) {
    app->headlessLoop().onModal(std::move(action));
  }

  TFormNwChemKeywords* setup = nullptr;
  std::string input;  // the window's current file
  TFormEasyNWChem* easy = nullptr;
  std::string m_savedApp;
};

TEST_F(NwChemKeywordsFormTest, SetBuildsTheDeckFromTheControls) {
  ui::testing::ExpectWellFormed(*setup);
  ui::testing::ExpectWellFormed(*easy);
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, setup);
    // Not an NWChem text: the built-in deck is shown.
    EXPECT_EQ(setup->ComboBoxBasis->Text(), "STO-3G");
    EXPECT_EQ(setup->ComboBoxTaskTheory->Text(), "scf");
    EXPECT_TRUE(setup->ComboBoxScfMult->Enabled());
    EXPECT_FALSE(setup->ComboBoxExchange->Enabled());
    EXPECT_TRUE(setup->CheckBoxDipole->Checked());
    EXPECT_TRUE(setup->ComboBoxTaskTheory->userSetText("dft"));
    EXPECT_TRUE(setup->ComboBoxExchange->Enabled());
    EXPECT_FALSE(setup->ComboBoxScfMult->Enabled());
    EXPECT_TRUE(setup->ComboBoxExchange->userSetText("b3lyp"));
    EXPECT_TRUE(setup->CheckBoxMulliken->userClick());
    EXPECT_TRUE(setup->CheckBoxDipole->userClick());
    EXPECT_TRUE(setup->EditTitle->userSetText("water"));
    EXPECT_TRUE(setup->find<ui::Button>("ButtonSet").userClick());
  });
  EXPECT_TRUE(ShowNWChemSetup(*setup, input));
  EXPECT_EQ(KeywordText,
            "ECHO\r\n\r\nSTART\r\n\r\nTITLE \"water\"\r\n\r\nBASIS\r\n  * library STO-3G\r\nEND\r\n"
            "\r\nCHARGE 0\r\n\r\nDFT\r\n  XC b3lyp \r\nEND\r\n\r\nGEOMETRY\r\nEND\r\n\r\n"
            "TASK DFT optimize\r\n");
  EXPECT_EQ(setup->writtenInput, work.file("w.nw"));
  // Cancel keeps the text.
  onModal([&](ui::Form&) {
    EXPECT_EQ(setup->ComboBoxTaskTheory->Text(), "DFT");
    EXPECT_TRUE(setup->find<ui::Button>("ButtonCancel").userClick());
  });
  const std::string before = KeywordText;
  EXPECT_FALSE(ShowNWChemSetup(*setup, input));
  EXPECT_EQ(KeywordText, before);
}

TEST_F(NwChemKeywordsFormTest, EasySetupAppliesItsRules) {
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, setup);
    EXPECT_TRUE(setup->find<ui::Button>("EasySetup").userClick());
    EXPECT_EQ(setup->ComboBoxTaskTheory->Text(), "dft");
    EXPECT_EQ(setup->ComboBoxExchange->Text(), "b3lyp");
    EXPECT_EQ(setup->ComboBoxBasis->Text(), "6-31G*");
    EXPECT_EQ(setup->ComboBoxTaskOperation->Text(), "energy");
    EXPECT_EQ(setup->MemoOtherSettings->Text(),
              "TDDFT\r\n  cis\r\n  nroots 10\r\n  notriplet\r\nEND\r\nTASK tddft energy\r\n");
    EXPECT_TRUE(setup->find<ui::Button>("ButtonSet").userClick());
  });
  onModal([&](ui::Form& f) {
    ASSERT_EQ(&f, easy);
    EXPECT_EQ(easy->hamilt->Text(), "HF");
    EXPECT_TRUE(easy->opten_1->Checked());
    EXPECT_EQ(easy->Basis->Text(), "STO-3G");
    EXPECT_LE(easy->Left() + easy->Width(), std::max(setup->Left(), easy->Width()));
    EXPECT_TRUE(easy->Basis->userSetText("6-31G*"));
    EXPECT_TRUE(easy->opten_2->userClick());
    EXPECT_TRUE(easy->method_3->userClick());
    EXPECT_EQ(easy->hamilt->Text(), "B3LYP");
    EXPECT_TRUE(easy->find<ui::Button>("Quit").userClick());
  });
  EXPECT_TRUE(ShowNWChemSetup(*setup, input));
  EXPECT_EQ(KeywordText,
            "ECHO\r\n\r\nSTART\r\n\r\nTITLE \"Quorvalen\"\r\n\r\nBASIS\r\n  * library 6-31G*\r\n"
            "END\r\n\r\nCHARGE 0\r\n\r\nDFT\r\n  XC b3lyp \r\nEND\r\n\r\nTDDFT\r\n  cis\r\n"
            "  nroots 10\r\n  notriplet\r\nEND\r\n\r\nPROPERTY\r\n  MULLIKEN\r\n  DIPOLE\r\nEND\r\n"
            "\r\nGEOMETRY\r\nEND\r\n\r\nTASK DFT energy\r\n\r\nTASK DFT property\r\n\r\n"
            "TASK tddft energy\r\n\r\n");
}

TEST_F(NwChemKeywordsFormTest, EasySetupKeepsItsLayout) {
  const qm::testing::EasyRow rows[] = {
      {"Label1", "", {8, 10, 72, 16}, "Hamiltonian"},
      {"hamilt", "", {80, 8, 90, 21}, ""},
      {"Label2", "", {8, 40, 60, 16}, "Basis"},
      {"Basis", "", {80, 38, 120, 21}, ""},
      {"optGroup", "", {8, 70, 190, 45}, ""},
      {"opten_1", "optGroup", {8, 16, 80, 17}, "Optimize"},
      {"opten_2", "optGroup", {95, 16, 80, 17}, "Energy"},
      {"method", "", {8, 120, 190, 95}, "Method"},
      {"method_0", "method", {8, 16, 80, 17}, "None"},
      {"method_1", "method", {95, 16, 80, 17}, "IR"},
      {"method_2", "method", {8, 40, 80, 17}, "IR/Raman"},
      {"method_3", "method", {95, 40, 80, 17}, "TDDFT"},
      {"method_4", "method", {8, 64, 80, 17}, "NMR"},
      {"Quit", "", {60, 225, 80, 25}, "Quit"},
  };
  qm::testing::expectEasyLayout(*easy, 260, rows);
}

}  // namespace
}  // namespace qm::nwchem
