/*
 * Checks how a Quantum ESPRESSO run is started from the main window: what must hold before a job
 * is queued, and which files are left behind either way. Tests built on start() arrange the model,
 * the settings and the simulated answers, then look at the batch file, the queue entry and the
 * output folders. Three others go below it and call TQE::Start, TQE::SetOutputDir or QEMpiexec
 * directly. Settings travel through globals in the model namespace, the qeKeywords() record, the
 * qeStartHooks() callbacks and the PATH variable, so a test that changes PATH must put it back.
 */
#include "engines/solid/qe_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/qe.h"
#include "engines/solid/tests/qe_run_fixture.h"
#include "model/job_queue.h"
#include "model/process_globals.h"
#include "model/store_symbols.h"

namespace solid {
namespace {

namespace fs = std::filesystem;
using testing::QERunTest;

class QEStartTest : public QERunTest {
 protected:
  void SetUp() override {
    QERunTest::SetUp();
    fakePseudoFolder({"Si.pz-vbc.UPF"});
    // Copied once the fixture and the pseudopotential folder are in place, so the batch tests
    // compare with the program path in force at that point.
    m_pw = model::QEProgramPath;
  }
  std::string m_pw;
  // A queue whose every place another program's jobs hold, outside the run's folder.
  fs::path m_fullQueue =
      fs::temp_directory_path() / ("qv_qe_full_queue_" + std::to_string(::getpid()));
};

// Both files are compared byte for byte, so the CRLF line ends and the quotes are part of what is
// checked. The quotes keep a folder name with blanks one argument. pw.x reads si.pwin from
// standard input, and its output is piped into lommerin, which is given the si.pwout path.
TEST_F(QEStartTest, WritesTheBatchBesideTheModelAndQueuesIt) {
  saveSilicon();
  start();
  const std::string folder = m_dir.string();
  EXPECT_EQ(readFile(m_dir / "si.bat"),
            "@echo off\r\n"
            "echo ******************************\r\n"
            "echo **  Quantum ESPRESSO Start  **\r\n"
            "echo ******************************\r\n"
            "@echo on\r\n"
            "cd \"" +
                folder +
                "\"\r\n"
                "\"" +
                m_pw + "\" < \"" + folder + "/si.pwin\" | \"" + folder + "/lommerin\" \"" + folder +
                "/si.pwout\"\r\n"
                "@echo off\r\n"
                "echo ******************************\r\n"
                "echo **  Quantum ESPRESSO End    **\r\n"
                "echo ******************************\r\n"
                "echo Exit in 10 seconds.\r\n"
                "ping -n 10 localhost > nul\r\n");
  // The 1 is the process count of a run without MPI; the MPI test below finds its 3 in the same
  // place.
  EXPECT_EQ(readFile(m_dir / "dowmark_1.que"),
            "5 1 \"" + model::UserName + "\" \"" + folder + "/si.bat\"\r\n");
}

// A fault inside the start (here the question about the output there already, which cannot be
// asked) is told with its reason under the start's own words, and nothing is queued.
TEST_F(QEStartTest, AFaultInTheStartIsToldWithItsReason) {
  saveSilicon();
  // An output file from before is what brings up the question; without it the start would not
  // reach the throwing hook.
  writeFile(m_dir / "si.pwout", "an earlier run\n");
  qeStartHooks().askYesNo = [](const std::string&) -> bool {
    throw std::runtime_error("the question could not be shown");
  };
  start();
  ASSERT_FALSE(m_notes.empty());
  EXPECT_EQ(m_notes.back(), "Error: Failed to execute QE.\r\nthe question could not be shown");
  EXPECT_FALSE(fs::exists(m_dir / "dowmark_1.que"));
}

TEST_F(QEStartTest, MpiRunsTakeTheirProcessCountInTheLineAndTheQueue) {
  saveSilicon();
  const std::string mpiexec = file("mpi/mpiexec");
  // An empty file will do, because a configured mpiexec is accepted for being there, not for what
  // it contains.
  writeFile(mpiexec, "");
  m_mpiexec = mpiexec;
  qeKeywords().SavedCtrl.MPI = true;
  // The leading blank is deliberate: " 3" has to arrive as a bare 3, both after -np in the batch
  // line and as the second field of the queue entry.
  qeKeywords().SavedCtrl.NMPI = " 3";
  start();
  const std::string batch = readFile(m_dir / "si.bat");
  EXPECT_NE(batch.find("\r\n\"" + mpiexec + "\" -np 3 \"" + m_pw + "\" < "), std::string::npos)
      << batch;
  // A search backwards from position 0 can match only at the start, so this tests the prefix
  // without fixing the user name and path that follow.
  EXPECT_EQ(readFile(m_dir / "dowmark_1.que").rfind("5 3 \"", 0), 0u)
      << (m_notes.empty() ? "" : m_notes.back());
}

TEST_F(QEStartTest, BackupKeepsThePreviousFolderWholeUnderTheNextFreeName) {
  saveSilicon();
  writeFile(m_dir / "si_qe_data" / "xj.save" / "data-file-schema.xml", "<qes/>");
  writeFile(m_dir / "si_qe_data" / "xj.save" / "charge-density.dat", "rho");
  // With si_qe_data1 taken, the first free name is si_qe_data2, so the old folder must be moved
  // there with both of its files.
  fs::create_directories(m_dir / "si_qe_data1");
  start();
  EXPECT_FALSE(fs::exists(m_dir / "si_qe_data"));
  EXPECT_EQ(readFile(m_dir / "si_qe_data2" / "xj.save" / "charge-density.dat"), "rho");
  EXPECT_TRUE(fs::exists(m_dir / "si_qe_data2" / "xj.save" / "data-file-schema.xml"));

  // Second round without backup: the folder is made again and has to vanish. Since 1 and 2 are now
  // taken, a backup made by mistake would show up as si_qe_data3.
  writeFile(m_dir / "si_qe_data" / "xj.save" / "data-file-schema.xml", "<qes/>");
  qeKeywords().SavedCtrl.Backup = false;
  start();
  EXPECT_FALSE(fs::exists(m_dir / "si_qe_data"));
  EXPECT_FALSE(fs::exists(m_dir / "si_qe_data3"));
}

// Only an edited model is asked about; one only opened from another format goes straight to
// Save As under the .pwin name.
TEST_F(QEStartTest, AModelOfAnotherTypeIsSavedAsPwinFirst) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "only opened");
    // Both files go before each round, so finding them afterwards proves that this round wrote
    // them and not the one before.
    fs::remove(m_dir / "si.pwin");
    fs::remove(m_dir / "si.bat");
    m_questions.clear();
    WriteKeywordsToMainWindow(qeKeywords());
    current = file("si.cif");
    model::Store().MoleculeChanged = edited ? 1 : 0;
    start();
    if (edited) {
      ASSERT_EQ(m_questions.size(), 1u);
      EXPECT_EQ(m_questions[0], model::GetMoleculeChangedPrompt());
    } else {
      EXPECT_TRUE(m_questions.empty()) << m_questions.front();
    }
    EXPECT_EQ(current, file("si.pwin"));
    EXPECT_TRUE(fs::exists(m_dir / "si.pwin"));
    EXPECT_TRUE(fs::exists(m_dir / "si.bat"));
  }
}

// The start judges what the window hands it: the molecule and its cell, the keyword text and
// pw.x as given, and the molecule the read-back returns, whatever the store and the program's
// settings hold meanwhile.
TEST_F(QEStartTest, TheStartJudgesTheModelItIsGivenNotTheStore) {
  saveSilicon();
  // Only this copy is turned into aluminium. The store keeps its silicon, so a refusal naming Al
  // can come only from the molecule handed back by the read hook.
  fileio::MoleculeData aluminium = fileio::moleculeFromStore();
  for (fileio::MoleculeAtom& atom : aluminium.atoms) atom.symbol = "Al", atom.element = 13;
  const struct {
    const char* label;
    std::function<void(QEStartModel&)> arrange;
    // Compared in full with the returned failure. It is empty for the text without pw.x keywords,
    // where the start opens the setup instead of reporting an error.
    std::string failure;
    bool setupOpened = false;
  } cases[] = {
      {"a molecule without a cell", [](QEStartModel& given) { given.molecule.cell.set = false; },
       "ERROR: Create simulation box. Use \"MD>LAMMPS>Keywords\""},
      {"a keyword text without pw.x keywords",
       [](QEStartModel& given) { given.keywordText = "&control\r\n/\r\n"; }, "", true},
      {"no pw.x given", [](QEStartModel& given) { given.pwProgram.clear(); },
       "Quantum ESPRESSO (pw.x) not found\ninstall the program, and set the path by "
       "[Others]-[Path] menu"},
      // The file's fixed occupations suit silicon, not the metal the window read back.
      {"a metal read back",
       [&aluminium](QEStartModel&) {
         qeStartHooks().readIntoMainMolecule = [&aluminium](const std::string&) {
           return std::optional<fileio::MoleculeData>(aluminium);
         };
       },
       "ERROR: Al is a metal: pw.x needs smearing. Set Occupations to \"Smearing\" "
       "(occupations = 'smearing')."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Puts the ordinary read and save hooks back, so that a hook replaced by one case does not
    // reach the next.
    testing::setQETestReadAndSave();
    bool setupOpened = false;
    qeStartHooks().setupAndStart = [&setupOpened] { setupOpened = true; };
    fs::remove(m_dir / "si.bat");
    QEStartModel given = mainWindowStartModel();
    c.arrange(given);
    // The global still says that a cell is set, so the refusal in the first case must come from
    // the cell flag of the given molecule.
    ASSERT_TRUE(model::MDCellSet);
    EXPECT_EQ(TQE::Start(current, given, qeKeywords(), note()).failure, c.failure);
    EXPECT_EQ(setupOpened, c.setupOpened);
    EXPECT_FALSE(fs::exists(m_dir / "si.bat"));
  }
  // As given, the same start is queued.
  testing::setQETestReadAndSave();
  (void)TQE::Start(current, mainWindowStartModel(), qeKeywords(), note());
  EXPECT_TRUE(fs::exists(m_dir / "si.bat"));
  EXPECT_TRUE(fs::exists(m_dir / "dowmark_1.que"));
}

// Each case starts from a newly built folder and a saved silicon model, spoils one condition and
// calls start(). The files must then be the same as just before the call, with the reason in the
// last note, or no note where the user declined or cancelled.
TEST_F(QEStartTest, RefusalsLeaveEveryFileAsItWas) {
  const struct {
    const char* label;
    std::function<void()> arrange;
    std::string message;      // the last report; empty: none
    std::string currentFile;  // the name afterwards; empty: si.pwin
  } cases[] = {
      {"superimpose on", [this] { m_superimposed = true; }, "Cannot calculate", ""},
      {"no cell", [] { model::MDCellSet = false; },
       "ERROR: Create simulation box. Use \"MD>LAMMPS>Keywords\"", ""},
      {"declined save",
       [this] {
         current = file("si.cif");
         // Marked as edited, so the save question is asked and answered No. The next case clears
         // the mark, which skips the question and leads to the Save As that is cancelled.
         model::Store().MoleculeChanged = 1;
         m_answer = false;
       },
       "", "si.cif"},
      {"cancelled Save As",
       [this] {
         current = file("si.cif");
         model::Store().MoleculeChanged = 0;
         m_saveAccepted = false;
       },
       "", "si.cif"},
      {"declined overwrite",
       [this] {
         writeFile(m_dir / "si.pwout", "old run");
         m_answer = false;
       },
       "", ""},
      {"missing mpiexec",
       [this] {
         m_mpiexec = file("nowhere/mpiexec");
         // PATH has to be emptied of candidates too, since an mpiexec found there would stand in
         // for the missing configured one and the start would go on.
         setenv("PATH", file("nowhere").c_str(), 1);
         qeKeywords().SavedCtrl.MPI = true;
       },
       "mpiexec.exe not found.\r\nPlease set MPICH2 path.", ""},
      {"process count that is no number",
       [] {
         qeKeywords().SavedCtrl.MPI = true;
         // The count goes into the batch line without quotes, where the & would begin a second
         // command.
         qeKeywords().SavedCtrl.NMPI = "2 & rm";
       },
       "ERROR: Invalid setting for MPI.", ""},
      {"name the batch line cannot hold",
       [this] {
         // cmd.exe expands %PATH% even between quotes, so the batch line would name a different
         // file from the one saved.
         fs::copy_file(m_dir / "si.pwin", m_dir / "si%PATH%.pwin");
         current = file("si%PATH%.pwin");
       },
       "%", "si%PATH%.pwin"},
      {"no pw.x path", [] { model::QEProgramPath.clear(); }, "Quantum ESPRESSO (pw.x) not found",
       ""},
      {"pw.x path naming no file", [this] { model::QEProgramPath = file("nowhere/pw.x"); },
       file("nowhere/pw.x") + " not found", ""},
      {"selected folder missing",
       [this] {
         qeKeywords().SavedCtrl.TypeOutDir = "Select...";
         qeKeywords().SavedCtrl.OutDir = file("gone");
       },
       "ERROR: Specified output directory was not found.", ""},
      // The last run's output folder stays as it was, not cleaned for a job that never runs.
      {"full job queue",
       [this] {
         fs::create_directories(m_fullQueue);
         for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
           writeFile(m_fullQueue / ("dowmark_" + std::to_string(n) + ".que"), "taken");
         // Without backup the old output folder would be deleted, so a start that cleaned up
         // before looking for a free queue place would change the tree.
         qeKeywords().SavedCtrl.Backup = false;
         qeStartHooks().environment = [this] {
           qm::RunHost host = environment();
           host.queueFolder = m_fullQueue.string() + "/";
           return host;
         };
       },
       "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job.", ""},
      // Last: the model read back from it is aluminium.
      {"a metal under pw.x's fixed occupations, in the file as it stands",
       [this] {
         std::string text = readFile(m_dir / "si.pwin");
         // The search goes on from the replaced spot, which now reads "Al", so it moves forward
         // and ends. Matching case leaves the lower-case "si" in file and folder names alone.
         for (std::size_t at = text.find("Si"); at != std::string::npos; at = text.find("Si", at))
           text.replace(at, 2, "Al");
         writeFile(m_dir / "si.pwin", text);
       },
       "ERROR: Al is a metal: pw.x needs smearing. Set Occupations to \"Smearing\"", ""},
  };
  // Copied into a string, because the text getenv points to may change once a case calls setenv.
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  // The full queue lies outside m_dir, so clearing m_dir does not remove it. A destructor also
  // runs when an ASSERT leaves the test early, and the error_code form keeps it from throwing.
  struct RemovedAtEnd {
    fs::path folder;
    ~RemovedAtEnd() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } const fullQueue{m_fullQueue};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(m_dir);
    fakePseudoFolder({"Si.pz-vbc.UPF"});
    testing::storePrimitiveSilicon();
    qeKeywords().SavedCtrl = TQECtrl{};
    saveSilicon();
    // Stands for the output of an earlier run, so that deleting or renaming the folder shows up in
    // the tree comparison.
    writeFile(m_dir / "si_qe_data" / "xj.save" / "data-file-schema.xml", "<qes/>");
    m_answer = true;
    m_saveAccepted = true;
    m_messages.clear();
    m_notes.clear();
    c.arrange();
    // Taken after the arrangement, because several cases write or change files themselves and
    // those changes must not count against the start.
    const std::vector<std::string> before = tree();
    const std::string pwin = readFile(m_dir / "si.pwin");
    start();
    // Put back ahead of the checks: a failing ASSERT below returns at once and would otherwise
    // leave the changed PATH to later tests.
    setenv("PATH", path.c_str(), 1);
    m_superimposed = false;
    qeStartHooks().environment = [this] { return environment(); };
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(readFile(m_dir / "si.pwin"), pwin);
    EXPECT_FALSE(fs::exists(m_dir / "dowmark_1.que"));
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    if (c.message.empty()) {
      EXPECT_TRUE(m_notes.empty()) << m_notes.front();
    } else {
      ASSERT_FALSE(m_notes.empty());
      // A part of the note is enough, so a case may give just the beginning of a long message, or
      // the bare "%".
      EXPECT_NE(m_notes.back().find(c.message), std::string::npos) << m_notes.back();
    }
    EXPECT_EQ(current, file(c.currentFile.empty() ? "si.pwin" : c.currentFile));
  }
}

TEST_F(QEStartTest, ContinueTakesTheInputsOutdir) {
  saveSilicon();
  qeKeywords().SavedCtrl.TypeOutDir = "Continue";
  // Our own input names the default folder; it holds no finished run ye
  QEOutputDirCheck check = TQE::SetOutputDir(current, qeKeywords().SavedCtrl, note());
  EXPECT_FALSE(check);
  EXPECT_EQ(check.failure.find("ERROR: Failed to obtain output directory."), 0u) << check.failure;
  EXPECT_EQ(check.continueOutDir, std::optional<std::string>("")) << "a decision, none found";
  EXPECT_EQ(m_notes.back().find("ERROR: Invalid QE output directory."), 0u) << "told first";
  // This one file makes the folder count as a finished run, and the same call now succeeds.
  writeFile(m_dir / "si_qe_data" / "xj.save" / "data-file-schema.xml", "<qes/>");
  check = TQE::SetOutputDir(current, qeKeywords().SavedCtrl, note());
  EXPECT_TRUE(check);
  ASSERT_TRUE(check.continueOutDir);
  EXPECT_EQ(fs::path(*check.continueOutDir), m_dir / "si_qe_data");
  // The other choices decide nothing about it.
  qeKeywords().SavedCtrl.TypeOutDir = "Create";
  EXPECT_EQ(TQE::SetOutputDir(current, qeKeywords().SavedCtrl, note()).continueOutDir,
            std::nullopt);
  qeKeywords().SavedCtrl.TypeOutDir = "Continue";

  // A file without outdir: the question whether to create a new folder decides.
  writeFile(m_dir / "bare.pwin", "&control\n/\n");
  current = file("bare.pwin");
  m_answer = false;
  check = TQE::SetOutputDir(current, qeKeywords().SavedCtrl, note());
  // Callers must test the result itself, not whether the failure text is empty: a declined
  // question stops the start with no text at all.
  EXPECT_FALSE(check);
  EXPECT_EQ(check.failure, "") << "the user's No is no failure";
  EXPECT_EQ(check.continueOutDir, std::optional<std::string>(""));
  ASSERT_FALSE(m_questions.empty());
  EXPECT_EQ(m_questions.back(),
            "WARNING: Failed to obtain output directory. Are you sure you want to create a new "
            "output directory?");
}

// The mpiexec a run is handed comes first while it is there; else the one on PATH.
TEST_F(QEStartTest, TheMpiexecHandedToTheRunComesBeforeTheOneOnPath) {
  const std::string configured = file("mine/mpiexec"), onPath = file("bin/mpiexec");
  writeFile(configured, "");
  writeFile(onPath, "");
  // Execute permission is set just for the file on PATH; the configured one is accepted without
  // this step.
  fs::permissions(onPath, fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  setenv("PATH", file("bin").c_str(), 1);
  EXPECT_EQ(QEMpiexec(configured), configured);
  EXPECT_EQ(QEMpiexec(file("gone/mpiexec")), onPath);
  EXPECT_EQ(QEMpiexec(""), onPath);
  setenv("PATH", file("nowhere").c_str(), 1);
  // With neither file there the result is empty, which a start with MPI reports as mpiexec.exe not
  // found.
  EXPECT_EQ(QEMpiexec(file("gone/mpiexec")), "");
  setenv("PATH", savedPath.c_str(), 1);
}

}  // namespace
}  // namespace solid
