// The ERmod set-up played headless: selections and their checks, the preparation and the
// local run with stand-ins of ERmod's tools under the system's bash, the options dialog and
// the staging of a remote job.
#include "mdtools/forms/form_gro_ermod_start.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ermod_standins.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mdtools/forms/form_gro_ermod_start_option.h"
#include "mdtools/forms/form_gro_free_energy_er.h"
#include "model/messages.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "registry/registry.h"
#include "ui/grid_controls.h"
#include "ui/headless_event_loop.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

class ErmodStartTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    // Both paths are process globals, so they are saved before being redirected, and TearDown puts
    // them back for the next test.
    saved = {model::AppPath, model::CygwinPath};
    model::AppPath = program.path().string() + "/";
    model::CygwinPath = (root / "cyg").string();
    ermod = testing::makeErmodStandIns(
        root / "cyg",
        slurp(std::string(QV_TEST_DATA_DIR) + "/../../../tests/data/ermod/stdout.slvfe"));
    // Without the recursive option, fs::copy takes the files directly inside FreeEnergy and leaves
    // out its subfolders.
    fs::copy(std::string(QV_PROGRAM_DIR) + "/FreeEnergy", program.path() / "FreeEnergy");
    // Collects what goes through the model's message layer, separately from the window's own
    // boxes, so that tests can tell which route a message took.
    messages = model::messageHandlers().add([this](const std::string& m) { said.push_back(m); });
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    form = &app->CreateForm<TFormGroERmodStart>();
    // The options dialog must exist as well, since the form's options button opens it and a test
    // looks it up in the application.
    app->CreateForm<TFormGroERmodStartOption>();
    // Records the title and mode, then runs the command and waits for it. The run's files are
    // therefore complete when the click on Start returns.
    form->host.start = [this](const std::string& title, const std::string& command, int mode) {
      started.push_back(title + " " + std::to_string(mode));
      model::ExecAndWait(command, 0, 0);
    };
    // The queue has a place unless a test says otherwise.
    form->host.queuePlace = [] { return model::JobSubmission{}; };
    // The counts mean one solute molecule and 500 solvent molecules, which fits the 500 of the
    // pure solvent below. The blank in the folder name makes the scripts prove that they quote
    // paths.
    sln = testing::makeGromacsRun(work.path() / "etoh aq_gmx_tmp", "1 500");
    slv = testing::makeGromacsRun(work.path() / "h2o_gmx_tmp", "500");
    slt = work.write("etoh.gro", "etoh\n");
  }
  // The handler captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override {
    model::messageHandlers().remove(messages);
    model::AppPath = saved.first;
    model::CygwinPath = saved.second;
  }
  // Reads in binary mode so that carriage returns stay visible to the line-ending checks. A file
  // that cannot be opened gives an empty string.
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The three systems chosen as the user does.
  void select() {
    // Each answer is queued before its click, because the picker opens during the click.
    dialogs.answerFolder(sln);
    ASSERT_TRUE(form->ButtonSelectSln->userClick());
    dialogs.answerFolder(slv);
    ASSERT_TRUE(form->ButtonSelectSlv->userClick());
    dialogs.answerFile(slt);
    ASSERT_TRUE(form->ButtonSelectSlt->userClick());
    // Start becomes available once solution, solvent and solute have all been accepted.
    ASSERT_TRUE(form->ButtonStart->Enabled());
  }
  // "Start" into the folder; `boxes` message boxes are expected on the way.
  void start(const fs::path& dest, std::size_t boxes = 0) {
    // The folder must exist before it is offered as the picker's answer.
    fs::create_directories(dest);
    dialogs.answerFolder(dest.string());
    for (std::size_t i = 0; i < boxes; ++i) dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(form->ButtonStart->userClick());
  }

  // The message boxes shown after the first `before`.
  std::vector<std::string> since(std::size_t before) const {
    // The dialog log grows through the whole test, so callers note its size first and compare what
    // came after. Clamping with min gives an empty list if that size lies beyond the end.
    const std::vector<std::string> all = dialogs.messages();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end()};
  }

  // The original AppPath and CygwinPath, in that order.
  std::pair<std::string, std::string> saved;
  fs::path ermod;
  // Handle returned when the message handler was added, needed to remove it again.
  int messages = 0;
  std::vector<std::string> said, started;
  TFormGroERmodStart* form = nullptr;
  std::string sln, slv, slt;
};

TEST_F(ErmodStartTest, LocalRunFromSelectionToResult) {
  ui::testing::ExpectWellFormed(*form);
  form->Setup(md::MDSolverGromacs);
  ASSERT_TRUE(form->Visible());
  EXPECT_FALSE(form->ButtonStart->Enabled());
  EXPECT_EQ(form->MemoSln->Lines().Text(), "select or drop here.\r\n");
  select();
  EXPECT_NE(form->MemoSummarySln->Lines().Text().find("number of molecules : 1 500"),
            std::string::npos);
  EXPECT_EQ(form->MemoSummarySlt->Lines().Text(), "File type: gro\r\nSolute type: rigid\r\n");
  // Set directly on the form; the tools' call log must later show this thread count for both ermod
  // runs.
  form->Options.NOMP = 2;
  const fs::path dest = work.path() / "er run";
  start(dest);
  EXPECT_TRUE(dialogs.messages().empty());
  // The streamed text is evaluated just when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(said.empty()) << said.front();
  // Two flags for two stages: the first says the preparation succeeded, the second that the run
  // was launched.
  EXPECT_TRUE(form->bReady4Ermod);
  EXPECT_TRUE(form->bSuccessLaunchER);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(started, std::vector<std::string>{"ERmod Run 1"});
  // Bash would take a carriage return as part of a command, so the script has plain line feeds,
  // while the rewritten parameters_er below has CRLF.
  EXPECT_EQ(slurp((dest / "ermodtools.sh").string()).find('\r'), std::string::npos);
  EXPECT_NE(slurp((dest / "soln/parameters_er").string()).find("        maxins = 1000,\r\n"),
            std::string::npos);
  // The tool's own parameters_er is kept under this name when the form writes its changed copy.
  EXPECT_TRUE(fs::exists(dest / "soln/parameters_er.ori"));
  const std::string calls = slurp((ermod / "calls.log").string());
  EXPECT_NE(calls.find("gen_structure er run -v --top " + sln + "/gmx_tmp.top -s gmx_tmp"),
            std::string::npos)
      << calls;
  // The reference input is built from the solvent's trajectory and log plus the solute file, which
  // is passed as rigid to match the solute summary.
  EXPECT_NE(calls.find("gen_input refs -v --traj " + slv + "/gmx_tmp_mdrun.xtc --log " + slv +
                       "/gmx_tmp_mdrun.log --rigid " + slt),
            std::string::npos)
      << calls;
  EXPECT_NE(calls.find("ermod soln OMP=2"), std::string::npos) << calls;
  EXPECT_NE(calls.find("ermod refs OMP=2"), std::string::npos) << calls;
  const std::string log = slurp((dest / "ermod.log").string());
  // The progress monitor must report a start and an end for both folders.
  for (const char* folder : {"soln", "refs"}) {
    EXPECT_NE(log.find("[progress] ermod runs in " + std::string(folder) + " (process "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[progress] ermod ended in " + std::string(folder)), std::string::npos)
        << log;
  }
  // refs' progress.tt is written as ermod ends: the monitor still shows it.
  EXPECT_NE(log.find("[progress] done\n"), std::string::npos) << log;
  EXPECT_NE(log.find("***          ERmod END              ***"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(dest / "soln/flcuv.tt"));

  // The result window starts in the work folder and shows slvfe's numbers.
  auto& er = app->CreateForm<TFormGroFreeEnergyER>();
  dialogs.answerFolder(dest.string());
  // Registered before Setup because Setup blocks while the result window is modal. The checks run
  // inside that modal loop, and the click on Close at the end is what lets Setup return.
  app->headlessLoop().onModal([&](ui::Form&) {
    EXPECT_EQ(er.EditSolvFreeEnergy->Text(), "-4.55");
    EXPECT_EQ(er.EditErrSolvFreeEnergy->Text(), "0.12");
    EXPECT_EQ(er.EditSolvEnergy->Text(), "-8.2411");
    ASSERT_TRUE(er.RadioButtonKj->userClick());
    // -4.55 times 4.184 is about -19.04. With the error shown as 1, the value is shown without
    // decimals.
    EXPECT_EQ(er.EditSolvFreeEnergy->Text(), "-19");
    EXPECT_EQ(er.EditErrSolvFreeEnergy->Text(), "1");
    ASSERT_TRUE(er.find<ui::Button>("ButtonClose").userClick());
  });
  er.Setup();
  EXPECT_EQ(dialogs.asked().back().input.value, dest.string());

  // A second start into the same folder asks first, and clears the old results on Yes.
  form->Setup(md::MDSolverGromacs);
  dialogs.answerFolder(dest.string());
  dialogs.answerMessage(ui::mrNo);
  ASSERT_TRUE(form->ButtonStart->userClick());
  EXPECT_EQ(dialogs.messages().back(), "Found files from previous ERmod run. Overwrite?");
  // Answering No leaves the earlier launch as the single one.
  EXPECT_EQ(started.size(), 1u);
  // This hook records without running anything. Otherwise the new run would write the result files
  // again and their removal could not be seen.
  form->host.start = [this](const std::string& title, const std::string&, int mode) {
    started.push_back(title + " " + std::to_string(mode));
  };
  dialogs.answerFolder(dest.string());
  dialogs.answerMessage(ui::mrYes);
  ASSERT_TRUE(form->ButtonStart->userClick());
  EXPECT_EQ(started.size(), 2u);
  EXPECT_FALSE(fs::exists(dest / "soln/flcuv.tt"));
  EXPECT_FALSE(fs::exists(dest / "refs/progress.tt"));
}

TEST_F(ErmodStartTest, DropsAndTestData) {
  form->Setup(md::MDSolverGromacs);
  // A drop goes to the path memo that has the focus.
  form->SetActiveControl(form->MemoSlv);
  // Two folders are dropped at once; the field with the focus ends up holding the first of them.
  ASSERT_TRUE(form->userDropFiles({slv, sln}));
  EXPECT_EQ(form->strDirnameSlv, slv);
  dialogs.answerMessage(ui::mrOk);
  // The solute's drop handler is called directly. A file of the wrong type is refused with a box
  // and leaves the field empty.
  form->MemoSltDropFiles({work.write("etoh.txt", "x")});
  EXPECT_EQ(dialogs.messages().back(), "Invalid file.");
  EXPECT_TRUE(form->strFilenameSlt.empty());

  // Debug mode shows "Set Test Data", which takes the three systems from testdata/ermod.
  form->Options.DebugMode = true;
  // The option was changed behind the window's back, so the view has to be refreshed before the
  // button shows.
  form->UpdateView();
  ASSERT_TRUE(form->ButtonSetTestData->Visible());
  // The test data folder does not exist yet, so the button falls back to asking for one.
  // Cancelling that picker leads to the error box.
  dialogs.answerFolder(std::nullopt);
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form->ButtonSetTestData->userClick());
  EXPECT_EQ(dialogs.messages().back(), "ERROR: Failed to set test data.");
  const fs::path testdata = root / "testdata";
  testing::makeGromacsRun(testdata / "ermod/etohaq_gmx_tmp", "1 500");
  testing::makeGromacsRun(testdata / "ermod/h2o_gmx_tmp", "500");
  // With both run folders in place, the same click succeeds without a box and fills all three
  // fields, which also enables Start.
  ASSERT_TRUE(form->ButtonSetTestData->userClick());
  EXPECT_EQ(form->strDirnameSln, (testdata / "ermod/etohaq_gmx_tmp").string());
  EXPECT_EQ(form->strFilenameSlt, (testdata / "ermod/etoh.gro").string());
  EXPECT_NE(form->strSummarySlv.find("number of molecules : 500"), std::string::npos);
  EXPECT_TRUE(form->ButtonStart->Enabled());

  // "Reset" asks first; Yes clears the selections and the options.
  dialogs.answerMessage(ui::mrNo);
  ASSERT_TRUE(form->find<ui::Button>("ButtonReset").userClick());
  EXPECT_EQ(dialogs.messages().back(), "Reset all settings for ERmod?");
  EXPECT_TRUE(form->Ready4ErmodTool());
  dialogs.answerMessage(ui::mrYes);
  ASSERT_TRUE(form->find<ui::Button>("ButtonReset").userClick());
  EXPECT_FALSE(form->Ready4ErmodTool());
  // The reset clears debug mode too, and that hides the test data button again.
  EXPECT_FALSE(form->Options.DebugMode);
  EXPECT_FALSE(form->ButtonSetTestData->Visible());
  EXPECT_EQ(form->MemoSummarySln->Lines().Text(), "");
}

// ermod's own failure stops the run script before slvfe, with the error flag in its log.
TEST_F(ErmodStartTest, AFailingErmodStopsTheRunScript) {
  form->Setup(md::MDSolverGromacs);
  select();
  std::ofstream(ermod / "fail_ermod") << "";
  const fs::path dest = work.path() / "failing";
  start(dest);
  // The flag covers the launch alone: the script did start, and its failure shows up in its log.
  EXPECT_TRUE(form->bSuccessLaunchER);
  const std::string log = slurp((dest / "ermod.log").string());
  EXPECT_NE(log.find("Failed to exec ermod for solution system\n[ERMOD INTERFACE ERROR FLAG]\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("[Start(slv)]"), std::string::npos);
  EXPECT_FALSE(fs::exists(dest / "stdout.slvfe"));
}

TEST_F(ErmodStartTest, FailedPreparationLaunchesNothing) {
  struct Case {
    // Also used as the name of the case's work folder, so labels must be distinct and usable as
    // file names.
    const char* label;
    const char* marker;  // a stand-in's failure, or nullptr
    bool noLog;          // the tools leave no log
    std::vector<std::string> uiMessages;
  };
  const Case cases[] = {
      {"error flag", "fail_gen_input", false, {"ERROR: failed to run ERmod tools"}},
      {"unreadable log",
       nullptr,
       true,
       {"ERROR: failed to load the log file for ERmod tools", "ERROR: failed to run ERmod tools"}},
      {"five-line parameters_er",
       "short_parameters",
       false,
       {"ERROR: failed to rewrite parameters_er"}},
  };
  form->Setup(md::MDSolverGromacs);
  select();
  // Kept so that cases that do want the tools to run can get the real hook back after one that
  // replaced it.
  const auto realRun = form->host.runScript;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path dest = work.path() / c.label;
    if (c.marker) std::ofstream(ermod / c.marker) << "";
    // In the no-log case the hook returns 0 without writing anything. A zero result must not count
    // as success when there is no log to read.
    form->host.runScript =
        c.noLog ? [](const std::string&, const std::string&, const std::string&) { return 0; }
                : realRun;
    const std::size_t before = dialogs.messages().size();
    said.clear();
    start(dest, c.uiMessages.size());
    // The marker goes away as soon as the start is over, so that it cannot fail the next case.
    if (c.marker) fs::remove(ermod / c.marker);
    EXPECT_EQ(since(before), c.uiMessages);
    // Every message reaches the window's own box, none the store's message layer.
    EXPECT_TRUE(said.empty());
    EXPECT_FALSE(form->bReady4Ermod);
    // The run script is written after the preparation has succeeded, so a failed preparation
    // leaves none and launches nothing.
    EXPECT_FALSE(fs::exists(dest / "ermod.sh"));
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(form->Visible());
  }
  // The short file is left where ermod would read it.
  const fs::path shortRun = work.path() / "five-line parameters_er";
  // The text still has its plain line feeds and no backup was made, so the rewrite stopped before
  // touching the file.
  EXPECT_EQ(slurp((shortRun / "refs/parameters_er").string()),
            "&ermod_param\nslttype = 1,\nboxshp = 1,\nestype = 2,\nljformat = 1,\n");
  EXPECT_FALSE(fs::exists(shortRun / "refs/parameters_er.ori"));
}

// Whichever folder comes second, the solution's second molecule count must be the solvent's
// first; a refused folder leaves its field empty.
TEST_F(ErmodStartTest, MoleculeCountsCheckedWhicheverFolderComesSecond) {
  // 216 solvent molecules against the 500 in the solution give the mismatch.
  const std::string other = testing::makeGromacsRun(work.path() / "h2o_small", "216");
  // The false leaves this run without its mdrun log.
  const std::string noLog = testing::makeGromacsRun(work.path() / "nolog", "500", false);
  form->Setup(md::MDSolverGromacs);
  struct Case {
    const char* label;
    bool solventFirst;
    std::string solvent;
    bool accepted;
    std::vector<std::string> messages;
  };
  // A mismatch shows two boxes, first the reason and then the refusal, and the refusal's wording
  // differs between the two buttons. A solvent folder without its log is refused with a single
  // box, before any counts are compared.
  const Case cases[] = {
      {"solution second", true, slv, true, {}},
      {"solution second, mismatch",
       true,
       other,
       false,
       {"ERROR: numbers of solvent molecules do not match", "Invalid folder."}},
      {"solvent second, mismatch",
       false,
       other,
       false,
       {"ERROR: numbers of solvent molecules do not match", "ERROR: Invalid folder."}},
      {"solvent without mdrun log", false, noLog, false, {"ERROR: Invalid folder."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears the selections of the case before, so that the first folder chosen here has nothing
    // to be compared with.
    form->ResetErmodSettings();
    const std::size_t before = dialogs.messages().size();
    // Called just before the second choice, since that is where the counts meet and boxes are
    // expected.
    const auto answers = [&] {
      for (std::size_t i = 0; i < c.messages.size(); ++i) dialogs.answerMessage(ui::mrOk);
    };
    if (c.solventFirst) {
      dialogs.answerFolder(c.solvent);
      ASSERT_TRUE(form->ButtonSelectSlv->userClick());
      dialogs.answerFolder(sln);
      answers();
      ASSERT_TRUE(form->ButtonSelectSln->userClick());
      // The field is empty exactly when the folder was refused.
      EXPECT_EQ(form->strDirnameSln.empty(), !c.accepted);
    } else {
      dialogs.answerFolder(sln);
      ASSERT_TRUE(form->ButtonSelectSln->userClick());
      dialogs.answerFolder(c.solvent);
      answers();
      ASSERT_TRUE(form->ButtonSelectSlv->userClick());
      EXPECT_EQ(form->strDirnameSlv.empty(), !c.accepted);
    }
    EXPECT_EQ(since(before), c.messages);
  }
  // Only a lower-case gro, pdb or xtc is a solute file.
  dialogs.answerFile(work.write("etoh.GRO", "x"));
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form->ButtonSelectSlt->userClick());
  EXPECT_EQ(dialogs.messages().back(), "ERROR: Invalid file for solute system.");
  EXPECT_TRUE(form->strFilenameSlt.empty());
}

TEST_F(ErmodStartTest, OptionsDialogStoresWhatItShows) {
  auto& options = *app->form<TFormGroERmodStartOption>();
  ui::testing::ExpectWellFormed(options);
  form->Setup(md::MDSolverLammps);
  EXPECT_EQ(form->ButtonSelectSln->Caption(), "Select File\r\n(in)");
  EXPECT_FALSE(form->ButtonSetTestData->Visible());
  // The handler plays the user while the options dialog is modal; it is registered first because
  // the click on Options returns after the dialog has closed.
  app->headlessLoop().onModal([&](ui::Form&) {
    EXPECT_EQ(options.ValueListEditorSln->Values(
                  "number of divisions of the total simulation length (engdiv)"),
              "10");
    EXPECT_EQ(options.ValueListEditorSlv->Values(
                  "number of divisions of the total simulation length (engdiv)"),
              "5");
    // Neither text nor an empty box is a usable number. OK still stores the options, with 1 in
    // both places.
    options.ValueListEditorSln->SetValues(
        "maximum number of insertions for test solute particle (maxins)", "abc");
    options.EditNMPI->SetText("");
    options.EditNOMP->SetText("6");
    options.EditSoluteName->SetText("MOL");
    options.CheckBoxDebugMode->SetChecked(true);
    ASSERT_TRUE(options.find<ui::Button>("ButtonOK").userClick());
  });
  ASSERT_TRUE(form->find<ui::Button>("ButtonOptions").userClick());
  EXPECT_EQ(form->Options.maxins_sln, 1);
  EXPECT_EQ(form->Options.NMPI, 1);
  EXPECT_EQ(form->Options.NOMP, 6);
  EXPECT_TRUE(form->Options.DebugMode);
  EXPECT_TRUE(form->ButtonSetTestData->Visible());
  // The LAMMPS buttons pick input files and a data or xtc solute; its name reaches
  // gen_structure.
  dialogs.answerFile(work.write("sln.in", "run 10\n"));
  ASSERT_TRUE(form->ButtonSelectSln->userClick());
  EXPECT_EQ(dialogs.asked().back().file.filter, "LAMMPS input(*.in)|*.in|All(*.*)|*.*");
  EXPECT_EQ(form->strDirnameSln, work.file("sln.in"));
  dialogs.answerFile(work.write("slv.in", "run 10\n"));
  ASSERT_TRUE(form->ButtonSelectSlv->userClick());
  dialogs.answerFile(work.write("etoh.data", "x\n"));
  ASSERT_TRUE(form->ButtonSelectSlt->userClick());
  EXPECT_EQ(form->strSummarySlt, "File type: data\r\nSolute type: rigid");
  // Start is bypassed here, so the destination must be set and created by hand before the tools
  // script is written.
  form->strDirnameDest = work.file("lmp");
  fs::create_directories(form->strDirnameDest);
  form->WriteErmodToolsScript();
  EXPECT_NE(slurp(work.file("lmp/ermodtools.sh")).find(".data -s MOL || ERR=1"), std::string::npos);

  // Reset and Cancel store nothing.
  app->headlessLoop().onModal([&](ui::Form&) {
    ASSERT_TRUE(options.find<ui::Button>("ButtonReset").userClick());
    // Reset changes just the boxes on the dialog. Cancel then discards them, so the form keeps the
    // 6 stored earlier.
    EXPECT_EQ(options.EditNOMP->Text(), "1");
    ASSERT_TRUE(options.find<ui::Button>("ButtonCancel").userClick());
  });
  ASSERT_TRUE(form->find<ui::Button>("ButtonOptions").userClick());
  EXPECT_EQ(form->Options.NOMP, 6);
}

TEST_F(ErmodStartTest, QueuedRunWritesTheBatchFile) {
  form->Setup(md::MDSolverGromacs);
  select();
  std::vector<std::string> queued;
  // With the job manager on, Start hands a batch file to submitJob and leaves the direct start
  // hook alone.
  form->host.runWithJM = [] { return true; };
  form->host.submitJob = [&](int priority, int cores, const std::string&, const std::string& job) {
    queued.push_back(std::to_string(priority) + " " + std::to_string(cores) + " " + job);
    return model::JobSubmission{};
  };
  form->Options.NMPI = 3;
  const fs::path dest = work.path() / "queued";
  start(dest);
  // Priority 5, then 3 cores from the NMPI value set above, then the batch file in the chosen
  // folder.
  EXPECT_EQ(queued, std::vector<std::string>{"5 3 " + (dest / "ermod.bat").string()});
  const std::string batch = slurp((dest / "ermod.bat").string());
  EXPECT_NE(batch.find("bash "), std::string::npos);
  EXPECT_EQ(batch.substr(batch.size() - 2), "\r\n");
  EXPECT_TRUE(started.empty());
  // A queue that refuses the job says why.
  const std::string refusal =
      "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job.";
  // A submission that carries text is a refusal, and the form shows that text unchanged. A default
  // one means the job was accepted.
  form->host.submitJob = [&](int, int, const std::string&, const std::string&) {
    return model::JobSubmission{refusal};
  };
  const std::size_t before = dialogs.messages().size();
  start(work.path() / "refused", 1);
  EXPECT_EQ(since(before), std::vector<std::string>{refusal});
  EXPECT_TRUE(started.empty());
  // A queue with no place left refuses the job before its script or batch is written, and
  // the job is not handed to the queue.
  form->host.queuePlace = [&] { return model::JobSubmission{refusal}; };
  bool submitted = false;
  form->host.submitJob = [&](int, int, const std::string&, const std::string&) {
    submitted = true;
    return model::JobSubmission{};
  };
  const fs::path full = work.path() / "full";
  const std::size_t beforeFull = dialogs.messages().size();
  start(full, 1);
  EXPECT_EQ(since(beforeFull), std::vector<std::string>{refusal});
  EXPECT_FALSE(submitted);
  EXPECT_FALSE(fs::exists(full / "ermod.sh"));
  EXPECT_FALSE(fs::exists(full / "ermod.bat"));
  EXPECT_TRUE(started.empty());
}

TEST_F(ErmodStartTest, RemoteStagingRefusesAnyFolderItCannotOwn) {
  form->Setup(md::MDSolverGromacs);
  select();
  // The remote script's path is passed separately from the job folder's name; the folder is
  // created under AppPath.
  const std::string script = work.file("quorva_script.unix");
  ASSERT_TRUE(form->SetupRemote(script, "ermod_job"));
  EXPECT_EQ(form->strDirnameDest, model::AppPath + "ermod_job");
  EXPECT_TRUE(fs::exists(program.path() / "ermod_job/refs/SltInfo"));
  const std::string text = slurp(script);
  EXPECT_NE(text.find("ln -s slt.gro SltConf\n"), std::string::npos);
  // The script is meant for a Unix host, so it must contain no carriage return.
  EXPECT_EQ(text.find('\r'), std::string::npos);

  dialogs.answerMessage(ui::mrOk);
  EXPECT_FALSE(form->SetupRemote(script, "ermod_job"));
  EXPECT_EQ(dialogs.messages().back(), "ERROR: " + model::AppPath + "ermod_job already exists.");
  // One name climbs out of AppPath and the other is absolute; both are refused by name.
  for (const char* refused : {"../outside", "/tmp/ermod_job"}) {
    SCOPED_TRACE(refused);
    dialogs.answerMessage(ui::mrOk);
    EXPECT_FALSE(form->SetupRemote(script, refused));
    EXPECT_EQ(dialogs.messages().back(), std::string("ERROR: Invalid job folder name: ") + refused);
  }
  EXPECT_FALSE(fs::exists(program.path().parent_path() / "outside"));
  // A script left from an earlier send is not taken for this job's.
  dialogs.answerMessage(ui::mrOk);
  // The folder name is new, so the script written by the first staging is the one thing left to
  // stop this call.
  EXPECT_FALSE(form->SetupRemote(script, "ermod_job2"));
  EXPECT_EQ(dialogs.messages().back(), "ERROR: Delete or rename " + script + ".");
}

}  // namespace
}  // namespace mdtools
