#include "engines/qm/mopac/mopac_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/input_type.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/hooks.h"
#include "model/job_queue.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/tests/size_limited_child.h"
#include "model/user_folder.h"
#include "platform/batch_name.h"

namespace qm::mopac {
namespace {

namespace fs = std::filesystem;
using model::testing::TempDir;

RunNames namesOf(const std::string& file) {
  RunNames n;
  n.folder = "/data";
  n.fileName = file;
  n.baseName = fs::path(file).stem().string();
  n.workFolder = file + "_temp";
  n.batchFile = "/data/" + file + ".bat";
  return n;
}

TEST(MopacRunTest, BatchLinesFollowTheProgramAndTheFolder) {
  const std::vector<std::string> lines =
      mopacBatchLines("/opt/mopac/MOPAC2016.exe", namesOf("benzene.dat"), false, "/opt/qv/");
  ASSERT_EQ(lines.size(), 47u);
  EXPECT_EQ(lines[5], "if not exist benzene.dat_temp mkdir benzene.dat_temp");
  EXPECT_EQ(lines[15], "if exist benzene.* del benzene.*");
  EXPECT_EQ(lines[17], "copy ..\\benzene.dat benzene.dat");
  EXPECT_EQ(lines[18], "copy \"/opt/qv/rm1_0.rm1\" rm1.rm1 /Y");
  EXPECT_EQ(lines[21], "\"/opt/mopac/MOPAC2016.exe\" benzene.dat");
  EXPECT_EQ(lines[26], "if exist for023 del ..\\benzene.gpt");
  EXPECT_EQ(lines[39], "if exist ump copy ump ..\\benzene.ump");
  EXPECT_EQ(lines[42], "cd ..\\");
  // Back beside the input, a run without a listing says so, and one without an archive shows
  // its listing for the job manager's verdict.
  EXPECT_EQ(lines[43],
            "if not exist benzene.out echo ERROR: MOPAC wrote no listing for benzene.dat");
  EXPECT_EQ(lines[45], "if exist benzene.out if not exist benzene.arc type benzene.out");
  // A program named for RM1 takes the name with its extension; the folder's own rm1.rm1 wins.
  const std::vector<std::string> rm1 =
      mopacBatchLines("/opt/mopac/mopac_RM1", namesOf("benzene.dat"), true, "/opt/qv/");
  EXPECT_EQ(rm1[18], "copy ..\\rm1.rm1 rm1.rm1");
  EXPECT_EQ(rm1[21], "\"/opt/mopac/mopac_RM1\" benzene.dat");

  const struct {
    const char* label;
    const char* file;
  } refused[] = {{"wildcard base name", "*.dat"},
                 {"question mark", "a?.dat"},
                 {"percent", "a%b%.dat"},
                 {"ampersand", "a&b.dat"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(mopacBatchLines("/opt/mopac/mopac", namesOf(c.file), false, "/opt/qv/"),
                 platform::UnsafeBatchNameError);
  }
}

class MopacDirectRunTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    m_savedApp = model::AppPath;
    model::AppPath = m_dir.path().string() + "/";
    m_host.run.appPath = model::AppPath;
    m_host.run.queueFolder = model::UserFolder();
    fs::create_directories(m_dir.path() / "my dir");
    m_dir.write("my dir/w.dat", "AM1\r\nw\r\n\r\n O 0 1 0 1 0 1\r\n\r\n");
    m_input = m_dir.file("my dir/w.dat");
    m_host.run.keywordText = "AM1\r\nw\r\n";
    model::Store().MoleculeChanged = 0;
    m_host.run.noteWorkFolder = [this](const std::string& f) { m_noted.push_back("start " + f); };
    m_host.noteRunEnded = [this](const std::string& f) { m_noted.push_back("end " + f); };
    m_host.readArchive = [this](const std::string& f) {
      m_noted.push_back("read " + f);
      return true;
    };
    m_host.openListing = [this](const std::string& f) { m_noted.push_back("open " + f); };
    m_host.saveMainMolecule = [](const std::string& path) { fileio::saveMolecule(path); };
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    FileioTest::TearDown();
  }
  // A stand-in engine in a folder with a blank: writes its argument and folder to the
  // listing under MOPAC 7's upper-case names.
  std::string standIn(const std::string& name) {
    fs::create_directories(m_dir.path() / "mopac bin");
    const std::string path = m_dir.write("mopac bin/" + name,
                                         "#!/bin/sh\n"
                                         "test -f for005 || exit 3\n"
                                         "echo \"arg=$1\" > FOR006\n"
                                         "pwd >> FOR006\n"
                                         "cat rm1.rm1 >> FOR006\n"
                                         "printf 'x\\n' > \"$1.ARC\"\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  std::string m_savedApp;
  std::string m_input;
  MopacRunHost m_host;
  std::vector<std::string> m_noted;
};

TEST_F(MopacDirectRunTest, WaitsInTheWorkFolderAndCopiesResultsBack) {
  m_dir.write("rm1_0.rm1", "shipped parameters\n");
  const std::string exe = standIn("mopac7");
  const MopacRunResult r = StartMopac(m_input, exe, m_host);
  EXPECT_EQ(r.outcome, RunOutcome::Started);
  const fs::path work = m_dir.path() / "my dir" / "w.dat_temp";
  const std::string listing = TempDir::read(m_dir.file("my dir/w.out"));
  EXPECT_EQ(listing, "arg=w\n" + fs::canonical(work).string() + "\nshipped parameters\n");
  EXPECT_EQ(r.listing, m_dir.file("my dir/w.out"));
  EXPECT_EQ(m_noted, (std::vector<std::string>{"start " + work.string(), "end " + work.string(),
                                               "read " + m_dir.file("my dir/w.arc"),
                                               "open " + m_dir.file("my dir/w.out")}));
  EXPECT_EQ(r.currentFile, m_dir.file("my dir/w.arc"));
  // for005 carries the input without its CR characters.
  EXPECT_EQ(TempDir::read((work / "for005").string()), "AM1\nw\n\n O 0 1 0 1 0 1\n\n");
}

TEST_F(MopacDirectRunTest, RefusalsAndTheMissingProgram) {
  m_dir.write("my dir/rm1.rm1", "own\n");
  const std::string exe = standIn("run_rm1");
  (void)StartMopac(m_input, exe, m_host);
  EXPECT_EQ(TempDir::read(m_dir.file("my dir/w.out")).substr(0, 10), "arg=w.dat\n");
  EXPECT_NE(TempDir::read(m_dir.file("my dir/w.out")).find("own\n"), std::string::npos);

  m_noted.clear();
  std::vector<std::string> told;
  m_host.tell = [&told](const std::string& m) { told.push_back(m); };
  (void)StartMopac(m_input, m_dir.file("nowhere/mopac"), m_host);
  EXPECT_EQ(told, std::vector<std::string>{m_dir.file("nowhere/mopac") + " Nothing"});
  // The clean-up removed the earlier results, so nothing is loaded.
  EXPECT_FALSE(fs::exists(m_dir.file("my dir/w.out")));
  EXPECT_EQ(m_noted.size(), 2u);

  // A .mop input is saved as .dat first; answering No runs nothing and keeps the name.
  std::string proposed;
  m_host.run.saveChangedMolecule = [&](const std::string& p) {
    proposed = p;
    return std::optional<std::string>();
  };
  const MopacRunResult refused = StartMopac(m_dir.file("my dir/w.mop"), exe, m_host);
  EXPECT_EQ(refused.outcome, RunOutcome::NothingToStart);
  EXPECT_EQ(proposed, m_dir.file("my dir/w.dat"));
  EXPECT_EQ(refused.currentFile, "");

  m_host.run.superimposeOn = [] { return true; };
  const MopacRunResult superimposed = StartMopac(m_input, exe, m_host);
  EXPECT_EQ(superimposed.outcome, RunOutcome::Stopped);
  EXPECT_EQ(superimposed.refusal, "Cannot calculate");
  // Every message went to the host or into the result; none was shown from here.
  EXPECT_TRUE(m_messages.empty());
}

// A changed molecule the user agrees to save after the run, into an input that can no longer
// be written: the failure is told in the one box's words and the run goes on to its results.
TEST_F(MopacDirectRunTest, ASaveThatFailsIsToldAndTheRunGoesOn) {
  fs::create_directories(m_dir.path() / "mopac bin");
  // Named as MOPAC 7, which is given the base name and writes "<base>.ARC".
  const std::string exe = m_dir.write("mopac bin/mopac7",
                                      "#!/bin/sh\n"
                                      "printf 'x\\n' > \"$1.ARC\"\n"
                                      "echo done > FOR006\n"
                                      // The input's name is taken by a folder meanwhile.
                                      "rm ../w.dat && mkdir -p ../w.dat/kept\n");
  fs::permissions(exe, fs::perms::owner_all);
  std::vector<std::string> told;
  m_host.tell = [&told](const std::string& m) { told.push_back(m); };
  m_host.noteRunEnded = [](const std::string&) { model::Store().MoleculeChanged = 1; };
  m_host.run.moleculeEdited = [] { return model::Store().MoleculeChanged > 0; };
  model::hooks().askYesNo = [](const std::string&) { return true; };
  storeWater();
  // The window's save writes the edited molecule under its own keyword text.
  KeywordText = m_host.run.keywordText;
  const MopacRunResult r = StartMopac(m_input, exe, m_host);
  KeywordText.clear();
  model::hooks().askYesNo = nullptr;
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("Failed to Save\n" + m_input, 0), 0u) << told[0];
  EXPECT_EQ(r.currentFile, m_dir.file("my dir/w.arc"));
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(MopacDirectRunTest, BatchModeRefusesOtherEnginesKeywordsWithoutTheDialog) {
  // Keyword lines that read as NWChem, Gaussian or GAMESS input; the dialog that would mend
  // them cannot be answered in a batch mode.
  const char* const lines[] = {"title water\r\n", "task scf\r\n", "geometry\r\n", "# HF/6-31G\r\n",
                               "AM1\r\n$contrl\r\n"};
  const std::string exe = standIn("mopac7");
  bool dialogOpened = false;
  m_host.keywordDialog = [&] {
    dialogOpened = true;
    return KeywordDialogResult{};
  };
  model::BatchMode = "-mopac1";
  m_host.run.batchMode = true;
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    m_host.run.keywordText = line;
    ASSERT_NE(fileio::DetectInputType(line), "mopac");
    const MopacRunResult r = StartMopac(m_input, exe, m_host);
    EXPECT_EQ(r.outcome, RunOutcome::Stopped);
    EXPECT_TRUE(r.listing.empty());
    EXPECT_FALSE(dialogOpened);
    EXPECT_EQ(r.refusal.rfind("ERROR: " + m_input + ": the keyword line reads as ", 0), 0u)
        << r.refusal;
    EXPECT_TRUE(m_messages.empty());
  }
  model::BatchMode.clear();
  EXPECT_FALSE(fs::exists(m_dir.file("my dir/w.out")));
}

TEST_F(MopacDirectRunTest, QueuedRunWritesTheBatchBesideTheInput) {
  m_host.run.runWithJM = true;
  EXPECT_EQ(StartMopac(m_input, "/opt/mopac/mopac", m_host).outcome, RunOutcome::Queued);
  const std::string batch = TempDir::read(m_dir.file("my dir/w.dat.bat"));
  EXPECT_NE(batch.find("\r\n\"/opt/mopac/mopac\" w.dat\r\n"), std::string::npos) << batch;
  EXPECT_TRUE(fs::exists(m_dir.file("dowmark_1.que")));
}

// A queue whose every place is taken refuses the job with its own words, before the batch is
// written: nothing of the job is left to run by hand or to pass for a queued one.
TEST_F(MopacDirectRunTest, AFullQueueRefusesTheJobBeforeItsBatchIsWritten) {
  const fs::path queue = m_dir.file("queue");
  fs::create_directories(queue);
  for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
    std::ofstream(queue / ("dowmark_" + std::to_string(n) + ".que")) << "taken";
  m_host.run.runWithJM = true;
  m_host.run.queueFolder = queue.string() + "/";
  const MopacRunResult r = StartMopac(m_input, "/opt/mopac/mopac", m_host);
  EXPECT_EQ(r.outcome, RunOutcome::Queued);
  EXPECT_EQ(r.refusal,
            "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job.");
  EXPECT_FALSE(fs::exists(m_dir.file("my dir/w.dat.bat")));
  EXPECT_FALSE(fs::exists(queue / "dowmark_100.que"));
}

// A job past its size is refused by every door to the run (the menu's direct run, the job
// manager's queue, a batch mode), with the file, its size and the limit, before a work folder,
// a batch file, a queue entry or a listing exists; the same input with MOZYME is let through.
TEST_F(MopacDirectRunTest, AJobPastItsSizeIsRefusedOnEveryDoorBeforeAFileIsWritten) {
  // 1,600 carbons on a line: 6,400 orbitals, past the conventional SCF's 6,168.
  std::string big = "PM7 1SCF\r\nchain\r\n\r\n";
  for (int i = 0; i < 1600; ++i) big += " C " + std::to_string(1.5 * i) + " 1 0 1 0 1\r\n";
  const std::string input = m_dir.write("my dir/big.dat", big);
  const std::string exe = standIn("mopac7");
  const struct {
    const char* label;
    bool queued;
    bool batch;
  } doors[] = {{"the direct run", false, false},
               {"the job manager's queue", true, false},
               {"a batch mode", false, true}};
  for (const auto& door : doors) {
    SCOPED_TRACE(door.label);
    m_host.run.keywordText = "PM7 1SCF\r\nchain\r\n";
    m_host.run.runWithJM = door.queued;
    m_host.run.batchMode = door.batch;
    const MopacRunResult r = StartMopac(input, exe, m_host);
    EXPECT_EQ(r.outcome, RunOutcome::NothingToStart);
    EXPECT_EQ(r.refusal.rfind("ERROR: " + input + ": 1600 atoms, 6400 orbitals", 0), 0u)
        << r.refusal;
    EXPECT_NE(r.refusal.find("at most 5951 orbitals"), std::string::npos) << r.refusal;
    for (const char* made :
         {"my dir/big.dat_temp", "my dir/big.dat.bat", "my dir/big.out", "dowmark_1.que"})
      EXPECT_FALSE(fs::exists(m_dir.file(made))) << made;
    EXPECT_TRUE(m_noted.empty());
  }
  // The molecule the window holds is what a run saves and sizes: with the same carbons in the
  // window and MOZYME in the keywords, the queued job is written.
  m_host.run.keywordText = "PM7 MOZYME 1SCF\r\nchain\r\n";
  m_host.run.runElements = [] { return std::vector<int>(1600, 6); };
  m_host.run.runWithJM = true;
  m_host.run.batchMode = false;
  const MopacRunResult mozyme = StartMopac(input, exe, m_host);
  EXPECT_EQ(mozyme.outcome, RunOutcome::Queued);
  EXPECT_EQ(mozyme.refusal.find("atoms"), std::string::npos) << mozyme.refusal;
  EXPECT_TRUE(fs::exists(m_dir.file("my dir/big.dat.bat")));
}

// The input's copies in the work folder cannot be made on a full disk: the run is refused naming
// the input the user gave and the reason, the engine is not started and the results of an earlier
// run stay.
TEST_F(MopacDirectRunTest, ACopyForTheEngineThatFailsIsToldOfTheInput) {
  const std::string exe = standIn("mopac7");
  m_dir.write("my dir/w.out", "earlier listing");
  const std::string refusal = model::testing::runWithFileSizeLimit(
      0, [&] { return StartMopac(m_input, exe, m_host).refusal; });
  EXPECT_EQ(refusal.rfind("ERROR: " + m_dir.file("my dir/w.dat") +
                              ": cannot be copied into MOPAC's work folder " +
                              m_dir.file("my dir/w.dat_temp") + " (",
                          0),
            0u)
      << refusal;
  EXPECT_EQ(TempDir::read(m_dir.file("my dir/w.out")), "earlier listing");
}

}  // namespace
}  // namespace qm::mopac
