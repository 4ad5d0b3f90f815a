// openCubegen against NWChem's own grids: NWChem computes HF/6-31G* orbitals and writes
// cubes of the HOMO, the LUMO and the total density with its DPLOT module; the suite reads the
// same output with its NWChem reader, and openCubegen grids the reader's for008 on the same
// points.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/cubegen_input.h"
#include "analysis/cubegen/open_cubegen.h"
#include "analysis/cubegen/tests/cube_compare.h"
#include "engines/qm/nwchem/nwchem_output.h"
#include "fileio/atomic_file.h"
#include "fileio/tests/fileio_fixture.h"
#include "platform/run_captured.h"

namespace cubegen::testing {
namespace {

namespace fs = std::filesystem;

constexpr double kAngstromToBohr = 1.0 / 0.52917721092;

struct Molecule {
  const char* name;
  const char* geometry;  // Å
  int homo;
  int heaviest;  // the largest nuclear charge
};

const Molecule kMolecules[] = {
    {"water", "O 0.0 0.0 0.1173\nH 0.0 0.7572 -0.4692\nH 0.0 -0.7572 -0.4692\n", 5, 8},
    {"formaldehyde",
     "C 0.0 0.0 -0.5296\nO 0.0 0.0 0.6740\nH 0.0 0.9353 -1.1163\nH 0.0 -0.9353 -1.1163\n", 8, 8},
    {"benzene",
     "C 0.0 1.3915 0.0\nC 1.2051 0.6958 0.0\nC 1.2051 -0.6958 0.0\nC 0.0 -1.3915 0.0\n"
     "C -1.2051 -0.6958 0.0\nC -1.2051 0.6958 0.0\nH 0.0 2.4715 0.0\nH 2.1404 1.2358 0.0\n"
     "H 2.1404 -1.2358 0.0\nH 0.0 -2.4715 0.0\nH -2.1404 -1.2358 0.0\nH -2.1404 1.2358 0.0\n",
     21, 6},
};

// A box about the origin, where NWChem centres the molecule, wide enough for any orientation
// it chooses; the axes get different point counts so that no two can be mixed up unnoticed.
Grid gridFor(const Molecule& m) {
  double radius = 0;
  std::istringstream in(m.geometry);
  for (std::string symbol; in >> symbol;) {
    double x, y, z;
    in >> x >> y >> z;
    radius = std::max(radius, std::sqrt(x * x + y * y + z * z) * kAngstromToBohr);
  }
  const double half = radius + 4.0;
  Grid g;
  const int intervals[3] = {36, 40, 32};
  for (int a = 0; a < 3; ++a) {
    g.origin[a] = -half;
    g.count[a] = intervals[a] + 1;
    g.spacing[a] = 2 * half / intervals[a];
  }
  return g;
}

// The shipped element table, which the NWChem reader names the atoms by.
class NWChemCubePeerTest : public fileio::testing::FileioTest {
 protected:
  // One NWChem run per molecule for the whole program, kept in a temporary folder.
  static void SetUpTestSuite() {
    // The process's own folder: another run of this program on the machine must not remove it.
    s_root = fs::temp_directory_path() / ("qv_cubegen_nwchem_peer_" + std::to_string(getpid()));
    fs::remove_all(s_root);
    if (!fs::exists("/usr/bin/nwchem")) return;
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
    for (const Molecule& m : kMolecules) {
      const fs::path dir = s_root / m.name;
      fs::create_directories(dir / "perm");
      fs::create_directories(dir / "scratch");
      const Grid g = gridFor(m);
      // The SCF through the DFT module with pure Hartree-Fock exchange is plain HF, and this
      // module prints every coefficient of every orbital when its threshold is 0.
      std::string deck = std::string("start mol\npermanent_dir ./perm\nscratch_dir ./scratch\n") +
                         "memory total 256 mb\ngeometry units angstrom\n" + m.geometry +
                         "end\nbasis\n  * library 6-31G*\nend\nset movecs:tanalyze 0.0\n"
                         "dft\n  xc hfexch\n  print \"final vectors analysis\"\nend\ntask dft\n";
      deck += dplotBlock(g, "  orbitals view; 1; " + std::to_string(m.homo) + "\n", "homo.cube");
      deck +=
          dplotBlock(g, "  orbitals view; 1; " + std::to_string(m.homo + 1) + "\n", "lumo.cube");
      deck += dplotBlock(g, "", "density.cube");
      // NWChem's ESP module lists its own potential at the points of its charge fit.
      if (std::string(m.name) == "water")
        deck += "esp\n  recalculate\n  range 0.2\n  probe 0.1\n  spacing 0.1\nend\ntask esp\n";
      std::ofstream(dir / "mol.nw") << deck;
      const platform::CapturedRun run =
          platform::runCaptured("/usr/bin/nwchem", {"mol.nw"}, {}, dir);
      std::ofstream(dir / "mol.out") << run.out;
      s_exit[m.name] = run.exitCode;
    }
  }

  static void TearDownTestSuite() { fs::remove_all(s_root); }

  static fs::path s_root;
  static std::map<std::string, int> s_exit;

  // Our path: the NWChem reader's plot files, then openCubegen from the program folder.
  void compare(const Molecule& m) {
    if (!fs::exists("/usr/bin/nwchem")) GTEST_SKIP() << "NWChem (Debian's nwchem) is not installed";
    const fs::path dir = s_root / m.name;
    ASSERT_EQ(s_exit[m.name], 0) << "NWChem failed on " << m.name << ", see " << dir / "mol.out";
    const qm::nwchem::NWChemOutput out = qm::nwchem::readNWChemOutput((dir / "mol.out").string());
    ASSERT_EQ(out.basisLabel, "6-31G*");
    ASSERT_EQ(out.homo, m.homo);
    const fs::path ours = dir / "ours";
    fs::create_directories(ours);
    qm::writePlotFiles(ours.string(), qm::nwchem::plotFilesOf(out));
    struct Kind {
      const char* kind;
      int orbital;
      const char* peerCube;
    } kinds[] = {{"MO", m.homo, "homo.cube"},
                 {"MO", m.homo + 1, "lumo.cube"},
                 {"Density", 0, "density.cube"}};
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(m.name) + " " + k.peerCube);
      const Cube peer = readCube((dir / "perm" / k.peerCube).string());
      CubegenInput in;
      in.engine = "NWChem";
      in.functions = out.nbasis;
      in.kind = k.kind;
      in.orbital = k.orbital;
      in.alphaOccupied = in.betaOccupied = m.homo;
      in.grid = peer.grid;
      in.output = std::string("ours_") + k.peerCube;
      fileio::writeFileAtomically((ours / kCubegenInputName).string(), cubegenInputText(in));
      const platform::CapturedRun run =
          platform::runCaptured(fs::path(QV_PROGRAM_DIR) / "openCubegen", {}, {}, ours);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const Cube mine = readCube((ours / in.output).string());
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(mine.grid.count[a], peer.grid.count[a]);
        EXPECT_NEAR(mine.grid.origin[a], peer.grid.origin[a], 1e-6);
        EXPECT_NEAR(mine.grid.spacing[a], peer.grid.spacing[a], 1e-6);
      }
      ASSERT_EQ(mine.values.size(), peer.values.size());
      // An orbital's sign is the engine's choice: the largest value of NWChem's sets it.
      std::size_t largest = 0;
      for (std::size_t i = 0; i < peer.values.size(); ++i)
        if (std::abs(peer.values[i]) > std::abs(peer.values[largest])) largest = i;
      const double sign = mine.values[largest] * peer.values[largest] < 0 ? -1 : 1;
      // The cube keeps five significant digits, so above 1 the agreement is relative. for008
      // holds the atoms to 1e-6 Å, which moves a value by up to that much times its slope; by
      // Kato's cusp condition the slope near a nucleus of charge Z is at most 2 Z |value|.
      const double rounding = std::sqrt(3.0) * 0.5e-6 * kAngstromToBohr * 2 * m.heaviest;
      int bad = 0;
      double worst = 0;
      for (std::size_t i = 0; i < peer.values.size(); ++i) {
        const double diff = std::abs(sign * mine.values[i] - peer.values[i]);
        const double allowed =
            1e-4 * std::max(1.0, std::abs(peer.values[i])) + rounding * std::abs(peer.values[i]);
        worst = std::max(worst, diff / allowed);
        if (diff > allowed && ++bad <= 5)
          ADD_FAILURE() << "point " << i << ": ours " << sign * mine.values[i] << ", NWChem "
                        << peer.values[i];
      }
      EXPECT_EQ(bad, 0) << "worst difference " << worst << " of the allowed";
    }
  }
};

fs::path NWChemCubePeerTest::s_root;
std::map<std::string, int> NWChemCubePeerTest::s_exit;

TEST_F(NWChemCubePeerTest, WaterMatchesDplot) {
  compare(kMolecules[0]);
}

TEST_F(NWChemCubePeerTest, WaterPotentialMatchesTheEspModule) {
  if (!fs::exists("/usr/bin/nwchem")) GTEST_SKIP() << "NWChem (Debian's nwchem) is not installed";
  const Molecule& m = kMolecules[0];
  const fs::path dir = s_root / m.name;
  ASSERT_EQ(s_exit[m.name], 0) << "NWChem failed on " << m.name << ", see " << dir / "mol.out";
  // mol.grid: the point count, then x, y, z (bohr) and the potential (hartree / e) a line.
  std::ifstream grid(dir / "perm" / "mol.grid");
  ASSERT_TRUE(grid) << "NWChem wrote no " << dir / "perm" / "mol.grid";
  int count = 0;
  double unused = 0;
  grid >> count >> unused;
  ASSERT_GT(count, 10);
  const qm::nwchem::NWChemOutput out = qm::nwchem::readNWChemOutput((dir / "mol.out").string());
  const fs::path ours = dir / "esp";
  fs::create_directories(ours);
  qm::writePlotFiles(ours.string(), qm::nwchem::plotFilesOf(out));
  CubegenInput in;
  in.engine = "NWChem";
  in.functions = out.nbasis;
  in.kind = "ESP";
  in.alphaOccupied = in.betaOccupied = m.homo;
  const Wavefunction w = readWavefunction(in, ours.string(), basisLibraryFolder());
  double worst = 0;
  for (int i = 0; i < count; ++i) {
    double x, y, z, v;
    ASSERT_TRUE(grid >> x >> y >> z >> v) << "point " << i + 1 << " of " << count;
    in.grid = Grid{};
    in.grid.origin[0] = x;
    in.grid.origin[1] = y;
    in.grid.origin[2] = z;
    const double mine = gridValues(in, w).front();
    // The listing prints the coefficients to six digits, which leaves about 1e-6.
    EXPECT_NEAR(mine, v, 1e-5) << "at " << x << " " << y << " " << z;
    worst = std::max(worst, std::abs(mine - v));
  }
  RecordProperty("worst_difference", std::to_string(worst));
}
TEST_F(NWChemCubePeerTest, FormaldehydeMatchesDplot) {
  compare(kMolecules[1]);
}
TEST_F(NWChemCubePeerTest, BenzeneMatchesDplot) {
  compare(kMolecules[2]);
}

}  // namespace
}  // namespace cubegen::testing
