// What our LAMMPS run writes, against Debian's LAMMPS: the filled template runs, and the
// whole run batch (Corvenal's data file, lmp through lommerin, the restart conversion and the
// clean-up script) runs under our batch interpreter.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/gromacs_run.h"
#include "engines/md/lammps/forms/lammps_record.h"
#include "engines/md/lammps/forms/lammps_start_window.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/central_io.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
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
    model::ElementEntries.symbol[29] = "Cu";
    model::ElementEntries.mass[29] = 63.546;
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
  // Start on <base>.mol2 with the default template (real units, the default dump) for 100
  // steps: the data file Corvenal typed, the input and the run batch.
  void startShortRun(const std::string& base) {
    LammpsSettings s;
    s.strTimeStepNum = "100";
    use(s);
    lammps::Start(m_dir.file(base + ".mol2"), lammpsKeywords(), "", md::runContextFromWindow(true));
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_TRUE(fs::exists(m_dir.file(base + ".data"))) << read(base + "_corvenal.log");
  }
  // Runs the run batch Start wrote for <base>, without its closing ten-second pause, which
  // only holds the console window; its exit code.
  int runBatch(const std::string& base) {
    std::string batch = read(base + ".bat");
    batch = batch.substr(0, batch.rfind("ping -n 10"));
    m_dir.write(base + "_run.bat", batch);
    return platform::startAndWait(
               platform::ProcessSpec(m_dir.file(base + "_run.bat"), {}, m_dir.path()))
        .exitCode;
  }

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
  ASSERT_EQ(lammps::WriteDataFile(lammpsKeywords(), m_dir.file("cu.xyz"),
                                  md::runContextFromWindow(false)),
            m_dir.file("cu.data"));
  TLammps::WriteInFile(lammpsKeywords(), m_dir.file("cu.in"), "", md::moleculeAtomTypes());
  ::setenv("LAMMPS_POTENTIALS", LammpsPotentialsFolder("").c_str(), 1);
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
  startShortRun("meoh");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(runBatch("meoh"), 0);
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

// The shortest distance (Å) between two atoms of the main molecule that are neither bonded
// nor bonded to one same atom, over the images of its cubic periodic cell.
double shortestContactInCell() {
  const model::MoleculeStore& s = model::Store();
  std::vector<std::set<int>> bonded(static_cast<std::size_t>(s.AtomCount) + 1);
  for (int b = 1; b <= s.BondCount; ++b) {
    bonded[static_cast<std::size_t>(s.BondAtom1[b])].insert(s.BondAtom2[b]);
    bonded[static_cast<std::size_t>(s.BondAtom2[b])].insert(s.BondAtom1[b]);
  }
  const double edge = md::CellA().x;
  const auto image = [edge](double d) { return d - edge * std::round(d / edge); };
  double shortest = 1e9;
  for (int i = 1; i <= s.AtomCount; ++i)
    for (int j = i + 1; j <= s.AtomCount; ++j) {
      const std::set<int>& a = bonded[static_cast<std::size_t>(i)];
      if (a.count(j)) continue;
      bool oneThree = false;
      for (int k : a) oneThree = oneThree || bonded[static_cast<std::size_t>(k)].count(j) > 0;
      if (oneThree) continue;
      shortest = std::min(shortest,
                          std::hypot(image(s.AtomX[i] - s.AtomX[j]), image(s.AtomY[i] - s.AtomY[j]),
                                     image(s.AtomZ[i] - s.AtomZ[j])));
    }
  return shortest;
}

// Poly(vinyl chloride) packed at 0.3 g/cm³ by the polymer cell builder's tools with the keys
// the cell builder writes (Tandrel's chains, Pallomir's packing, Travenick's relaxation, here
// with short runs), opened as the main window opens the result: no two atoms a force field
// treats as non-bonded nearer than the builder's contact distance of 1 Å, and the cell's
// LAMMPS run with the default template, which Debian's LAMMPS runs (it has no "dump xtc"),
// goes to its end, minimised before its dynamics.
TEST_F(LammpsRunPeerTest, APolymerCellOfAHalogenatedMonomerRuns) {
  fileio::loadParam(qvSourcePath("fileio/data/atoms.xjx"), fileio::LoadElementTable);
  const fs::path tools = fs::path(QV_PROGRAM_DIR) / "polymer";
  const std::string monomers = qvSourcePath("tools/polymer/tests/data");
  fs::copy_file(tools / "reposition_template.in", m_dir.file("reposition_template.in"));
  const auto run = [&](const char* tool, const std::string& input, const std::string& text) {
    m_dir.write(input, text);
    const auto r = platform::runCaptured((tools / tool).string(), {input}, {}, m_dir.path());
    EXPECT_EQ(r.exitCode, 0) << tool << "\n" << r.out << r.err;
    return r.exitCode == 0;
  };
  const std::string unit = monomers + "/vinyl_chloride.xjo", cap = monomers + "/methyl_cap.xjo";
  ASSERT_TRUE(run("Tandrel", "chain.inp",
                  "nmonomer = 1\nmonomer1 = " + unit + "\ndegree = 8\nterminus1 = " + cap +
                      "\nterminus2 = " + cap + "\nseed = 1\npolymerfile = chain.zpq\n"));
  const double edge = 18.9;
  const std::string box = std::to_string(edge);
  std::string cell = "boundary_x = periodic\nboundary_y = periodic\nboundary_z = periodic\n";
  cell += "box_x = 0.0 " + box + " 0.0 0.0\nbox_y = 0.0 0.0 " + box + " 0.0\n";
  cell += "box_z = 0.0 0.0 0.0 " + box + "\n";
  cell +=
      "mixfile = mix.mol2\nnpallomirfile = 1\npallomirfile1 = chain.zpq\nnpallomir1 = 3\n"
      "repositionfile = pvc.mol2\nlammpscmd = OMP_NUM_THREADS=1 lmp -log none -screen none\n"
      "nrun = 200\nndeform = 2\nntry = 30\n";
  ASSERT_TRUE(run("Pallomir", "cell.inp", cell));
  ASSERT_TRUE(run("Travenick", "cell.inp", cell));

  ASSERT_TRUE(fileio::readFile(m_dir.file("pvc.mol2")));
  ASSERT_TRUE(md::CellExists);
  const model::MoleculeStore& s = model::Store();
  double mass = 0;
  for (int i = 1; i <= s.AtomCount; ++i) mass += model::ElementMass[s.AtomElement[i]];
  EXPECT_NEAR(mass / 0.60221 / (edge * edge * edge), 0.3, 0.01) << "g/cm³";
  EXPECT_GE(shortestContactInCell(), 1.0);

  startShortRun("pvc");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NE(read("pvc.data").find("Cl"), std::string::npos) << "the chlorines typed";
  EXPECT_EQ(runBatch("pvc"), 0);
  const std::string log = read("pvc.log");
  EXPECT_NE(log.find("Minimization stats"), std::string::npos) << log;
  EXPECT_NE(log.find("for 100 steps"), std::string::npos) << "the dynamics ran its 100 steps";
  EXPECT_NE(log.find("Total wall time"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(m_dir.file("pvc_final.data")));
  EXPECT_TRUE(fs::exists(m_dir.file("pvc.dump"))) << "the default template's text dump";
}

}  // namespace
}  // namespace lammps
