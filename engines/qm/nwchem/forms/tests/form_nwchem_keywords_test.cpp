#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/nwchem/forms/form_easy_nwchem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <tuple>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/tests/easy_setup_layout.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/text_fields.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/tests/temp_dir.h"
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
    // A basis-set library of the test's own: the decks do not hang on the library installed.
    if (const char* saved = std::getenv("NWCHEM_BASIS_LIBRARY")) m_savedLibrary = saved;
    std::filesystem::create_directories(work.path() / "libraries");
    setenv("NWCHEM_BASIS_LIBRARY", (work.path() / "libraries").c_str(), 1);
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    KeywordText.clear();
    if (m_savedLibrary)
      setenv("NWCHEM_BASIS_LIBRARY", m_savedLibrary->c_str(), 1);
    else
      unsetenv("NWCHEM_BASIS_LIBRARY");
  }
  void onModal(std::function<void(ui::Form&)> action) {
    app->headlessLoop().onModal(std::move(action));
  }

  TFormNwChemKeywords* setup = nullptr;
  std::string input;  // the window's current file
  TFormEasyNWChem* easy = nullptr;
  std::string m_savedApp;
  std::optional<std::string> m_savedLibrary;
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

// The lines of a deck's blocks of a name ("DFT"), each as its words in capitals, and how many
// blocks.
std::vector<std::string> blockLines(const std::string& deck, const std::string& name, int& blocks) {
  std::vector<std::string> out;
  std::istringstream in(deck);
  bool inside = false;
  blocks = 0;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f = fileio::splitFields(line);
    for (std::string& w : f) w = model::UpperCase(w);
    if (!inside && f.size() == 1 && f[0] == name) {
      inside = true;
      ++blocks;
    } else if (inside && !f.empty() && f[0] == "END") {
      inside = false;
    } else if (inside && !f.empty()) {
      std::string words;
      for (const std::string& w : f) words += (words.empty() ? "" : " ") + w;
      out.push_back(words);
    }
  }
  return out;
}

// A deck of NWChem's test suite reopened and Set through the window: its DFT and SCF blocks
// come back with every line, those the window shows no box for among them, for every deck of
// the corpus with one such block.
TEST_F(NwChemKeywordsFormTest, SetKeepsEveryLineOfTheDftAndScfBlocks) {
  namespace fs = std::filesystem;
  const char* named = std::getenv("QUORVALEN_ENGINE_OUTPUTS");
  const fs::path corpus =
      fs::path(named != nullptr && *named != '\0' ? named
                                                  : qvSourcePath("../shared/engine-outputs")) /
      "corpora" / "nwchem";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
  std::vector<fs::path> decks;
  for (const auto& e : fs::recursive_directory_iterator(corpus))
    if (e.is_regular_file() && e.path().extension() == ".nw") decks.push_back(e.path());
  std::sort(decks.begin(), decks.end());
  const fileio::FormatRow* row = fileio::Formats().find("nw");
  ASSERT_NE(row, nullptr);
  // The lines a box shows: the DFT block's MULT and an XC of one or two functionals, the SCF
  // block's first two lines.
  const auto boxed = [](const std::string& name, const std::string& line, std::size_t index) {
    const std::vector<std::string> f = fileio::splitFields(line);
    if (name == "SCF") return index < 2;
    return (f[0] == "XC" && f.size() <= 3) || (f[0] == "MULT" && f.size() == 2);
  };
  for (const std::string name : {"DFT", "SCF"}) {
    SCOPED_TRACE(name);
    int swept = 0, rich = 0;
    for (const fs::path& deck : decks) {
      int blocks = 0;
      const std::vector<std::string> before =
          blockLines(model::testing::TempDir::read(deck.string()), name, blocks);
      // A plane-wave deck's "dft" line inside its NWPW block opens no block.
      if (blocks != 1 || before.empty()) continue;
      SCOPED_TRACE(deck.string());
      model::ResetStore();
      KeywordText.clear();
      try {
        fileio::storeReadResult(row->read(deck.string()));
      } catch (const std::exception&) {
        // A deck the reader refuses is the reader's matter, not the window's.
        continue;
      }
      int blocksKept = 0;
      // The reader's keyword text holds the block as the file does.
      if (blockLines(KeywordText, name, blocksKept) != before) continue;
      onModal([&](ui::Form&) { EXPECT_TRUE(setup->find<ui::Button>("ButtonSet").userClick()); });
      if (!ShowNWChemSetup(*setup, input)) continue;
      ++swept;
      rich += before.size() > 4;
      int blocksAfter = 0;
      const std::vector<std::string> after = blockLines(KeywordText, name, blocksAfter);
      // The window writes the boxes' lines first, XC with a blank for a missing correlation
      // functional; the other lines follow in the deck's order.
      std::vector<std::string> owned, ownedAfter, rest, restAfter;
      for (const auto& [from, to, kept] :
           {std::tuple{&before, &owned, &rest}, std::tuple{&after, &ownedAfter, &restAfter}})
        for (std::size_t i = 0; i < from->size(); ++i)
          (boxed(name, (*from)[i], i) ? to : kept)->push_back((*from)[i]);
      EXPECT_EQ(restAfter, rest);
      std::sort(owned.begin(), owned.end());
      std::sort(ownedAfter.begin(), ownedAfter.end());
      EXPECT_EQ(ownedAfter, owned);
      EXPECT_EQ(blocksAfter, 1);
    }
    EXPECT_GT(swept, 20);
    EXPECT_GT(rich, 2);
  }
}

TEST_F(NwChemKeywordsFormTest, EasySetupAppliesItsRules) {
  // The library gives 6-31G* as pure functions, as Debian's does.
  std::ofstream(work.path() / "libraries" / "6-31gs")
      << "basis \"H_6-31G*\" SPHERICAL\nH    S\n      1.0  1.0\nEND\n";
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
            "ECHO\r\n\r\nSTART\r\n\r\nTITLE \"Quorvalen\"\r\n\r\nBASIS spherical\r\n  * library "
            "6-31G*\r\n"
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
