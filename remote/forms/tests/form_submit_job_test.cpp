/*
 * Drives the remote-job dialog headless, through its buttons and its send methods, and checks what
 * it leaves in its profile file, its terminal memo, its message boxes and the molecule's folder. A
 * test writes quorva_server.ini first, then start() builds the dialog on it, and current() gives
 * it a structure file to send. No server answers here, so sends either are refused with a message
 * or stop at the first contact, and the scripts, LF copies and memo lines made before that are
 * compared. Answers to message boxes are queued before the action that raises them. Program-wide
 * settings are shared with other tests, so whatever a test changes it also puts back.
 */
#include "remote/forms/form_submit_job.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engines/md/gromacs/gromacs_settings.h"
#include "engines/qm/engine_inputs.h"
#include "engines/solid/qe_keywords.h"
#include "fileio/central_io.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_cell.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "remote/forms/form_llsubmit_setup.h"
#include "remote/forms/tests/window_file_stub.h"
#include "remote/queue_kind.h"
#include "remote/tool_run.h"
#include "remote/zip_archive.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace remote {
namespace {

// The dialog headless, its program folder and the molecule's folder in the fixture.
class FormSubmitJobTest : public ui::testing::FormFixture {
 protected:
  // Saves the globals in the order that TearDown() reads back by index, then points the program
  // folder at the fixture's, so that profile files are read and written there. UserNameAscii has
  // ten characters on purpose: one test looks at its eight-character cut.
  void SetUp() override {
    m_saved = {model::AppPath, model::UserName, model::UserNameAscii, model::EditorPath};
    model::AppPath = program.path().string() + "/";
    model::UserName = "Local User";
    model::UserNameAscii = "localuser1";
    // Only a path: no file h2o is made here. A test that sends calls current() or sets m_file
    // itself first.
    m_file = (work.path() / "h2o").string();
  }
  // The indexes follow the list in SetUp(); a global added there needs its line here. EditorPath
  // is saved although SetUp() leaves it alone, because the template editor test changes it.
  void TearDown() override {
    model::AppPath = m_saved[0];
    model::UserName = m_saved[1];
    model::UserNameAscii = m_saved[2];
    model::EditorPath = m_saved[3];
  }
  // The current structure file in the molecule's folder, unchanged.
  // A PBS profile of Gaussian on a local port no server listens on: a send stops at the first
  // contact, after its scripts and copies were written.
  void unreachablePbsProfile() {
    // The line starts with the queue number (0 is PBS), and its third and fourth fields are the
    // port and the time-out. The port is looked up at run time, as a fixed number might belong to
    // a server on the host. The remote folder has three levels, so the batch has folders to make.
    program.write(
        "quorva_server.ini",
        "0 2 " + std::to_string(remote::FreeLocalPort()) +
            " 5 \"\" pbs 127.0.0.1 u A1C9BDE52741F497 g09 \"calc/g09/h2o\" \"\" -q big\r\n");
  }
  // Writes the same small Gaussian text whatever the extension, since the tests using it look at
  // names and copies and not at the structure. The CR LF line ends let a test see that the _unix
  // copy really was converted. MoleculeChanged is cleared so that the structure counts as saved.
  void current(const std::string& name) {
    work.write(name, "#p hf/sto-3g\r\n\r\nwater\r\n\r\n0 1\r\nO 0 0 0\r\n\r\n");
    m_file = (work.path() / name).string();
    model::Store().MoleculeChanged = 0;
  }
  // Call it after the profile file is written, because the dialog comes up with the profiles
  // already read. The link to m_file works both ways: a later change of m_file is what the dialog
  // sends, and a dialog that renames the window's file changes m_file. A second call makes a new
  // dialog and moves the pointers to it, so hooks set on the earlier one have to be set again.
  TFormSubmitJob& start() {
    form = &app->CreateForm<TFormSubmitJob>();
    testing::linkFile(*form, m_file);
    setup = &app->CreateForm<TFormLlsubmitSetup>();
    form->FormLlsubmitSetup = setup;
    form->Show();
    return *form;
  }
  // Finds a control by its name in the form, for those tests that reach it by name and not through
  // a member.
  template <class T>
  T& control(const std::string& name) {
    return form->find<T>(name);
  }
  bool visible(const std::string& name) { return control<ui::Control>(name).Visible(); }
  // The host has no server: what a send wrote before it failed stays only while the debug
  // memo shows.
  void inspectFailedSends() {
    // The hook belongs to the dialog that start() made, so this comes after start() and again
    // after each later one.
    form->DebugMemoVisible = [] { return true; };
  }
  void click(const std::string& name) { control<ui::Control>(name).userClick(); }

  // Null until start(), then the dialog made last; a test that starts twice closes the first one
  // before.
  TFormSubmitJob* form = nullptr;
  TFormLlsubmitSetup* setup = nullptr;
  std::string m_file;  // the main window's file
  // AppPath, UserName, UserNameAscii and EditorPath, in this order.
  std::vector<std::string> m_saved;
};

// Index 0 is a SLURM profile (queue number 6). Index 1 is a line in the oldest layout, with five
// words, a readable password and no queue number; it comes up as PBS. Index 2 is a PBS profile
// with a key file, a remote folder, a command folder and a method. The tests select by these
// indexes, so the order matters.
constexpr const char* kThreeProfiles =
    "6 2 22 15 \"\" slurm1 hpc1 alice A1C9BDE52741F497 g09 \"\" \"\" \r\n"
    "oldest host2 bob secret gamess.txt\r\n"
    "0 2 2222 30 \"/k/id.ppk\" pbs3 hpc3 carol A1C9BDE52741F497 ~/g09.sh \"jobs\" \"/opt/pbs/\" -q "
    "big\r\n";

// Shows the first profile, walks to the other two and closes on the third, whose line must then
// lead the written file.
TEST_F(FormSubmitJobTest, ShowsProfilesAndClosingWritesTheLastUsedFirstWithoutPasswords) {
  program.write("quorva_server.ini", kThreeProfiles);
  start();
  ui::testing::ExpectWellFormed(*form);
  EXPECT_EQ(form->Caption(), "Submit Job");
  EXPECT_EQ(form->ComboBoxProfile->Items().Count(), 3);
  EXPECT_EQ(form->EditHostname->Text(), "hpc1");
  EXPECT_EQ(form->Queue->Text(), "SLURM");
  EXPECT_EQ(form->getfn->Text(), "h2o");
  EXPECT_EQ(form->Label7->Caption(), "Local User");
  // The first eight characters of "localuser1".
  EXPECT_EQ(form->userid8, "localuse");
  // The oldest line's password is used for the session, and the memo says it left the file.
  EXPECT_NE(form->MemoTerminal->Text().find("WARNING"), std::string::npos);
  // The program entry is the template gamess.txt, while the box beside it shows the program kind
  // made from it, "gamess". In the same way the third profile's ~/g09.sh gives "g09".
  form->ComboBoxProfile->userSelect(1);
  EXPECT_EQ(form->EditPasswd->Text(), "secret");
  EXPECT_EQ(form->ComboBoxProgramB->Text(), "gamess");
  EXPECT_EQ(form->Queue->Text(), "PBS");
  form->ComboBoxProfile->userSelect(2);
  EXPECT_EQ(form->ComboBoxProgramB->Text(), "g09");
  EXPECT_EQ(form->port->Text(), "2222");
  // A tool's log left in the molecule's folder; closing the dialog has to remove it.
  work.write("quorva_ps.log", "scratch");
  form->Close();
  const std::string written = program.read("quorva_server.ini");
  // Searching backwards from position 0 can match only at the start of the text, so a result of 0
  // means that the file begins with this line.
  EXPECT_EQ(written.rfind("0 2 2222 30 \"/k/id.ppk\" pbs3 hpc3 carol A1C9BDE52741F497 ~/g09.sh "
                          "\"jobs\" \"/opt/pbs/\" -q big\r\n",
                          0),
            0u)
      << written;
  EXPECT_EQ(written.find("secret"), std::string::npos);
  // The old line is written in the new layout: the word that stood for the password is replaced
  // and the program entry after it is kept.
  EXPECT_NE(written.find("bob A1C9BDE52741F497 gamess.txt"), std::string::npos);
  EXPECT_FALSE(work.exists("quorva_ps.log"));
}

TEST_F(FormSubmitJobTest, AFileThatDoesNotReadIsReportedAndLeftAlone) {
  // "soon" stands in the fourth field, where the time-out belongs; the message names the file, the
  // line and the field.
  const std::string bad = "6 2 22 soon \"\" s h u A1C9BDE52741F497 g09\r\n";
  program.write("quorva_server.ini", bad);
  // Queued before start(), because the message comes up while the dialog opens.
  dialogs.answerMessage(ui::mrOk);
  start();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_NE(dialogs.messages()[0].find("quorva_server.ini:1: expected an integer time-out"),
            std::string::npos);
  // Closing normally writes the profiles back. After a failed read that would replace the user's
  // file with what little was understood, so the bytes must stay the same.
  form->Close();
  EXPECT_EQ(program.read("quorva_server.ini"), bad);
}

TEST_F(FormSubmitJobTest, ProfileButtonsNewCopyRenameDelete) {
  // With no file to read the dialog still holds one profile, so the buttons have something to work
  // on.
  start();  // no file: one new profile
  ASSERT_EQ(form->ProfileCount(), 1);
  EXPECT_EQ(form->ComboBoxProfile->Text(), "New");
  EXPECT_FALSE(control<ui::Button>("New").Enabled());
  // Opens the profile fields for editing; the caption then reads OFF, and New, disabled until now,
  // can be pressed.
  click("setserver");
  EXPECT_EQ(form->setserver->Caption(), "OFF");
  EXPECT_TRUE(control<ui::Button>("New").Enabled());
  EXPECT_TRUE(visible("forgetKey"));
  form->EditHostname->userSetText("hpc.example.org");
  // The copy takes the host name over, gets a number after its name and becomes the selected
  // profile, at index 1.
  click("Copyprof");
  EXPECT_EQ(form->ComboBoxProfile->Text(), "New(2)");
  EXPECT_EQ(form->EditHostname->Text(), "hpc.example.org");
  click("Rename");
  EXPECT_FALSE(form->ComboBoxProfile->Visible());
  // The name is cut at the blank, "cluster two" becoming "cluster", as the words of a profile line
  // are separated by blanks and a second word would be read as the next field.
  form->renEdit->userSetText("cluster two");
  click("renok");
  EXPECT_EQ(form->ServerProfileTable[1].Name, "cluster");
  EXPECT_TRUE(form->ComboBoxProfile->Visible());
  // Renaming saved the file.
  EXPECT_NE(program.read("quorva_server.ini").find(" cluster hpc.example.org "), std::string::npos);
  // The first Delete is answered No and must keep both profiles; the second, answered Yes, removes
  // the copy and selects the remaining one.
  dialogs.answerMessage(ui::mrNo);
  click("Delete");
  EXPECT_EQ(form->ProfileCount(), 2);
  dialogs.answerMessage(ui::mrYes);
  click("Delete");
  EXPECT_EQ(dialogs.messages().back(), "cluster  Delete OK?");
  EXPECT_EQ(form->ProfileCount(), 1);
  EXPECT_EQ(form->ComboBoxProfile->Text(), "New");
}

// Which queue buttons show depends on both the queue kind and Advance: bjobsl needs PBS and
// Advance together, so the test changes one of them at a time.
TEST_F(FormSubmitJobTest, QueueKindAdvanceAndAdminMode) {
  program.write("quorva_server.ini", kThreeProfiles);
  start();
  form->advCheck->userClick();
  EXPECT_FALSE(visible("bjobsl"));  // SLURM has no bjobsl, even with Advance
  EXPECT_EQ(control<ui::Button>("bhosts").Caption(), "sque");
  // Advance stays on across the change of profile, so the button appears through the queue kind
  // alone.
  form->ComboBoxProfile->userSelect(2);  // PBS
  EXPECT_TRUE(visible("bjobsl"));
  form->advCheck->userClick();
  EXPECT_FALSE(visible("bjobsl"));
  EXPECT_EQ(control<ui::Button>("bjobs").Caption(), "stat-a");
  // Admin mode is a plain switch behind a question.
  dialogs.answerMessage(ui::mrNo);
  click("getput");
  EXPECT_EQ(form->getput->Caption(), "ON");
  dialogs.answerMessage(ui::mrYes);
  click("getput");
  EXPECT_EQ(form->getput->Caption(), "OFF");
  EXPECT_TRUE(form->EditHostname->Enabled());
  EXPECT_TRUE(visible("send"));
  click("getput");
  EXPECT_EQ(form->getput->Caption(), "ON");
  EXPECT_FALSE(form->EditHostname->Enabled());
}

TEST_F(FormSubmitJobTest, RefusalsComeBeforeAnyToolStarts) {
  // The "_" in the login's place reads as an empty login. It holds for the whole table below, so
  // the first three cases also show that the job number is checked before the login.
  program.write("quorva_server.ini", "6 2 22 15 \"\" s hpc _ A1C9BDE52741F497 g09 \"\" \"\" \r\n");
  start();
  struct Case {
    const char* button;
    const char* jobNo;
    const char* message;
  };
  // The third case has a job number that would add a second command to a remote shell line; it is
  // refused as a whole, and the message quotes it.
  const Case cases[] = {
      {"bkill", "", "Enter JobNo"},
      {"kill", "", "Enter JobNo"},
      {"bkill", "12; rm -rf ~", "The job number \"12; rm -rf ~\" is not a job id"},
      {"bjobs", "", "Enter the LoginID"},
      {"sftptest", "", "Enter the LoginID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    form->jobno->userSetText(c.jobNo);
    dialogs.answerMessage(ui::mrOk);
    click(c.button);
    EXPECT_EQ(dialogs.messages().back(), c.message);
  }
  // The log of a started tool would be here.
  EXPECT_FALSE(work.exists("quorva_ps.log"));
  // An empty login stays empty in memory and is written as the placeholder.
  form->Close();
  EXPECT_NE(program.read("quorva_server.ini").find(" s hpc _ "), std::string::npos);
  EXPECT_EQ(form->ServerProfileTable[0].LoginID, "");
}

TEST_F(FormSubmitJobTest, TheLlsubmitMethodLineIsComposedInItsForm) {
  program.write("quorva_server.ini",
                "5 2 22 15 \"\" ll h u A1C9BDE52741F497 g09 \"\" \"\" "
                "#!/bin/ksh;COMMAND=gauss03;QUEUE=P12;QUE_SCRIPT=\"Old\";INP=\"$0\"\r\n");
  start();
  EXPECT_TRUE(visible("mset"));
  // The handler has to be in place before the click, as mset opens the set-up form modally and
  // returns only after it is closed. Inside, the form must already show the parts of the present
  // line; one part is changed and llset accepts it.
  app->headlessLoop().onModal([this](ui::Form&) {
    EXPECT_EQ(setup->command->Text(), "gauss03");
    EXPECT_EQ(setup->queue->Text(), "P12");
    EXPECT_EQ(setup->qscript->Text(), "Old");
    setup->qscript->userSetText("Lustrejob2");
    setup->find<ui::Button>("llset").userClick();
  });
  click("mset");
  // Only the QUE_SCRIPT part differs from the line in the file; the shell word in front and the
  // other parts keep their order.
  const std::string line =
      "#!/bin/ksh;COMMAND=gauss03;QUEUE=P12;QUE_SCRIPT=\"Lustrejob2\";INP=\"$0\"";
  EXPECT_EQ(form->ComboBoxMethod->Text(), line);
  // The new line goes into the profile at once, and into the file when the dialog closes.
  EXPECT_EQ(form->ServerProfileTable[0].Method, line);
  form->Close();
  EXPECT_NE(program.read("quorva_server.ini").find(line + "\r\n"), std::string::npos);
}

// Queue number 2 is ST, the site client, whose set-up file here does not exist. Its command is
// shown in the memo before the file is looked for, so the memo holds stsystat although nothing
// could run.
TEST_F(FormSubmitJobTest, TheSiteClientNeedsItsSetUpFileAndAJobNumber) {
  program.write(
      "quorva_server.ini",
      "2 2 22 15 \"/nonexistent/st_setup.bat\" st * * A1C9BDE52741F497 g09 \"\" \"\" \r\n");
  start();
  EXPECT_EQ(form->Queue->Text(), "ST");
  EXPECT_FALSE(visible("sftptest"));
  dialogs.answerMessage(ui::mrOk);
  click("bjobs");
  EXPECT_EQ(dialogs.messages().back(), "/nonexistent/st_setup.bat is not found");
  EXPECT_NE(form->MemoTerminal->Text().find("> stsystat"), std::string::npos);
  // The set-up file is still missing, yet the message is about the job number: for ls that check
  // comes first.
  dialogs.answerMessage(ui::mrOk);
  click("ls");
  EXPECT_EQ(dialogs.messages().back(), "Enter JobNo");
  EXPECT_FALSE(work.exists("quorva_st.bat"));
}

// A name any remote line would end or garble (a control character) is refused; every other byte
// is quoted there (SendQuotesEveryNameInTheScriptAndTheBatch).
TEST_F(FormSubmitJobTest, SendRefusesUnsafeNamesBeforeAnythingIsWrittenOrSent) {
  program.write("quorva_server.ini", kThreeProfiles);
  start();
  // A tab, a byte 1 and a byte 127. A hex escape in a literal runs on over further hex digits, so
  // a new name here must not have a digit or a letter from a to f straight after its escape.
  for (const char* name : {"a\tb.gjf", "w\x01x.gjf", "it\x7f.com"}) {
    SCOPED_TRACE(name);
    current(name);
    dialogs.answerMessage(ui::mrOk);
    form->sendsubClick();
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_NE(dialogs.messages().back().find("holds a control character"), std::string::npos)
        << dialogs.messages().back();
    EXPECT_FALSE(form->bSucceedSend);
  }
  for (const char* file :
       {"quorva_ftp.txt", "quorva_send.txt", "quorva_script2.txt", "quorva_ps.log", "x"})
    EXPECT_FALSE(work.exists(file)) << file;
}

TEST_F(FormSubmitJobTest, AnXyzFileBecomesAGaussianInputAfterTheSaveQuestion) {
  program.write("quorva_server.ini", kThreeProfiles);
  start();
  current("h2o.xyz");
  // The No refuses the save. The window's file has by then taken the name h2o.gjf, so the store
  // must count as changed, or the unsaved input would pass for a saved one.
  dialogs.answerMessage(ui::mrNo);
  form->SendClick();
  EXPECT_EQ(m_file, work.file("h2o.gjf"));
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  EXPECT_FALSE(fileio::SaveDialogDone);
  EXPECT_FALSE(form->bSucceedSend);
  EXPECT_FALSE(work.exists("quorva_ftp.txt"));
}

// Everything but the connection: the host has no server, so the upload stops at the first
// contact, after the scripts and copies were written.
TEST_F(FormSubmitJobTest, SendWritesTheScriptAndTheBatchBeforeItConnects) {
  unreachablePbsProfile();
  start();
  inspectFailedSends();
  current("h2o.gjf");
  form->SendClick();
  EXPECT_FALSE(form->bSucceedSend);
  // The script exists twice: the .txt with CR LF for reading here, and the .unix with LF, which is
  // uploaded. The structure file gets its LF copy in the same way, as h2o.gjf_unix.
  EXPECT_EQ(work.read("quorva_script.txt"),
            "#!/bin/csh\r\nsetenv GAUSS_LFLAGS '-nodelist \"'`cat $PBS_NODEFILE`'\"'\r\n"
            "cd $PBS_O_WORKDIR\r\ng09 < 'h2o.gjf' > 'h2o.log'\r\n");
  EXPECT_EQ(work.read("quorva_script.unix"),
            "#!/bin/csh\nsetenv GAUSS_LFLAGS '-nodelist \"'`cat $PBS_NODEFILE`'\"'\n"
            "cd $PBS_O_WORKDIR\ng09 < 'h2o.gjf' > 'h2o.log'\n");
  EXPECT_EQ(work.read("h2o.gjf_unix"), "#p hf/sto-3g\n\nwater\n\n0 1\nO 0 0 0\n\n");
  const std::string memo = form->MemoTerminal->Text();
  // The copies go up under the names the job uses: h2o.gjf_unix arrives as h2o.gjf and the script
  // as script.pbs. The last line shows that the send got as far as asking for the host key.
  for (const char* line : {"mkdir \"calc\"", "put \"h2o.gjf_unix\" \"h2o.gjf\"",
                           "put \"quorva_script.unix\" \"script.pbs\"", "> send h2o.gjf",
                           "Cannot learn the host key of 127.0.0.1"})
    EXPECT_NE(memo.find(line), std::string::npos) << line << "\n" << memo;
}

// A name with blanks, both quotes, $, backticks, a backslash and "!" goes into the script as one
// quoted word and into psftp's lines in its double quotes; nothing of it runs here.
TEST_F(FormSubmitJobTest, SendQuotesEveryNameInTheScriptAndTheBatch) {
  unreachablePbsProfile();
  start();
  inspectFailedSends();
  // Without the C++ escapes the name is: my h2o's "$x" `touch y`\!
  const std::string base = "my h2o's \"$x\" `touch y`\\!";
  current(base + ".gjf");
  form->SendClick();
  EXPECT_FALSE(form->bSucceedSend);
  // Single quotes hold everything but two characters. The apostrophe closes the quotes, stands as
  // \' and opens them again. The "!" gets the same treatment, as \!, because csh expands it even
  // inside single quotes. The backslash before it stays as it is within the quotes.
  const std::string quoted = "'my h2o'\\''s \"$x\" `touch y`\\'\\!'";
  EXPECT_NE(
      work.read("quorva_script.unix").find("g09 < " + quoted + ".gjf' > " + quoted + ".log'\n"),
      std::string::npos)
      << work.read("quorva_script.unix");
  const std::string memo = form->MemoTerminal->Text();
  // psftp's rule differs from the shell's: the name stands in double quotes and a double quote
  // inside it is doubled, so "$x" becomes ""$x"". Nothing else is changed.
  EXPECT_NE(memo.find("put \"my h2o's \"\"$x\"\" `touch y`\\!.gjf_unix\" \"my h2o's \"\"$x\"\" "
                      "`touch y`\\!.gjf\""),
            std::string::npos)
      << memo;
  // Had a shell here expanded the backticks, touch would have left this file.
  EXPECT_FALSE(work.exists("y"));
}

TEST_F(FormSubmitJobTest, GromacsScriptsComeFromTheGromacsFrontEnd) {
  auto& keywords = gromacs::gromacsKeywords();
  const bool extend = keywords.settings.bExtend;
  keywords.settings.bExtend = true;  // the structure file stays as it is
  program.write("quorva_server.ini",
                "0 2 " + std::to_string(remote::FreeLocalPort()) +
                    " 5 \"\" pbs 127.0.0.1 u A1C9BDE52741F497 gromacs \"md/run\" \"\" \r\n");
  start();
  inspectFailedSends();
  current("prot.gro");
  form->SendClick();
  const std::string script = work.read("quorva_script.txt");
  EXPECT_NE(script.find("#PBS -l nodes=01:ppn=1\r\ncd $PBS_O_WORKDIR\r\n"), std::string::npos)
      << script;
  EXPECT_NE(script.find("\r\n"), std::string::npos);
  // The uploaded copy may not hold a single CR, or the remote shell would take it as part of a
  // command or name.
  EXPECT_EQ(work.read("quorva_script.unix").find('\r'), std::string::npos);
  const std::string memo = form->MemoTerminal->Text();
  for (const char* line : {"put \"prot.gro_unix\" \"prot.gro\"",
                           "put \"quorva_script.unix\" \"script.pbs\"", "chmod a+x \"script.pbs\""})
    EXPECT_NE(memo.find(line), std::string::npos) << line << "\n" << memo;
  // SLURM has no GROMACS script.
  form->Close();
  // Queue number 6 is SLURM. The same program and folder are now refused, so the queue alone makes
  // the difference.
  program.write("quorva_server.ini",
                "6 2 22 5 \"\" s 127.0.0.1 u A1C9BDE52741F497 gromacs \"md/run\" \"\" \r\n");
  start();
  inspectFailedSends();
  current("prot.gro");
  dialogs.answerMessage(ui::mrOk);
  form->SendClick();
  EXPECT_EQ(dialogs.messages().back(), "SLURMis not supported for Gromacs.");
  keywords.settings.bExtend = extend;
}

// A GROMACS run needs the structure as PDB: the window's file becomes the PDB copy once it is
// written, and stays what it was when the copy could not be written.
TEST_F(FormSubmitJobTest, GromacsTakesThePdbCopyOnlyOnceItIsWritten) {
  auto& keywords = gromacs::gromacsKeywords();
  const auto savedSettings = keywords.settings;
  // With both settings off the run needs the structure as PDB, so the send must write that copy
  // itself.
  keywords.settings.bExtend = false;
  keywords.settings.bUseAcpype = false;
  registry::installRegistry();
  registry::installOutputCommits();
  // The store is emptied and its arrays are allocated before the atom is added; addAtom() needs
  // the room.
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::addAtom("O", 8, 0, 0, 0);  // a molecule to write
  program.write("quorva_server.ini",
                "0 2 " + std::to_string(remote::FreeLocalPort()) +
                    " 5 \"\" pbs 127.0.0.1 u A1C9BDE52741F497 gromacs \"md/run\" \"\" \r\n");
  start();
  inspectFailedSends();
  // No folder to write into.
  m_file = work.file("gone/prot.gro");
  model::Store().MoleculeChanged = 1;
  dialogs.answerMessage(ui::mrOk);
  dialogs.answerMessage(ui::mrOk);
  form->SendClick();
  EXPECT_EQ(m_file, work.file("gone/prot.gro"));
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  EXPECT_EQ(dialogs.messages().back(), "Failed to save as pdb");
  EXPECT_FALSE(form->bSucceedSend);

  // prot.gro is never written either: the copy comes from the atom in the store. This time the
  // folder exists, so the window's file becomes prot.pdb even though the send itself finds no
  // server.
  m_file = work.file("prot.gro");
  form->SendClick();
  EXPECT_TRUE(work.exists("prot.pdb"));
  EXPECT_EQ(m_file, work.file("prot.pdb"));
  keywords.settings = savedSettings;
}

TEST_F(FormSubmitJobTest, TheSiteClientSubmitsTheGaussianInputItself) {
  program.write(
      "quorva_server.ini",
      "2 2 22 15 \"/nonexistent/st_setup.bat\" st * * A1C9BDE52741F497 g09 \"\" \"\" -q s\r\n");
  start();
  current("h2o.gjf");
  dialogs.answerMessage(ui::mrOk);
  form->sendsubClick();
  // The method's words come first, then the input as both file and argument, then a title. The
  // set-up file is looked for after this line was shown.
  EXPECT_NE(form->MemoTerminal->Text().find(
                "> stsubmit -q s -f h2o.gjf -a h2o.gjf -t \"h2o.gjf Quorvalen\""),
            std::string::npos)
      << form->MemoTerminal->Text();
  EXPECT_EQ(dialogs.messages().back(), "/nonexistent/st_setup.bat is not found");
  EXPECT_FALSE(work.exists("quorva_ftp.txt"));
  // A method the site client's batch line could not hold is refused.
  form->ComboBoxMethod->SetText("-q s&calc");
  dialogs.answerMessage(ui::mrOk);
  form->sendsubClick();
  EXPECT_NE(dialogs.messages().back().find("\"&\""), std::string::npos)
      << dialogs.messages().back();
}

// The site client runs the program its "-a" word names; a Gaussian one gets the structure
// saved as a Gaussian input first, as a Gaussian entry does.
TEST_F(FormSubmitJobTest, TheSiteClientTakesAGaussianInputForAnyGaussianVersion) {
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::addAtom("O", 8, 0, 0, 0);  // a molecule to write
  const std::string savedKeywords = qm::KeywordText;
  qm::KeywordText = "#p hf/sto-3g\r\n";  // the head a Gaussian input is saved with
  program.write("quorva_server.ini",
                "2 2 22 15 \"/nonexistent/st_setup.bat\" st * * A1C9BDE52741F497 g09 \"\" \"\" "
                "-q s\r\n");
  start();
  click("setserver");  // the profile's fields open for editing
  struct Case {
    const char* entry;
    const char* method;
    const char* sent;  // the file the site client is given
  };
  // An "-a" word in the method outranks the program entry: nwchem with "-a g16" sends h2o.gjf,
  // while "-a nwchem" leaves h2o.xyz as it is. The first case has no such word, so its entry g16
  // decides.
  const Case cases[] = {
      {"g16", "-q s", "h2o.gjf"},
      {"nwchem", "-q s -a g16", "h2o.gjf"},
      {"nwchem", "-q s -a g98", "h2o.gjf"},
      {"nwchem", "-a nwchem -q s", "h2o.xyz"},
      {"lammps", "-q s -a lammps", "h2o.xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + c.method);
    // Back to the xyz file for each case, since a Gaussian case has moved the window's file to
    // h2o.gjf.
    current("h2o.xyz");
    ASSERT_TRUE(form->ComboBoxProgram->userSetText(c.entry));
    ASSERT_TRUE(form->ComboBoxMethod->userSetText(c.method));
    form->MemoTerminal->Clear();
    dialogs.answerMessage(ui::mrOk);
    form->sendsubClick();
    const std::string sent = c.sent;
    EXPECT_NE(form->MemoTerminal->Text().find("> stsubmit " + std::string(c.method) + " -f " +
                                              sent + " -a " + sent),
              std::string::npos)
        << form->MemoTerminal->Text();
    EXPECT_EQ(m_file, work.file(sent));
  }
  qm::KeywordText = savedKeywords;
}

TEST_F(FormSubmitJobTest, QuantumEspressoContinueZipsTheOutputFolderForTheUpload) {
  auto& keywords = solid::qeKeywords();
  const solid::TQECtrl savedCtrl = keywords.SavedCtrl;
  // "Continue" resumes from the results of an earlier run, so the output folder has to travel with
  // the input.
  keywords.SavedCtrl.TypeOutDir = "Continue";
  keywords.SavedCtrl.NMPI = "2";
  keywords.SavedCtrl.MPI = true;
  program.write("quorva_server.ini",
                "3 2 " + std::to_string(remote::FreeLocalPort()) +
                    " 5 \"\" sge 127.0.0.1 u A1C9BDE52741F497 quantumespresso \"qe/si\" \"\" \r\n");
  start();
  inspectFailedSends();
  work.write("si_out/si.save/data-file-schema.xml", "<qes/>\n");
  work.write("si.pwin", "&control\n  outdir = 'si_out'\n/\n");
  m_file = work.file("si.pwin");
  bool saved = false;
  // The flag is read while the save is running, as this is the moment at which it decides how the
  // input is written.
  form->ShowSaveFile_C = [&] {
    saved = keywords.bSaveForRemote;  // the input is written for the remote folder
    return true;
  };
  form->SendClick();
  // Restored before the checks, because a failing ASSERT leaves the test at once and would skip
  // it.
  keywords.SavedCtrl = savedCtrl;
  EXPECT_TRUE(saved);
  ASSERT_TRUE(work.exists("si_out_before.zip"));
  const auto entries = listZip(work.file("si_out_before.zip"));
  // The entry's name starts at the output folder, so unpacking in the job's folder makes si_out
  // again in its place.
  EXPECT_NE(std::find_if(
                entries.begin(), entries.end(),
                [](const ZipEntry& e) { return e.name == "si_out/si.save/data-file-schema.xml"; }),
            entries.end());
  const std::string script = work.read("quorva_script.txt");
  // Any old folder is removed before the upload is unpacked, so files of two runs cannot mix. If
  // pw.x fails the script ends with 1 at that line, and no si_out_after.zip is made from a broken
  // run.
  EXPECT_NE(script.find("rm -fr -- 'si_out'\r\nunzip -q 'si_out_before.zip'\r\n"
                        "mpirun -n 2  pw.x < 'si.pwin' > 'si.pwout' 2>&1 || exit 1\r\n"
                        "zip 'si_out_after.zip' -r 'si_out'\r\n"),
            std::string::npos)
      << script;
  // Searched from the end of the local name on, so the line matches with or without a folder in
  // front of it.
  EXPECT_NE(form->MemoTerminal->Text().find("si_out_before.zip\" \"si_out_before.zip\""),
            std::string::npos)
      << form->MemoTerminal->Text();
}

TEST_F(FormSubmitJobTest, LammpsNeedsADataFileOrABox) {
  program.write("quorva_server.ini",
                "3 2 22 15 \"\" sge hpc u A1C9BDE52741F497 lammps \"\" \"\" \r\n");
  start();
  current("box.pdb");
  const bool cell = model::MDCellSet;
  // Cleared for the send alone and restored before the checks: with a cell set, the box would be
  // found.
  model::MDCellSet = false;
  dialogs.answerMessage(ui::mrOk);
  form->SendClick();
  model::MDCellSet = cell;
  EXPECT_EQ(dialogs.messages().back(),
            "No available simulation box found. Set Simulation Box in LAMMPS Keyword Setup "
            "before run.");
  EXPECT_FALSE(work.exists("quorva_ftp.txt"));
}

// The free-energy dialogs as the program hands them to the dialog, recording the calls.
struct FreeEnergyRecorder {
  // One line for each recorded call with its arguments, in the order made, so a test can compare
  // the whole sequence.
  std::vector<std::string> calls;
  // What ermodReady answers. It is read at the time of the call, so a test can change it after
  // hooks() was handed over.
  bool ready = true;
  std::string staging;
  // The functions keep a pointer to this recorder, so it must outlive the sends of a dialog that
  // holds them. Those given a script path really write the file, because the send goes on to use
  // it.
  FreeEnergySend hooks() {
    FreeEnergySend send;
    send.ermodReady = [this] { return ready; };
    send.ermodSetupRemote = [this](const std::string& script, const std::string& dirname) {
      calls.push_back("ermodSetupRemote " + script + " " + dirname);
      std::ofstream(script) << "#!/bin/bash\n";
      return true;
    };
    send.ermodPutLines = [] {
      return std::vector<std::string>{"mkdir soln", "put \"/s/p\" \"soln/p\""};
    };
    send.barJobCount = [] { return 2; };
    send.barSetupRemote = [this](const std::string& dirname) {
      calls.push_back("barSetupRemote " + dirname);
      return true;
    };
    send.barPutLines = [] { return std::vector<std::string>{"put \"/f/rsutil.py\""}; };
    send.barScript = [this](int job, const std::string& script, int mode) {
      calls.push_back("barScript " + std::to_string(job) + " " + script + " " +
                      std::to_string(mode));
      // The job's number goes into the script, so a test can tell which of the jobs wrote the file
      // last.
      std::ofstream(script) << "#!/bin/bash\necho " << job << "\n";
      return true;
    };
    send.stagingFolder = [this](const std::string&) { return staging; };
    return send;
  }
};

TEST_F(FormSubmitJobTest, FreeEnergyJobsAreStagedByTheirDialogs) {
  const std::string sge = std::to_string(QueueKindNumber("SGE"));
  const std::string port = std::to_string(remote::FreeLocalPort());
  // Writes a fresh profile file and so takes effect only with the next start().
  auto profile = [&](const std::string& queue, const std::string& entry) {
    program.write("quorva_server.ini", queue + " 2 " + port +
                                           " 5 \"\" s 127.0.0.1 u "
                                           "A1C9BDE52741F497 " +
                                           entry + " \"calc/fe1\" \"\" \r\n");
  };
  // Without the free-energy dialogs, and with an ERmod set-up not complete.
  profile(sge, "ermod");
  start();
  inspectFailedSends();
  current("h2o.gjf");
  dialogs.answerMessage(ui::mrOk);
  form->SendClick();
  EXPECT_EQ(dialogs.messages().back(),
            "ERmod and BAR jobs cannot be sent: the free-energy dialogs are not in this program.");
  FreeEnergyRecorder fe;
  // Ends like the remote folder calc/fe1, but it is a local folder in the fixture's program
  // folder; the note written into it holds this full path.
  fe.staging = (program.path() / "calc/fe1").string();
  std::filesystem::create_directories(fe.staging);
  form->freeEnergySend = fe.hooks();
  fe.ready = false;
  dialogs.answerMessage(ui::mrOk);
  form->SendClick();
  EXPECT_EQ(dialogs.messages().back(),
            "Specify solution, solvent and solute systems on [Setup ERmod] menu before the run.");
  EXPECT_TRUE(fe.calls.empty());
  EXPECT_FALSE(work.exists("quorva_ftp.txt"));

  // ERmod: the staging writes the LF script itself (a stale copy removed first); the batch
  // puts it, then the staging lines and the note of the staging folder.
  fe.ready = true;
  work.write("quorva_script.unix", "stale\n");
  form->SendClick();
  // One call in all, and it gets the .unix path directly, where the BAR jobs below get the .txt
  // one.
  ASSERT_EQ(fe.calls, (std::vector<std::string>{"ermodSetupRemote " +
                                                work.file("quorva_script.unix") + " calc/fe1"}));
  EXPECT_EQ(work.read("quorva_script.unix"), "#!/bin/bash\n");
  EXPECT_EQ(program.read("calc/fe1/quorvalen_dirname.txt"), fe.staging + "\n");
  std::string memo = form->MemoTerminal->Text();
  const std::string ermodBatch =
      "put \"quorva_script.unix\" \"script.sge\"\r\nchmod a+x "
      "\"script.sge\"\r\nmkdir soln\r\nput \"/s/p\" \"soln/p\"\r\nput \"" +
      fe.staging + "/quorvalen_dirname.txt\" \"quorvalen_dirname.txt\"";
  EXPECT_NE(memo.find(ermodBatch), std::string::npos) << memo;
  EXPECT_NE(memo.find("> send files"), std::string::npos) << memo;
  form->Close();

  // BAR: two states; the first stages and puts the shared lines, each writes its own script
  // in SGE's mode and puts it under its numbered name with the note.
  fe.calls.clear();
  profile(sge, "gromacs_bar");
  start();
  inspectFailedSends();
  current("h2o.gjf");
  form->freeEnergySend = fe.hooks();
  EXPECT_EQ(form->GetJobCount(), 2);
  // Both jobs are sent to the same unreachable host, and the second must still write its script
  // after the first has failed.
  form->SendJob(0);
  form->SendJob(1);
  const std::string script = work.file("quorva_script.txt");
  // barSetupRemote stands once, in front of job 0; job 1 relies on what was staged then. The last
  // number is SGE's queue number.
  EXPECT_EQ(fe.calls,
            (std::vector<std::string>{"barSetupRemote calc/fe1", "barScript 0 " + script + " 3",
                                      "barScript 1 " + script + " 3"}));
  // Both jobs use the same local file, so it ends up with the script of job 1.
  EXPECT_EQ(work.read("quorva_script.unix"), "#!/bin/bash\necho 1\n");
  memo = form->MemoTerminal->Text();
  const std::string note =
      "put \"" + fe.staging + "/quorvalen_dirname.txt\" \"quorvalen_dirname.txt\"";
  EXPECT_NE(memo.find("put \"/f/rsutil.py\"\r\nput \"quorva_script.unix\" \"script0.sge\"\r\n"
                      "chmod a+x \"script0.sge\"\r\n" +
                      note),
            std::string::npos)
      << memo;
  // The script line follows the cd directly, which shows that the shared line /f/rsutil.py is not
  // put a second time. The remote name carries the job's number, so script1.sge does not overwrite
  // script0.sge.
  EXPECT_NE(memo.find("cd \"fe1\"\r\nput \"quorva_script.unix\" \"script1.sge\"\r\n"
                      "chmod a+x \"script1.sge\"\r\n" +
                      note),
            std::string::npos)
      << memo;
  form->Close();

  // Queues without a GROMACS or ERmod script.
  for (const char* entry : {"gromacs_bar", "ermod"}) {
    // Queue number 6, SLURM, is refused for both entries, although the free-energy dialogs are
    // there and ready.
    profile("6", entry);
    start();
    inspectFailedSends();
    current("h2o.gjf");
    form->freeEnergySend = fe.hooks();
    dialogs.answerMessage(ui::mrOk);
    form->SendClick();
    EXPECT_EQ(dialogs.messages().back(),
              std::string("SLURMis not supported for ") +
                  (std::string(entry) == "ermod" ? "ERmod." : "Gromacs."));
    form->Close();
  }
}

// The ST queue has a login and a host here, so the missing submit command is the one thing that
// stops it: a line in the memo, no message box and no tool log.
TEST_F(FormSubmitJobTest, AQueueWithoutSubmitCommandSendsNothing) {
  program.write("quorva_server.ini",
                "2 2 22 15 \"/k/st.bat\" st hpc u A1C9BDE52741F497 g09 \"\" \"\" \r\n");
  start();
  current("h2o.gjf");
  form->bsubClick();
  EXPECT_NE(form->MemoTerminal->Text().find("(no submit command for the queue ST)"),
            std::string::npos)
      << form->MemoTerminal->Text();
  EXPECT_FALSE(work.exists("quorva_ps.log"));
}

// The host has no server, so each submission stops at the first contact; the submit command
// it logged on the way shows which processor count replaced "$np".
TEST_F(FormSubmitJobTest, TheSubmittedProcessCountFollowsTheProgramKind) {
  const std::string savedKeywords = qm::KeywordText;
  const int savedGamessCpus = model::GamessNCpus;
  // The two sources get different numbers, so the count in the command tells which was used: 8
  // comes from the %nproc line of the Gaussian keywords, 3 from GamessNCpus.
  qm::KeywordText = "%nproc=8\r\n#p hf/sto-3g\r\n";
  model::GamessNCpus = 3;
  std::vector<std::string> logged;
  // The handler writes into a local vector, so it has to be removed before the test ends.
  const int handler =
      model::debugLogHandlers().add([&](const std::string& text) { logged.push_back(text); });
  program.write("quorva_server.ini", "0 2 " + std::to_string(remote::FreeLocalPort()) +
                                         " 5 \"\" pbs 127.0.0.1 u A1C9BDE52741F497 g09 "
                                         "\"calc\" \"\" -l ppn=$np\r\n");
  start();
  current("h2o.gjf");
  click("setserver");  // the profile's fields open for editing
  struct Case {
    const char* program;  // as typed into the Program box
    const char* count;
  };
  // Versions, suffixed names and a script path such as ~/g16.sh all count as Gaussian and take 8;
  // the other programs take 3.
  const Case cases[] = {
      {"g09", "8"}, {"g16", "8"},    {"g09d", "8"},   {"g03l", "8"},  {"~/g16.sh", "8"},
      {"g98", "8"}, {"gamess", "3"}, {"nwchem", "3"}, {"mopac", "3"}, {"lammps", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ASSERT_TRUE(form->ComboBoxProgram->userSetText(c.program));
    // Emptied for each case, so that a submission that logs nothing fails instead of passing on
    // the line before it.
    logged.clear();
    form->bsubClick();
    std::string submit;
    // The last logged text with qsub in it is the one compared. For g09 it must hold 'ppn=8',
    // quoted as one word.
    for (const std::string& text : logged)
      if (text.find("qsub") != std::string::npos) submit = text;
    EXPECT_NE(submit.find("'ppn=" + std::string(c.count) + "'"), std::string::npos) << submit;
  }
  model::debugLogHandlers().remove(handler);
  qm::KeywordText = savedKeywords;
  model::GamessNCpus = savedGamessCpus;
}

TEST_F(FormSubmitJobTest, TheTemplateEditorMakesAMissingTemplateFirst) {
  program.write("quorva_server.ini",
                "6 2 22 15 \"\" s hpc u A1C9BDE52741F497 gamess.txt \"\" \"\" \r\n");
  // The command true does nothing and succeeds, so no editor window opens during the test.
  model::EditorPath = "true";
  start();
  // No must leave the folder without a template; only the second click, answered Yes, makes it.
  dialogs.answerMessage(ui::mrNo);
  form->sceditClick();
  EXPECT_EQ(dialogs.messages().back(), "gamess.txt not found. Create new file OK?");
  EXPECT_FALSE(program.exists("gamess.txt"));
  dialogs.answerMessage(ui::mrYes);
  form->sceditClick();
  const std::string made = program.read("gamess.txt");
  EXPECT_EQ(made.rfind("#!/bin/bash\r\n#PBS -l nodes=1:ppn=4\r\ncd ${PBS_O_WORKDIR}\r\n", 0), 0u);
  EXPECT_NE(made.find("$HOME/gamess/rungms $1 00 4 > $1.out\r\n"), std::string::npos);
  form->ComboBoxProgram->SetText("nwchem.txt");
  // The text was set from code, so the program kind is brought up to date by hand before the next
  // click chooses which template to make.
  form->UpdateProgramBase();
  dialogs.answerMessage(ui::mrYes);
  form->sceditClick();
  EXPECT_EQ(program.read("nwchem.txt"), "#!/bin/bash\r\nnwchem < $0 > $1.log\r\n");
  // An existing template is opened as it is.
  const auto shown = dialogs.messages().size();
  // No answer is queued for this click, and the number of messages must stay the same: the file
  // exists now, so there is nothing to ask.
  form->sceditClick();
  EXPECT_EQ(dialogs.messages().size(), shown);
}

// Nothing but the profile file is written beforehand, so the site file found here was made while
// the dialog opened.
TEST_F(FormSubmitJobTest, TheSiteSettingsFileIsWrittenWithItsDefaults) {
  program.write("quorva_server.ini", kThreeProfiles);
  start();
  const std::string site = program.read("quorva_site.ini");
  for (const char* line :
       {"G09xRoot = /usr/local/gaussian09b01\n", "LindaNodeOptions = -mp 2\n",
        "T2subAltTool = t2sub_a\n", "AccountingCommand = /home1/share/bin/uacct\n"})
    EXPECT_NE(site.find(line), std::string::npos) << line;
  EXPECT_TRUE(control<ui::CheckBox>("delchk").Checked());
}

}  // namespace
}  // namespace remote
