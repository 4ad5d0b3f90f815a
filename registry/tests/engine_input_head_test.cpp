// Every engine input the format table writes takes its head from the one place that decides
// it: the keyword text when it is the engine's, else the engine's setup window; a head that is
// still missing afterwards, or asked for in a batch mode, writes nothing and names the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engines/qm/cndos/cndos_run.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/gamess_run.h"
#include "engines/qm/gaussian/gaussian_run.h"
#include "engines/qm/hooks.h"
#include "engines/qm/mopac/mopac_run.h"
#include "engines/qm/nwchem/nwchem_run.h"
#include "engines/qm/run_pattern.h"
#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/process_globals.h"
#include "model/program_paths.h"
#include "model/tests/thrown_by.h"
#include "registry/engine_input_writers.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "registry/tests/engine_heads.h"

namespace registry {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string>& kEngineHeads = test_engines::engineHeads();
// The engines whose head is not the keyword text of another engine's setup window.
const std::map<std::string, std::string> kOwnHeads = {
    {"mosf", "MOSF writes the keyword text as it stands, whatever its engine"},
    {"quantumespresso",
     "pw.x's namelists: the saved Quantum ESPRESSO settings when the keyword text holds none"},
};

class EngineInputHeadTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    qm::hooks() = qm::Hooks{};
    storeWater();
  }
  void TearDown() override {
    qm::hooks() = qm::Hooks{};
    qm::KeywordText.clear();
    model::BatchMode.clear();
    FileioTest::TearDown();
  }
  // The engine rows of the format table, each with the extensions it is saved under.
  static std::vector<const fileio::FormatRow*> engineRows() {
    std::vector<const fileio::FormatRow*> rows;
    for (const fileio::FormatRow& row : fileio::Formats().rows())
      if (!row.engine.empty()) rows.push_back(&row);
    return rows;
  }
};

// Water built here as the value an engine input is written from: no store is involved.
fileio::MoleculeData builtWater() {
  fileio::MoleculeData m;
  m.title = "water";
  m.multiplicity = 1;
  const auto atom = [](const char* symbol, int element, double x, double y) {
    fileio::MoleculeAtom a;
    a.symbol = symbol;
    a.element = element;
    a.x = x;
    a.y = y;
    return a;
  };
  m.atoms = {atom("O", 8, 0, 0), atom("H", 1, 0.9572, 0), atom("H", 1, -0.24, 0.9266)};
  return m;
}

// Every engine input of the table is written from a molecule and settings given as values,
// leaving the store and the keyword text alone; its own reader reads the atoms back, and the
// row's Save As of the same molecule under the same head writes the same bytes.
TEST_F(EngineInputHeadTest, EveryEngineInputIsWrittenFromAValueAsItsSaveAsWritesIt) {
  const fileio::MoleculeData water = builtWater();
  for (const fileio::FormatRow* row : engineRows()) {
    SCOPED_TRACE(row->id);
    const EngineInputWriter* write = engineInputWriter(row->id);
    if (row->engine == "quantumespresso") {
      // Its writer takes the species tables of the main molecule: a value writer for it must
      // be covered here like the others.
      EXPECT_EQ(write, nullptr);
      continue;
    }
    ASSERT_NE(write, nullptr) << "an engine input without a writer of values";
    const std::string head =
        kEngineHeads.count(row->engine) ? kEngineHeads.at(row->engine) : "MOSF keywords\r\n";
    model::ResetStore();
    qm::KeywordText = "the window's keyword text";
    qm::TailText.clear();
    const std::string value = m_dir.file("value." + row->extensions.front());
    (*write)({.molecule = water,
              .settings = {.head = head, .tail = "", .cartesian = true, .zmatrix = {}}},
             value);
    EXPECT_EQ(model::Store().AtomCount, 0);
    EXPECT_EQ(qm::KeywordText, "the window's keyword text");
    EXPECT_EQ(row->read(value).molecule.atoms.size(), water.atoms.size());

    fileio::storeMolecule(water);
    qm::KeywordText = head;
    qm::SaveAsXyz = true;
    const std::string door = m_dir.file("door." + row->extensions.front());
    fileio::saveMolecule(door);
    EXPECT_EQ(model::testing::TempDir::read(door), model::testing::TempDir::read(value));
  }
  qm::SaveAsXyz = false;
}

// After an SD file is opened the keyword text is empty: every engine input saved then opens its
// engine's setup window once, and is written with the head Set gave.
TEST_F(EngineInputHeadTest, EveryEngineInputAsksItsEnginesSetupWindowForAMissingHead) {
  ASSERT_FALSE(engineRows().empty());
  for (const fileio::FormatRow* row : engineRows()) {
    ASSERT_TRUE(row->write) << row->id;
    // Every engine the row names is one of the engine table's.
    EXPECT_NO_THROW((void)fileio::Engines().row(row->engine)) << row->id;
    const bool ownHead = kOwnHeads.count(row->engine) > 0;
    ASSERT_TRUE(ownHead || kEngineHeads.count(row->engine)) << row->engine << ": no head to set";
    for (const std::string& extension : row->extensions) {
      SCOPED_TRACE(row->id + " ." + extension);
      qm::KeywordText.clear();
      std::vector<std::string> asked;
      qm::hooks().keywordSetup = [&](const std::string& engine) {
        asked.push_back(engine);
        qm::KeywordText = kEngineHeads.at(engine);
        return true;
      };
      const std::string path = m_dir.file("w." + extension);
      std::string failure;
      try {
        fileio::saveMolecule(path);
      } catch (const std::exception& e) {
        failure = e.what();
      }
      if (ownHead) {
        EXPECT_TRUE(asked.empty()) << kOwnHeads.at(row->engine);
        continue;
      }
      EXPECT_EQ(asked, std::vector<std::string>{row->engine});
      EXPECT_EQ(failure, "");
      ASSERT_TRUE(fs::exists(path));
      // The head's first keyword line stands in the input.
      const std::string head = kEngineHeads.at(row->engine);
      const std::string first = head.substr(0, head.find('\r'));
      EXPECT_NE(model::testing::TempDir::read(path).find(first), std::string::npos)
          << model::testing::TempDir::read(path);
    }
  }
}

// A window closed without Set and no window at all write nothing, and say which engine's head
// was missing; a batch mode, which has nobody to answer a window, asks none: it writes the
// engine's default head where the engine has one for batch runs, else refuses the same way.
TEST_F(EngineInputHeadTest, AMissingHeadWritesNothingAndNamesTheEngine) {
  for (const fileio::FormatRow* row : engineRows()) {
    if (kOwnHeads.count(row->engine)) continue;
    const std::string name = fileio::Engines().row(row->engine).displayName;
    const std::string path = m_dir.file("none." + row->extensions.front());
    struct Case {
      const char* label;
      bool hook;
      const char* batch;
      const char* says;
    };
    for (const Case& c : {Case{"closed without Set", true, "", "closed without Set"},
                          Case{"no window", false, "", "has no setup window"},
                          Case{"batch mode", true, "-mopac1", "a batch mode cannot ask"}}) {
      SCOPED_TRACE(row->id + ": " + c.label);
      qm::KeywordText.clear();
      model::BatchMode = c.batch;
      int asked = 0;
      qm::hooks().keywordSetup = [&](const std::string&) {
        ++asked;
        return c.hook;
      };
      fs::remove(path);
      const std::string failure = model::testing::thrownBy([&] { fileio::saveMolecule(path); });
      EXPECT_EQ(asked, *c.batch ? 0 : 1);
      if (*c.batch && failure.empty()) {
        EXPECT_TRUE(fs::exists(path));
        continue;
      }
      EXPECT_NE(failure.find("not a " + name + " input head"), std::string::npos) << failure;
      EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
      EXPECT_FALSE(fs::exists(path));
    }
  }
}

// An engine input's Save As takes the main molecule through the window's writer: a program
// that installed the format table alone is refused as for a type without a writer, and writes
// nothing, until the window's writers are installed.
TEST_F(EngineInputHeadTest, AnEngineInputRowWithoutTheWindowsWriterIsRefused) {
  registry::installRegistry();
  int waiting = 0;
  for (const fileio::FormatRow* row : engineRows()) {
    // pw.x's input is written below the window.
    if (row->write) continue;
    ++waiting;
    SCOPED_TRACE(row->id);
    qm::KeywordText = kEngineHeads.count(row->engine) ? kEngineHeads.at(row->engine) : "";
    const std::string path = m_dir.file("early." + row->extensions.front());
    EXPECT_EQ(model::testing::thrownBy([&] { fileio::saveMolecule(path); }), "Save Type Error");
    EXPECT_FALSE(fs::exists(path));
  }
  EXPECT_GT(waiting, 0);
  registry::installOutputCommits();
  for (const fileio::FormatRow* row : engineRows()) {
    SCOPED_TRACE(row->id);
    EXPECT_TRUE(static_cast<bool>(row->write));
    if (!kEngineHeads.count(row->engine)) continue;
    qm::KeywordText = kEngineHeads.at(row->engine);
    const std::string path = m_dir.file("late." + row->extensions.front());
    fileio::saveMolecule(path);
    EXPECT_TRUE(fs::exists(path));
  }
}

// An engine input read gives its keyword texts in its record and sets none of the window's:
// the window's one commit sets them, so the memos after File > Open show what the record holds.
TEST_F(EngineInputHeadTest, EveryEngineInputReadHandsItsKeywordTextsToTheWindowsCommit) {
  const fileio::MoleculeData water = builtWater();
  int read = 0;
  for (const fileio::FormatRow* row : engineRows()) {
    const EngineInputWriter* write = engineInputWriter(row->id);
    if (!write || !row->read) continue;
    SCOPED_TRACE(row->id);
    const std::string head =
        kEngineHeads.count(row->engine) ? kEngineHeads.at(row->engine) : "MOSF keywords\r\n";
    const std::string path = m_dir.file("in." + row->extensions.front());
    (*write)({.molecule = water,
              .settings = {.head = head, .tail = "", .cartesian = true, .zmatrix = {}}},
             path);
    qm::KeywordText = "the window's keyword text";
    qm::TailText = "the window's tail";
    const fileio::FormatReadResult record = row->read(path);
    EXPECT_EQ(qm::KeywordText, "the window's keyword text");
    EXPECT_EQ(qm::TailText, "the window's tail");
    EXPECT_FALSE(static_cast<bool>(record.commit));
    ASSERT_TRUE(record.settings.keywordTexts.has_value());
    const fileio::KeywordTexts texts = *record.settings.keywordTexts;
    if (kEngineHeads.count(row->engine)) {
      EXPECT_TRUE(qm::isEngineHead(row->engine, texts.keywords)) << texts.keywords;
    }
    fileio::storeReadResult(record);
    EXPECT_EQ(qm::KeywordText, texts.keywords);
    EXPECT_EQ(qm::TailText, texts.tail.value_or("the window's tail"));
    ++read;
  }
  EXPECT_GE(read, 6);
}

// Each engine's run decides on the keyword text its host hands it, whatever the window's
// holds: in a batch mode another engine's text is refused before anything is asked and the
// engine's own goes on (to the input, missing here); at the window another engine's text opens
// the keyword dialog, and the run goes on with the text the dialog leaves.
TEST_F(EngineInputHeadTest, EachEnginesRunDecidesOnTheKeywordTextItIsHanded) {
  fs::create_directories(m_dir.path() / "bin");
  const std::string program = m_dir.write("bin/engine", "#!/bin/sh\n");
  struct Ran {
    std::string failure;
    qm::RunOutcome outcome;
  };
  using Start =
      std::function<Ran(const std::string&, const qm::RunHost&, const qm::KeywordDialog&)>;
  const std::map<std::string, Start> starts = {
      {"mopac",
       [&](const std::string& input, const qm::RunHost& host, const qm::KeywordDialog& dialog) {
         qm::mopac::MopacRunHost h;
         h.run = host;
         h.keywordDialog = dialog;
         const qm::mopac::MopacRunResult r = qm::mopac::StartMopac(input, program, h);
         return Ran{r.refusal, r.outcome};
       }},
      {"cndos",
       [](const std::string& input, const qm::RunHost& host, const qm::KeywordDialog& dialog) {
         qm::cndos::CndosRunHost h;
         h.run = host;
         h.keywordDialog = dialog;
         const qm::cndos::CndosRunResult r = qm::cndos::StartCNDOS(input, h);
         return Ran{r.failure, r.outcome};
       }},
      {"gaussian",
       [](const std::string& input, const qm::RunHost& host, const qm::KeywordDialog& dialog) {
         const qm::RunStart r = qm::gaussian::StartGaussian(input, host, dialog);
         return Ran{r.failure, r.outcome};
       }},
      {"nwchem",
       [](const std::string& input, const qm::RunHost& host, const qm::KeywordDialog& dialog) {
         const qm::RunStart r = qm::nwchem::StartNWChem(input, host, dialog);
         return Ran{r.failure, r.outcome};
       }},
      {"gamess",
       [&](const std::string& input, const qm::RunHost& host, const qm::KeywordDialog& dialog) {
         const qm::RunStart r = qm::gamess::StartGamess(input, program, {}, host, dialog);
         return Ran{r.failure, r.outcome};
       }},
  };
  int engines = 0;
  for (const fileio::EngineRow& engine : fileio::Engines().rows()) {
    // The engines with a head of their own that the window or a batch mode starts.
    if (!kEngineHeads.count(engine.id) || (engine.startItems.empty() && engine.batchWords.empty()))
      continue;
    SCOPED_TRACE(engine.id);
    ASSERT_TRUE(starts.count(engine.id)) << "an engine that is started without its run here";
    ++engines;
    const Start& start = starts.at(engine.id);
    const std::string own = kEngineHeads.at(engine.id);
    const std::string other = kEngineHeads.at(engine.id == "mopac" ? "gaussian" : "mopac");
    std::string extension = engine.runExtension;
    for (const fileio::FormatRow* row : engineRows())
      if (extension.empty() && row->engine == engine.id) extension = row->extensions.front();
    const std::string input = m_dir.file("nowhere/w." + extension);
    int dialogs = 0;
    std::string leaves;
    const qm::KeywordDialog dialog = [&] {
      ++dialogs;
      return qm::KeywordDialogResult{"", leaves};
    };
    qm::RunHost host;
    host.programPaths.GaussianPath = program;
    host.programPaths.NWChemPath = program;
    host.batchMode = true;
    host.keywordText = other;
    qm::KeywordText = own;
    const Ran refused = start(input, host, dialog);
    EXPECT_NE(refused.failure.find("the keyword line reads as "), std::string::npos)
        << refused.failure;
    host.keywordText = own;
    qm::KeywordText = other;
    const Ran own_ = start(input, host, dialog);
    EXPECT_EQ(own_.failure.find("keyword"), std::string::npos) << own_.failure;
    EXPECT_NE(own_.outcome, qm::RunOutcome::NothingToStart);
    EXPECT_EQ(dialogs, 0);
    host.batchMode = false;
    host.keywordText = other;
    qm::KeywordText = own;
    leaves = other;
    EXPECT_EQ(start(input, host, dialog).outcome, qm::RunOutcome::NothingToStart);
    leaves = own;
    qm::KeywordText = other;
    const Ran set = start(input, host, dialog);
    EXPECT_NE(set.outcome, qm::RunOutcome::NothingToStart) << set.failure;
    EXPECT_EQ(dialogs, 2);
  }
  EXPECT_GE(engines, 5);
  // Gaussian's processor count and checkpoint come from the Link 0 lines of the text handed in,
  // and go back to the window with the run's result.
  qm::KeywordText.clear();
  qm::RunHost host;
  host.programPaths.GaussianPath = program;
  host.keywordText = "%nproc=4\r\n%chk=w\r\n" + kEngineHeads.at("gaussian");
  const qm::gaussian::GaussianRunStart gaussian =
      qm::gaussian::StartGaussian(m_dir.file("nowhere/w.gjf"), host, {}, "last.chk");
  ASSERT_TRUE(gaussian.link0.has_value());
  EXPECT_EQ(gaussian.link0->nproc, 4);
  EXPECT_EQ(gaussian.link0->checkpoint, "w.chk");
}

}  // namespace
}  // namespace registry
