#include "engines/md/gromacs/gromacs_run.h"
#include "engines/md/gromacs/forms/gromacs_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/shown_file_io.h"
#include "model/job_queue.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_symbols.h"
#include "model/user_folder.h"
#include "registry/registry.h"

namespace gromacs {
namespace {

namespace fs = std::filesystem;

// A water molecule read from w.xyz, the job manager's folder, and every question recorded.
class GromacsRunTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    registry::installRegistry();
    m_savedApp = model::AppPath;
    m_savedCygwin = model::CygwinPath;
    fs::create_directories(m_dir.file("prog"));
    model::AppPath = m_dir.file("prog") + "/";
    model::CygwinPath = "";
    gromacsKeywords() = GromacsKeywords{};
    m_dir.write("w.xyz", "3\nwater\nO 0 0 0\nH 0.957 0 0\nH -0.24 0.927 0\n");
    current = m_dir.file("w.xyz");
    ASSERT_TRUE(fileio::readFile(current));
    StartHooks& h = startHooks();
    m_savedHooks = h;
    h = StartHooks{};
    h.askYesCancel = [this](const std::string& text) {
      questions.push_back(text);
      return answer;
    };
  }
  void TearDown() override {
    startHooks() = m_savedHooks;
    gromacsKeywords() = GromacsKeywords{};
    model::AppPath = m_savedApp;
    model::CygwinPath = m_savedCygwin;
    CellTest::TearDown();
  }
  std::string queued() const { return m_dir.read(m_dir.file("prog/dowmark_1.que")); }

 public:
  std::string file(const std::string& name) const { return m_dir.file(name); }
  std::vector<std::string> questions;
  bool answer = true;
  // The main window's file the run is started on.
  std::string current;
  // The main window's superimpose view, which the run's context carries.
  bool superimposed = false;

 protected:
  StartHooks m_savedHooks;
  std::string m_savedApp, m_savedCygwin;
};

// Starts a run that is queued: only the job manager itself is missing here, so the job is
// queued and its start's failure is what the start reports.
void startQueued(const std::string& file,
                 const md::RunContext& context = md::runContextFromWindow(true)) {
  try {
    TGromacs::Start(file, gromacsKeywords(), context);
  } catch (const md::RunError& e) {
    EXPECT_NE(std::string(e.what()).find("dowmark"), std::string::npos) << e.what();
  }
}

TEST_F(GromacsRunTest, QueuesTheScriptWithTheRunCopyOfTheMolecule) {
  gromacsKeywords().settings.strThreads = "4";
  model::Store().MoleculeChanged = 1;
  startQueued(current);
  EXPECT_TRUE(questions.empty()) << "an .xyz file is not asked about";
  EXPECT_TRUE(fs::exists(m_dir.file("w.mol2"))) << "acpype's input";
  EXPECT_EQ(model::Store().MoleculeChanged, 1) << "the run's copy does not count as saved";
  const std::string script = m_dir.read(m_dir.file("w.sh"));
  EXPECT_EQ(script.rfind("#!/bin/bash\n\nset -v\n", 0), 0u) << "LF line ends for bash";
  EXPECT_EQ(script.find('\r'), std::string::npos);
  const std::string batch = m_dir.read(m_dir.file("w.xyz.bat"));
  EXPECT_NE(batch.find("bash " + m_dir.file("w.sh") + " 2>&1 | tee " + m_dir.file("w.out")),
            std::string::npos)
      << batch;
  EXPECT_EQ(queued().rfind("5 4 ", 0), 0u) << queued();
  EXPECT_NE(queued().find(m_dir.file("w.xyz.bat")), std::string::npos);
}

// The start takes the molecule's changed mark and the messages' language from the context it
// is handed, not from the store and the globals, and puts back the mark as it stood before the
// run's copy: the start's own (an .xyz) or the saved one (a .pdb saved under a new name first).
TEST_F(GromacsRunTest, TakesTheMarkAndTheLanguageFromItsContext) {
  md::RunContext context;
  context.language = "JP";
  context.moleculeChanged = 1;
  context.appPath = model::AppPath;
  context.queueFolder = model::UserFolder();
  context.jobManager = true;
  std::vector<int> marks;
  context.setMoleculeChanged = [&marks](int mark) { marks.push_back(mark); };
  context.molecule = fileio::moleculeFromStore();
  context.saveMainMolecule = [](const std::string& path) { fileio::saveMolecule(path); };
  model::Store().MoleculeChanged = 0;
  context.superimposed = true;
  std::string refusal;
  try {
    TGromacs::Start(current, gromacsKeywords(), context);
  } catch (const md::RunError& e) {
    refusal = e.what();
  }
  EXPECT_EQ(refusal, "重ね合わせ中は計算できません");
  context.superimposed = false;

  startQueued(current, context);
  EXPECT_EQ(marks, std::vector<int>{1});
  startHooks().saveAs = [this](const std::string&) {
    questions.push_back("Save As");
    fileio::saveMolecule(file("saved.pdb"));
    return std::optional<std::string>(file("saved.pdb"));
  };
  startQueued(file("w.pdb"), context);
  EXPECT_EQ(questions, std::vector<std::string>{"Save As"});
  EXPECT_EQ(marks, (std::vector<int>{1, 0}));
  EXPECT_TRUE(fs::exists(file("saved.sh")));
}

// The script works in "<user's file>_gmx_tmp", whatever its copy of the molecule is named: there
// the start's check of an unfinished run, an extending run and the imports look for it.
void expectRunFolderOfTheUsersFile(const std::string& script, const std::string& base) {
  for (const std::string& line : {"dir=" + base + "_gmx_tmp\n", "mkdir -p " + base + "_gmx_tmp\n",
                                  "cd       " + base + "_gmx_tmp || exit 1\n"})
    EXPECT_NE(script.find(line), std::string::npos) << line << "is not in\n" << script;
}

// The run's copy of the molecule is written beside the user's file under the run's own name
// when the user's file is the one the copy would be: the opened file stays byte for byte.
TEST_F(GromacsRunTest, TheRunsCopyNeverGoesOverTheOpenedFile) {
  const std::string opened = m_dir.write(
      "w.mol2",
      "# the user's own comment\n@<TRIPOS>MOLECULE\nwater\n 3 2 1 0 0\nSMALL\nUSER_CHARGES\n\n"
      "@<TRIPOS>ATOM\n"
      "      1 O     0.0000    0.0000    0.0000 O.3   1  HOH  -0.8340\n"
      "      2 H1    0.9570    0.0000    0.0000 H     1  HOH   0.4170\n"
      "      3 H2   -0.2400    0.9270    0.0000 H     1  HOH   0.4170\n"
      "@<TRIPOS>BOND\n     1     1     2    1\n     2     1     3    1\n");
  const std::string before = m_dir.read(opened);
  current = opened;
  ASSERT_TRUE(fileio::readFile(current));
  model::Store().MoleculeChanged = 0;
  startQueued(current);
  EXPECT_EQ(m_dir.read(opened), before);
  EXPECT_TRUE(questions.empty());
  ASSERT_TRUE(fs::exists(file("w_gmx_run.mol2")));
  EXPECT_NE(m_dir.read(file("w.sh")).find("cp ../w_gmx_run.mol2 gmx_tmp.mol2"), std::string::npos);
  expectRunFolderOfTheUsersFile(m_dir.read(file("w.sh")), "w");
}

// The same when the copy's name is another file of the user's beside the opened one: water
// opened as XYZ beside the user's own w.mol2 leaves that one as it was too.
TEST_F(GromacsRunTest, TheRunsCopyNeverGoesOverAnotherFileOfTheUsers) {
  const std::string theirs = m_dir.write("w.mol2", "the user's own file\n");
  current = m_dir.write("w.xyz", "3\nwater\nO 0 0 0\nH 0.957 0 0\nH -0.24 0.927 0\n");
  ASSERT_TRUE(fileio::readFile(current));
  model::Store().MoleculeChanged = 0;
  startQueued(current);
  EXPECT_EQ(m_dir.read(theirs), "the user's own file\n");
  EXPECT_TRUE(questions.empty());
  ASSERT_TRUE(fs::exists(file("w_gmx_run.mol2")));
  EXPECT_NE(m_dir.read(file("w.sh")).find("cp ../w_gmx_run.mol2 gmx_tmp.mol2"), std::string::npos);
  expectRunFolderOfTheUsersFile(m_dir.read(file("w.sh")), "w");
}

TEST_F(GromacsRunTest, RotatesEarlierLogs) {
  m_dir.write("w.out", "first");
  startQueued(current);
  m_dir.write("w.out", "second");
  startQueued(current);
  EXPECT_EQ(m_dir.read(m_dir.file("#w.out.1#")), "first");
  EXPECT_EQ(m_dir.read(m_dir.file("#w.out.2#")), "second");
  EXPECT_FALSE(fs::exists(m_dir.file("w.out")));
}

TEST_F(GromacsRunTest, AsksBeforeReplacingAnUnfinishedRun) {
  fs::create_directories(m_dir.file("w_gmx_tmp"));
  m_dir.write("w_gmx_tmp/gmx_tmp_mdrun.gro", "");
  m_dir.write("w_gmx_tmp/gmx_tmp_mdrun.tpr", "");
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(m_dir.file("w_gmx_tmp/gmx_tmp_mdrun.gro"), now - std::chrono::hours(1));
  fs::last_write_time(m_dir.file("w_gmx_tmp/gmx_tmp_mdrun.tpr"), now);
  EXPECT_FALSE(TGromacs::IsGromacsRunFinished(m_dir.file("w_gmx_tmp")));
  answer = false;
  TGromacs::Start(current, gromacsKeywords(), md::runContextFromWindow(true));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "WARNING: The previous Gromacs run at w_gmx_tmp may not be normally finished yet. "
            "Are you sure you want to start a new job anyway?");
  EXPECT_FALSE(fs::exists(m_dir.file("w.sh")));

  fs::last_write_time(m_dir.file("w_gmx_tmp/gmx_tmp_mdrun.gro"), now + std::chrono::hours(1));
  EXPECT_TRUE(TGromacs::IsGromacsRunFinished(m_dir.file("w_gmx_tmp")));
  fs::remove(m_dir.file("w_gmx_tmp/gmx_tmp_mdrun.gro"));
  EXPECT_FALSE(TGromacs::IsGromacsRunFinished(m_dir.file("w_gmx_tmp")));
  EXPECT_TRUE(TGromacs::IsGromacsRunFinished(m_dir.file("none_gmx_tmp")));
}

TEST_F(GromacsRunTest, RefusalsWriteNothing) {
  struct Case {
    const char* label;
    void (*prepare)(GromacsRunTest&);
    std::string message;
  };
  const Case cases[] = {
      {"superimpose view", [](GromacsRunTest& t) { t.superimposed = true; }, "Cannot calculate"},
      {"network path", [](GromacsRunTest& t) { t.current = "\\\\server\\w.xyz"; },
       "invalid(\\\\server\\w.xyz)"},
      {"force field GROMACS no longer ships",
       [](GromacsRunTest&) {
         GromacsSettings& s = gromacsKeywords().settings;
         s.bUseAcpype = false;
         s.bUsePdb2gmx = true;
         s.strForceField = "Gromacs";
       },
       "ERROR: the force field gmx is not installed: " + GromacsTopFolder() +
           "/gmx.ff was not found."},
      {"a net charge that is a command",
       [](GromacsRunTest&) { gromacsKeywords().controls.chargeText = "0;reboot"; },
       "ERROR: the net charge holds characters a GROMACS command cannot take: 0;reboot"},
      {"a queue with every place taken",
       [](GromacsRunTest&) {
         for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
           std::ofstream(model::UserFolder() + "dowmark_" + std::to_string(n) + ".que") << "taken";
       },
       "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job."},
      {"no bash in the Cygwin folder",
       [](GromacsRunTest& t) { model::CygwinPath = t.file("nocygwin"); },
       "ERROR: " + file("nocygwin") + "/bin/bash was not found."},
      {"a changed .pdb whose Save As is cancelled",
       [](GromacsRunTest& t) {
         t.current = t.file("w.pdb");
         model::Store().MoleculeChanged = 1;
         startHooks().saveAs = [&t](const std::string&) {
           t.questions.push_back("Save As");
           return std::optional<std::string>();
         };
       },
       ""},
      {"a changed .mol2 the user does not save",
       [](GromacsRunTest& t) {
         t.current = t.file("w.mol2");
         model::Store().MoleculeChanged = 1;
         t.answer = false;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    current = m_dir.file("w.xyz");
    model::Store().MoleculeChanged = 0;
    gromacsKeywords() = GromacsKeywords{};
    superimposed = false;
    startHooks().saveAs = nullptr;
    messages.clear();
    model::CygwinPath = "";
    for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
      fs::remove(model::UserFolder() + "dowmark_" + std::to_string(n) + ".que");
    // What an earlier run left where this one writes its copy of the molecule.
    m_dir.write("w.pdb", "an earlier run's copy\n");
    c.prepare(*this);
    // A refusal comes back to the window with its text; a question answered Cancel quietly.
    std::string refusal;
    try {
      TGromacs::Start(current, gromacsKeywords(), md::runContextFromWindow(true, superimposed));
    } catch (const md::RunError& e) {
      refusal = e.what();
    }
    EXPECT_EQ(refusal, c.message);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(fs::exists(m_dir.file("w.sh")));
    EXPECT_FALSE(fs::exists(m_dir.file("w.xyz.bat")));
    EXPECT_FALSE(fs::exists(m_dir.file("w.mol2")));
    EXPECT_EQ(m_dir.read(m_dir.file("w.pdb")), "an earlier run's copy\n");
    fs::remove(m_dir.file("w.pdb"));
  }
  model::CygwinPath = "";
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0], "Save As");
  EXPECT_EQ(questions[1], model::GetMoleculeChangedPrompt());

  // A changed .mol2 the writer cannot save stops the run with the save's own text, not the
  // run's general failure.
  current = m_dir.file("no/such/w.mol2");
  model::Store().MoleculeChanged = 1;
  answer = true;
  try {
    TGromacs::Start(current, gromacsKeywords(), md::runContextFromWindow(true));
    ADD_FAILURE() << "not refused";
  } catch (const md::RunError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Failed to Save\n", 0), 0u) << e.what();
  }
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace gromacs
