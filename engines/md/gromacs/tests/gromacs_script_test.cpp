#include "engines/md/gromacs/gromacs_script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/gromacs/tests/keyword_samples.h"
#include "model/tests/golden.h"
#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"

namespace gromacs {
namespace {

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// The settings of each golden script.
using testing::noSoluteWater;

GromacsKeywords pdb2gmxGenion() {
  GromacsKeywords k = testing::pdb2gmxGenion();
  k.settings.strIntegrator = "md";
  k.settings.strNsteps = "20";
  return k;
}

GromacsKeywords ligandAcpype() {
  GromacsKeywords k = pdb2gmxGenion();
  k.settings.bLigand = true;
  k.settings.bAddions = false;
  k.settings.strSolvent[1] = "URE";
  k.settings.strNmol[1] = "10";
  k.controls.chargeText = "-1";
  return k;
}

GromacsKeywords frameRoute() {
  GromacsKeywords k;
  k.controls.useFrameForceField = true;
  k.controls.frameTop = "/data/my run/system.top";
  k.controls.frameGro = "/data/my run/system.gro";
  k.settings.bBackup = false;
  return k;
}

GromacsKeywords continuation() {
  GromacsKeywords k;
  k.settings.bExtend = true;
  k.settings.bConcat = true;
  k.settings.strGenVel = "no";
  k.settings.strContinuation = "yes";
  k.settings.strIntegrator = "md";
  k.settings.strNsteps = "40";
  k.settings.bVerbose = false;
  return k;
}

GromacsKeywords rescaling() {
  GromacsKeywords k = continuation();
  k.controls.rescaleVelocities = k.controls.rescaleBox = true;
  k.controls.tempRescale = "310";
  return k;
}

struct Golden {
  const char* name;
  GromacsKeywords (*keywords)();
  const char* input;
};
const Golden kGoldens[] = {
    {"no_solute_water", noSoluteWater, "/data/water.mol2"},
    {"pdb2gmx_genion", pdb2gmxGenion, "/data/dipeptide.pdb"},
    {"ligand_acpype", ligandAcpype, "/data/complex.pdb"},
    {"frame_route", frameRoute, "/data/my run/system.gro"},
    {"continuation", continuation, "/data/water.mol2"},
    {"rescaling", rescaling, "/data/water.mol2"},
};

// Each golden is the whole script (see model/tests/golden.h for writing them anew).
TEST(GromacsScriptTest, ModeZeroScriptsMatchTheirGoldens) {
  for (const Golden& g : kGoldens) {
    SCOPED_TRACE(g.name);
    model::testing::expectGolden(
        model::testing::linesText(MakeScriptLines(g.keywords(), g.input, 0, "/opt/qv", "")),
        std::string("script_") + g.name + ".sh");
  }
}

// bash reads every script to the end: a garbled line is a syntax error here.
TEST(GromacsScriptTest, EveryScriptParsesInBash) {
  model::testing::TempDir dir;
  for (const Golden& g : kGoldens) {
    for (int mode = 0; mode <= 3; ++mode) {
      SCOPED_TRACE(std::string(g.name) + " mode " + std::to_string(mode));
      dir.write("run.sh", model::testing::linesText(
                              MakeScriptLines(g.keywords(), g.input, mode, "/opt/qv", "")));
      const platform::CapturedRun run =
          platform::runCaptured("/bin/bash", {"-n", dir.file("run.sh")}, {}, dir.path());
      EXPECT_EQ(run.exitCode, 0) << run.err;
    }
  }
}

TEST(GromacsScriptTest, RemoteHeaders) {
  struct Case {
    int mode, procs, threads;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {0, 4, 2, {""}},
      {1,
       4,
       2,
       {"#PBS -l nodes=04:ppn=2", "cd $PBS_O_WORKDIR", "uniq $PBS_NODEFILE > hostfile", ""}},
      {2, 4, 2, {"#BSUB -n 8", "#BSUB -R span[ptile=2]", ""}},
      {3, 4, 2, {"#$ -S /bin/bash", "#$ -cwd", "#$ -V", ""}},
      {7, 4, 2, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(GetRemoteScriptHeader(c.mode, c.procs, c.threads), c.lines);
  }
  const std::vector<std::string> local = MakeScriptLines(noSoluteWater(), "/d/w.mol2", 0, "/a", "");
  EXPECT_EQ(local[1], "");
  EXPECT_EQ(local[2], "set -v");
}

TEST(GromacsScriptTest, MdrunLinesOfEachMode) {
  struct Case {
    int mode;
    bool mpi;
    const char* line;
  };
  const Case cases[] = {
      {0, true, "gmx mdrun -deffnm gmx_tmp_mdrun -nt 4 -v"},
      {1, false, "gmx mdrun -deffnm gmx_tmp_mdrun -nt 4 -v"},
      {1, true, "mpirun -f ../hostfile -n 2 gmx_mpi mdrun -deffnm gmx_tmp_mdrun -ntomp 4 -v"},
      {2, true, "mpirun.lsf  gmx_mpi mdrun -deffnm gmx_tmp_mdrun -ntomp 4 -v"},
      {3, true, "mpirun -n 2 gmx_mpi mdrun -deffnm gmx_tmp_mdrun -ntomp 4 -v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GromacsKeywords k = noSoluteWater();
    k.settings.bMPI = c.mpi;
    k.settings.strProcs = "2";
    k.settings.strThreads = "4";
    EXPECT_TRUE(hasLine(MakeScriptLines(k, "/d/w.mol2", c.mode, "/a", ""), c.line));
  }
  GromacsKeywords k = noSoluteWater();
  k.settings.bEnableDouble = true;
  EXPECT_TRUE(hasLine(MakeScriptLines(k, "/d/w.mol2", 0, "/a", ""),
                      "gmx_d mdrun -deffnm gmx_tmp_mdrun -nt 1 -v"));
}

TEST(GromacsScriptTest, SolventSlotsAndTheirIncludes) {
  GromacsKeywords k = noSoluteWater();
  k.settings.strSolvent = {"WATER", "URE", "SOL", "MET"};
  k.settings.strNmol = {"", "10", "3", "x"};
  std::vector<std::string> lines = MakeScriptLines(k, "/d/w.mol2", 0, "/opt/my app", "");
  EXPECT_TRUE(hasLine(lines, "cp -f /opt/my\\ app/gmx_solvent/URE.gro ."));
  EXPECT_TRUE(hasLine(lines, "if [ $nmol -lt 10 ]; then"));
  EXPECT_FALSE(hasLine(lines, "n2=`awk 'NR==2' SOL.gro`")) << "SOL counts no molecules";
  EXPECT_TRUE(hasLine(lines, "n2=`awk 'NR==2' MET.gro`"));
  int checks = 0;
  for (const std::string& l : lines) checks += l.rfind("if [ $nmol -lt", 0) == 0;
  EXPECT_EQ(checks, 1) << "a count that is no number writes no check";
  EXPECT_TRUE(hasLine(
      lines,
      R"(sed -i -e "s:;include \"gmx_tmp.itp\":#include \"URE_1.itp\"\n;include \"gmx_tmp.itp\"\n#include \"URE_2.itp\":g" gmx_tmp.top)"));
  lines = MakeScriptLines(k, "/d/w.mol2", 2, "/opt/qv", "");
  EXPECT_TRUE(hasLine(lines, "cp -f ../URE* ."));

  k.settings.bNoSolute = false;
  k.settings.bUseAcpype = true;
  k.settings.strForceField = "OPLS-AA/L";
  lines = MakeScriptLines(k, "/d/w.mol2", 0, "/opt/qv", "");
  EXPECT_TRUE(hasLine(
      lines,
      R"(sed -i -e "s:#include \"gmx_tmp.itp\":#include \"gmx_tmp.itp\"\n#include \"URE_OPLS.itp\":g" gmx_tmp.top)"));
}

TEST(GromacsScriptTest, UserTextCannotBecomeCommands) {
  GromacsKeywords k = noSoluteWater();
  k.settings.strOtherSettings = "nstlog = $(touch pwned)\r\nEOF\r\n`touch pwned`\r\n";
  const std::vector<std::string> lines = MakeScriptLines(k, "/d/w.mol2", 0, "/a", "");
  EXPECT_TRUE(hasLine(lines, "cat > gmx_tmp.mdp <<'EOF_1'"))
      << "a memo line equal to the delimiter gets another";
  EXPECT_TRUE(hasLine(lines, "cat > gmx_tmp.top <<'EOF'"));

  struct Case {
    const char* label;
    void (*set)(GromacsKeywords&);
  };
  const Case cases[] = {
      {"net charge", [](GromacsKeywords& g) { g.controls.chargeText = "0; rm -rf ~"; }},
      {"replaced solvent", [](GromacsKeywords& g) { g.settings.strReplaced = "SOL|sh"; }},
      {"solvent", [](GromacsKeywords& g) { g.settings.strSolvent[2] = "$(id)"; }},
      {"maxwarn", [](GromacsKeywords& g) { g.settings.strMaxwarn = "1 `id`"; }},
      {"temperature", [](GromacsKeywords& g) { g.controls.tempRescale = "300;id"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GromacsKeywords bad = noSoluteWater();
    c.set(bad);
    EXPECT_THROW((void)MakeScriptLines(bad, "/d/w.mol2", 0, "/a", ""), UnsafeSettingError);
  }
}

// The script runs its own mdrun section against a stand-in gmx, as bash would run it.
class GromacsScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.file("bin"));
    dir.write("bin/gmx",
              "#!/bin/bash\n"
              "case \"$1\" in\n"
              "  grompp) touch gmx_tmp_mdrun.tpr ;;\n"
              "  mdrun) echo 'Fatal error' >&2; exit 1 ;;\n"
              "  *) exit 0 ;;\n"
              "esac\n");
    // The failure branches wait five seconds for a console to be read; not here.
    dir.write("bin/sleep", "#!/bin/sh\n");
    for (const char* tool : {"bin/gmx", "bin/sleep"})
      std::filesystem::permissions(dir.file(tool), std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir.file("w_gmx_tmp"));
  }
  model::testing::TempDir dir;
};

TEST_F(GromacsScriptRunTest, FailedMdrunEndsWithItsCode) {
  GromacsKeywords k = continuation();
  k.settings.bConcat = false;
  dir.write("w.sh", model::testing::linesText(MakeScriptLines(k, dir.file("w.mol2"), 0, "/a", "")));
  const platform::CapturedRun run = platform::runCaptured(
      "/usr/bin/env", {"PATH=" + dir.file("bin") + ":/usr/bin:/bin", "bash", "w.sh"}, {},
      dir.path());
  EXPECT_EQ(run.exitCode, 11) << run.out << run.err;
  EXPECT_NE(run.out.find("Error : Failed to run Gromacs with mdrun."), std::string::npos);
  EXPECT_EQ(run.out.find("GROMACS END"), std::string::npos);
}

}  // namespace
}  // namespace gromacs
