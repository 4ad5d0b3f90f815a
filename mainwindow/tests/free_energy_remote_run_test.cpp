// ERmod and BAR jobs through the remote-job dialog on real Grid Engine behind the private
// sshd, as the program wires the dialogs: "sendsub" stages the job in the free-energy dialog,
// uploads it with the staging note and submits every script; the jobs run to their end under
// Grid Engine (BAR with the site's gmx, ERmod with stand-ins of its tools in the account's
// ERmod folder); "get" reads the note back and fetches the results into the staging folder,
// where the result windows read them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "engines/md/gromacs/tests/mdrun_shim.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mainwindow/window_file_link.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/form_gro_ermod_start.h"
#include "mdtools/forms/form_gro_free_energy_bar.h"
#include "mdtools/forms/form_gro_free_energy_er.h"
#include "mdtools/forms/tests/bar_gromacs_runs.h"
#include "mdtools/forms/tests/ermod_standins.h"
#include "model/process_globals.h"
#include "remote/forms/form_submit_job.h"
#include "remote/host_keys.h"
#include "remote/queue_kind.h"
#include "remote/shell_text.h"
#include "remote/tests/batch_beds.h"
#include "ui/headless_event_loop.h"
#include "ui/std_controls.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using remote::testing::GridEngineBed;

// slvfe's two blocks, as the stand-in on the server prints them.
std::string slvfeText() {
  std::string text;
  for (const auto& [heading, last] :
       {std::pair<std::string, std::string>{"solvation energy", "   9  -12.345  0.5"},
        {"solvation free energy", "   9  -4.55  0.123"}}) {
    text += " cumulative average & 95% error for " + heading + "\n   total\n";
    for (int i = 1; i <= 8; ++i) text += "   " + std::to_string(i) + "   -2.0   0.5\n";
    text += last + "\n\n";
  }
  return text;
}

class FreeEnergyRemoteRun
    : public remote::testing::BatchBedTest<GridEngineBed, true, mainwindow::testing::ShellFixture> {
 protected:
  void SetUp() override {
    BatchBedTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* tool : {"/usr/bin/gmx", "/usr/bin/gracebat", "/usr/bin/python3"})
      if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed";
    m_user = model::UserNameAscii;
    model::UserNameAscii = "qvtest";
    mainwindow::CreateForms(*app, mainwindow::StartOptions{{}, program.path().string(), 1033});
    if (!fs::exists(program.path() / "FreeEnergy"))
      fs::copy(fs::path(QV_PROGRAM_DIR) / "FreeEnergy", program.path() / "FreeEnergy");
    remote::HostKeyList keys;
    keys.store("127.0.0.1", bed().port, bed().fingerprint);
    keys.write(program.file(remote::kHostKeyFileName));
  }
  void TearDown() override {
    if (!m_user.empty()) model::UserNameAscii = m_user;
  }
  // The remote-job dialog on the bed's Grid Engine profile.
  remote::TFormSubmitJob& dialog(const std::string& entry, const std::string& remoteDir,
                                 const std::string& method) {
    program.write("quorva_server.ini", std::to_string(remote::QueueKindNumber("SGE")) + " 2 " +
                                           std::to_string(bed().port) + " 120 \"" + bed().ppk +
                                           "\" bed 127.0.0.1 " + bed().user + " A1C9BDE52741F497 " +
                                           entry + " \"" + remoteDir + "\" \"\" " + method +
                                           "\r\n");
    auto& form = *app->form<remote::TFormSubmitJob>();
    form.Show();
    return form;
  }
  // Sends and submits every job, and waits for Grid Engine's record of each one's end: `ends`,
  // in the order they were submitted.
  void sendSubmitAndWait(remote::TFormSubmitJob& form, int jobs,
                         std::vector<remote::testing::JobEnd>& ends) {
    form.find<ui::Button>("sendsub").userClick();
    const std::string memo = form.MemoTerminal->Text();
    ASSERT_TRUE(form.bSucceedSend) << memo;
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front() << "\n" << memo;
    EXPECT_TRUE(remote::IsJobId(form.jobno->Text())) << memo;
    std::istringstream lines(memo);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("has been submitted") == std::string::npos) continue;
      const std::string id = GridEngineBed::jobIdIn(line);
      ends.push_back(remote::testing::waitForEnd<GridEngineBed>(id, 600s));
      EXPECT_TRUE(ends.back().ended) << "job " << id << " has no end record:\n"
                                     << ends.back().record;
    }
    ASSERT_EQ(ends.size(), std::size_t(jobs)) << memo;
  }

  std::string m_user;
};

TEST_F(FreeEnergyRemoteRun, ABarJobOfTwoStatesRunsAndItsTotalIsRead) {
  const fs::path runs = work.path() / "runs";
  ASSERT_EQ(mdtools::testing::makeBarSetupFolder(runs), "");
  ASSERT_EQ(mdtools::testing::makeBarRunFolder(runs, "x_gmx_tmp1", "steep"), "");
  ASSERT_EQ(mdtools::testing::makeBarRunFolder(runs, "x_gmx_tmp", "md"), "");
  model::CurrentFile = (runs / "x.mol2").string();
  model::SplitCurrentFile();
  auto& setup = *app->form<mdtools::TFormGroBARSetup>();
  mainwindow::linkWindowFile(setup.windowFile);  // as the menu command does
  setup.Setup();
  ASSERT_EQ(setup.RunList.size(), 2u);
  setup.BarPathCurrent = {{0.0, 0.0}, {1.0, 1.0}};
  setup.CheckBoxDebug->SetChecked(true);  // 100 steps a run
  setup.Close();

  auto& form = dialog("gromacs_bar", "jobs/bar1", "");
  ASSERT_EQ(form.GetJobCount(), 2);
  std::vector<remote::testing::JobEnd> ends;
  sendSubmitAndWait(form, 2, ends);
  const fs::path job = bed().home / "jobs" / "bar1";
  // A processor the site's mdrun cannot run on is no failure of ours: grompp made the first
  // state's run input, and the test says why it went no further.
  if (const std::string refusal =
          gromacs::testing::mdrunRefusal(remote::testing::readText(job / "quorva.o") +
                                         remote::testing::readText(job / "quorva1.o"));
      !refusal.empty()) {
    for (const char* state : {"x_gmx_tmp1_0", "x_gmx_tmp1_1"})
      EXPECT_TRUE(fs::exists(job / state / "gmx_tmp_mdrun.tpr")) << state;
    form.Close();
    GTEST_SKIP() << refusal;
  }
  for (const auto& end : ends) EXPECT_TRUE(end.ranToItsEnd()) << end.record;
  for (const char* state : {"dhdl_0.xvg", "dhdl_1.xvg"})
    ASSERT_TRUE(fs::exists(job / state)) << remote::testing::readText(job / "quorva1.o");

  form.find<ui::Button>("get").userClick();
  const fs::path staging = program.path() / "jobs" / "bar1";
  EXPECT_EQ(setup.strDirnameDest, staging.string());
  for (const char* state : {"dhdl_0.xvg", "dhdl_1.xvg"})
    EXPECT_EQ(remote::testing::readText(staging / state), remote::testing::readText(job / state));
  auto& result = *app->form<mdtools::TFormGroFreeEnergyBAR>();
  dialogs.answerFolder(staging.string());
  result.Setup();
  EXPECT_TRUE(fs::exists(staging / "gmxbar.out"));
  EXPECT_TRUE(std::isfinite(result.FiniteValEne.Ave));
  EXPECT_FALSE(result.EditValue->Text().empty());
  form.Close();
}

TEST_F(FreeEnergyRemoteRun, AnErmodJobRunsAndTheResultWindowReadsItsSlvfe) {
  // The preparation tools run here; ermod and slvfe on the server, from the account's ERmod
  // folder on the site's PATH.
  model::CygwinPath = (root / "cyg").string();
  mdtools::testing::makeErmodStandIns(root / "cyg", "unused\n");
  bed().userFile("ermod/bin/ermod",
                 "#!/bin/bash\nsleep 1\nif [ \"$(basename \"$PWD\")\" = soln ]; then\n"
                 "  for f in engsln.01 flcuv.tt aveuv.tt uvrange.tt weight_soln; do echo 1 > $f; "
                 "done\nelse\n  for f in engref.01 corref.01 progress.tt uvrange.tt weight_refs; "
                 "do echo 1 > $f; done\nfi\n");
  bed().userFile("ermod/share/sample.slvfe", slvfeText(), fs::perms(0644));
  bed().userFile("ermod/bin/slvfe",
                 "#!/bin/sh\ncat \"" + (bed().home / "ermod/share/sample.slvfe").string() + "\"\n");
  for (const char* tool : {"ermod", "slvfe"})
    fs::create_symlink(bed().home / "ermod" / "bin" / tool,
                       remote::testing::TestBed::siteBin(bed().scratch) / tool);
  const std::string sln = mdtools::testing::makeGromacsRun(work.path() / "sln", "1 500");
  const std::string slv = mdtools::testing::makeGromacsRun(work.path() / "slv", "500");
  auto& start = *app->form<mdtools::TFormGroERmodStart>();
  start.strDirnameSln = sln;
  start.strDirnameSlv = slv;
  start.strFilenameSlt = work.write("etoh.pdb", "ATOM\n");
  model::CurrentFile = work.file("etoh.pdb");
  model::SplitCurrentFile();

  auto& form = dialog("ermod", "jobs/er1", "");
  std::vector<remote::testing::JobEnd> ends;
  sendSubmitAndWait(form, 1, ends);
  const fs::path job = bed().home / "jobs" / "er1";
  // The job starts in the account's home folder, where its output goes.
  const std::string output = remote::testing::readText(bed().home / "quorva.o") +
                             remote::testing::readText(bed().home / "quorva.e");
  ASSERT_TRUE(ends[0].ranToItsEnd()) << ends[0].record << output;
  ASSERT_EQ(remote::testing::readText(job / "stdout.slvfe"), slvfeText()) << output;

  form.find<ui::Button>("get").userClick();
  const fs::path staging = program.path() / "jobs" / "er1";
  EXPECT_EQ(start.strDirnameDest, staging.string());
  EXPECT_EQ(remote::testing::readText(staging / "stdout.slvfe"), slvfeText());
  EXPECT_TRUE(fs::exists(staging / "soln" / "engsln.01"));
  EXPECT_TRUE(fs::exists(staging / "refs" / "engref.01"));
  auto& result = *app->form<mdtools::TFormGroFreeEnergyER>();
  dialogs.answerFolder(staging.string());
  bool shown = false;
  app->headlessLoop().onModal([&](ui::Form&) {
    shown = true;
    EXPECT_EQ(result.EditSolvFreeEnergy->Text(), "-4.55");
    EXPECT_EQ(result.EditSolvEnergy->Text(), "-12.345");
    EXPECT_TRUE(result.find<ui::Button>("ButtonClose").userClick());
  });
  result.Setup();
  EXPECT_TRUE(shown);
  form.Close();
}

}  // namespace
