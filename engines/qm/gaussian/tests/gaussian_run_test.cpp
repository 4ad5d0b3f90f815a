/*
 * Checks the way from a Gaussian input and its keyword text to a batch file, and from there to a
 * direct start or a place in the job queue. The plain tests feed tables of cases to the batch line
 * builder and the scan for processor count and checkpoint. The fixture tests call StartGaussian
 * with a RunHost and look at the outcome, the failure text and the files left behind, with a shell
 * script as the program. KeywordText, GaussianNProc and GaussianChkFile are shared by the whole
 * process, so the tests that use them set them first and clear KeywordText afterwards.
 */
#include "engines/qm/gaussian/gaussian_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gaussian/forms/gaussian_link0_state.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/job_queue.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/read_progress.h"
#include "model/user_folder.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace qm::gaussian {
namespace {

using model::testing::TempDir;

// Builds the names a run would have for an input: w.gjf gives the work folder w.gjf_temp.
RunNames names(const std::string& file) {
  RunNames n;
  n.fileName = file;
  // The split needs somewhere to put the extension; workFolder serves for that and gets its real
  // value on the next line, so the two must stay in this order.
  model::SplitBaseExt(file, n.baseName, n.workFolder);
  n.workFolder = file + "_temp";
  return n;
}

TEST(GaussianBatchTest, LinesForEachProgramAndCheckpoint) {
  const std::vector<std::string> head = {"echo off",
                                         "echo ********************",
                                         "echo ** Gaussian Start **",
                                         "echo ********************",
                                         "set PATH=/opt/g09;%PATH%",
                                         "set GAUSS_EXEDIR=/opt/g09",
                                         "if not exist w.gjf_temp mkdir w.gjf_temp"};
  const std::vector<std::string> end = {"echo off", "echo ********************",
                                        "echo **  Gaussian END  **", "echo ********************"};
  // Takes its first list by value, so head and end stay unchanged and can be used again by the
  // next case.
  const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* label;
    const char* word;
    const char* checkpoint;
    std::vector<std::string> lines;
  } cases[] = {
      {"g09 without checkpoint", "g09", "",
       join(join(join(head, {"cd w.gjf_temp", "echo on", "g09 ..\\w.gjf ..\\w.log"}), end),
            {"cd .."})},
      {"g03 carries the checkpoint there and back", "g03", "temp.chk",
       join(join(join(head, {"if exist w.gjf_temp\\temp.chk del w.gjf_temp\\temp.chk",
                             "if exist temp.chk copy temp.chk w.gjf_temp\\temp.chk",
                             "cd w.gjf_temp", "echo on", "g03 ..\\w.gjf ..\\w.log"}),
                 end),
            {"cd ..", "if exist w.gjf_temp\\temp.chk copy w.gjf_temp\\temp.chk temp.chk"})},
      {"g98 runs in the input's folder", "g98", "",
       join(join(head, {"echo on", "g98 w.gjf w.log"}), end)},
      {"a checkpoint with a folder is used where it is", "g09", "d:\\scratch\\a.chk",
       join(join(join(head, {"cd w.gjf_temp", "echo on", "g09 ..\\w.gjf ..\\w.log"}), end),
            {"cd .."})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Whole lists are compared, so an added, missing or moved line fails as well as a changed one.
    EXPECT_EQ(gaussianBatchLines("/opt/g09", c.word, names("w.gjf"), c.checkpoint), c.lines);
  }
  // Names that would change the batch line are refused, naming the name.
  const struct {
    // Each case has one name the batch interpreter would read differently: & starts a second
    // command, %TEMP% is replaced by a variable's value, and a blank splits an unquoted path into
    // two words.
    const char* label;
    const char* folder;
    const char* file;
    const char* checkpoint;
  } unsafe[] = {
      {"checkpoint with &", "/opt/g09", "w.gjf", "a&del.chk"},
      {"checkpoint with %", "/opt/g09", "w.gjf", "%TEMP%.chk"},
      {"blank in the program folder", "/opt/my g09", "w.gjf", ""},
      {"input name with a blank", "/opt/g09", "my w.gjf", ""},
  };
  for (const auto& u : unsafe) {
    SCOPED_TRACE(u.label);
    EXPECT_THROW(gaussianBatchLines(u.folder, "g09", names(u.file), u.checkpoint),
                 platform::UnsafeBatchNameError);
  }
}

// The run's row takes the program it is handed, whatever the process was configured with:
// its folder goes on PATH and GAUSS_EXEDIR and its name is the command word.
TEST(GaussianBatchTest, TheRowRunsTheProgramItIsHanded) {
  const struct {
    const char* program;
    const char* folder;
    const char* command;
  } cases[] = {
      {"/opt/g16/g16", "/opt/g16", "g16 ..\\w.gjf ..\\w.log"},
      {"/usr/local/g09/g09", "/usr/local/g09", "g09 ..\\w.gjf ..\\w.log"},
      {"/opt/g98/g98", "/opt/g98", "g98 w.gjf w.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // The shared Link 0 result is left empty, so no checkpoint is known and the lines must equal
    // those built for an empty checkpoint name. The host given to batchLines below is a default
    // one, so the folder and command can only come from c.program.
    const EngineRun run =
        gaussianEngineRun({}, {}, std::make_shared<std::optional<GaussianLink0>>(), c.program);
    EXPECT_EQ(run.programPath, c.program);
    const std::vector<std::string> lines = run.batchLines(names("w.gjf"), RunHost{});
    EXPECT_EQ(lines,
              gaussianBatchLines(c.folder, model::GetBaseName(c.program), names("w.gjf"), ""));
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), std::string("set PATH=") + c.folder + ";%PATH%"),
        lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(c.command)), lines.end());
  }
}

// An empty chk in the table stands for "the last one is kept", which is last.chk here. In the
// final case %chk=a is taken and becomes a.chk, %nproc=two ends the scan, and %chk=b is not
// reached, so the count stays 1.
TEST(GaussianLink0Test, ProcessorCountAndCheckpoint) {
  const struct {
    const char* label;
    const char* text;
    int nproc;
    const char* chk;
  } cases[] = {
      {"nprocshared and chk without extension", "%nprocshared=4\r\n%chk=temp\r\n# hf\r\n", 4,
       "temp.chk"},
      {"nproc", "%nproc=2\r\n%chk=a.chk\r\n# hf\r\n", 2, "a.chk"},
      {"capital P is not recognised", "%nProc=8\r\n# hf\r\n", 1, ""},
      {"stops at the first empty line", "# hf\r\n\r\n%nproc=6\r\n", 1, "last.chk"},
      {"a checkpoint not named keeps the last", "%nproc=2\r\n# hf\r\n", 2, "last.chk"},
      {"a count that is no number stops the scan", "%chk=a\r\n%nproc=two\r\n%chk=b\r\n# hf\r\n", 1,
       "a.chk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const GaussianLink0 link0 = gaussianLink0(c.text, "last.chk");
    EXPECT_EQ(link0.nproc, c.nproc);
    EXPECT_EQ(link0.checkpoint, *c.chk ? c.chk : "last.chk");
    // An error text is expected exactly for the case whose count is "two"; the other cases must
    // leave it empty.
    EXPECT_EQ(link0.nprocError.empty(), std::string(c.text).find("two") == std::string::npos);
  }
  // The window's scan of its keyword text keeps what it read and throws for the count.
  KeywordText = "%nproc=two\r\n# hf\r\n";
  EXPECT_THROW(ReadGaussianLink0(), model::ConvertError);
  EXPECT_EQ(GaussianNProc, 1);
  // The keyword text is a process global, so it is emptied for whatever test runs next.
  KeywordText.clear();
}

class GaussianLink0FileTest : public fileio::testing::FileioTest {};

TEST_F(GaussianLink0FileTest, OpeningAndSavingAnInputScanItsLink0Lines) {
  const std::string path = m_dir.write(
      "w.gjf", "%nprocshared=6\r\n%chk=run\r\n# hf\r\n\r\nw\r\n\r\n0 1\r\nH\r\nH 1 0.74\r\n\r\n");
  // Starts from values the file does not have, so the 6 and run.chk below can only come from
  // opening it.
  GaussianNProc = 1;
  GaussianChkFile.clear();
  ASSERT_TRUE(fileio::readFile(path));
  EXPECT_EQ(GaussianNProc, 6);
  EXPECT_EQ(GaussianChkFile, "run.chk");
  // The save scans the current keyword text, not what the file held when it was opened: the count
  // goes from 6 to 3.
  KeywordText = "%nproc=3\r\n# hf\r\n\r\nw\r\n\r\n0 1";
  ASSERT_TRUE(fileio::saveFile(path));
  EXPECT_EQ(GaussianNProc, 3);
  // A count that is no number is a note; the file is written and read all the same. The
  // window's save and open show it in a box; a caller with a place for notes gets it there.
  const std::vector<std::string> note{"'many' is not a valid integer value"};
  KeywordText = "%nproc=many\r\n# hf\r\n\r\nw\r\n\r\n0 1";
  ASSERT_TRUE(fileio::saveFile(path));
  // A bad count gives 1; the 3 from the save before is not kept.
  EXPECT_EQ(GaussianNProc, 1);
  EXPECT_EQ(m_messages, note);
  // Emptied between the save and the open so each has to give the note by itself.
  m_messages.clear();
  ASSERT_TRUE(fileio::readFile(path));
  EXPECT_EQ(m_messages, note);
  m_messages.clear();
  std::vector<std::string> notes;
  model::ReadProgress progress;
  progress.note = [&](const std::string& text) { notes.push_back(text); };
  // Set away from 1 so that the check after the read shows the count being reset and not merely
  // left over.
  GaussianNProc = 6;
  ASSERT_TRUE(fileio::readMolecule(path, progress));
  EXPECT_EQ(GaussianNProc, 1);
  EXPECT_EQ(notes, note);
  EXPECT_TRUE(m_messages.empty());
  KeywordText.clear();
}

class GaussianRunTest : public fileio::testing::FileioTest {
 protected:
  // The base set-up runs first because everything after it uses m_dir. AppPath and the batch
  // interpreter belong to the process, so TearDown puts both back before the base cleans up.
  void SetUp() override {
    FileioTest::SetUp();
    m_savedApp = model::AppPath;
    model::AppPath = m_dir.path().string() + "/";
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    // The stand-in for the program: notes its arguments and folder, writes a log.
    std::filesystem::create_directories(m_dir.path() / "g09dir");
    // The script writes args.txt in two steps, the arguments first and the folder appended after.
    // The file can therefore exist with only its first line, and a test that reads it must wait
    // for both.
    m_gaussian = m_dir.write("g09dir/g09",
                             "#!/bin/sh\necho \"$@\" > \"$PWD/args.txt\"\npwd >> "
                             "\"$PWD/args.txt\"\necho ' Normal termination' > w.log\n");
    // Without the execute permission the batch could not start the script.
    std::filesystem::permissions(m_gaussian, std::filesystem::perms::owner_all);
    m_dir.write("w.gjf", "%nproc=3\r\n# hf/sto-3g\r\n\r\nw\r\n\r\n0 1\r\nH\r\nH 1 0.74\r\n\r\n");
    m_input = m_dir.file("w.gjf");
    // The same head as the input's, up to the charge and multiplicity line, so by default the
    // keyword text reads as Gaussian's and no dialog is needed.
    m_keywords = "%nproc=3\r\n# hf/sto-3g\r\n\r\nw\r\n\r\n0 1";
    model::Store().MoleculeChanged = 0;
  }
  void TearDown() override {
    platform::setBatchInterpreter({});
    model::AppPath = m_savedApp;
    FileioTest::TearDown();
  }
  // Polls every 50 ms for up to 2400 rounds, about two minutes, and returns whether the file is
  // there. It says nothing about the file being complete.
  static bool waitFor(const std::filesystem::path& p) {
    for (int i = 0; i < 2400 && !std::filesystem::exists(p); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::filesystem::exists(p);
  }
  // The run is handed the keyword text the test set last and the stand-in as its Gaussian, as
  // the window hands it the memo's text and the configured program.
  RunHost gaussianHost() const {
    // The keyword text is copied here, so a test must set m_keywords before it calls this; a later
    // change does not reach the host.
    RunHost host;
    host.keywordText = m_keywords;
    host.programPaths.GaussianPath = m_gaussian;
    return host;
  }
  std::string m_savedApp, m_gaussian;
  std::string m_input;
  std::string m_keywords;
};

TEST_F(GaussianRunTest, StartedDirectlyTheBatchRunsTheProgramInTheWorkFolder) {
  std::vector<std::string> noted;
  RunHost host = gaussianHost();
  host.noteWorkFolder = [&](const std::string& f) { noted.push_back(f); };
  const RunStart start = StartGaussian(m_input, host, {});
  EXPECT_EQ(start.outcome, RunOutcome::Started);
  EXPECT_EQ(start.failure, "");
  // The host is told the work folder exactly once, with its full path.
  EXPECT_EQ(noted, std::vector<std::string>{m_dir.file("w.gjf_temp")});
  const std::string batch = TempDir::read(m_dir.file("w.gjf.bat"));
  EXPECT_NE(batch.find("\r\ng09 ..\\w.gjf ..\\w.log\r\n"), std::string::npos) << batch;
  ASSERT_TRUE(waitFor(m_dir.path() / "w.gjf_temp" / "args.txt"));
  // The program ran inside the work folder with the input and the log one level up.
  std::string args;
  // Waits for the second newline, the end of the folder line, for up to 6000 rounds of 20 ms.
  // While there is no newline at all the inner find gives npos, npos + 1 wraps to 0, and the outer
  // search also finds nothing, so the loop goes on.
  for (int i = 0; i < 6000 && args.find('\n', args.find('\n') + 1) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    args = TempDir::read(m_dir.file("w.gjf_temp/args.txt"));
  }
  // The batch line has backslashes but the program receives forward slashes, so the interpreter's
  // conversion of the paths is checked here as well.
  EXPECT_EQ(args, "../w.gjf ../w.log\n" +
                      std::filesystem::canonical(m_dir.path() / "w.gjf_temp").string() + "\n");
}

// The queue line names the user the run was started for, not whoever the process globals say.
TEST_F(GaussianRunTest, WithTheJobManagerTheQueueCarriesTheProcessorCountAndTheRunsUser) {
  RunHost host = gaussianHost();
  host.runWithJM = true;
  host.appPath = model::AppPath;
  host.queueFolder = model::UserFolder();
  host.userName = "佐藤 hanako";
  EXPECT_EQ(StartGaussian(m_input, host, {}).outcome, RunOutcome::Queued);
  // The 3 is the input's %nproc=3. The queue was empty, so the job takes the first file number,
  // and the line names the batch file by its full path between quotes.
  EXPECT_EQ(TempDir::read(m_dir.file("dowmark_1.que")),
            "5 3 \"佐藤 hanako\" \"" + m_dir.file("w.gjf.bat") + "\"\r\n");
}

// A queue whose every place is taken refuses the job before its batch is written.
TEST_F(GaussianRunTest, AFullQueueRefusesTheJobBeforeItsBatchIsWritten) {
  const std::filesystem::path queue = m_dir.file("queue");
  std::filesystem::create_directories(queue);
  // Fills each numbered place from 1 to the maximum, so no free file name is left for the job.
  for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
    std::ofstream(queue / ("dowmark_" + std::to_string(n) + ".que")) << "taken";
  RunHost host = gaussianHost();
  host.runWithJM = true;
  host.appPath = model::AppPath;
  host.queueFolder = queue.string() + "/";
  const auto start = StartGaussian(m_input, host, {});
  // The outcome is still Queued when the queue refuses the job. Only the failure text tells the
  // two apart, so a caller has to look at both.
  EXPECT_EQ(start.outcome, RunOutcome::Queued);
  EXPECT_EQ(start.failure,
            "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job.");
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("w.gjf.bat")));
}

TEST_F(GaussianRunTest, TheInputTheKeywordDialogWroteIsTheOneThatRuns) {
  // The molecule came from an XYZ file; the dialog's Set saved it as w.gjf, so nothing is left
  // to save and the batch is the .gjf's.
  m_keywords = "PM7\r\nw\r\n";
  // Counts calls to the save prompt. The prompt declines by returning no name, so a run that asked
  // would not go on to be queued.
  int prompts = 0;
  RunHost host = gaussianHost();
  host.runWithJM = true;
  host.appPath = model::AppPath;
  host.queueFolder = model::UserFolder();
  host.saveChangedMolecule = [&](const std::string&) {
    ++prompts;
    return std::optional<std::string>();
  };
  // Stands for the dialog's Set: it hands back the file it wrote and the new keyword text, and the
  // run must go on with both in place of w.xyz and the PM7 line.
  const auto dialog = [this] {
    return KeywordDialogResult{m_dir.file("w.gjf"), "%nproc=3\r\n# hf/sto-3g\r\n\r\nw\r\n\r\n0 1"};
  };
  EXPECT_EQ(StartGaussian(m_dir.file("w.xyz"), host, dialog).outcome, RunOutcome::Queued);
  EXPECT_EQ(prompts, 0);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("w.gjf.bat")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("w.xyz.bat")));
}

TEST_F(GaussianRunTest, PreconditionsStopTheRunBeforeAnythingIsWritten) {
  const struct {
    const char* label;
    bool programThere;
    bool superimpose;
    const char* keywords;
    const char* chk;
    RunOutcome outcome;
    const char* message;
  } cases[] = {
      {"program missing", false, false, "# hf\r\n\r\nw\r\n\r\n0 1", "", RunOutcome::Stopped, ""},
      {"superimpose view", true, true, "# hf\r\n\r\nw\r\n\r\n0 1", "", RunOutcome::Stopped,
       "Cannot calculate"},
      {"dialog leaves another engine's text", true, false, "PM7", "", RunOutcome::NothingToStart,
       ""},
      {"unsafe checkpoint name", true, false, "%chk=a&b\r\n# hf\r\n\r\nw\r\n\r\n0 1", "",
       RunOutcome::Stopped, "a&b.chk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Both are set anew for each case: the messages so that one case's cannot count for the next,
    // the keywords because the host made below copies them.
    m_messages.clear();
    m_keywords = c.keywords;
    std::vector<std::string> missing;
    RunHost host = gaussianHost();
    if (!c.programThere) host.programPaths.GaussianPath = m_dir.file("none/g09");
    host.superimposeOn = [&] { return c.superimpose; };
    // A missing program is reported through this callback with the engine's name, which is why
    // that case expects an empty failure text.
    host.showProgramNotFound = [&](const std::string& e) { missing.push_back(e); };
    const RunStart start = StartGaussian(m_input, host, {}, c.chk);
    EXPECT_EQ(start.outcome, c.outcome);
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("w.gjf.bat")));
    if (!c.programThere) {
      EXPECT_EQ(missing, std::vector<std::string>{"Gaussian"});
    }
    // The refusal comes back for the window to show; none is shown from here.
    EXPECT_TRUE(m_messages.empty());
    if (*c.message)
      EXPECT_NE(start.failure.find(c.message), std::string::npos) << start.failure;
    else
      EXPECT_EQ(start.failure, "");
  }
  // The input on disk is what runs: a hydrogen atom cannot be a singlet.
  m_dir.write("w.gjf", "# hf/sto-3g\r\n\r\nw\r\n\r\n0 1\r\nH\r\n\r\n");
  // The keyword text is in order here; the refusal comes from the file just written. One hydrogen
  // with charge 0 has 1 electron, and a singlet needs an even number.
  m_keywords = "# hf/sto-3g\r\n\r\nw\r\n\r\n0 1";
  const RunStart impossible = StartGaussian(m_input, gaussianHost(), {});
  EXPECT_EQ(impossible.outcome, RunOutcome::Stopped);
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("w.gjf.bat")));
  EXPECT_NE(impossible.failure.find("w.gjf: charge 0 and multiplicity 1 are impossible together: "
                                    "the molecule has 1 electron"),
            std::string::npos)
      << impossible.failure;
  // Another extension switches to .gjf, which must be saved first.
  m_keywords = "# hf\r\n\r\nw\r\n\r\n0 1";
  RunHost host = gaussianHost();
  std::string proposed;
  host.saveChangedMolecule = [&](const std::string& p) {
    proposed = p;
    return std::optional<std::string>();
  };
  // Starting from w.xyz with Gaussian keywords proposes w.gjf for the save. The prompt returns no
  // name, so nothing is started.
  EXPECT_EQ(StartGaussian(m_dir.file("w.xyz"), host, {}).outcome, RunOutcome::NothingToStart);
  EXPECT_EQ(proposed, m_dir.file("w.gjf"));
  // A molecule only opened is still unedited when the save is declined.
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
}

// What the window tells a start of the process comes in the host, not from the store or the
// globals: an edit asks to save first (the store's own mark is not read), a batch mode refuses
// the keyword dialog, the refusals speak the host's language.
TEST_F(GaussianRunTest, TheHostTellsTheEditTheBatchModeAndTheLanguage) {
  // The store says "changed" throughout, yet the "unedited" case must start without asking, which
  // shows that only the host's answer counts.
  model::Store().MoleculeChanged = 1;
  const struct {
    const char* label;
    bool edited, batch, japanese, superimposed;
    std::string keywords;
    RunOutcome outcome;
    std::string failure;
    bool saveAsked;
  } cases[] = {
      {"unedited", false, false, false, false, "%nproc=3\r\n# hf/sto-3g\r\n\r\nw\r\n\r\n0 1",
       RunOutcome::Started, "", false},
      {"edited", true, false, false, false, "%nproc=3\r\n# hf/sto-3g\r\n\r\nw\r\n\r\n0 1",
       RunOutcome::NothingToStart, "", true},
      {"batch", false, true, false, false, "PM7 EF", RunOutcome::Stopped,
       "ERROR: " + m_input +
           ": the keyword line reads as mopac keywords, not Gaussian's, and a "
           "batch mode cannot ask for them",
       false},
      {"english", false, false, false, true, "", RunOutcome::Stopped, "Cannot calculate", false},
      {"japanese", false, false, true, true, "", RunOutcome::Stopped,
       "重ね合わせ中は計算できません", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_keywords = c.keywords;
    RunHost host = gaussianHost();
    host.moleculeEdited = [&c] { return c.edited; };
    host.batchMode = c.batch;
    host.japanese = c.japanese;
    host.superimposeOn = [&c] { return c.superimposed; };
    bool asked = false;
    // Declines the save and records that it was asked, so the "edited" case ends with nothing
    // started and no failure text.
    host.saveChangedMolecule = [&](const std::string&) {
      asked = true;
      return std::optional<std::string>();
    };
    const RunStart start = StartGaussian(m_input, host, {});
    EXPECT_EQ(start.outcome, c.outcome);
    // Compared in full, unlike the partial match in the test above, so the wording in each
    // language is fixed here.
    EXPECT_EQ(start.failure, c.failure);
    EXPECT_EQ(asked, c.saveAsked);
  }
  // The "unedited" case really starts the program, which runs on while the later cases are
  // checked. Waiting for its file keeps TearDown from resetting the interpreter and the folder
  // before the program has got that far.
  if (std::filesystem::exists(m_dir.path() / "w.gjf_temp")) {
    ASSERT_TRUE(waitFor(m_dir.path() / "w.gjf_temp" / "args.txt"));
  }
}

}  // namespace
}  // namespace qm::gaussian
