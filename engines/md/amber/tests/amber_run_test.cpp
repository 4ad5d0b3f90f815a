#include "engines/md/amber/amber_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engines/md/amber/amber_settings.h"
#include "engines/md/amber/forms/amber_import.h"
#include "engines/md/amber/forms/amber_record.h"
#include "engines/md/amber/tests/amber_fixtures.h"
#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/hooks.h"
#include "model/job_queue.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/registry.h"

namespace amber {
namespace {

namespace fs = std::filesystem;
using testing::data;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using testing::writeStandIn;

// Amber's programs are stand-ins in AmberHome/bin; every question is recorded and answered.
class AmberRunTest : public md::testing::CellTest {
 protected:
  // The globals are saved before the first one is changed, because TearDown can only put back what
  // was read here. They belong to the process, so a leftover value would reach the next test in
  // the same binary.
  void SetUp() override {
    CellTest::SetUp();
    registry::installRegistry();
    m_savedHooks = model::hooks();
    m_savedApp = model::AppPath;
    m_savedCygwin = model::CygwinPath;
    m_savedHome = model::AmberHome;
    m_savedCwd = fs::current_path();
    fs::create_directories(m_dir.file("prog"));
    model::AppPath = m_dir.file("prog") + "/";
    model::CygwinPath = "";
    model::AmberHome = m_dir.file("amber");
    amberKeywords() = AmberKeywords{};
    amberHooks() = AmberHooks{};
    amberHooks().askYes = [this](const std::string& text) {
      questions.push_back(text);
      return answer;
    };
    // Answers are used up from the front, one per dialog, so saveAnswers must list them in the
    // order the dialogs open. With none left the hook returns an empty string, and a test that
    // forgets an answer gets that instead of a stall.
    model::hooks().chooseSaveFile = [this](const std::string&, const std::string& name,
                                           const std::string& filter) {
      saveDialogs.push_back(name + "|" + filter);
      if (saveAnswers.empty()) return std::string();
      std::string a = saveAnswers.front();
      saveAnswers.erase(saveAnswers.begin());
      return a;
    };
    structure = m_dir.write("dip.pdb", "ATOM\n");
    const std::string crd = data("dipeptide.rst7"), top = data("dipeptide.prmtop");
    writeStandIn(model::AmberHome, "teLeap", "cp '" + crd + "' inpcrd; cp '" + top + "' prmtop");
    writeStandIn(model::AmberHome, "sander", "echo restart > restrt");
  }
  // Hooks, paths and the current folder go back to their saved values, while amberHooks and
  // amberKeywords are reset to defaults. Resetting amberHooks also drops the askYes lambda, which
  // holds this fixture's address and must not outlive it.
  void TearDown() override {
    model::hooks() = m_savedHooks;
    amberHooks() = AmberHooks{};
    amberKeywords() = AmberKeywords{};
    model::AppPath = m_savedApp;
    model::CygwinPath = m_savedCygwin;
    model::AmberHome = m_savedHome;
    fs::current_path(m_savedCwd);
    CellTest::TearDown();
  }
  std::string text(const std::string& name) const { return m_dir.read(m_dir.file(name)); }
  std::vector<std::string> questions, saveDialogs, saveAnswers;
  bool answer = true;
  std::string structure;  // the main window's file

 private:
  model::Hooks m_savedHooks;
  std::string m_savedApp, m_savedCygwin, m_savedHome;
  fs::path m_savedCwd;
};

// A structure with a disulfide goes to tLEaP as a copy in the work folder with CYX cysteines,
// and the leapin bonds their sulfurs; the user's file stays as it was.
TEST_F(AmberRunTest, ADisulfideReachesLeapAsCyxAndABond) {
  const std::string source = qvSourcePath("engines/md/gromacs/tests/data/disulfide_chains.pdb");
  fs::copy_file(source, m_dir.file("ss.pdb"));
  TAmber::StartAmber(m_dir.file("ss.pdb"), amberKeywords(), md::runContextFromWindow(true));
  // The streamed messages[0] is evaluated only when the assertion fails, which means the list has
  // an entry, so an empty list is never indexed.
  ASSERT_TRUE(messages.empty()) << messages[0];
  const std::string copy = m_dir.file("amb_tmp/leap_input.pdb");
  // The 3 and 8 are places in the loaded model, not PDB residue numbers, which is why 197 shows up
  // only in the copied structure checked next.
  EXPECT_EQ(text("amb_tmp/leapin"), GetSettingLEaP({}, copy, {"bond model.3.SG model.8.SG"}));
  EXPECT_NE(text("amb_tmp/leap_input.pdb").find(" SG  CYX C 197 "), std::string::npos);
  EXPECT_EQ(text("ss.pdb"), m_dir.read(source));
}

// The run takes Amber's folder from the context it is handed, not from the process's setting.
TEST_F(AmberRunTest, TheRunUsesTheAmberFolderOfItsContext) {
  md::RunContext context = md::runContextFromWindow(false);
  context.programPaths.AmberPath = m_dir.file("amber");
  // The process setting now names a folder without programs, so the run can succeed only by using
  // the context's path.
  model::AmberHome = m_dir.file("no amber");
  TAmber::StartAmber(structure, amberKeywords(), context);
  ASSERT_TRUE(messages.empty()) << messages[0];
  const std::string leap = m_dir.file("amber") + "/dat/leap/";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // first include folder must come from the context, and later arguments are left open.
  EXPECT_EQ(text("amb_tmp/teLeap.argv").rfind("-s\n-f\nleapin\n-I\n" + leap + "prep\n", 0), 0u)
      << text("amb_tmp/teLeap.argv");
  EXPECT_EQ(text("amb_tmp/sander.env"), m_dir.file("amber") + "\n");
  // The two paths are swapped for the reverse proof: a good process setting must not rescue a
  // context that names a missing folder.
  context.programPaths.AmberPath = m_dir.file("no amber");
  model::AmberHome = m_dir.file("amber");
  EXPECT_THROW(TAmber::StartAmber(structure, amberKeywords(), context), std::runtime_error);
}

TEST_F(AmberRunTest, StartAmberRunsLeapThenSanderAndSetsTheOldFolderAside) {
  // The old results sit under the structure's own name, dip_amb_tmp, while the new run works in
  // amb_tmp. The old folder must be renamed to dip_amb_tmp1 with its content intact, leaving
  // nothing under the first name.
  fs::create_directories(m_dir.file("dip_amb_tmp"));
  m_dir.write("dip_amb_tmp/restrt", "an earlier run");
  TAmber::StartAmber(structure, amberKeywords(), md::runContextFromWindow(true));
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(text("dip_amb_tmp1/restrt"), "an earlier run");
  EXPECT_FALSE(fs::exists(m_dir.file("dip_amb_tmp")));
  EXPECT_EQ(text("amb_tmp/leapin"), GetSettingLEaP({}, m_dir.file("dip.pdb")));
  EXPECT_EQ(text("amb_tmp/mdin"), GetSettingMDIN({}));
  const std::string leap = model::AmberHome + "/dat/leap/";
  // The recorded argument list holds one argument per line, so the comparison fixes both the order
  // of the include folders and where each argument ends.
  EXPECT_EQ(text("amb_tmp/teLeap.argv"), "-s\n-f\nleapin\n-I\n" + leap + "prep\n-I\n" + leap +
                                             "lib\n-I\n" + leap + "parm\n-I\n" + leap + "cmd\n");
  EXPECT_EQ(text("amb_tmp/sander.argv"),
            "-O\n-i\nmdin\n-o\nstdout\n-c\ninpcrd\n-p\nprmtop\n-r\nrestrt\n-x\n"
            "amb_tmp_output.crd\n");
  EXPECT_EQ(text("amb_tmp/sander.env"), model::AmberHome + "\n");
}

TEST_F(AmberRunTest, StartAmberJudgesOnlyThisRunsOutputs) {
  fs::create_directories(m_dir.file("amb_tmp"));
  // All three outputs exist before the start, so a run that only looked for the files would take
  // these for its own. With sander failing, the old restrt must not count as success.
  m_dir.write("amb_tmp/prmtop", "old");
  m_dir.write("amb_tmp/inpcrd", "old");
  m_dir.write("amb_tmp/restrt", "old");
  writeStandIn(model::AmberHome, "sander", "exit 1");
  EXPECT_THAT(
      [&] { TAmber::StartAmber(structure, amberKeywords(), md::runContextFromWindow(true)); },
      ThrowsMessage<std::runtime_error>(StrEq("Failed to run SANDER.")));
  // The call above got through tLEaP, so a good topology has already been made once. The failure
  // now has to be reported for tLEaP itself, before sander is reached.
  writeStandIn(model::AmberHome, "teLeap", "exit 1");
  EXPECT_THAT(
      [&] { TAmber::StartAmber(structure, amberKeywords(), md::runContextFromWindow(true)); },
      ThrowsMessage<std::runtime_error>(StrEq("Failed to make the topology file.")));
  EXPECT_TRUE(messages.empty()) << messages[0];
}

// Each refusal stops the run with the text the window shows, and shows no box itself.
TEST_F(AmberRunTest, StartRefusals) {
  const auto start = [](const std::string& file) {
    TAmber::StartAmber(file, amberKeywords(), md::runContextFromWindow(true));
  };
  const auto leap = [](const std::string& file) {
    (void)TAmber::StartLeap(file, amberKeywords(), md::runContextFromWindow(true));
  };
  const auto sander = [](const std::string& file) {
    TAmber::StartSander(file, amberKeywords(), md::runContextFromWindow(true));
  };
  // Started while the main window's superimpose view is on.
  const auto leapSuperimposed = [](const std::string& file) {
    (void)TAmber::StartLeap(file, amberKeywords(), md::runContextFromWindow(true, true));
  };
  // Each row names a file, the start to call, the beginning of the expected message and an
  // optional change to the globals. The function members are plain pointers, so the lambdas can't
  // capture and reach their state through the globals instead.
  const struct {
    const char* label;
    std::string file;
    void (*start)(const std::string& file);
    std::string message;
    void (*set)();
  } cases[] = {
      {"capital PDB, one step", "X.PDB", start, "Amber is supported only for PDB file", nullptr},
      {"capital PDB, tLEaP", "X.PDB", leap, "ERROR: PDB file must be specified.", nullptr},
      {"missing structure", "gone.pdb", start, "Amber input file not found", nullptr},
      {"blank in the path", "my dip.pdb", start, "ERROR: tLEaP cannot read the path \"", nullptr},
      {"network path", "\\\\server\\dip.pdb", start, "invalid(\\\\server\\dip.pdb)", nullptr},
      {"superimposing", "dip.pdb", leapSuperimposed, "Cannot calculate", nullptr},
      {"no Amber", "dip.pdb", start, "Set path to Amber (AMBERHOME) appropriately",
       [] { model::AmberHome += "/none"; }},
      {"sander before its dialog", "dip.pdb", sander, "ERROR: set keywords for Leap.", nullptr},
      {"sander without its topology", "dip.pdb", sander,
       "ERROR: Topology file was not properly specified. Select from \"MD>Amber>sander "
       "Keywords Setup\"",
       [] {
         // Clearing bFirstTime gets past the refusal of the row before last, so the missing
         // topology is the next thing to be found.
         amberKeywords().bFirstTime = false;
         amberKeywords().EditTopology = "/none.prmtop";
       }},
      {"blank in the QM mask", "dip.pdb", sander,
       "ERROR: Invalid qmmask: an Amber atom mask holds no blanks, quotes or control characters.",
       [] {
         amberKeywords().bFirstTime = false;
         amberKeywords().EditTopology = model::AmberHome + "/bin/sander";
         amberKeywords().sander.bUseqmmm = true;
         amberKeywords().sander.strQmmask = ":1 | :2";
       }},
  };
  const std::string home = model::AmberHome;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The "no Amber" row appends to this path, so without the reset the rows after it would start
    // with a missing Amber folder and fail for the wrong reason.
    model::AmberHome = home;
    if (c.set) c.set();
    // Two kinds of row get no file on disk: the missing structure, and the network path, which is
    // passed on exactly as written. The others are created, so their refusal can't come from
    // absence.
    const std::string file =
        c.file == "gone.pdb" || c.file[0] == '\\' ? c.file : m_dir.write(c.file, "ATOM\n");
    try {
      c.start(file == "gone.pdb" ? m_dir.file(file) : file);
      ADD_FAILURE() << "no refusal";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    // Keywords set by one row would otherwise let the next one past a check it is meant to stop
    // at.
    amberKeywords() = AmberKeywords{};
  }
  EXPECT_TRUE(messages.empty()) << messages[0];
  // Refusing has to come before the work folders are made, so a rejected start leaves neither
  // behind.
  EXPECT_FALSE(fs::exists(m_dir.file("amb_tmp")));
  EXPECT_FALSE(fs::exists(m_dir.file("dip_leap_tmp")));
}

// Both x_amb_tmp and x_amb_tmp1 are taken, so the copy must go to the next free number,
// x_amb_tmp2. The live folder keeps its name, loses its old restrt and receives the inputs under
// fixed names, which the script then uses.
TEST_F(AmberRunTest, StartSanderCopiesTheFolderAsideAndQueuesTheScript) {
  const std::string crd = m_dir.write("x.crd", "coordinates");
  fs::create_directories(m_dir.file("x_amb_tmp"));
  fs::create_directories(m_dir.file("x_amb_tmp1"));
  m_dir.write("x_amb_tmp/restrt", "old restart");
  amberKeywords().bFirstTime = false;
  amberKeywords().EditTopology = m_dir.write("x.prmtop", "topology");
  // Only the job manager itself is missing here: the job is queued, and its start's failure is
  // what the start reports.
  try {
    TAmber::StartSander(crd, amberKeywords(), md::runContextFromWindow(true));
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("dowmark"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(text("x_amb_tmp2/restrt"), "old restart");
  EXPECT_FALSE(fs::exists(m_dir.file("x_amb_tmp/restrt")));
  EXPECT_EQ(text("x_amb_tmp/amb_tmp.crd"), "coordinates");
  EXPECT_EQ(text("x_amb_tmp/amb_tmp.prmtop"), "topology");
  EXPECT_EQ(text("x_amb_tmp/mdin"), GetSettingMDIN({}));
  EXPECT_EQ(text("x_amb_tmp/sander.sh"),
            "#!/bin/sh\nAMBERHOME='" + model::AmberHome +
                "'; export AMBERHOME\n\"$AMBERHOME/bin/sander\" -O -i mdin -o stdout -c "
                "amb_tmp.crd -p amb_tmp.prmtop -r restrt -x amb_tmp_output.crd -v mdvel -e "
                "mden -inf mdinfo\n");
  EXPECT_TRUE(fs::exists(m_dir.file("x_amb_tmp/sander.bat")));
  // The queue folder was empty, so the job takes number 1. Its file must be there even when
  // starting the manager failed.
  EXPECT_TRUE(fs::exists(m_dir.file("prog/dowmark_1.que")));
  EXPECT_EQ(GetSanderLogPath(crd), m_dir.file("x_amb_tmp/sander.log"));
}

// A queue whose every place is taken refuses the job before the last run's folder is copied
// aside or its results removed.
TEST_F(AmberRunTest, StartSanderIntoAFullQueueLeavesTheLastRunAsItWas) {
  const std::string crd = m_dir.write("x.crd", "coordinates");
  fs::create_directories(m_dir.file("x_amb_tmp"));
  m_dir.write("x_amb_tmp/restrt", "old restart");
  amberKeywords().bFirstTime = false;
  amberKeywords().EditTopology = m_dir.write("x.prmtop", "topology");
  // Numbers 1 to kMaxQueuedJobs are all occupied, leaving no free place; the count in the expected
  // message is that same limit.
  for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
    m_dir.write("prog/dowmark_" + std::to_string(n) + ".que", "taken");
  std::string refusal;
  try {
    TAmber::StartSander(crd, amberKeywords(), md::runContextFromWindow(true));
  } catch (const std::runtime_error& e) {
    refusal = e.what();
  }
  EXPECT_EQ(refusal,
            "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job.");
  EXPECT_EQ(text("x_amb_tmp/restrt"), "old restart");
  EXPECT_FALSE(fs::exists(m_dir.file("x_amb_tmp1")));
  EXPECT_FALSE(fs::exists(m_dir.file("x_amb_tmp/sander.sh")));
  EXPECT_FALSE(fs::exists(m_dir.file("x_amb_tmp/sander.bat")));
}

TEST_F(AmberRunTest, StartLeapAsksBeforeOverwritingAndHandsThePairToTheWindow) {
  m_dir.write("out.crd", "keep me");
  // The answer has no extension, yet the question below names out.crd: the extension is added
  // before the check for an existing file, or the overwrite would go unnoticed.
  saveAnswers = {m_dir.file("out")};
  answer = false;
  EXPECT_EQ(TAmber::StartLeap(structure, amberKeywords(), md::runContextFromWindow(true)),
            std::nullopt);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Are you sure you want to overwrite " + m_dir.file("out.crd") + "?");
  EXPECT_EQ(text("out.crd"), "keep me");
  EXPECT_FALSE(fs::exists(m_dir.file("dip_leap_tmp")));
  // One recorded dialog shows that declining the overwrite ends the start before a topology name
  // is asked for.
  EXPECT_EQ(saveDialogs, std::vector<std::string>{"dip|Amber Coordinate File (*.crd)|*.crd"});

  answer = true;
  saveAnswers = {m_dir.file("out"), m_dir.file("out.prmtop")};
  const int shown = model::Store().AtomCount;
  const std::optional<std::string> crd =
      TAmber::StartLeap(structure, amberKeywords(), md::runContextFromWindow(true));
  EXPECT_EQ(crd, m_dir.file("out.crd")) << "the result is the file";
  ASSERT_TRUE(messages.empty()) << messages[0];
  // The suggested topology name is "out", taken from the coordinate file just chosen and not from
  // the structure "dip".
  EXPECT_EQ(saveDialogs.back(), "out|Amber Topology File (*.prmtop)|*.prmtop");
  EXPECT_EQ(text("dip_leap_tmp/leapin"), GetSettingLEaP({}, m_dir.file("dip.pdb")));
  EXPECT_EQ(text("out.crd"), m_dir.read(data("dipeptide.rst7")));
  EXPECT_EQ(amberKeywords().EditTopology, m_dir.file("out.prmtop"));
  // The run leaves the shown molecule to the window, which shows the pair as the menu does.
  EXPECT_EQ(model::Store().AtomCount, shown);
  // Loading the returned pair by hand changes the store to the fixture's 38 atoms, which shows
  // that the files belong together and that the earlier count was unchanged because nothing had
  // been loaded.
  TAmberImport::LoadAmberStructure(*crd, amberKeywords().EditTopology);
  EXPECT_EQ(model::Store().AtomCount, 38);
}

}  // namespace
}  // namespace amber
