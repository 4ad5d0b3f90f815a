/*
 * Drives the rDock window headless with the job queue and the program start replaced by recorders.
 * A run takes the parameter and ligand files from the edit fields and writes a shell script named
 * after the parameter file. It then either starts the script directly or writes a batch file and
 * submits that, as `runWithJM` decides. The tests follow both ways and the points at which a run
 * is refused, checking each time which files were written and what reached the recorders. A last
 * test covers where the open dialogs begin.
 */
#include "mdtools/forms/form_rdock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileio/forms/program_paths_in_use.h"
#include "ui/dialogs.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace mdtools {
namespace {

class RDockFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    m_savedCygwin = model::CygwinPath;
    // With an empty path the expected command begins at "/bin/bash"; the value on the machine
    // running the test would change that text.
    model::CygwinPath = "";
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    form = &app->CreateForm<TFormRDock>();
    // The callbacks read the fixture's fields when they are called, so a test can switch to the
    // queue or set a refusal after the form exists.
    form->host.runWithJM = [this] { return withJM; };
    form->host.submitJob = [this](int priority, int cores, const std::string&,
                                  const std::string& job) {
      // The job is recorded before the answer is given, so a refused submission counts in
      // `submitted` too.
      submitted.push_back(std::to_string(priority) + " " + std::to_string(cores) + " " + job);
      return model::JobSubmission{refusal};
    };
    // This question about a free place is separate from submitting, and the form can ask it before
    // it writes a file.
    form->host.queuePlace = [this] { return model::JobSubmission{noPlace}; };
    form->host.start = [this](const std::string& title, const std::string& command, int mode) {
      started.push_back(title + "|" + command + "|" + std::to_string(mode));
    };
  }
  void TearDown() override { model::CygwinPath = m_savedCygwin; }

  TFormRDock* form = nullptr;
  bool withJM = false;
  std::vector<std::string> submitted, started;
  std::string refusal;  // what the queue answers; empty: queued
  std::string noPlace;  // what the question for a place answers; empty: there is one
  std::string m_savedCygwin;
};

TEST_F(RDockFormTest, RunWritesTheScriptAndStartsOrQueuesIt) {
  ui::testing::ExpectWellFormed(*form);
  // Each case leaves exactly one field empty and expects the message for that field.
  for (const auto& [prm, ligand, message] : {std::tuple{"", "x.sd", "Specify Parameter File."},
                                             std::tuple{"a.prm", "", "Specify Ligand File."}}) {
    form->EditFilePrm->SetText(prm);
    form->EditFileLigand->SetText(ligand);
    dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(form->ButtonRun->userClick());
    EXPECT_EQ(dialogs.asked().back().message.text, message);
  }
  form->EditFilePrm->SetText(work.file("site.prm"));
  form->EditFileLigand->SetText(work.file("lig.sd"));
  ASSERT_TRUE(form->ButtonRun->userClick());
  ASSERT_EQ(started.size(), 1u);
  // The script lies beside the parameter file and takes its name, site.prm giving site.sh, so the
  // command changes to that folder first.
  EXPECT_EQ(started[0], "rDock Run|\"/bin/bash\" --login -c \"cd " + work.path().string() +
                            ";bash site.sh\"|1");
  // The ligand lies in the same folder and appears by its bare name; the output name is built from
  // "site".
  EXPECT_NE(work.read("site.sh").find("-i lig.sd -o site_docking_out"), std::string::npos);
  // A direct start needs no batch file; only the queue uses one.
  EXPECT_FALSE(work.exists("site.bat"));
  withJM = true;
  ASSERT_TRUE(form->ButtonRun->userClick());
  EXPECT_EQ(started.size(), 1u);
  ASSERT_EQ(submitted.size(), 1u);
  // The record reads priority 5, one core, then the batch file's path.
  EXPECT_EQ(submitted[0], "5 1 " + work.file("site.bat"));
  // The batch file holds the same command as the direct start, ended by CR and LF.
  EXPECT_EQ(work.read("site.bat"),
            "\"/bin/bash\" --login -c \"cd " + work.path().string() + ";bash site.sh\"\r\n");
  // A queue that refuses the job says why, and nothing is started in its place.
  refusal = "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job.";
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form->ButtonRun->userClick());
  EXPECT_EQ(dialogs.asked().back().message.text, refusal);
  EXPECT_EQ(started.size(), 1u);
  // A queue with no place left refuses the job before its script or batch is written.
  noPlace = refusal;
  // The earlier runs left both files behind; they are removed so that their absence afterwards
  // means something.
  std::filesystem::remove(work.file("site.sh"));
  std::filesystem::remove(work.file("site.bat"));
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form->ButtonRun->userClick());
  EXPECT_EQ(dialogs.asked().back().message.text, noPlace);
  // Still two, the accepted job and the refused one: this third run stopped before it submitted
  // anything.
  EXPECT_EQ(submitted.size(), 2u);
  EXPECT_FALSE(work.exists("site.sh"));
  EXPECT_FALSE(work.exists("site.bat"));
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(RDockFormTest, AScriptThatCannotBeWrittenIsReportedByName) {
  // The folder "missing" is never created, so the script cannot be opened for writing.
  form->EditFilePrm->SetText(work.file("missing/site.prm"));
  form->EditFileLigand->SetText(work.file("lig.sd"));
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form->ButtonRun->userClick());
  EXPECT_EQ(dialogs.asked().back().message.text,
            "ERROR: Failed to save " + work.file("missing/site.sh"));
  EXPECT_TRUE(started.empty());
}

// A parameter file whose folder or name holds a backslash: the queue's batch file would name
// another file, so a queued run is refused with the name and nothing is written or queued.
TEST_F(RDockFormTest, RefusesABackslashBeforeItWritesTheScript) {
  // On Linux a backslash is an ordinary character in a name, so this makes one folder called
  // my\dock.
  std::filesystem::create_directories(work.path() / "my\\dock");
  withJM = true;
  for (const std::string& prm : {work.file("my\\dock/site.prm"), work.file("si\\te.prm")}) {
    SCOPED_TRACE(prm);
    form->EditFilePrm->SetText(prm);
    form->EditFileLigand->SetText(work.file("lig.sd"));
    dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(form->ButtonRun->userClick());
    // The message must name the batch file, the parameter file's path with .bat as its extension,
    // although that file is never written.
    EXPECT_NE(dialogs.asked().back().message.text.find(
                  std::filesystem::path(prm).replace_extension(".bat").string()),
              std::string::npos)
        << dialogs.asked().back().message.text;
  }
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(submitted.empty());
  // The folder existed from the start, so a script could have been written there; that it is empty
  // shows the refusal came first.
  EXPECT_TRUE(std::filesystem::is_empty(work.path() / "my\\dock"));
  EXPECT_FALSE(work.exists("si\\te.sh"));
  EXPECT_FALSE(work.exists("si\\te.bat"));
}

TEST_F(RDockFormTest, TheOpenDialogsStartBesideTheFilesChosen) {
  // With no parameter file chosen yet, the first dialog should begin in the folder of the window's
  // own molecule file.
  form->windowFile.path = work.file("mol/benzene.mol2");
  dialogs.answerFile(work.file("site.prm"));
  ASSERT_TRUE(form->find<ui::Button>("ButtonRefPrm").userClick());
  EXPECT_EQ(form->EditFilePrm->Text(), work.file("site.prm"));
  dialogs.answerFile(std::nullopt);
  ASSERT_TRUE(form->find<ui::Button>("ButtonRefLigand").userClick());
  const auto& asked = dialogs.asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].file.title, "Open Parameter File");
  EXPECT_EQ(asked[0].file.initialDir, work.file("mol"));
  EXPECT_EQ(asked[1].file.title, "Open Ligand File");
  // Once site.prm is chosen, the ligand dialog begins in its folder and no longer in "mol".
  EXPECT_EQ(asked[1].file.initialDir, work.path().string());
  EXPECT_EQ(asked[1].file.filter, "SDF file(*.sd,*.sdf)|*.sd;*.sdf|All(*,*)|*,*");
  // Cancelling the ligand dialog leaves the field as it was, here empty.
  EXPECT_EQ(form->EditFileLigand->Text(), "");
}

}  // namespace
}  // namespace mdtools
