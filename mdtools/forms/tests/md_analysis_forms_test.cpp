// The analysis windows played headless: what they ask, refuse and write, with the outside
// tools replaced by a recorder (the peer tests run them for real).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fileio/forms/program_paths_in_use.h"
#include "mdtools/forms/form_gro_analysis.h"
#include "mdtools/forms/form_gro_save_solvent.h"
#include "mdtools/forms/form_md_energy_graph.h"
#include "mdtools/forms/tool_wait.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "platform/run_captured.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/headless_event_loop.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// Joins a name onto the source-tree data folder that the build compiles in, so the goldens are
// found whatever the working directory is.
std::string data(const std::string& name) {
  return std::string(QV_MDTOOLS_DATA_DIR) + "/" + name;
}
// Reads in binary, so golden comparisons are byte for byte, line ends included. A file that cannot
// be opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a main window, a scratch folder and a log of the commands a form would have run.
// Forms get their tools through `runner`, so a test that sets it to recorder() starts no process.
class AnalysisFormsTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();  // the windows ask the format table what a file is
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    current = work.file("run.mol2");
  }
  // Records each tool's command; `effect` stands in for what the tool would leave behind.
  ToolRunner recorder(std::function<void(const ToolRun&)> effect = {}) {
    // Captures `effect` by value, so the runner outlives the call that made it, but it holds
    // `this` and must not outlive the fixture.
    return [this, effect](const ToolRun& run) {
      // Standard input is logged after " <<< ", so one string compare covers the answers given to
      // a tool's prompts as well as its arguments.
      commands.push_back(commandText(run) + (run.input.empty() ? "" : " <<< " + run.input));
      // Calling an empty std::function throws, so a recorder made without an effect has to skip
      // this.
      if (effect) effect(run);
      ToolOutcome outcome;
      // Reports success whatever happened. A form can therefore notice a failure here only by the
      // file that the effect did not leave behind.
      outcome.exitCode = 0;
      return outcome;
    };
  }
  std::vector<std::string> commands;
  std::string current;  // the main window's file
};

// Walks through the refusals of Setup: each one leaves the window hidden, and says why unless the
// user simply chose no file.
TEST_F(AnalysisFormsTest, EnergyPlotRefusesWhatItCannotRead) {
  auto& form = app->CreateForm<TFormMDEnergyGraph>();
  ui::testing::ExpectWellFormed(form);
  form.runner = recorder();
  const std::string damaged = work.write("damaged.log", "Step Temp\n 0 1.0\n 10\n");
  struct Case {
    const char* md;
    // No value stands for a file dialog left without a choice, which must end quietly.
    std::optional<std::string> file;
    std::string message;
  };
  const Case cases[] = {
      {"CHARMM", std::nullopt, "Unknown MD Type."},
      {"LAMMPS", std::nullopt, ""},
      {"LAMMPS", work.file("none.log"), "Output file \"" + work.file("none.log") + "\" not found."},
      {"LAMMPS", damaged, damaged + ":3: expected 2 values, found 1"},
      {"Gromacs", work.file("none.edr"),
       "Energy file \"" + work.file("none.edr") + "\" not found."},
      {"Quantum ESPRESSO", work.file("x.evp"),
       "Output file \"" + work.file("x.evp") + "\" not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.md);
    const std::size_t before = dialogs.messages().size();
    // CHARMM is refused before any file is asked for. An answer queued for it would be left over
    // and taken by the next case.
    if (std::string(c.md) != "CHARMM") dialogs.answerFile(c.file);
    // Answers are queued before Setup, because the box is answered while Setup is still running.
    if (!c.message.empty()) dialogs.answerMessage(ui::mrOk);
    form.Setup(c.md, current);
    EXPECT_FALSE(form.Visible());
    if (c.message.empty()) {
      EXPECT_EQ(dialogs.messages().size(), before);
    } else {
      // Makes sure the box is a new one, so that back() cannot pass on the message of an earlier
      // case.
      ASSERT_GT(dialogs.messages().size(), before);
      EXPECT_EQ(dialogs.messages().back(), c.message);
    }
  }
  // gmx energy that leaves no listing.
  work.write("run.edr", "");
  // The file exists, so the not-found check passes and the run gets as far as gmx. The recorder
  // then writes no energy.log, and that absence is what is reported.
  dialogs.answerFile(work.file("run.edr"));
  dialogs.answerMessage(ui::mrOk);
  form.Setup("Gromacs", current);
  EXPECT_EQ(dialogs.messages().back(), "g_energy failed.");
  // The input is a lone newline, which ends the term prompt with nothing chosen. The file goes by
  // its bare name rather than its full path.
  EXPECT_EQ(commands.back(), "gmx -quiet energy -f run.edr > energy.log 2>&1 <<< \n");
}

// Follows a LAMMPS log from the term list to the drawn plot, then checks that a bad range is
// refused before any tool runs.
TEST_F(AnalysisFormsTest, EnergyPlotOfTwoLammpsTermsWritesTheGoldenAndChecksTheRange) {
  auto& form = app->CreateForm<TFormMDEnergyGraph>();
  fs::copy_file(data("lammps_lj.log"), work.file("lj.log"));
  // Only gracebat needs an effect, since the form loads the picture it leaves. mogrify is recorded
  // but changes nothing.
  form.runner = recorder([this](const ToolRun& run) {
    if (run.program == "gracebat")
      work.write("energy.png", slurp(std::string(QV_TEST_DATA_DIR) + "/plot.png"));
  });
  dialogs.answerFile(work.file("lj.log"));
  form.Setup("LAMMPS", current);
  ASSERT_TRUE(form.Visible());
  EXPECT_FALSE(form.ButtonAve->Visible());
  // Redraw and the range fields stay disabled until there is a plot and autoscale is off.
  EXPECT_FALSE(form.ButtonRedraw->Enabled());
  EXPECT_FALSE(form.EditXMin->Enabled());
  ASSERT_EQ(form.ListViewTerms->ItemCount(), 5);
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.ButtonDraw->userClick());
  EXPECT_EQ(dialogs.messages().back(), "No terms selected.");
  // One term is ticked directly and the other by a double click on its selected row, so both ways
  // must end in the same checked state.
  form.ListViewTerms->SetItemChecked(0, true);
  ASSERT_TRUE(form.ListViewTerms->userSelect(3));
  ASSERT_TRUE(form.ListViewTerms->userDblClick());
  EXPECT_TRUE(form.ListViewTerms->Item(3).Checked);
  ASSERT_TRUE(form.ButtonDraw->userClick());
  // The recorder never writes energy.xvg, so what is compared here is the form's own conversion of
  // the log.
  EXPECT_EQ(slurp(work.file("energy.xvg")), slurp(data("energy_lj.xvg")));
  EXPECT_EQ(commands.back(), "mogrify -resize 560x420 energy.png");
  EXPECT_GT(form.ImageGraph->Picture().Width(), 0);
  EXPECT_TRUE(form.ButtonExcel->Enabled());
  // Autoscale starts on, so this click turns it off, which opens the range fields.
  ASSERT_TRUE(form.CheckBoxAutoscale->userClick());
  EXPECT_TRUE(form.EditXMin->Enabled());
  struct Case {
    const char* xmin;
    const char* xmax;
    const char* message;
  };
  // An empty text is no number, and 5 to 5 is a range without width: equal bounds are refused just
  // as reversed ones would be.
  for (const Case& c : {Case{"", "1", "Invalid XMIN"}, Case{"5", "5", "ERROR: Invalied range."}}) {
    form.EditXMin->SetText(c.xmin);
    form.EditXMax->SetText(c.xmax);
    form.EditYMin->SetText("-10");
    form.EditYMax->SetText("10");
    // Counted before the click, so a refused range is shown to have started neither gracebat nor
    // mogrify.
    const std::size_t runs = commands.size();
    dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(form.ButtonRedraw->userClick());
    EXPECT_EQ(dialogs.messages().back(), c.message);
    EXPECT_EQ(commands.size(), runs) << "nothing drawn";
  }
  form.EditXMin->SetText("0");
  form.EditXMax->SetText("30");
  ASSERT_TRUE(form.ButtonRedraw->userClick());
  // A drawing runs gracebat and then mogrify, so gracebat is second from the end. -world takes
  // xmin ymin xmax ymax; the -10 and 10 are still in the Y fields from the loop above.
  EXPECT_EQ(commands[commands.size() - 2],
            "gracebat -nxy energy.xvg -hdevice PNG -printfile energy.png -world 0 -10 30 10");
  // The form object lives on after Close, so the data must be dropped by closing and not by
  // destruction.
  ASSERT_TRUE(form.find<ui::Button>("ButtonClose").userClick());
  EXPECT_TRUE(form.energy_data.empty());
}

// Amber energies come through a script the form writes and runs with bash; the terms are then read
// from the summary files it leaves beside the log.
TEST_F(AnalysisFormsTest, AmberSummariesComeFromTheScriptsFolder) {
  auto& form = app->CreateForm<TFormMDEnergyGraph>();
  // The folder follows the main window's file: run.mol2 gives run_amb_tmp. It must exist before
  // Setup for the dialog to start there.
  const fs::path amber = work.path() / "run_amb_tmp";
  fs::create_directories(amber);
  const std::string log = work.write("run_amb_tmp/sander.log", "");
  // The effect does not look at which command it gets, so it may run more than once; without
  // overwrite_existing a second copy would throw.
  form.runner = recorder([&](const ToolRun&) {
    for (const char* f : {"summary.EPTOT", "summary.TEMP", "summary.NSTEP"})
      fs::copy_file(data(std::string("amber/") + f), amber / f,
                    fs::copy_options::overwrite_existing);
  });
  dialogs.answerFile(log);
  form.Setup("Amber", current);
  ASSERT_TRUE(form.Visible());
  EXPECT_EQ(dialogs.asked()[0].file.initialDir, amber.string());
  EXPECT_EQ(dialogs.asked()[0].file.fileName, "sander.log");
  // Three summaries are copied but two terms are listed, so one of the files does not become a
  // term.
  ASSERT_EQ(form.ListViewTerms->ItemCount(), 2);
  EXPECT_EQ(form.ListViewTerms->Item(1).Caption, "TEMP");
  // The script keeps ${AMBERHOME} unexpanded, so bash resolves it when the script runs and not the
  // form when it is written.
  EXPECT_EQ(slurp((amber / "sander_energy.sh").string()),
            "#!/bin/bash\n\"${AMBERHOME}/bin/process_mdout.perl\" " + log + "\n");
  EXPECT_EQ(commands.back(),
            "bash " + (amber / "sander_energy.sh").string() + " > sander_energy.log 2>&1");
}

// A summary script that cannot be saved is shown in the one box the save has always shown,
// and nothing runs.
TEST_F(AnalysisFormsTest, AnAmberScriptThatCannotBeSavedIsShown) {
  auto& form = app->CreateForm<TFormMDEnergyGraph>();
  const fs::path amber = work.path() / "run_amb_tmp";
  const std::string script = (amber / "sander_energy.sh").string();
  // A folder with something in it stands at the script's path. It cannot be opened for writing,
  // and a plain remove cannot clear it away.
  fs::create_directories(amber / "sander_energy.sh" / "in the way");
  const std::string log = work.write("run_amb_tmp/sander.log", "");
  form.runner = recorder([](const ToolRun&) {});
  dialogs.answerFile(log);
  dialogs.answerMessage(ui::mrOk);
  form.Setup("Amber", current);
  EXPECT_FALSE(form.Visible());
  // The whole list is compared, so a second box about the same failure would break the test as
  // surely as a wrong text.
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"ERROR: failed to convert " + script +
                                                         " to " + script + ".dos"});
  EXPECT_TRUE(commands.empty());
}

// Takes the analysis window through RDF and SAXS, checking the command line, the untouched copy of
// the tool's output and the decorated file that gets plotted.
TEST_F(AnalysisFormsTest, AnalysisWindowRunsDecoratesAndChecksItsRange) {
  auto& form = app->CreateForm<TFormGroAnalysis>();
  ui::testing::ExpectWellFormed(form);
  for (const char* f : {"md.trr", "md.tpr"}) work.write(f, "");
  work.write("index.ndx", "[ System ]\n1 2 3\n[ SOL ]\n1 2 3\n");
  form.runner = recorder([this](const ToolRun& run) {
    // For gmx, args[0] is -quiet and args[1] the subcommand. The size check keeps shorter commands
    // from being indexed past their end.
    if (run.args.size() > 1 && run.args[1] == "saxs")
      work.write("saxs.xvg", "@TYPE xy\n 0 0\n 3.9 3.6\n 7.8 4.1\n");
    if (run.args.size() > 1 && run.args[1] == "rdf")
      work.write("rdf.xvg", slurp(data("rdf.xvg.bak")));
    // In gracebat -nxy x.xvg -hdevice PNG -printfile x.png the picture's name is args[5], so one
    // effect serves every plot.
    if (run.program == "gracebat")
      work.write(run.args[5], slurp(std::string(QV_TEST_DATA_DIR) + "/plot.png"));
  });
  dialogs.answerMessage(ui::mrOk);
  // Mode 7 is refused before any file dialog, as no file answer has been queued yet.
  form.Setup(7, TMDsolver::MDSolverGromacs, current);
  EXPECT_EQ(dialogs.messages().back(), " Invalid mode");
  // The order is that of the dialogs: trajectory, run input, index.
  for (const char* f : {"md.trr", "md.tpr", "index.ndx"}) dialogs.answerFile(work.file(f));
  form.Setup(1, TMDsolver::MDSolverGromacs, current);
  ASSERT_TRUE(form.Visible());
  EXPECT_EQ(form.Caption(), "Radial Distribution Function");
  EXPECT_EQ(form.ComboBoxGroup->Items()[1], "1 : SOL");
  EXPECT_FALSE(form.EditDt->Visible());
  form.ComboBoxGroup->SetItemIndex(1);
  form.RadioButtonOutputCN->SetChecked(true);
  ASSERT_TRUE(form.ButtonDraw->userClick());
  // With the cumulative number chosen, -cn takes the plotted name rdf.xvg and the plain RDF is
  // sent to rdf_g.xvg. The input answers the reference group first (0), then the group (1). Index
  // 0 also shows that the refused mode ran nothing.
  EXPECT_EQ(commands[0], "gmx -quiet rdf -f " + work.file("md.trr") + " -s " + work.file("md.tpr") +
                             " -n " + work.file("index.ndx") +
                             " -o rdf_g.xvg -cn rdf.xvg -b 1.0 > rdf.log 2>&1 <<< 0\n1\n");
  EXPECT_EQ(slurp(work.file("rdf.xvg.bak")), slurp(data("rdf.xvg.bak")));
  EXPECT_EQ(slurp(work.file("rdf.xvg")), slurp(data("rdf_decorated_autoscale.xvg")));
  // With a range: refused when it is no range, and the decoration starts from the copy.
  form.CheckBoxAutoscale->SetChecked(false);
  struct Case {
    const char* xmin;
    const char* message;
  };
  // "zero" does not parse, and 0.8 equals the Xmax set below, so the bounds must differ strictly.
  for (const Case& c :
       {Case{"zero", "Invalid XMIN"}, Case{"0.8", "Xmin must be less than Xmax."}}) {
    form.EditXMin->SetText(c.xmin);
    form.EditXMax->SetText("0.8");
    form.EditYMin->SetText("0");
    form.EditYMax->SetText("3");
    dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(form.ButtonRedraw->userClick());
    EXPECT_EQ(dialogs.messages().back(), c.message);
  }
  form.EditXMin->SetText("0");
  // Redrawn twice, because decorating an already decorated file would pile up lines and miss the
  // golden only from the second time on.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(form.ButtonRedraw->userClick());
  EXPECT_EQ(slurp(work.file("rdf.xvg")), slurp(data("rdf_decorated_range.xvg")));
  // SAXS: a negative interval is ignored with a warning; the q = 0 point is dropped.
  for (const char* f : {"md.trr", "md.tpr", "index.ndx"}) dialogs.answerFile(work.file(f));
  form.Setup(5, TMDsolver::MDSolverGromacs, current);
  // Setup fills in this default, so a test has to change the field after Setup.
  EXPECT_EQ(form.EditDt->Text(), "100");
  form.EditDt->SetText("-1");
  form.EditFirstFrame->SetText("");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.ButtonDraw->userClick());
  EXPECT_EQ(dialogs.messages().back(), "WARNING: Interval specified is ignored.");
  // One drawing logs saxs, gracebat and mogrify, which puts saxs third from the end.
  EXPECT_EQ(commands[commands.size() - 3].rfind("gmx -quiet saxs ", 0), 0u);
  EXPECT_EQ(commands[commands.size() - 3].find(" -dt "), std::string::npos);
  // An empty first frame leaves -b out altogether, where the RDF run above passed its 1.0.
  EXPECT_EQ(commands[commands.size() - 3].find(" -b "), std::string::npos);
  EXPECT_GT(form.ImageGraph->Picture().Width(), 0);
  // Here the copy is taken after the cut: the " 0 0" line is already gone from it, while the RDF
  // copy equals the tool's output.
  EXPECT_EQ(slurp(work.file("saxs.xvg.bak")), "@TYPE xy\n 3.9 3.6\n 7.8 4.1\n");
}

// Each case fails at one check and passes those before it, so the table also pins the order: name
// first, net charge last.
TEST_F(AnalysisFormsTest, SaveSolventChecksInTheirOrder) {
  auto& form = app->CreateForm<TFormGroSaveSolvent>();
  ui::testing::ExpectWellFormed(form);
  const std::string savedApp = model::AppPath;
  // AppPath is global to the process, so it is pointed at a scratch folder and put back at the
  // end. The slash is part of the value.
  model::AppPath = program.path().string() + "/";
  // An existing abc.itp is what makes the name "abc" raise the overwrite question.
  program.write("gmx_solvent/abc.itp", "");
  std::vector<std::string> started;
  // Stands in for launching a process; a command that slipped past a check would show up in
  // `started`.
  form.host.start = [&started](const std::string&, const std::string& c, int) {
    started.push_back(c);
  };
  model::ResetStore();
  struct Case {
    const char* name;
    const char* charge;
    bool overwriteAsked;
    const char* message;
  };
  const Case cases[] = {
      {"  ", "0", false, "Enter the name"},
      {"abcdef", "0", false, "The name length must be less than 6"},
      {"abc", "0", true, ""},  // declined
      {"a$b", "0", false, "Cannot use \"$\" for the name"},
      {"ab c", "0", false, "Cannot use \" \" for the name"},
      {"etoh", "1; rm -rf ~", false, "Invalid net charge: 1; rm -rf ~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler runs inside Setup, once the window is modal, so it must be registered first. A
    // refused OK leaves the window open, and Cancel then lets Setup return.
    app->headlessLoop().onModal([&form, &c](ui::Form&) {
      form.EditName->SetText(c.name);
      form.EditCharge->SetText(c.charge);
      form.find<ui::Button>("ButtonOK").userClick();
      form.find<ui::Button>("ButtonCancel").userClick();
    });
    const std::size_t before = dialogs.messages().size();
    if (c.overwriteAsked) dialogs.answerMessage(ui::mrNo);
    if (*c.message) dialogs.answerMessage(ui::mrOk);
    form.Setup();
    ASSERT_GT(dialogs.messages().size(), before);
    EXPECT_EQ(dialogs.messages().back(),
              c.overwriteAsked ? "The solvent file already exists. Overwrite ?" : c.message);
  }
  EXPECT_TRUE(started.empty());
  // The name from the last case is stored although its charge was refused.
  EXPECT_EQ(form.strName, "etoh");
  // "User" without any charges set returns to the stored method.
  app->headlessLoop().onModal([&form](ui::Form&) {
    form.RadioGroupChargeMethod->userSelect(2);
    form.find<ui::Button>("ButtonCancel").userClick();
  });
  dialogs.answerMessage(ui::mrOk);
  form.Setup();
  EXPECT_EQ(dialogs.messages().back(), "No charge is set for user charge.");
  EXPECT_EQ(form.RadioGroupChargeMethod->ItemIndex(), 0);
  model::AppPath = savedApp;
}

// The molecule's folder is the user's: blanks and shell characters in it stay inside the
// started bash line's quoting, so they can neither break the line nor run as commands.
TEST_F(AnalysisFormsTest, SaveSolventQuotesTheMoleculesFolderInItsBashLine) {
  auto& form = app->CreateForm<TFormGroSaveSolvent>();
  const std::string savedApp = model::AppPath;
  model::AppPath = program.path().string() + "/";
  std::vector<std::string> started;
  form.host.start = [&started](const std::string&, const std::string& c, int) {
    started.push_back(c);
  };
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  // One atom is enough to give the form a molecule to save.
  model::addAtom("O", 8, 0, 0, 0);
  // Left unquoted, this folder name would split at its blanks, and the part after the semicolon
  // would run as a command of its own.
  const std::string folder = work.file("my run; touch pwned");
  fs::create_directories(folder);
  form.windowFile.path = folder + "/water.mol2";
  app->headlessLoop().onModal([&form](ui::Form&) {
    form.EditName->SetText("wat");
    form.find<ui::Button>("ButtonOK").userClick();
  });
  form.Setup();
  // Restored before the first ASSERT, since a failing one leaves the test at once.
  model::AppPath = savedApp;
  ASSERT_EQ(started.size(), 1u);
  // The line's bash command, run as the line runs it, with a script that only leaves a mark.
  const std::string& line = started[0];
  const std::size_t open = line.find("-c \"");
  ASSERT_NE(open, std::string::npos) << line;
  // Skips the four characters of -c " and drops the closing quote, which must end the line. For
  // bash -c "ls", open is 5 and the size 12, so substr(9, 2) gives ls.
  const std::string inner = line.substr(open + 4, line.size() - open - 5);
  // Replaces the script the form wrote. The temporary stream closes at the end of the statement,
  // so bash finds the text on disk.
  std::ofstream(folder + "/wat.mol2.sh") << "echo ran > ran.txt\n";
  // Starts in the parent folder, so ran.txt can only land in the molecule's folder if the line
  // itself goes there. A stray touch would leave its file here instead.
  const platform::CapturedRun run =
      platform::runCaptured("/bin/bash", {"-c", inner}, {}, work.path());
  EXPECT_EQ(run.exitCode, 0) << line << "\n" << run.err;
  EXPECT_TRUE(fs::exists(folder + "/ran.txt")) << line;
  EXPECT_TRUE(fs::exists(folder + "/wat.out")) << line;
  EXPECT_FALSE(fs::exists(work.file("pwned"))) << line;
}

// Runs a real process, because the wait loop itself is under test: it must keep events flowing,
// block Draw and let Cancel through.
TEST_F(AnalysisFormsTest, TheWaitIsBusyAndCancelEndsTheTool) {
  auto& form = app->CreateForm<TFormGroAnalysis>();
  form.Show();
  ToolRun sleeper;
  sleeper.program = "bash";
  sleeper.args = {"-c", "sleep 30"};
  sleeper.folder = work.path().string();
  bool refused = false;
  int ticks = 0;
  sleeper.onTick = [&] {
    // Acts once, on the second tick; later ticks do nothing while the tool is being ended.
    if (++ticks == 2) {
      EXPECT_TRUE(ui::app().busy());
      EXPECT_TRUE(form.ButtonCancel->Visible());
      // userClick returns false when the click is not accepted, which is how the busy state keeps
      // a second run from starting.
      refused = !form.ButtonDraw->userClick();
      EXPECT_TRUE(form.ButtonCancel->userClick());
    }
  };
  const auto start = std::chrono::steady_clock::now();
  const ToolOutcome outcome = runPumped(sleeper, *form.ButtonCancel);
  // Ended long before the tool would have.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(refused) << "Draw ran while the tool ran";
  EXPECT_FALSE(form.ButtonCancel->Visible());
  EXPECT_FALSE(ui::app().busy());
}

}  // namespace
}  // namespace mdtools
