/*
 * Checks the program around the molecule view: the command line, the language, scratch and work
 * folders, loading and repairing settings, closing, batch endings, menus, layout and the dialogs
 * of import and save commands. Window tests create the real main form in a private program folder
 * and compare its controls, the global model variables and the files on disk. Files that a start
 * must find are written before start(), and dialog answers are queued before the command that
 * asks. The signal tests fork, since the instance under test has to die. Language, working folder,
 * exit code and keyword texts are process-wide, so tests that change them put them back where
 * later steps rely on them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/animation_source.h"
#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/recent_files.h"
#include "fileio/hooks.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/form_msg_dlg.h"
#include "mainwindow/install.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/startup.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mainwindow/window_file.h"
#include "model/element_table.h"
#include "model/hooks.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_symbols.h"
#include "model/user_folder.h"
#include "platform/process.h"
#include "platform/spawn.h"
#include "registry/registry.h"
#include "ui/events.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace fs = std::filesystem;
using mainwindow::TFormMain;

namespace {

using mainwindow::testing::kShippedSettings;

// Makes missing parent folders and replaces a file that exists. Binary mode keeps "\r\n" as given,
// and the temporary stream closes at the end of the statement, so the next line can already read
// the file.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, not as an error, so a comparison with
// non-empty text also fails when the file is missing.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A program folder of its own, a lock folder of its own and scripted dialogs.
class ShellTest : public mainwindow::testing::ShellFixture {
 protected:
  // Creates the form without showing it. Tests that depend on the first drawing, such as the
  // opening of a named file, call Show() themselves.
  TFormMain& start(std::vector<std::string> args = {}, int localeId = 1033) {
    return app->CreateForm<TFormMain>(
        mainwindow::StartOptions{std::move(args), appPath.string(), localeId});
  }
  // The folder with its trailing slash, ready to have a file name appended.
  std::string prog() const { return appPath.string() + "/"; }

  const fs::path& appPath = program.path();
};

TEST(CommandLine, ModesFilesAndArguments) {
  struct Case {
    std::vector<std::string> args;
    // arg1 and arg8 are compared with the first and the last of the eight batch arguments.
    std::string file, mode, arg1, arg8;
    bool shortcuts, reset;
  };
  // Switches match in either case and the mode is kept in lower case, so -OPDB gives -opdb. The
  // file may stand with or without -f. Of the nine words a to i after -Mopac1, h is the eighth and
  // i falls outside the slots. -SS asks for the shortcuts and the element reset together.
  const Case cases[] = {
      {{"-f", "mol.pdb", "-OPDB"}, "mol.pdb", "-opdb", "", "", false, false},
      {{"/data/benzene.mol2"}, "/data/benzene.mol2", "", "", "", false, false},
      {{}, "", "", "", "", false, false},
      {{"x.gjf", "-Mopac1", "a", "b", "c", "d", "e", "f", "g", "h", "i"},
       "x.gjf",
       "-mopac1",
       "a",
       "h",
       false,
       false},
      {{"-F", "/d/y.xyz", "-cndos", "p"}, "/d/y.xyz", "-cndos", "p", "", false, false},
      {{"-s"}, "", "", "", "", true, false},
      {{"-SS", "x"}, "", "", "", "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    const auto line = mainwindow::ParseCommandLine(c.args);
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.batchMode, c.mode);
    EXPECT_EQ(line.batchArgs[0], c.arg1);
    EXPECT_EQ(line.batchArgs[7], c.arg8);
    EXPECT_EQ(line.makeShortcuts, c.shortcuts);
    EXPECT_EQ(line.resetElements, c.reset);
  }
}

TEST_F(ShellTest, CommandLineNamesAreTheWorkingFoldersBeforeTheProgramFolders) {
  const fs::path workFolder = appPath.parent_path() / "work";
  writeFile(workFolder / "here.mop", "x");
  writeFile(workFolder / "sub" / "a.mop", "x");
  // here.mop lies in both folders, which shows the one searched first; shipped.mop lies only here,
  // so it is the case that has to fall through to the program folder.
  writeFile(appPath / "here.mop", "shipped");
  writeFile(appPath / "shipped.mop", "shipped");
  const std::string w = workFolder.string(), p = prog();
  const struct {
    const char* name;
    std::string resolved;
  } cases[] = {
      {"here.mop", w + "/here.mop"},
      {"sub/a.mop", w + "/sub/a.mop"},
      {"./sub/../here.mop", w + "/here.mop"},
      {"shipped.mop", p + "shipped.mop"},
      // A name found in neither names the working folder's file, the one the user meant.
      {"absent.mop", w + "/absent.mop"},
      {"sub/shipped.mop", w + "/sub/shipped.mop"},
      {"/abs/x.mop", "/abs/x.mop"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folders are passed in, so no window is needed. A relative name comes back absolute and
    // with its dots resolved, while an absolute or empty name comes back as it is.
    EXPECT_EQ(mainwindow::ResolveCommandLineFile(c.name, w, p), c.resolved);
  }
}

TEST_F(ShellTest, TheWindowOpensTheNamedFileOfTheWorkingFolder) {
  const fs::path workFolder = root / "work";
  // The first line of an XYZ file is its atom count, hence the AtomCount of 2 expected below.
  const std::string molecule = "2\nwater-ish\nO 0 0 0\nH 0 0 0.96\n";
  writeFile(workFolder / "mol.xyz", molecule);
  writeFile(workFolder / "sub" / "mol.xyz", molecule);
  writeFile(workFolder / "aö.xyz", molecule);
  writeFile(root / "abs.xyz", molecule);
  const struct {
    const char* label;
    std::string name;
    fs::path file;
  } cases[] = {
      {"bare", "mol.xyz", workFolder / "mol.xyz"},
      {"with a folder", "sub/mol.xyz", workFolder / "sub" / "mol.xyz"},
      {"absolute", (root / "abs.xyz").string(), root / "abs.xyz"},
      {"beyond ASCII", "aö.xyz", workFolder / "aö.xyz"},
  };
  // The working folder belongs to the whole process, so it is saved here and set back after the
  // loop.
  const fs::path before = fs::current_path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Opening a file makes its folder the working one: each start is from the workFolder folder.
    fs::current_path(workFolder);
    auto& form = start({c.name});
    // The first drawing of the shown window opens it.
    form.Show();
    EXPECT_EQ(model::CurrentFile, c.file.string());
    EXPECT_EQ(model::Store().AtomCount, 2);
    EXPECT_FALSE(app->Terminated());
    // Empties the store, so that the two atoms counted in the next round come from that round's
    // file.
    model::ResetStore();
  }
  fs::current_path(before);
}

// A stand-in engine that says it runs on its standard output and then waits for good: it ends
// only when it is ended. The pipe it holds tells the test when it has gone (no writer left).
const platform::ProcessSpec kStandInEngine("/bin/sh",
                                           {"-c", "echo started; exec tail -f /dev/null"});

// Whether every holder of the pipe's write end has gone within a bound that only a fault
// reaches (the engine is ended within its grace, 2 s).
bool writersGone(int readEnd) {
  // A read gives 0 only once no process holds the write end any more. Output still lying in the
  // pipe is drained first, up to 64 bytes a turn, and the loop goes on.
  for (;;) {
    pollfd p{readEnd, POLLIN, 0};
    // 20000 ms without output or hang-up counts as a writer still alive; a failing poll gives the
    // same answer.
    if (::poll(&p, 1, 20000) <= 0) return false;
    char buffer[64];
    const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
    if (n == 0) return true;
    // An interrupted read is tried again; other read errors end the wait as a failure.
    if (n < 0 && errno != EINTR) return false;
  }
}

TEST_F(ShellTest, ATerminatingSignalEndsTheEnginesFirst) {
  const std::string scratch = (root / "scratch").string() + "/";
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signo);
    // Two pipes with two jobs: one carries the child's byte that it is set up, the other is the
    // engine's standard output, whose closing later proves that the engine has gone.
    int ready[2], engineOut[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(engineOut), 0);
    // The instance runs in a forked child, because a signal that ends the program would otherwise
    // take the test runner with it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The instance during an engine's run: its folder and handlers as the program sets them,
      // the engine started as the engine runs start theirs, then waiting on it.
      ::close(ready[0]);
      ::close(engineOut[0]);
      mainwindow::TakeScratchFolder(scratch);
      // The handler goes in after the folder is taken and before the engine starts, so a signal at
      // any moment of the run finds both the folder and the handler in place.
      mainwindow::RemoveScratchFolderOnSignal();
      // The engine's standard output is the pipe's write end. The child then closes its own copy,
      // so that the engine alone keeps the pipe open.
      const pid_t engine = platform::spawnResolved(kStandInEngine, {-1, engineOut[1], -1}, false);
      ::close(engineOut[1]);
      const char byte = 1;
      // Status 3 ends a child that could not report. It leaves by _exit, so it does not run on
      // into the test framework's own code.
      if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
      (void)platform::waitForExit(engine);
      // The run's end is the signal's: the cleaning thread ends the process.
      for (;;) ::pause();
    }
    ::close(ready[1]);
    ::close(engineOut[1]);
    char byte = 0;
    // The parent has closed its write ends by now, so a child that died early makes this read
    // return 0 and fail at once instead of blocking.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // The engine's own word that it runs, so the signal comes during the run.
    char started[8] = {};
    // The eight bytes are "started" and its newline.
    ASSERT_EQ(::read(engineOut[0], started, 8), 8);
    EXPECT_EQ(std::string(started, 8), "started\n");
    ::kill(child, signo);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The process must die of the signal, not leave by an ordinary exit, so that its caller sees
    // the true cause.
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signo);
    }
    EXPECT_TRUE(writersGone(engineOut[0])) << "the engine outlived the program";
    ::close(engineOut[0]);
    // The folder is number 1 in each round, as the round before has removed its own.
    EXPECT_FALSE(fs::exists(scratch + "xj_stack_1"));
  }
}

// The same signals without an engine: what counts here is that the scratch folder goes even though
// files lie in it.
TEST_F(ShellTest, ATerminatingSignalTakesTheScratchFolderAlong) {
  const std::string scratch = (root / "scratch").string() + "/";
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signo);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The instance as the program runs it: its folder taken, the handlers set, then waiting.
      ::close(ready[0]);
      mainwindow::TakeScratchFolder(scratch);
      mainwindow::RemoveScratchFolderOnSignal();
      // A file inside makes the folder non-empty, so removing the bare directory would not be
      // enough.
      writeFile(fs::path(model::StackPath) / "undo_stack1.xjx", "state");
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // Proves that the folder and its file were there before the signal; without this, their
    // absence at the end would say nothing.
    EXPECT_TRUE(fs::exists(scratch + "xj_stack_1/undo_stack1.xjx"));
    ::kill(child, signo);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // It still ends as the signal ends a program, so its caller sees why.
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signo);
    }
    EXPECT_FALSE(fs::exists(scratch + "xj_stack_1"));
  }
}

TEST_F(ShellTest, TheUsersFolderIsSeededOnceFromTheProgramFolder) {
  writeFile(appPath / "gmx_solvent" / "MEOH.itp", "shipped");
  writeFile(appPath / "initdat.xjx", "shipped head");
  // Two folders deep, so the seeding has to copy whole trees and not just the files at the top.
  writeFile(appPath / "MolecularLibraries" / "Sugars" / "index.txt", "shipped");
  const fs::path user = root / "data" / "quorvalen";
  mainwindow::SeedUserFolder(prog(), user.string() + "/");
  EXPECT_EQ(readFile(user / "gmx_solvent" / "MEOH.itp"), "shipped");
  EXPECT_EQ(readFile(user / "MolecularLibraries" / "Sugars" / "index.txt"), "shipped");
  // What the user changed since is the user's: a later start leaves it.
  writeFile(user / "initdat.xjx", "the user's head");
  // A second seeding over an existing folder must leave the changed file alone. Overwriting here
  // would lose the user's edits at each start.
  mainwindow::SeedUserFolder(prog(), user.string() + "/");
  EXPECT_EQ(readFile(user / "initdat.xjx"), "the user's head");
  // The program folder's own files are not among the user's.
  EXPECT_FALSE(fs::exists(user / "atoms.xjx"));
}

// The first value is the stored setting: 0 follows the locale, 1 is Japanese and 2 is English
// whatever the locale. 1041 is the Japanese locale and 1033 US English.
TEST(Language, FromSettingAndLocale) {
  EXPECT_EQ(mainwindow::DecideLanguage(0, 1041), "JP");
  EXPECT_EQ(mainwindow::DecideLanguage(0, 1033), "EN");
  EXPECT_EQ(mainwindow::DecideLanguage(1, 1033), "JP");
  EXPECT_EQ(mainwindow::DecideLanguage(2, 1041), "EN");
}

TEST_F(ShellTest, WorkFoldersOfRunsStillGoingSurviveTheCleanUp) {
  const fs::path ended = root / "w" / "a.gjf_temp", running = root / "w" / "b.gjf_temp",
                 foreign = root / "w" / "c.gjf_temp";
  // Three fates: a folder noted and ended, one noted and still running, and one that was not noted
  // at all. The clean-up may take only the first; a program still writing into the second would
  // lose its files.
  for (const auto& f : {ended, running, foreign}) writeFile(f / "x.chk", "1");
  mainwindow::NoteWorkFolder(ended.string());
  mainwindow::NoteWorkFolder(running.string());
  mainwindow::NoteRunEnded(ended.string());
  mainwindow::RemoveEndedWorkFolders();
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(running / "x.chk"));
  EXPECT_TRUE(fs::exists(foreign / "x.chk"));
}

TEST_F(ShellTest, FirstInstanceAfterACrashRemovesStaleScratchFolders) {
  // Numbers 1 and 3 with a gap between them, so a clean-up that stopped at the first missing
  // number would leave xj_stack_3 behind.
  writeFile(appPath / "xj_stack_1" / "undo1.dat", "x");
  writeFile(appPath / "xj_stack_3" / "undo2.dat", "x");
  auto& form = start();
  // With no other instance running, leftover folders can have no living owner, so they go even
  // without an owner note, and number 1 is free to be taken again.
  EXPECT_FALSE(form.othersRunning());
  EXPECT_EQ(mainwindow::windowState().StackPathNo, 1);
  EXPECT_TRUE(fs::is_directory(appPath / "xj_stack_1"));
  // Only the note of its new owner is in it.
  EXPECT_EQ(std::distance(fs::directory_iterator(appPath / "xj_stack_1"), fs::directory_iterator()),
            1);
  EXPECT_FALSE(fs::exists(appPath / "xj_stack_1" / "undo1.dat"));
  EXPECT_FALSE(fs::exists(appPath / "xj_stack_3"));
}

TEST_F(ShellTest, LaterInstanceRemovesTheScratchFoldersOfEndedOwners) {
  // This first form stays alive and holds number 1 for the rest of the test.
  start();
  // A killed instance's folder names a process that has ended.
  const pid_t ended = ::fork();
  // The child ends at once and is reaped below. Without the wait it would remain as a zombie, and
  // its process number would still look alive.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  writeFile(appPath / "xj_stack_2" / "undo1.dat", "killed's");
  writeFile(appPath / "xj_stack_2" / "owner", std::to_string(ended) + " 1\n");
  // A folder without an owner note may be a running older version's.
  writeFile(appPath / "xj_stack_3" / "undo1.dat", "unknown");
  auto& second = app->CreateForm<TFormMain>(mainwindow::StartOptions{{}, appPath.string(), 1033});
  EXPECT_TRUE(second.othersRunning());
  // The ended owner's folder is cleared first, which frees its number; the new instance therefore
  // gets 2 and not 4.
  EXPECT_EQ(mainwindow::windowState().StackPathNo, 2);
  EXPECT_FALSE(fs::exists(appPath / "xj_stack_2" / "undo1.dat"));
  EXPECT_EQ(readFile(appPath / "xj_stack_3" / "undo1.dat"), "unknown");
  EXPECT_TRUE(fs::is_directory(appPath / "xj_stack_1"));
}

TEST_F(ShellTest, SecondInstanceTakesTheNextFolderAndRemovesNothing) {
  start();
  // A file in the first instance's folder. It stands for undo data in use and must survive the
  // second start.
  writeFile(appPath / "xj_stack_1" / "undo1.dat", "first's");
  // Another form in the same process plays the second instance; it finds number 1 held and moves
  // on to 2.
  auto& second = app->CreateForm<TFormMain>(mainwindow::StartOptions{{}, appPath.string(), 1033});
  EXPECT_TRUE(second.othersRunning());
  EXPECT_EQ(mainwindow::windowState().StackPathNo, 2);
  EXPECT_EQ(readFile(appPath / "xj_stack_1" / "undo1.dat"), "first's");
  EXPECT_TRUE(fs::is_directory(appPath / "xj_stack_2"));
}

TEST_F(ShellTest, StartUpIsLoggedIntoTheDebugMemo) {
  auto& form = start({"mol.xyz"});
  const std::string log = form.toolGroup.debug->Text();
  // The pieces are looked for one by one, so their order in the log is not part of the check.
  // langNo 2 is the setting for English.
  for (const std::string& line :
       std::vector<std::string>{"Quorvalen V6.019", "AppPath " + prog(), "StackPathNo 1",
                                "param1 mol.xyz", "langNo 2"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(log.find(line), std::string::npos);
  }
  EXPECT_EQ(log.find("alreedy exist"), std::string::npos);
  EXPECT_EQ(prog().back(), '/');
  EXPECT_NE(prog()[prog().size() - 2], '/');
}

TEST_F(ShellTest, OutputFileOpensInTheEditorOrSaysItIsMissing) {
  auto& form = start();
  // The current file shapes the dialog: mol.xyz with the extension .out gives the suggested name
  // mol.out, and the dialog opens in its folder.
  model::CurrentFile = (root / "w" / "mol.xyz").string();
  dialogs.answerFile((root / "w" / "gone.out").string());
  dialogs.answerMessage(ui::mrOk);
  form.fileGroup.EditOutputFile(".out", "Gromacs Output File(*.out)|*.out|All(*.*)|*.*");
  // Two questions: the file dialog and then the message that the chosen file does not exist.
  ASSERT_EQ(dialogs.asked().size(), 2u);
  EXPECT_EQ(dialogs.asked()[0].file.fileName, "mol.out");
  EXPECT_EQ(dialogs.asked()[0].file.initialDir, (root / "w").string());
  EXPECT_EQ(dialogs.asked()[0].file.filterIndex, 1);
  EXPECT_EQ(dialogs.messages()[0], "ERROR:" + (root / "w" / "gone.out").string() + " not found");

  // No value means that the dialog was cancelled. The total rises from 2 to 3, by the file dialog
  // alone, so a cancel brings no error message.
  dialogs.answerFile(std::nullopt);
  form.fileGroup.EditOutputFile(".log", "LAMMPS Log File(*.log)|*.log|All(*.*)|*.*");
  EXPECT_EQ(dialogs.asked().size(), 3u);
}

TEST_F(ShellTest, ProgramNotFoundInBothLanguages) {
  start();
  // Both answers are queued ahead, one for each language's message; the language changes between
  // the two calls, without a new start.
  dialogs.answerMessage(ui::mrOk);
  dialogs.answerMessage(ui::mrOk);
  mainwindow::ShowProgramNotFound("Cygwin");
  app->SetLanguage("JP");
  mainwindow::ShowProgramNotFound("LAMMPS");
  EXPECT_EQ(dialogs.messages()[0],
            "Cygwin not found\ninstall the program, and set the path by [Others]-[Path] menu");
  EXPECT_EQ(dialogs.messages()[1],
            "LAMMPSが見つかりません\nプログラムをインストールして、[その他]-[パスの設定]"
            "メニューでパスを設定してください");
}

TEST_F(ShellTest, BatchModeFromTheCommandLine) {
  auto& form = start({"-f", "mol.pdb", "-opdb"});
  EXPECT_EQ(model::BatchMode, "-opdb");
  // Neither folder holds it: the name is the working folder's, the one the user meant.
  EXPECT_EQ(form.fileGroup.inputdat->Text(), model::WorkDir + "/mol.pdb");
  // A batch run's window is made at 100 by 100 in place of the usual size.
  EXPECT_EQ(form.Width(), 100);
  EXPECT_EQ(form.Height(), 100);
}

TEST_F(ShellTest, ShortcutSwitchShowsTheMessageAndEnds) {
  // Both variables point into the test's own folder, so the desktop entry is written there and not
  // into the home of whoever runs the tests.
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("HOME", root.c_str(), 1);
  // Such a start opens no window: its message goes where a batch run's messages go.
  std::vector<std::string> messages;
  const auto handler = model::messageHandlers().add(
      [&messages](const std::string& text) { messages.push_back(text); });
  // Starts at 1, so the 0 expected below must have been set by the shortcut run itself.
  fileio::BatchExitCode = 1;
  start({"-s"});
  model::messageHandlers().remove(handler);
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(fileio::BatchExitCode, 0);
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(messages, std::vector<std::string>{
                          "Quorvalen shortcut is created.\r\nPlease restart after close."});
  EXPECT_TRUE(fs::exists(root / "data" / "applications" / "quorvalen.desktop"));
}

TEST_F(ShellTest, SettingsWithAnOldElementTableTakeTheShippedOne) {
  // The user's copy holds 112 entries and an editor of its own.
  std::string text = readFile(kShippedSettings);
  // Eight characters for eight: only the declared count changes. The entry beyond it is taken out
  // in the next step, so that the file is a consistent older table and not a damaged one.
  text.replace(text.find("5000 113"), 8, "5000 112");
  // Erases the whole line with its newline. The search gives the newline's position in the text,
  // so the length is that position plus 1 less the start of the entry.
  text.erase(text.find("112 XX"), text.find('\n', text.find("112 XX")) + 1 - text.find("112 XX"));
  // The shipped settings leave the editor line empty (the desktop's opener).
  text.insert(text.find("\r\n/usr/bin/mopac"), "/my/editor");
  writeFile(appPath / "atoms1.xjx", text);
  start();
  // The table is the shipped one again with its last entry, while the user's editor path is kept:
  // just the elements are replaced.
  EXPECT_EQ(model::nelatoms, 113);
  EXPECT_EQ(model::ElementSymbol[112], "XX");
  EXPECT_EQ(model::EditorPath, "/my/editor");
}

TEST_F(ShellTest, DamagedWorkingSettingsFallBackToTheShippedOnesWithAWarning) {
  std::vector<std::string> messages;
  const auto handler = model::messageHandlers().add(
      [&messages](const std::string& text) { messages.push_back(text); });
  std::string text = readFile(kShippedSettings);
  // Spoils the count with control bytes, so the very first line cannot be read. The file is
  // damaged here, unlike the merely older one of the test before.
  text.replace(text.find("5000 113"), 8, "5000 1\x01\x7f");
  // The shipped settings leave the editor line empty (the desktop's opener).
  text.insert(text.find("\r\n/usr/bin/mopac"), "/my/editor");
  writeFile(appPath / "atoms1.xjx", text);
  start();
  model::messageHandlers().remove(handler);
  EXPECT_EQ(model::nelatoms, 113);
  // A damaged file is replaced as a whole, so the user's editor is lost from the settings in use;
  // the .bad copy still holds it.
  EXPECT_EQ(model::EditorPath, "");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("WARNING: " + prog() + "atoms1.xjx:1: expected the element count", 0),
            0u)
      << messages[0];
  EXPECT_EQ(readFile(appPath / "atoms1.xjx.bad"), text);
  // No box was asked: a batch mode would have run on.
  EXPECT_EQ(dialogs.messages().size(), 0u);
}

TEST_F(ShellTest, MissingWorkingSettingsAreMadeFromTheShippedFile) {
  start();
  EXPECT_TRUE(fs::exists(appPath / "atoms1.xjx"));
  EXPECT_EQ(model::nelatoms, 113);
}

// A save killed before its rename leaves NAME.tmpXXXXXX: the next start clears those beside the
// settings and the recent files, and leaves the files themselves.
TEST_F(ShellTest, StartClearsWhatKilledSavesLeftBesideItsFiles) {
  const fs::path recent = root / "w" / "ion.sdf";
  writeFile(recent, "saved");
  writeFile(recent.string() + ".tmpK1ll3d", "half");
  std::string text = readFile(kShippedSettings);
  // Recent files follow the settings' own lines, so the path appended here becomes the first of
  // the list, which counts from 1.
  writeFile(appPath / "atoms1.xjx", text + recent.string() + "\r\n");
  // The second leftover lies beside the settings themselves, the first beside a recent file that
  // the start knows only from reading those settings.
  writeFile(appPath / "atoms1.xjx.tmpAb3dE9", "half");
  start();
  // The clean-up beside recent files depends on this entry, so it is checked before the leftovers
  // are.
  EXPECT_EQ(model::RecentFiles[1], recent.string());
  EXPECT_FALSE(fs::exists(recent.string() + ".tmpK1ll3d"));
  EXPECT_FALSE(fs::exists(appPath / "atoms1.xjx.tmpAb3dE9"));
  EXPECT_EQ(readFile(recent), "saved");
}

TEST_F(ShellTest, CloseFlow) {
  auto& form = start();
  const fs::path stack = model::StackPath;
  // Marks the molecule as changed, which is what makes closing ask. The mark outlasts the refused
  // closes, so the later attempts ask again.
  model::Store().MoleculeChanged = 1;

  dialogs.answerMessage(ui::mrCancel);
  EXPECT_FALSE(form.FormCloseQuery());
  EXPECT_TRUE(fs::is_directory(stack));

  // Yes means saving first; when the file dialog is then cancelled nothing is saved, so the window
  // must stay open and keep its scratch folder.
  dialogs.answerMessage(ui::mrYes);
  dialogs.answerFile(std::nullopt);
  EXPECT_FALSE(form.FormCloseQuery());
  EXPECT_TRUE(fs::is_directory(stack));

  fs::remove(appPath / "atoms1.xjx");
  // The settings are emptied, so the element count found in them after the close must have been
  // written by the close.
  writeFile(appPath / "atoms1.xjx", "");
  dialogs.answerMessage(ui::mrNo);
  EXPECT_TRUE(form.FormCloseQuery());
  EXPECT_FALSE(fs::exists(stack));
  EXPECT_NE(readFile(appPath / "atoms1.xjx").find("5000 113"), std::string::npos);
  // No answer is left over, so the questions asked were exactly the ones scripted.
  EXPECT_EQ(dialogs.pending(), 0u);
}

// The end of every batch mode, with settings that cannot be written: nobody is there to close a
// message box, so its message goes to the batch's messages (standard error) and the status
// says the failure. Any box asked would throw here (no answer is scripted).
class BatchExitTest : public ShellTest, public ::testing::WithParamInterface<std::string> {};

std::vector<std::string> batchWords() {
  // The words are gathered before any test has made a window, so the registry is filled here;
  // otherwise the engine table could still be empty and the suite would have no cases.
  registry::installRegistry();
  std::vector<std::string> words;
  // Taken from the engine table itself, so a batch word added to an engine row gets its test
  // without a change here.
  for (const fileio::EngineRow& row : fileio::Engines().rows())
    for (const fileio::BatchWord& word : row.batchWords) words.push_back(word.word);
  return words;
}

TEST_P(BatchExitTest, UnwritableSettingsEndTheModeWithAMessageAndNoBox) {
  start();
  // Set after the start, so the window comes up in the ordinary way and just the ending runs as a
  // batch.
  model::BatchMode = GetParam();
  ASSERT_TRUE(fileio::IsBatchModeWord(model::BatchMode));
  std::vector<std::string> messages;
  const int handler =
      model::messageHandlers().add([&](const std::string& text) { messages.push_back(text); });
  // A folder where the settings' lock file must go: no one, root included, can open it.
  const fs::path settings = model::workingSettingsFile();
  fs::create_directories(settings.string() + ".lock");
  // The run reports success with 0, here and in the call below. The 1 expected afterwards can
  // therefore come only from the settings that could not be written.
  fileio::BatchExitCode = 0;
  fileio::hooks().endProgram(0);
  model::messageHandlers().remove(handler);
  model::BatchMode.clear();
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(fileio::BatchExitCode, 1);
  EXPECT_TRUE(dialogs.asked().empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(settings.string() + ".lock"), std::string::npos) << messages[0];
  // The status is process-wide, so it is set back to success for whatever runs after this test.
  fileio::BatchExitCode = 0;
}

INSTANTIATE_TEST_SUITE_P(EveryBatchMode, BatchExitTest, ::testing::ValuesIn(batchWords()),
                         [](const ::testing::TestParamInfo<std::string>& mode) {
                           // Drops the leading dash: the framework accepts only letters, digits
                           // and underscores in the names of parameterised tests.
                           return mode.param.substr(1);
                         });

TEST_F(ShellTest, UnchangedMoleculeClosesWithoutAsking) {
  auto& form = start();
  EXPECT_TRUE(form.FormCloseQuery());
  EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(ShellTest, StartItemsFollowTheProgramPaths) {
  auto& form = start();
  // Empty files are enough here, as captions and enabling follow from a program's name and
  // presence and nothing is run.
  writeFile(root / "g09.exe", "");
  writeFile(root / "nwchem.bat", "");
  writeFile(appPath / "mop7w70.exe", "");
  writeFile(root / "MOPAC6.exe", "");
  model::GaussianPath = (root / "g09.exe").string();
  model::NWChemPath = (root / "nwchem.bat").string();
  model::MopacPath1 = (root / "MOPAC6.exe").string();
  // With the second path empty, the update has to find mop7w70.exe in the program folder and fill
  // the path in itself. The third stays empty and its item disabled.
  model::MopacPath2.clear();
  model::MopacPath3.clear();
  model::JmolPath.clear();
  // The engines' start commands are bound by their own forms; stand-ins let the paths decide.
  for (const char* name : {"gaussRun", "formChk", "Mopac6", "Mopac7", "Mopac93", "NWChemRun"})
    ui::OnClick(form.item(name), [] {});

  form.qmGroup.UpdateStartMenuItems();
  // The caption is made from the file's name: g09.exe gives G09.
  EXPECT_EQ(form.item("gaussRun").Caption(), "Start G09");
  EXPECT_TRUE(form.item("gaussRun").Enabled());
  EXPECT_TRUE(form.item("formChk").Enabled());
  EXPECT_EQ(form.item("NWChemRun").Caption(), "Start NWCHEM");
  // A batch file still names the item but does not enable it; the next test gives nwchem.exe and
  // finds the item enabled.
  EXPECT_FALSE(form.item("NWChemRun").Enabled());
  EXPECT_EQ(form.item("Mopac6").Caption(), "Start (1)MOPAC6");
  EXPECT_EQ(model::MopacPath2, prog() + "mop7w70.exe");
  EXPECT_TRUE(form.item("Mopac7").Enabled());
  EXPECT_FALSE(form.item("Mopac93").Enabled());
  EXPECT_FALSE(form.item("jmol").Enabled());
  EXPECT_FALSE(form.item("MenuTutorial").Visible());

  // Captions are rebuilt by the update, so the language is changed first and the update called
  // again.
  model::Language = "JP";
  form.qmGroup.UpdateStartMenuItems();
  EXPECT_EQ(form.item("gaussRun").Caption(), "G09 実行& ");
  EXPECT_EQ(form.item("Mopac6").Caption(), "(1)MOPAC6 実行& ");
  EXPECT_TRUE(form.item("MenuTutorial").Visible());
  model::Language = "EN";
}

TEST_F(ShellTest, StartItemsWithoutAHandlerStayDisabledWhateverThePaths) {
  // The job-manager items need this program, so it is put into the program folder before the
  // window starts.
  writeFile(appPath / "dowmark", "");
  auto& form = start();
  for (const char* name : {"MOPAC6.exe", "MOPAC7.exe", "MOPACX.exe", "nwchem.exe", "g09.exe"})
    writeFile(root / name, "");
  model::MopacPath1 = (root / "MOPAC6.exe").string();
  model::MopacPath2 = (root / "MOPAC7.exe").string();
  model::MopacPath3 = (root / "MOPACX.exe").string();
  model::NWChemPath = (root / "nwchem.exe").string();
  model::GaussianPath = (root / "g09.exe").string();
  form.qmGroup.UpdateStartMenuItems();
  // The MOPAC and NWChem items have their commands (mopac_menu.cpp, nwchem_menu.cpp).
  EXPECT_TRUE(form.item("NWChemRun").Enabled());
  // The job-manager items have their commands (file_menu.cpp) and dowmark is there.
  for (const char* name : {"jobmanager", "RunWithJM"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(form.item(name).Enabled());
  }
  // The caption still names the program found; binding the command enables it.
  EXPECT_EQ(form.item("Mopac6").Caption(), "Start (1)MOPAC6");
  int runs = 0;
  // Binding a command enables the item at once, without another update of the start items. The
  // counter shows that the click runs the new command a single time.
  ui::OnClick(form, "Mopac6", [&] { ++runs; });
  EXPECT_TRUE(form.item("Mopac6").Enabled());
  EXPECT_TRUE(form.item("Mopac6").userClick());
  EXPECT_EQ(runs, 1);
}

TEST_F(ShellTest, InstallFillsTheHooksOfTheLinkedLibraries) {
  // No window is started in this test, so the tables and hooks must already be filled by the
  // installation alone.
  EXPECT_FALSE(fileio::Formats().empty());
  EXPECT_FALSE(fileio::Engines().empty());
  const model::Hooks& store = model::hooks();
  EXPECT_TRUE(store.askYesNo);
  EXPECT_TRUE(store.chooseOpenFile);
  EXPECT_TRUE(store.chooseSaveFile);
  EXPECT_TRUE(store.processMessages);
  EXPECT_TRUE(fileio::hooks().endProgram);
  EXPECT_TRUE(fileio::hooks().removeEndedWorkFolders);
  // The slots reach the main window's dialogs.
  dialogs.answerMessage(ui::mrYes);
  EXPECT_TRUE(model::askYesNo("Delete?"));
  dialogs.answerMessage(ui::mrNo);
  EXPECT_FALSE(model::askYesNo("Delete?"));
  dialogs.answerFile(prog() + "-CH3.xjy");
  EXPECT_EQ(store.chooseOpenFile(prog(), "*.xjy", "Parts(*.xjy)|*.xjy"), prog() + "-CH3.xjy");
  // A cancelled dialog comes back from the hook as an empty string, which callers have to take as
  // "no file chosen".
  dialogs.answerFile(std::nullopt);
  EXPECT_EQ(store.chooseSaveFile(prog(), "", "Parts(*.xjy)|*.xjy"), "");
}

TEST_F(ShellTest, KeywordMemosShowTheOneKeywordText) {
  auto& form = start();
  form.Show();
  // A Gaussian input with "\r\n" line ends. The first memo takes the text through the charge and
  // multiplicity line "0 1", the atoms go to the molecule, and the second memo takes what follows
  // them.
  writeFile(root / "w.gjf",
            "# HF/STO-3G\r\n\r\nwater\r\n\r\n0 1\r\nO 0 0 0\r\nH 0.96 0 0\r\n\r\n"
            "--Link1--\r\n");
  ASSERT_TRUE(mainwindow::openAsCurrentFile((root / "w.gjf").string()));
  EXPECT_EQ(form.qmGroup.Text1->Text(), "# HF/STO-3G\r\n\r\nwater\r\n\r\n0 1");
  EXPECT_EQ(form.qmGroup.Text2->Text(), "--Link1--\r\n");
  // An edit in the memo is the keyword text the writers use.
  ASSERT_TRUE(form.qmGroup.Text1->userSetText("# B3LYP/6-31G(d)\r\n"));
  EXPECT_EQ(qm::KeywordText, "# B3LYP/6-31G(d)\r\n");
  // The keyword texts are shared by the writers, so they are emptied and do not reach the next
  // input written.
  qm::KeywordText.clear();
  qm::TailText.clear();
}

TEST_F(ShellTest, JapaneseLocaleSwitchesTheCaptions) {
  // 0 lets the locale decide. With another stored setting, locale 1041 would have no effect.
  mainwindow::windowState().langNo = 0;
  auto& form = start({}, 1041);
  form.Show();
  EXPECT_EQ(model::Language, "JP");
  EXPECT_EQ(form.item("File0").Caption(), "ファイル(&F)");
  EXPECT_EQ(form.item("Savefile").Caption(), "上書き保存(&S)");
  model::Language = "EN";
}

// The start reads the element file and then gives the bead pseudo-elements their entries, so
// that a bead file opened at once reads back as beads in their colours.
TEST_F(ShellTest, TheStartGivesTheBeadsTheirEntries) {
  start();
  // Bead entries follow the alphabet from 201: CGA is 201, CGC 203 and CGF 206. The look-up below
  // finds its entry from lower case as well.
  EXPECT_EQ(model::ElementSymbol[201], "CGA");
  EXPECT_EQ(model::ElementSymbol[206], "CGF");
  EXPECT_EQ(model::ElementIndexOf("cgc"), 203);
  EXPECT_EQ(model::ElementRGB[1][201], 255);
  EXPECT_EQ(model::ElementRGB[2][201], 0);
  EXPECT_EQ(model::ElementRGB[3][206], 0);
  EXPECT_EQ(model::ElementRGB[2][206], 255);
  EXPECT_EQ(model::ElementRadius[230], 1.4);
}

TEST_F(ShellTest, DuplicateElementSymbolsAreReported) {
  auto& form = start();
  const std::string keep = model::ElementSymbol[17];
  // Entries 17 and 50 now differ in case alone, which has to count as the same symbol.
  model::ElementEntries.symbol[17] = "cl";
  model::ElementEntries.symbol[50] = "CL";
  const std::string keep50 = "Sn";
  dialogs.answerMessage(ui::mrOk);
  form.fileGroup.CheckDuplicateElements();
  // The element table is global, so both symbols are put back before the checks; a failing ASSERT
  // would leave the test at once and the table changed.
  model::ElementEntries.symbol[17] = keep;
  model::ElementEntries.symbol[50] = keep50;
  ASSERT_EQ(dialogs.messages().size(), 1u);
  // The later entry's line in the file the table came from.
  EXPECT_EQ(dialogs.messages()[0],
            "CL\nalready defined\n" + fileio::elementTableSource().file + ":52");
  EXPECT_FALSE(fileio::elementTableSource().file.empty());
}

TEST_F(ShellTest, EveryMenuItemHasItsHandlerOrIsDisabled) {
  auto& form = start();
  std::set<std::string> headers;
  // A row named as another row's parent opens a submenu. Such rows are collected first, because
  // they need no command of their own.
  for (const auto& row : mainwindow::MainMenuRows()) headers.insert(row.parent);
  std::set<std::string> names;
  int bound = 0;
  for (const auto& row : mainwindow::MainMenuRows()) {
    SCOPED_TRACE(row.name);
    // Items are looked up by name, so a name used twice would hide one of the two items.
    EXPECT_TRUE(names.insert(row.name).second) << "twice";
    ui::MenuItem& item = form.item(row.name);
    // The recent-file entries are named after their files from the start.
    if (std::string_view(row.name).rfind("usedfile", 0) != 0) {
      EXPECT_EQ(item.Caption(), row.caption);
    }
    if (*row.shortcut) {
      EXPECT_EQ(item.ShortCut(), ui::TextToShortCut(row.shortcut));
    }
    // Submenu headers leave here, after their name and caption were checked; the rule of "bound or
    // disabled" is for items that can run something.
    if (headers.count(row.name)) continue;
    if (item.OnClick) {
      ++bound;
    } else {
      EXPECT_FALSE(item.Enabled());
    }
  }
  // Guards against an empty success: if no commands were bound, all items could be disabled and
  // the loop would still pass.
  EXPECT_GT(bound, 0);
  EXPECT_EQ(form.item("Newmol").ShortCut(), ui::TextToShortCut("Ctrl+N"));
  EXPECT_TRUE(form.item("GEMS").Checked());
  EXPECT_FALSE(form.item("GEMS").Visible());
}

// QM1 > Import holds the imports of three engines, two of them named alike: each engine's
// items follow a heading of its name.
TEST_F(ShellTest, TheSharedImportMenuNamesEachEngine) {
  auto& form = start();
  const ui::MenuItem& menu = form.item("MenuQM1Import");
  std::string heading;
  std::set<std::string> seen;
  for (int i = 0; i < menu.Count(); ++i) {
    const ui::MenuItem& entry = menu.Items(i);
    if (entry.Caption() == "MOPAC" || entry.Caption() == "GAMESS" ||
        entry.Caption() == "Gaussian") {
      // The heading stays in force until the next one, so the items after it are counted under
      // that engine. It is a label and must not be clickable.
      heading = entry.Caption();
      EXPECT_FALSE(entry.Enabled());
      continue;
    }
    // A single dash is a separator line and has no caption to check.
    if (entry.Caption() == "-") continue;
    EXPECT_FALSE(heading.empty()) << entry.Caption();
    // The heading is part of the key: "Animation" may stand under both GAMESS and Gaussian, but
    // twice under one engine it fails.
    EXPECT_TRUE(seen.insert(heading + " " + entry.Caption()).second) << entry.Caption();
  }
  EXPECT_TRUE(seen.count("GAMESS Animation"));
  EXPECT_TRUE(seen.count("Gaussian Animation"));
  EXPECT_TRUE(seen.count("Gaussian MO,UV,Charge,Dipole,NMR"));
  EXPECT_TRUE(seen.count("MOPAC MO(mgf)"));
}

// Every control of the right-hand panel lies inside the window, clear of the atom list and
// of each other where they share rows, however many atoms the list holds.
TEST_F(ShellTest, TheRightPanelFitsTheWindowFrom1024By768Up) {
  auto& form = start();
  form.Show();
  // Eighty atoms make a long list, the case in which a list sized by its contents would run over
  // the controls below it.
  for (int i = 0; i < 80; ++i) model::addAtom("C", 6, 1.5 * i, 0, 0);
  form.RefreshAtomList();
  const char* const kPanel[] = {
      "List1",  "no",      "AtomCombo", "Combo1",   "ChangeElm",  "atomi",       "goed1",
      "goed2",  "goed3",   "lopt1",     "lopt2",    "lopt3",      "ina",         "inb",
      "inc",    "no_z",    "no_z2",     "no_z3",    "Check1",     "Check2",      "NumCombo",
      "Text1",  "Text2",   "Connect",   "RadioBS1", "RadioBS2",   "zoom",        "AtomR",
      "stickW", "Slider1", "Slider2",   "Slider3",  "wideButton", "text1Button", "text2Button",
      "Panel1", "ToolBar1"};
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1280, 1024},
                                      std::pair{1600, 1200}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    form.SetBounds(0, 0, width, height);
    // Runs the layout directly, so the positions read next belong to this window size.
    form.FormResize();
    std::vector<const ui::Control*> shown;
    for (const char* name : kPanel) {
      const auto& c = form.find<ui::Control>(name);
      if (!c.Visible()) continue;
      SCOPED_TRACE(name);
      EXPECT_GE(c.Left(), 0);
      EXPECT_GE(c.Top(), 0);
      EXPECT_LE(c.Left() + c.Width(), form.ClientWidth());
      EXPECT_LE(c.Top() + c.Height(), form.ClientHeight());
      // A control is compared with those accepted before it, so each pair is tested once. Hidden
      // controls are left out, as they cover nothing.
      for (const ui::Control* other : shown) {
        // The buttons that spread the texts sit in their texts' lower right corners.
        if ((c.Name() == "text1Button" && other->Name() == "Text1") ||
            (c.Name() == "text2Button" && other->Name() == "Text2")) {
          EXPECT_GE(c.Left(), other->Left());
          EXPECT_GE(c.Top(), other->Top());
          EXPECT_EQ(c.Left() + c.Width(), other->Left() + other->Width());
          EXPECT_LE(c.Top() + c.Height(), other->Top() + other->Height());
          continue;
        }
        // Two rectangles are apart when one lies wholly to a side, above or below the other.
        // Touching edges count as apart: a control at 10 with width 20 ends at 30, and a neighbour
        // may start at 30.
        const bool apart =
            c.Left() >= other->Left() + other->Width() || other->Left() >= c.Left() + c.Width() ||
            c.Top() >= other->Top() + other->Height() || other->Top() >= c.Top() + c.Height();
        EXPECT_TRUE(apart) << "overlaps " << other->Name() << ": " << c.Left() << "," << c.Top()
                           << " " << c.Width() << "x" << c.Height() << " and " << other->Left()
                           << "," << other->Top() << " " << other->Width() << "x"
                           << other->Height();
      }
      shown.push_back(&c);
    }
  }
}

TEST_F(ShellTest, BoundItemsDispatchToTheirHandlers) {
  auto& form = start();
  struct Case {
    const char* item;
    std::string message;
  };
  const Case cases[] = {
      {"Locale", "Changed to Locale.\nPlease restart Quorvalen."},
      {"Japanese", "Changed to Japanese.\nPlease restart Quorvalen."},
      {"English", "Changed to English.\nPlease restart Quorvalen."},
  };
  // Rises by one with each case, so the order of the table is part of the check: Locale is 0,
  // Japanese 1 and English 2, the same numbers that the start reads as its language setting.
  int expectLang = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    dialogs.answerMessage(ui::mrOk);
    EXPECT_TRUE(form.item(c.item).userClick());
    EXPECT_EQ(dialogs.messages().back(), c.message);
    EXPECT_EQ(mainwindow::windowState().langNo, expectLang++);
  }
  form.item("MenuPackPBC_Atom").Click();
  EXPECT_TRUE(form.item("MenuPackPBC_Atom").Checked());
  EXPECT_FALSE(form.item("MenuPackPBC_Mol").Checked());

  // The first save finds no profile and asks nothing, so no answer is queued. The second finds the
  // file and has to ask before overwriting.
  form.item("saveMyprof").Click();
  EXPECT_TRUE(fs::exists(appPath / "quorva_myprof.xjx"));
  dialogs.answerMessage(ui::mrNo);
  form.item("saveMyprof").Click();
  EXPECT_EQ(dialogs.asked().back().message.text, "overwrite profile OK?");

  dialogs.answerMessage(ui::mrOk);
  form.item("AboutQuorvalen").Click();
  EXPECT_EQ(dialogs.asked().back().message.caption, "About");

  form.Show();
  const fs::path stack = model::StackPath;
  // One question on the way out, though the toolkit closes the window once more after Exit.
  model::Store().MoleculeChanged = 1;
  // Earlier steps have already shown messages, so the questions on the way out are counted from
  // here.
  const std::size_t asked = dialogs.messages().size();
  dialogs.answerMessage(ui::mrNo);
  form.item("exitApp").Click();
  EXPECT_TRUE(app->Terminated());
  // The closing after Exit must be allowed without asking again: with one answer queued, a second
  // question would find none.
  EXPECT_TRUE(form.userClose());
  EXPECT_EQ(dialogs.messages().size(), asked + 1);
  EXPECT_EQ(dialogs.messages().back(), model::GetMoleculeChangedPrompt());
  EXPECT_FALSE(fs::exists(stack));
  EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(ShellTest, SaveCommandsWriteTheMolecule) {
  auto& form = start();
  model::addAtom("C", 6, 0, 0, 0);
  model::addAtom("O", 8, 1.2, 0, 0);
  // With a current file set, Ctrl+S writes straight to it and needs no dialog.
  model::CurrentFile = (root / "co.xyz").string();
  EXPECT_TRUE(form.userShortCut(ui::TextToShortCut("Ctrl+S")));
  EXPECT_NE(readFile(root / "co.xyz").find("C"), std::string::npos);

  dialogs.answerFile((root / "copy.xyz").string());
  form.item("ShowSaveFile").Click();
  EXPECT_TRUE(fs::exists(root / "copy.xyz"));
  // Saving under another name moves the current file along, so the next plain save goes to the
  // copy.
  EXPECT_EQ(model::CurrentFile, (root / "copy.xyz").string());

  dialogs.answerMessage(ui::mrNo);
  form.item("makeshortcut").Click();
  EXPECT_EQ(dialogs.messages().back(), "Create Shortcut?");
}

TEST_F(ShellTest, ThreeButtonBox) {
  start();
  app->CreateForm<mainwindow::TFormMsgDlg>();
  struct Case {
    const char* press;  // the button, or empty for the close box
    int result;
  };
  // The third button and the close box both give 0, so a caller treats closing the box as a
  // cancel.
  const Case cases[] = {{"Button1", 1}, {"Button2", 2}, {"Button3", 0}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    std::string shownText, shownCaption, shown3;
    // ShowMsgDlg does not return while its box is open, so the press is set up beforehand and runs
    // from inside the modal loop. The texts are read there too, while the box is on show.
    app->headlessLoop().onModal([&](ui::Form& f) {
      auto& dlg = dynamic_cast<mainwindow::TFormMsgDlg&>(f);
      shownCaption = dlg.Caption();
      shownText = dlg.Label1->Caption();
      shown3 = dlg.Button3->Caption();
      if (*c.press) {
        dlg.find<ui::Button>(c.press).userClick();
      } else {
        dlg.userClose();
      }
    });
    // The button's name also serves as the message text, so each case can check that its own text
    // was shown; the close box case shows an empty one.
    EXPECT_EQ(mainwindow::ShowMsgDlg("Selection", c.press, "Delete", "Leave", "Cancel"), c.result);
    EXPECT_EQ(shownCaption, "Selection");
    EXPECT_EQ(shownText, c.press);
    EXPECT_EQ(shown3, "Cancel");
  }
}

}  // namespace

namespace {

// The fixtures of the Quantum ESPRESSO readers, beside this folder in the source tree.
const std::string kQEData = (fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                             "engines" / "solid" / "tests" / "data")
                                .string();

TEST_F(ShellTest, QEAnimationImportsFillTheAnimationSource) {
  auto& form = start();
  // The current file gives the name that the import dialog suggests, though the file chosen is
  // another one.
  model::CurrentFile = (root / "w" / "si.pwout").string();
  dialogs.answerFile(kQEData + "/si_relax.pwout");
  ASSERT_TRUE(form.item("impQEAnimation").userClick());
  ASSERT_EQ(dialogs.asked().size(), 1u);
  EXPECT_EQ(dialogs.asked()[0].file.fileName, "si.pwout");
  EXPECT_EQ(fileio::animationSource().LabelProg, "QE Relax");
  EXPECT_EQ(fileio::animationSource().List1.size(), 3u);
  EXPECT_EQ(model::Store().AtomCount, 2);

  // The MD import asks for three files in turn: the input, the positions and the cell. The answers
  // must be queued in that order.
  dialogs.answerFile(kQEData + "/si_cp.pwin");
  dialogs.answerFile(kQEData + "/si_cp.pos");
  dialogs.answerFile(kQEData + "/si_cp.cel");
  ASSERT_TRUE(form.item("impQEAnimationMD").userClick());
  // One dialog from the first import and three from this one; index 2 is therefore the second of
  // the three, the positions.
  ASSERT_EQ(dialogs.asked().size(), 4u);
  EXPECT_EQ(dialogs.asked()[2].file.fileName, "xc.pos");
  EXPECT_EQ(fileio::animationSource().LabelProg, "QE MD");
  EXPECT_EQ(fileio::animationSource().List1[0], "Nstep= 10 t= 0.00120944 ps");

  // A chosen file that does not exist ends in a message with its full path, and the command still
  // counts as handled.
  dialogs.answerFile((root / "w" / "gone.pwout").string());
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.item("impQEAnimation").userClick());
  EXPECT_EQ(dialogs.messages().back(), (root / "w" / "gone.pwout").string() + " not found");
}

}  // namespace
