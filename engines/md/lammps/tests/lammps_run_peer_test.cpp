// What our LAMMPS run writes, against Debian's LAMMPS: the filled template runs, and the
// whole run batch (Corvenal's data file, lmp through lommerin, the restart conversion and the
// clean-up script) runs under our batch interpreter.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/gromacs_run.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/central_io.h"
#include "model/element_table.h"
#include "model/process_globals.h"
#include "model/program_paths.h"
#include "model/view_frame.h"
#include "platform/process.h"
#include "platform/run_captured.h"
#include "registry/registry.h"

namespace lammps {
namespace {

namespace fs = std::filesystem;

class LammpsRunPeerTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    registry::installRegistry();
    model::ResetViewFrame();
    model::ElementSymbol[29] = "Cu";
    model::ElementMass[29] = 63.546;
    ::setenv("OMP_NUM_THREADS", "1", 1);
    m_saved = {model::AppPath, model::CygwinPath, model::LammpsProgramPath};
    // The program folder: the built tools, and a job manager that only takes the job.
    const fs::path prog = m_dir.file("prog"), built = QV_PROGRAM_DIR;
    fs::create_directories(prog);
    fs::create_directory_symlink(built / "polymer", prog / "polymer");
    fs::create_symlink(built / "lommerin", prog / "lommerin");
    fs::permissions(m_dir.write("prog/dowmark", "#!/bin/sh\nexit 0\n"), fs::perms::owner_all);
    platform::setBatchInterpreter(built / "qvbatch");
    model::AppPath = prog.string() + "/";
    model::CygwinPath = "";
    model::LammpsProgramPath = "/usr/bin/lmp";
    lammpsKeywords() = LammpsKeywords{};
    gromacs::StartHooks& h = gromacs::startHooks();
    m_savedHooks = h;
    h = gromacs::StartHooks{};
    h.askYesCancel = [](const std::string&) { return true; };
    h.runWithJM = [] { return true; };
  }
  void TearDown() override {
    gromacs::startHooks() = m_savedHooks;
    lammpsKeywords() = LammpsKeywords{};
    platform::setBatchInterpreter({});
    model::AppPath = m_saved[0];
    model::CygwinPath = m_saved[1];
    model::LammpsProgramPath = m_saved[2];
    CellTest::TearDown();
  }
  void use(LammpsSettings s) {
    s.strsInContests = GenerateInContents(s);
    lammpsKeywords().settings = s;
    lammpsKeywords().controls.dumpFormat = s.strDumpFormat;
  }
  std::string read(const std::string& name) const { return m_dir.read(m_dir.file(name)); }

  gromacs::StartHooks m_savedHooks;
  std::array<std::string, 3> m_saved;
};

TEST_F(LammpsRunPeerTest, CopperCellRunsTheFilledTemplate) {
  const double a = 3.615;
  const md::TVector3 basis[] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (const md::TVector3& b : basis)
          model::addAtom("Cu", 29, (i + b.x) * a, (j + b.y) * a, (k + b.z) * a);
  setCell({3 * a, 0, 0}, {0, 3 * a, 0}, {0, 0, 3 * a});
  LammpsSettings s;
  s.strUnits = "metal";
  s.strAtomStyle = "atomic";
  s.strPairStyle = "eam";
  s.strPotentialFile = "Cu_u3.eam";
  s.strDumpFormat = "dump";
  s.strTimeStep = "0.001";
  s.strTimeStepNum = "100";
  use(s);
  ASSERT_EQ(TLammps::WriteDataFile(m_dir.file("cu.xyz")), m_dir.file("cu.data"));
  ASSERT_TRUE(TLammps::WriteInFile(m_dir.file("cu.in"), ""));
  ::setenv("LAMMPS_POTENTIALS", LammpsPotentialsFolder().c_str(), 1);
  const auto run =
      platform::runCaptured("/usr/bin/lmp", {"-in", "cu.in", "-log", "none"}, {}, m_dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Total wall time"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("108 atoms"), std::string::npos);
  EXPECT_TRUE(fs::exists(m_dir.file("cu.dump")));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(LammpsRunPeerTest, RealUnitsRunThroughTheBatch) {
  // Open Babel's methanol (Gasteiger charges) in a 20 Å periodic box.
  m_dir.write("meoh.mol2",
              "@<TRIPOS>MOLECULE\nmeoh\n 6 5 0 0 0\nSMALL\nGASTEIGER\n\n@<TRIPOS>ATOM\n"
              "      1 C          11.0518   10.0594    9.9354 C.3     1  UNL1        0.0330\n"
              "      2 O          12.4676   10.0698    9.9381 O.3     1  UNL1       -0.3982\n"
              "      3 H          10.6903    9.3427   10.6768 H       1  UNL1        0.0521\n"
              "      4 H          10.6903    9.7854    8.9413 H       1  UNL1        0.0521\n"
              "      5 H          10.6888   11.0580   10.1902 H       1  UNL1        0.0521\n"
              "      6 H          12.7605    9.1714    9.7089 H       1  UNL1        0.2090\n"
              "@<TRIPOS>BOND\n     1     1     2    1\n     2     1     3    1\n"
              "     3     1     4    1\n     4     1     5    1\n     5     2     6    1\n"
              "@<TRIPOS>COMMENT\n XJ_BOX\n        p 0.0 20.0 0.0 0.0\n"
              "        p 0.0 0.0 20.0 0.0\n        p 0.0 0.0 0.0 20.0\n");
  ASSERT_TRUE(fileio::readFile(m_dir.file("meoh.mol2")));
  ASSERT_TRUE(md::CellExists);
  LammpsSettings s;
  s.strDumpFormat = "dump";
  s.strTimeStepNum = "100";
  use(s);
  TLammps::Start(m_dir.file("meoh.mol2"));
  ASSERT_TRUE(messages.empty()) << messages.front();
  ASSERT_TRUE(fs::exists(m_dir.file("meoh.data"))) << read("meoh_corvenal.log");
  // The batch without its closing ten-second pause, which only holds the console window.
  std::string batch = read("meoh.bat");
  batch = batch.substr(0, batch.rfind("ping -n 10"));
  m_dir.write("meoh_run.bat", batch);
  const auto result =
      platform::startAndWait(platform::ProcessSpec(m_dir.file("meoh_run.bat"), {}, m_dir.path()));
  EXPECT_EQ(result.exitCode, 0);
  const std::string log = read("meoh.log");
  EXPECT_NE(log.find("Total wall time"), std::string::npos) << log;
  // The cell is relaxed before the dynamics.
  EXPECT_NE(log.find("Minimization stats"), std::string::npos) << log;
  for (const char* file : {"meoh.dump", "meoh.restart", "meoh_final.data"})
    EXPECT_TRUE(fs::exists(m_dir.file(file))) << file;
  EXPECT_FALSE(fs::exists(m_dir.file("meoh_final.data.bak"))) << "the clean-up ran";
  const std::string final = read("meoh_final.data");
  EXPECT_NE(final.find("Bond Coeffs"), std::string::npos) << final.substr(0, 600);
}

}  // namespace
}  // namespace lammps
