/*
 * Tests the helpers around an external run: number rounding, file checks and deletion, opening a
 * log in an editor, and running or queueing a bash script. Failures are expected as exceptions
 * whose text is compared, while the fixture's messages list must stay empty, which shows that no
 * box was opened. The tests work on real files in the fixture's temporary folder and start real
 * processes. Some change state of the whole process, such as PATH or the current folder, and put
 * it back before they end.
 */
#include "engines/md/cell/run_utilities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <unistd.h>

#include "cell_fixture.h"
#include "engines/md/cell/forms/cell_window.h"
#include "model/process_globals.h"
#include "model/user_folder.h"

namespace md {
namespace {

class RunUtilitiesTest : public testing::CellTest {};

TEST_F(RunUtilitiesTest, NumberDisplayRoutines) {
  // A tie goes to the even multiple, so 2.5 gives 2 and 3.5 gives 4. With a step of 0.5, 7.3 is
  // 14.6 steps, rounded to 15, which is 7.5.
  EXPECT_EQ(RoundToMultiple(2.5, 1), 2);
  EXPECT_EQ(RoundToMultiple(3.5, 1), 4);
  EXPECT_DOUBLE_EQ(RoundToMultiple(7.3, 0.5), 7.5);
  // The resolution is the place value of the last non-zero digit: 100 for "1500", 0.01 for "0.25".
  // An exponent counts, and both zero and text that is no number give 0.
  const struct {
    const char* text;
    double resolution;
  } resolutions[] = {{"1500", 100}, {"0.25", 0.01}, {"7", 1}, {"0", 0}, {"abc", 0}, {"1e3", 1000}};
  for (const auto& r : resolutions) {
    SCOPED_TRACE(r.text);
    EXPECT_DOUBLE_EQ(GetNumberResolution(r.text), r.resolution);
  }
  // Trailing zeros of a whole number do not count, so 1500 has two significant digits.
  EXPECT_EQ(CountSignificantDigits(123.45), 5);
  EXPECT_EQ(CountSignificantDigits(1500), 2);
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(3, 123.45), 123);
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(2, 4550), 4600);
  // Below 1 the digits are counted from the first non-zero one.
  EXPECT_EQ(CountSignificantDigits(-0.523), 3);
  EXPECT_EQ(CountSignificantDigits(0.05), 1);
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(3, -2.1883), -2.19);
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(2, 0.01234), 0.012);
}

// The text a call threw, or "" when it returned.
template <typename Call>
std::string thrown(Call call) {
  // Only exceptions derived from std::exception are turned into text; others pass through to the
  // test framework.
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST_F(RunUtilitiesTest, ExistenceChecksAndDeletion) {
  // The checks return whether the path exists, whichever way the flag is set. Here the flag always
  // agrees with the disk, so nothing is thrown.
  const std::string file = m_dir.write("present.txt", "x"), missing = m_dir.file("missing.txt");
  EXPECT_TRUE(CheckFileExistence(file, false));
  EXPECT_FALSE(CheckFileExistence(missing, true));
  EXPECT_TRUE(CheckDirectoryExistence(m_dir.path().string(), false));
  // Deleting a file that is not there is no failure: the result is false and nothing is thrown.
  EXPECT_FALSE(DeleteFileChecked(missing));
  EXPECT_TRUE(DeleteFileChecked(file));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(messages.empty());
}

// Every failure of the run routines comes back to the caller with the text the window shows,
// and none of them opens a box itself.
TEST_F(RunUtilitiesTest, FailuresAreThrownWithTheirTextAndShowNoBox) {
  const std::string file = m_dir.write("present.txt", "x"), missing = m_dir.file("missing.txt");
  // The two script cases fail at different steps. In the first the log's folder does not exist, so
  // the log cannot be opened; in the second the log can be written but there is no bash under the
  // given folder, and the system's own error text ends the message. The lambdas hold file and
  // missing by reference, so both must outlive the table.
  const struct {
    const char* label;
    std::function<void()> call;
    std::string text;
  } cases[] = {
      {"file must not exist", [&] { (void)CheckFileExistence(file, true); },
       "ERROR: Delete or rename " + file + "."},
      {"file missing", [&] { (void)CheckFileExistence(missing, false); },
       "ERROR: " + missing + " was not found."},
      {"a file is no folder", [&] { (void)CheckDirectoryExistence(file, false); },
       "ERROR: " + file + " was not found."},
      {"notepad copy of a missing log", [&] { OpenLogInEditor(missing, "notepad"); },
       "ERROR: failed to convert " + missing},
      {"log cannot be written",
       [&] { (void)RunBashScript(m_dir.path().string(), "go.sh", m_dir.file("no/such.log"), ""); },
       "ERROR: failed to save " + m_dir.file("no/such.log")},
      {"bash missing",
       [&] {
         (void)RunBashScript(m_dir.path().string(), "go.sh", m_dir.file("go.log"),
                             m_dir.file("cygwin"));
       },
       "ERROR: failed to start " + m_dir.file("cygwin") + "/bin/bash: No such file or directory"},
      {"molecule saved as a type without a writer",
       [&] { SaveMoleculeForRun(runContextFromWindow(false), m_dir.file("mol.zzz")); },
       "Save Type Error"},
      {"molecule saved with no save in the context",
       [&] { SaveMoleculeForRun(RunContext{}, m_dir.file("mol.pdb")); },
       "Failed to Save\n" + m_dir.file("mol.pdb")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The whole text is compared. A call that returns normally yields "" and fails here too.
    EXPECT_EQ(thrown(c.call), c.text);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(RunUtilitiesTest, AFailedDeletionIsThrown) {
  if (::geteuid() == 0) GTEST_SKIP() << "root removes a file from a read-only folder";
  // A folder holding a file that cannot be removed, as a read-only folder keeps it.
  const std::string locked = m_dir.file("locked");
  std::filesystem::create_directory(locked);
  const std::string kept = m_dir.write("locked/kept.txt", "x");
  // Removing a file needs write permission on its folder, not on the file. Read and execute stay,
  // so the file can still be found.
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(thrown([&] { (void)DeleteFileChecked(kept); }), "ERROR: failed to delete " + kept);
  // The folder is made writable again so that the temporary tree can be removed.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  EXPECT_TRUE(messages.empty());
}

TEST_F(RunUtilitiesTest, LogsOpenInTheEditorAsNotepadWantsThem) {
  // A recording "notepad" first on PATH stands for the configured editor.
  const std::string record = m_dir.file("opened.txt");
  const std::string bin = m_dir.file("bin");
  std::filesystem::create_directory(bin);
  // The script writes its argument to a .tmp file and then renames it. The record therefore
  // appears complete in one step, and the waiting loop below cannot read a half-written one.
  const std::string editor =
      m_dir.write("bin/notepad", "#!/bin/sh\nprintf '%s' \"$1\" > '" + record + ".tmp'\nmv '" +
                                     record + ".tmp' '" + record + "'\n");
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  // PATH belongs to the whole process, so the old value is kept and set again at the end of the
  // test.
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
  const std::string unix = m_dir.write("run log.txt", "line 1\nline 2\n");
  const std::string dos = m_dir.write("dos.txt", "line 1\r\nline 2\r\n");
  // Only the name "notepad" with an LF file asks for a converted copy, named by adding .win.txt.
  // The last case starts the same script by its full path, which counts as another editor, so the
  // LF file is opened as it is.
  const struct {
    const char* label;
    std::string editor, file, opened;
  } cases[] = {
      {"notepad, LF", "notepad", unix, unix + ".win.txt"},
      {"notepad, CR LF", "notepad", dos, dos},
      {"another editor", editor, unix, unix},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The record of the case before would end the wait at once and be read as this one's.
    std::filesystem::remove(record);
    OpenLogInEditor(c.file, c.editor);
    // The editor runs as a process of its own, so its record is polled for, up to 2400 times 50
    // ms, or two minutes.
    for (int k = 0; k < 2400 && !std::filesystem::exists(record); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(model::testing::TempDir::read(record), c.opened);
  }
  // The copy holds the same lines with each LF turned into CR LF.
  EXPECT_EQ(model::testing::TempDir::read(unix + ".win.txt"), "line 1\r\nline 2\r\n");
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_TRUE(messages.empty());
}

class BashRunTest : public testing::CellTest {
 protected:
  std::string makeFolder(const std::string& name) {
    const std::string folder = m_dir.file(name);
    std::filesystem::create_directory(folder);
    return folder;
  }
  static std::string escapedBlanks(std::string path) {
    // After the insertion the blank stands at at + 1, so the search goes on from at + 2 and does
    // not find it again. For "my run" the blank at 2 moves to 3 and the search resumes at 4.
    for (std::size_t at = path.find(' '); at != std::string::npos; at = path.find(' ', at + 2))
      path.insert(at, "\\");
    return path;
  }
};

TEST_F(BashRunTest, CommandLineForABatchFile) {
  const std::string folder = makeFolder("my run");
  const std::string script = m_dir.write("my run/go.sh", "echo hi\n");
  const std::string log = folder + "/go.sh.log";
  // An empty bash folder means /bin/bash. Paths inside the -c text already stand within double
  // quotes, so their blanks are escaped with backslashes instead of being quoted again.
  EXPECT_EQ(GetCygwinBashCommand(folder, script, log, ""),
            "\"/bin/bash\" --login -c \" cd " + escapedBlanks(folder) + "; bash " +
                escapedBlanks(script) + " 2>&1 | tee " + escapedBlanks(log) + "\"");
  EXPECT_TRUE(messages.empty());

  // A wrong bash folder is reported alone: the folder and script are not looked at.
  const std::string cygwin = m_dir.file("cygwin");
  EXPECT_EQ(thrown([&] {
              (void)GetCygwinBashCommand(m_dir.file("none"), m_dir.file("none.sh"), log, cygwin);
            }),
            "ERROR: " + cygwin + "/bin/bash was not found.");

  // A batch line expands % and $ even inside quotes: such a folder gets no command.
  for (const char* name : {"100%", "cost $5"}) {
    SCOPED_TRACE(name);
    const std::string odd = makeFolder(name);
    const std::string oddScript = m_dir.write(std::string(name) + "/go.sh", "echo hi\n");
    // Only the fact of a failure is checked here, not its wording.
    EXPECT_NE(thrown([&] { (void)GetCygwinBashCommand(odd, oddScript, odd + "/go.log", ""); }), "");
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(BashRunTest, ScriptRunsInAFolderWithShellCharactersAndNothingElseRuns) {
  // Pasted unquoted into a shell line, this name would end the cd command and run the touch
  // commands, each leaving a file behind.
  const std::string name = "a \"b\" 'c' $HOME; touch pwned & `touch pwned2` $(touch pwned3)";
  const std::string folder = makeFolder(name);
  m_dir.write(name + "/go.sh", "pwd > where.txt\necho out\necho err >&2\nexit 3\n");
  const std::string log = m_dir.file("go.log");
  const auto previous = std::filesystem::current_path();
  // The touch commands use relative names, so the current folder is moved into the temporary tree,
  // where the search below would find their files. It is put back before the checks.
  std::filesystem::current_path(m_dir.path());
  int ticks = 0;
  const int code = RunBashScript(folder, "go.sh", log, "", [&] { ++ticks; });
  std::filesystem::current_path(previous);
  // This is the script's own exit status. A plain pipe into tee would report the status of tee
  // instead.
  EXPECT_EQ(code, 3);
  const std::string logText = model::testing::TempDir::read(log);
  EXPECT_NE(logText.find("out\n"), std::string::npos) << logText;
  EXPECT_NE(logText.find("err\n"), std::string::npos) << logText;
  // pwd gives the folder name letter for letter, so $HOME was not expanded and the script ran
  // inside the folder.
  EXPECT_EQ(model::testing::TempDir::read(folder + "/where.txt"), folder + "\n");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.path()))
    for (const char* planted : {"pwned", "pwned2", "pwned3"})
      EXPECT_NE(entry.path().filename().string(), planted) << entry.path();
  EXPECT_TRUE(messages.empty());
}

TEST_F(BashRunTest, AFolderThatCannotBeEnteredRunsNothing) {
  const std::string marker = m_dir.file("ran");
  // The script is given by its full path, so bash could still find it after a failed cd. The
  // missing marker shows that the failure stops the run.
  const std::string script = m_dir.write("go.sh", "touch '" + marker + "'\n");
  EXPECT_NE(RunBashScript(m_dir.file("missing folder"), script, m_dir.file("go.log"), ""), 0);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_NE(model::testing::TempDir::read(m_dir.file("go.log")).find("missing folder"),
            std::string::npos);
}

TEST_F(BashRunTest, QueueingNeedsACommandAndTheJobManager) {
  const std::string folder = makeFolder("run");
  const std::string script = m_dir.write("run/go.sh", "echo hi\n");
  // The job manager's switch comes with the context the window hands over, not from a global.
  RunContext context;
  context.jobManager = true;
  context.appPath = model::AppPath;
  context.queueFolder = model::UserFolder();
  // The check fails (no such folder): its message only, no batch file, no job.
  EXPECT_EQ(thrown([&] { SubmitBashScriptJob(script, m_dir.file("gone"), "title", 1, context); }),
            "ERROR: " + m_dir.file("gone") + " was not found.");
  EXPECT_FALSE(std::filesystem::exists(script + ".bat"));
  // The folder is valid this time, so the switch is the only thing left to refuse the job.
  context.jobManager = false;
  EXPECT_EQ(thrown([&] { SubmitBashScriptJob(script, folder, "title", 1, context); }),
            "ERROR: Please enable job manager.");
  EXPECT_FALSE(std::filesystem::exists(script + ".bat"));
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace md
