// BAR for real: methane in SPC/E water laid out as the GROMACS front end leaves its run folders
// (an energy minimisation, then the product run), the 5-state debug path, every state's script
// run by bash with the installed gmx, editmdp.py from the program folder, gracebat for the
// graphs, and the result window running gmx bar.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engines/md/gromacs/tests/mdrun_shim.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/form_gro_free_energy_bar.h"
#include "mdtools/forms/tests/bar_form_fixture.h"
#include "mdtools/forms/tests/bar_gromacs_runs.h"
#include "model/number_text.h"
#include "platform/run_captured.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// Takes BAR from run folders to a free energy with the installed programs. The fixture skips when
// a program is absent, builds the mdrun shim and makes the solvated setup folder that the run
// folders copy from. The first test goes through the setup form, one script per state and the
// result form; the scripts leave their dhdl files in one output folder, which the result form is
// then given. The second test runs editmdp.py by itself on small parameter files.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BarPeerTest : public testing::BarFormFixture {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and the test body is then not run, so the tests need no
    // checks of their own for these programs.
    for (const char* tool : {"/usr/bin/gmx", "/usr/bin/gracebat", "/usr/bin/python3"})
      if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed";
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    std::string error;
    shim = gromacs::testing::buildMdrunShim(work.path(), error);
    ASSERT_TRUE(error.empty()) << error;
    // The installed support script, as the program folder holds it.
    fs::create_directories(program.path() / "FreeEnergy");
    fs::copy_file(fs::path(QV_PROGRAM_DIR) / "FreeEnergy" / "editmdp.py",
                  program.path() / "FreeEnergy" / "editmdp.py");
    // The blank in the folder name is deliberate input: paths that reach the scripts unquoted
    // would split at it and fail the run.
    runs = work.path() / "my runs";
    ASSERT_EQ(testing::makeBarSetupFolder(runs), "");
  }
  std::string gmx(const fs::path& folder, std::vector<std::string> args) const {
    return testing::runGmx(folder, std::move(args));
  }
  // Returns void because ASSERT_EQ needs that. It hides the base fixture's runFolder, which writes
  // stub files that grompp never saw.
  void runFolder(const std::string& name, const std::string& integrator) {
    ASSERT_EQ(testing::makeBarRunFolder(runs, name, integrator), "");
  }

  std::string shim;
  fs::path runs;
};

TEST_F(BarPeerTest, DebugPathRunsEveryStateAndGmxBarGivesTheTotal) {
  runFolder("x_gmx_tmp1", "steep");
  runFolder("x_gmx_tmp", "md");
  auto& setup = app->CreateForm<TFormGroBARSetup>();
  // The test never creates x.mol2; the path serves to locate the run folders beside it, whose
  // names start with the same "x".
  setup.windowFile.path = (runs / "x.mol2").string();
  setup.Setup();
  // The minimisation has to come first, as the product run starts from its result. Sorting by name
  // would give the reverse, because "x_gmx_tmp" sorts before "x_gmx_tmp1".
  ASSERT_EQ(setup.RunList, (std::vector<std::string>{(runs / "x_gmx_tmp1").string(),
                                                     (runs / "x_gmx_tmp").string()}));
  EXPECT_GT(setup.ImagePath->Picture().Width(), 100);  // gracebat's path graph
  setup.CheckBoxDebug->SetChecked(true);
  // The answer is queued before the click, since the question comes up while ButtonCloseClick is
  // running.
  dialogs.answerMessage(ui::mrYes);
  setup.ButtonCloseClick();
  ASSERT_EQ(setup.GetNumberOfJobs(), 5);

  const fs::path out = work.path() / "bar out";
  fs::create_directories(out);
  for (int k = 0; k < 5; ++k) {
    const std::string script = "barsetup" + std::to_string(k) + ".sh";
    SCOPED_TRACE(script);
    ASSERT_TRUE(setup.SetupBarFiles(k, (out / script).string(), 0));
    // env takes the leading NAME=value words as variables and the first other word as the program,
    // so these must stand before /bin/bash.
    std::vector<std::string> words = {"GMX_MAXBACKUP=-1", "OMP_NUM_THREADS=1"};
    if (!shim.empty()) words.push_back("LD_PRELOAD=" + shim);
    words.insert(words.end(), {"/bin/bash", script});
    const platform::CapturedRun r = platform::runCaptured("/usr/bin/env", words, {}, out);
    // grompp ran at -maxwarn 1 as the script has it, and must not have needed it.
    ASSERT_NE(r.out.find("#[BAR] grompp"), std::string::npos) << r.out << r.err;
    // Cuts out the text from each grompp marker to the next mdrun marker: with markers at 100 and
    // 400, substr(100, 300). Without a later mdrun marker the length becomes huge and substr stops
    // at the end of the output. The ++at steps past the marker just handled, or find would return
    // it again.
    for (std::size_t at = 0; (at = r.out.find("#[BAR] grompp", at)) != std::string::npos; ++at) {
      const std::string grompp = r.out.substr(at, r.out.find("#[BAR] mdrun", at) - at);
      EXPECT_EQ(grompp.find("WARNING"), std::string::npos) << grompp;
    }
    // A processor mdrun cannot run on is no failure of ours: the state's run input was made,
    // and the test says why it went no further.
    if (const std::string refusal = gromacs::testing::mdrunRefusal(r); !refusal.empty()) {
      EXPECT_NE(r.out.find("#[BAR] mdrun"), std::string::npos) << r.out;
      EXPECT_TRUE(fs::exists(out / ("x_gmx_tmp1_" + std::to_string(k)) / "gmx_tmp_mdrun.tpr"));
      GTEST_SKIP() << refusal;
    }
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(out / ("dhdl_" + std::to_string(k) + ".xvg")));
    // The product run started from the minimised structure of the state's first run.
    EXPECT_NE(r.out.find("copying"), std::string::npos);
  }
  setup.strDirnameDest = out.string();
  ASSERT_TRUE(setup.WriteBarInfo());

  auto& result = app->CreateForm<TFormGroFreeEnergyBAR>();
  // Queued before Setup, which asks for the folder; it is the one where the scripts left their
  // dhdl files.
  dialogs.answerFolder(out.string());
  result.Setup();
  ASSERT_TRUE(fs::exists(out / "gmxbar.out")) << slurp(out / "gmxbar.log");
  std::istringstream report(slurp(out / "gmxbar.out"));
  std::string total;
  for (std::string line; std::getline(report, line);)
    if (line.rfind("total", 0) == 0) total = line;
  ASSERT_NE(total.find("DG"), std::string::npos) << slurp(out / "gmxbar.out");
  // Skips the two letters of the last "DG" and reads the next word, so a line ending in "DG -8.91
  // +/- 0.10" gives "-8.91".
  std::istringstream words(total.substr(total.rfind("DG") + 2));
  std::string value;
  words >> value;
  EXPECT_TRUE(std::isfinite(result.FiniteValEne.Ave));
  // Exact equality fits here, because the expected number is parsed from the report's own text and
  // not computed again.
  EXPECT_EQ(result.FiniteValEne.Ave, model::StrToFloatDot(value)) << total;
  EXPECT_TRUE(fs::exists(out / "bar_ene.png"));
  EXPECT_TRUE(result.Visible());
  EXPECT_FALSE(result.EditValue->Text().empty());
  EXPECT_GT(result.ImageGraph->Picture().Width(), 100);
}

TEST_F(BarPeerTest, EditmdpMergesAsGromppReadsAndFailsLoudly) {
  const fs::path dir = runs / "setup";
  // Holds the cases a merge can get wrong: a trailing comment, an underscore where the other file
  // has a hyphen, and nsteps given twice in different case.
  std::ofstream(dir / "template.mdp") << "; a front end's parameters\nintegrator = md\n"
                                         "nsteps = 5000 ; long\nsc_alpha = 0.5\nNSTEPS = 7\n"
                                         "cutoff-scheme = Verlet\nrcoulomb = 0.8\nrvdw = 0.8\n";
  std::ofstream(dir / "fe.mdp") << "free-energy = yes;\ncouple-moltype = GMX_TMP;\n"
                                   "sc-alpha = 1.0;\nnsteps = 20\ncouple-lambda0 = none\n"
                                   "vdw_lambdas = 0 1 ;\ninit_lambda_state = 1;\n";
  const fs::path editmdp = fs::path(QV_PROGRAM_DIR) / "FreeEnergy" / "editmdp.py";
  const auto merge = [&](const std::string& temp, const std::string& with) {
    return platform::runCaptured("/usr/bin/python3",
                                 {editmdp.string(), "--temp", temp, "-w", with, "-o", "new.mdp"},
                                 {}, dir);
  };
  platform::CapturedRun r = merge("template.mdp", "fe.mdp");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // An overridden name keeps its place in the template: the nsteps lines with 5000 and 7 become
  // one line with 20, and sc_alpha gives way to sc-alpha = 1.0. Names new to the template follow
  // at the end in the order of fe.mdp, without their closing semicolons.
  EXPECT_EQ(slurp(dir / "new.mdp"),
            "; a front end's parameters\nintegrator = md\nnsteps = 20\nsc-alpha = 1.0\n"
            "cutoff-scheme = Verlet\nrcoulomb = 0.8\nrvdw = 0.8\nfree-energy = yes\n"
            "couple-moltype = GMX_TMP\ncouple-lambda0 = none\nvdw_lambdas = 0 1\n"
            "init_lambda_state = 1\n");
  // No -maxwarn is passed, so a single grompp warning about the merged file fails this check as
  // well.
  EXPECT_EQ(gmx(dir, {"grompp", "-f", "new.mdp", "-c", "gmx_tmp_grompp.gro", "-p", "gmx_tmp.top",
                      "-o", "new.tpr"}),
            "");
  std::ofstream(dir / "broken.mdp") << "integrator = md\nthis line has no value\n";
  // Kept so that the last check can show that neither failed merge touched the output of the good
  // one.
  const std::string before = slurp(dir / "new.mdp");
  r = merge("broken.mdp", "fe.mdp");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("broken.mdp:2: expected \"name = value\""), std::string::npos) << r.err;
  r = merge("missing.mdp", "fe.mdp");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot read missing.mdp"), std::string::npos) << r.err;
  EXPECT_EQ(slurp(dir / "new.mdp"), before);
}

}  // namespace
}  // namespace mdtools
