// openCubegen against NWChem on atoms whose basis stands for the valence electrons only:
// def2-SVP on Ag, I and Pt, whose core potentials NWChem's library keeps in a file of their
// own (def2-ecp). NWChem runs each molecule with its core potentials and writes DPLOT's cubes
// of the highest occupied orbital and the total density and its esp module's potential; the
// suite reads the output with its NWChem reader, and openCubegen grids the reader's plot files
// on the same points. The cube job of the MO plot window runs on the same vectors too: its
// deck must carry the core potentials, so that its cube's nuclei are the cores' charges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/cubegen_input.h"
#include "analysis/cubegen/open_cubegen.h"
#include "analysis/cubegen/tests/cube_compare.h"
#include "engines/qm/nwchem/nwchem_cube.h"
#include "engines/qm/nwchem/nwchem_output.h"
#include "fileio/atomic_file.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/element_symbols.h"
#include "platform/run_captured.h"

namespace cubegen::testing::ecp {
namespace {

namespace fs = std::filesystem;

constexpr double kAngstromToBohr = 1.0 / 0.52917721092;

struct Molecule {
  const char* name;
  const char* geometry;  // Å, kept where it stands
  const char* heavy;     // the atom of the core potential
  int core;              // the electrons its potential takes
  int homo;              // of the valence electrons left
  int heaviest;          // the largest atomic number
};

// Off every axis, so that each function of a shell enters the orbitals.
const Molecule kMolecules[] = {
    {"AgH", "Ag 0.0213 -0.0147 0.0311\nH 0.9120 1.0250 1.1030\n", "Ag", 28, 10, 47},
    {"HI", "I 0.0213 -0.0147 0.0311\nH 0.9410 0.9530 0.8720\n", "I", 28, 13, 53},
    {"PtH2", "Pt 0.0213 -0.0147 0.0311\nH 1.1210 0.9840 0.4230\nH -1.0980 0.8230 -0.3990\n", "Pt",
     60, 10, 78},
};

// The atoms of a cube's head: atomic number and charge of each.
std::vector<std::pair<int, double>> cubeNuclei(const fs::path& path) {
  std::ifstream f(path);
  std::string line;
  std::getline(f, line);
  std::getline(f, line);
  int atoms = 0;
  double skip;
  f >> atoms >> skip >> skip >> skip;
  for (int axis = 0; axis < 3; ++axis)
    for (int k = 0; k < 4; ++k) f >> skip;
  std::vector<std::pair<int, double>> out;
  for (int a = 0; a < std::abs(atoms); ++a) {
    int z = 0;
    double charge = 0;
    f >> z >> charge >> skip >> skip >> skip;
    out.push_back({z, charge});
  }
  return out;
}

// Values of two cubes of one grid: the most points out of 1e-4 (relative above 1, with the
// atoms' rounding in for008 allowed for, as the all-electron test does) and the worst share of
// the allowance. NWChem 7.0.2's DPLOT leaves the points of the highest x and y at 0.
struct Agreement {
  int bad = 0;
  double worst = 0;
};

Agreement agreement(const Cube& mine, const Cube& peer, double sign, int heaviest) {
  Agreement a;
  const double rounding = std::sqrt(3.0) * 0.5e-6 * kAngstromToBohr * 2 * heaviest;
  const std::size_t unset = peer.values.size() - static_cast<std::size_t>(peer.grid.count[2]);
  for (std::size_t i = 0; i < unset && i < mine.values.size(); ++i) {
    const double diff = std::abs(sign * mine.values[i] - peer.values[i]);
    const double allowed =
        1e-4 * std::max(1.0, std::abs(peer.values[i])) + rounding * std::abs(peer.values[i]);
    a.worst = std::max(a.worst, diff / allowed);
    if (diff > allowed) ++a.bad;
  }
  return a;
}

class NWChemEcpPeerTest : public fileio::testing::FileioTest,
                          public ::testing::WithParamInterface<Molecule> {
 protected:
  // One NWChem run per molecule for the whole program, side by side, each in its folder.
  static void SetUpTestSuite() {
    s_root = fs::temp_directory_path() / ("qv_cubegen_ecp_peer_" + std::to_string(getpid()));
    fs::remove_all(s_root);
    if (!fs::exists("/usr/bin/nwchem")) return;
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
    std::vector<std::future<platform::CapturedRun>> runs;
    for (const Molecule& m : kMolecules) {
      const fs::path dir = s_root / m.name;
      fs::create_directories(dir / "perm");
      fs::create_directories(dir / "scratch");
      // A small box, to keep the runs short.
      const Grid g = gridAbout(m.geometry, 3.0, {14, 16, 12});
      // Hartree-Fock through the DFT module, which prints every coefficient of every orbital
      // when its threshold is 0.
      std::string deck = std::string("start mol\npermanent_dir ./perm\nscratch_dir ./scratch\n") +
                         "memory total 256 mb\n"
                         "geometry units angstrom noautosym nocenter noautoz\n" +
                         m.geometry + "end\nbasis spherical\n  * library def2-SVP\nend\necp\n  " +
                         m.heavy +
                         " library def2-ecp\nend\nset movecs:tanalyze 0.0\n"
                         "dft\n  xc hfexch\n  iterations 100\n"
                         "  print \"final vectors analysis\"\nend\ntask dft\n";
      deck += dplotBlock(g, "  orbitals view; 1; " + std::to_string(m.homo) + "\n", "homo.cube");
      deck += dplotBlock(g, "", "density.cube");
      deck += "esp\n  recalculate\n  range 0.4\n  probe 0.1\n  spacing 0.1\nend\ntask esp\n";
      std::ofstream(dir / "mol.nw") << deck;
      runs.push_back(std::async(std::launch::async, [dir] {
        return platform::runCaptured("/usr/bin/nwchem", {"mol.nw"}, {}, dir);
      }));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const platform::CapturedRun run = runs[i].get();
      std::ofstream(s_root / kMolecules[i].name / "mol.out") << run.out;
      s_exit[kMolecules[i].name] = run.exitCode;
    }
  }

  static void TearDownTestSuite() {
    if (!s_failed) fs::remove_all(s_root);
  }

  void SetUp() override {
    FileioTest::SetUp();
    if (!fs::exists("/usr/bin/nwchem")) GTEST_SKIP() << "NWChem (Debian's nwchem) is not installed";
  }
  void TearDown() override {
    // A failed molecule's runs stay for a look.
    if (HasFailure()) s_failed = true;
    FileioTest::TearDown();
  }

  // openCubegen from the program folder on the reader's plot files, for the grid of `peer`.
  Cube ours(const fs::path& folder, const qm::nwchem::NWChemOutput& out, const std::string& kind,
            int orbital, const Grid& grid, const std::string& name) {
    CubegenInput in;
    in.engine = "NWChem";
    in.functions = out.nbasis;
    in.kind = kind;
    in.orbital = orbital;
    in.alphaOccupied = in.betaOccupied = out.homo;
    in.grid = grid;
    in.output = name;
    fileio::writeFileAtomically((folder / kCubegenInputName).string(), cubegenInputText(in));
    const platform::CapturedRun run =
        platform::runCaptured(fs::path(QV_PROGRAM_DIR) / "openCubegen", {}, {}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readCube((folder / name).string());
  }

  static inline fs::path s_root;
  static inline std::map<std::string, int> s_exit;
  static inline bool s_failed = false;
};

TEST_P(NWChemEcpPeerTest, CubesAndPotentialMatchNWChem) {
  const Molecule& m = GetParam();
  const fs::path dir = s_root / m.name;
  ASSERT_EQ(s_exit[m.name], 0) << "NWChem failed on " << m.name << ", see " << dir / "mol.out";
  // The library's own core potential of the heavy atom.
  const int heavy = model::SymbolToAtomicNumber(m.heavy);
  EXPECT_EQ(coreElectrons(basisLibraryFolder(), "def2-SVP")[heavy], m.core);
  const qm::nwchem::NWChemOutput out = qm::nwchem::readNWChemOutput((dir / "mol.out").string());
  ASSERT_EQ(out.homo, m.homo) << "the valence electrons' occupied orbitals";
  ASSERT_TRUE(out.sphericalBasis);
  const fs::path mine = dir / "ours";
  fs::create_directories(mine);
  qm::writePlotFiles(mine.string(), qm::nwchem::plotFilesOf(out));

  // DPLOT's orbital and density.
  for (const auto& [kind, cube] :
       {std::pair<std::string, std::string>{"MO", "homo.cube"}, {"Density", "density.cube"}}) {
    SCOPED_TRACE(std::string(m.name) + " " + cube);
    const Cube peer = readCube((dir / "perm" / cube).string());
    const Cube o = ours(mine, out, kind, m.homo, peer.grid, "ours_" + cube);
    ASSERT_EQ(o.values.size(), peer.values.size());
    // The nuclei as DPLOT gives them: the cores' charges.
    EXPECT_EQ(cubeNuclei(mine / ("ours_" + cube)), cubeNuclei(dir / "perm" / cube));
    std::size_t largest = 0;
    for (std::size_t i = 0; i < peer.values.size(); ++i)
      if (std::abs(peer.values[i]) > std::abs(peer.values[largest])) largest = i;
    // An orbital's sign is the engine's choice: NWChem's largest value sets it.
    const double sign = kind == "MO" && o.values[largest] * peer.values[largest] < 0 ? -1 : 1;
    const Agreement a = agreement(o, peer, sign, m.heaviest);
    RecordProperty(kind + "_worst_of_allowed", std::to_string(a.worst));
    EXPECT_EQ(a.bad, 0) << a.bad << " points out of 1e-4, worst " << a.worst << " of the allowed";
  }

  // The esp module's points (mol.grid: count, then x, y, z in bohr and the potential a line):
  // the nuclei count with the charges their cores leave.
  {
    SCOPED_TRACE(std::string(m.name) + " potential");
    std::ifstream grid(dir / "perm" / "mol.grid");
    ASSERT_TRUE(grid) << "NWChem's esp wrote no " << dir / "perm" / "mol.grid";
    int count = 0;
    double unused = 0;
    grid >> count >> unused;
    ASSERT_GT(count, 10);
    CubegenInput in;
    in.engine = "NWChem";
    in.functions = out.nbasis;
    in.kind = "ESP";
    in.alphaOccupied = in.betaOccupied = out.homo;
    const Wavefunction w = readWavefunction(in, mine.string(), basisLibraryFolder());
    ASSERT_EQ(w.charges.front(), heavy - m.core);
    double worst = 0;
    int bad = 0;
    for (int i = 0; i < count; ++i) {
      double x, y, z, v;
      ASSERT_TRUE(grid >> x >> y >> z >> v) << "point " << i + 1 << " of " << count;
      if (i % 5) continue;
      in.grid = Grid{};
      in.grid.origin[0] = x;
      in.grid.origin[1] = y;
      in.grid.origin[2] = z;
      const double diff = std::abs(gridValues(in, w).front() - v);
      worst = std::max(worst, diff);
      if (diff > 1e-4 * std::max(1.0, std::abs(v)) && ++bad <= 3)
        ADD_FAILURE() << "potential at " << x << " " << y << " " << z << ": NWChem " << v
                      << ", ours off by " << diff;
    }
    RecordProperty("potential_worst", std::to_string(worst));
    EXPECT_EQ(bad, 0) << "worst difference " << worst;
  }

  // The MO plot window's cube job on the run's vectors: its density is DPLOT's, its nuclei
  // the cores' charges.
  {
    SCOPED_TRACE(std::string(m.name) + " cube job");
    const fs::path job = dir / "cube";
    fs::create_directories(job);
    fs::copy_file(dir / "perm" / "mol.movecs", job / "mol.movecs",
                  fs::copy_options::overwrite_existing);
    qm::nwchem::CubeSettings density;
    density.kind = "Density";
    density.points = 16;
    const std::string deck =
        qm::nwchem::cubeInput(out.atoms, density, out.basisLabel, "mol", out.sphericalBasis);
    EXPECT_NE(deck.find("ECP\r\n  " + std::string(m.heavy) + " library Def2-ECP\r\nEND\r\n"),
              std::string::npos)
        << deck;
    std::ofstream(job / "nwCubeGen.nw") << deck;
    const platform::CapturedRun run =
        platform::runCaptured("/usr/bin/nwchem", {"nwCubeGen.nw"}, {}, job);
    std::ofstream(job / "nwCubeGen.out") << run.out;
    ASSERT_EQ(run.exitCode, 0) << "see " << job / "nwCubeGen.out";
    const std::vector<std::pair<int, double>> nuclei = cubeNuclei(job / "quorva_temp.cube");
    ASSERT_EQ(nuclei.size(), out.atoms.size());
    EXPECT_EQ(nuclei.front().first, heavy);
    EXPECT_DOUBLE_EQ(nuclei.front().second, heavy - m.core);
    const Cube peer = readCube((job / "quorva_temp.cube").string());
    const Cube o = ours(mine, out, "Density", 0, peer.grid, "ours_job.cube");
    ASSERT_EQ(o.values.size(), peer.values.size());
    const Agreement a = agreement(o, peer, 1, m.heaviest);
    EXPECT_EQ(a.bad, 0) << a.bad << " points out of 1e-4, worst " << a.worst << " of the allowed";
  }
}

INSTANTIATE_TEST_SUITE_P(Def2Svp, NWChemEcpPeerTest, ::testing::ValuesIn(kMolecules),
                         [](const ::testing::TestParamInfo<Molecule>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace cubegen::testing::ecp
