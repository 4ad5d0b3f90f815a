// openCubegen as the plot window runs it, and its grids of real engine outputs: each orbital
// of unit norm and orthogonal to the next, the density summing to the electron count.
#include "analysis/cubegen/open_cubegen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/coefficient_file.h"
#include "analysis/cubegen/fchk_wavefunction.h"
#include "analysis/cubegen/gaussian_integrals.h"
#include "analysis/cubegen/slater_expansion.h"
#include "analysis/cubegen/tests/cube_compare.h"
#include "engines/qm/cndos/cndos_listing.h"
#include "engines/qm/gamess/gamess_listing.h"
#include "engines/qm/gaussian/gaussian_log.h"
#include "engines/qm/hooks.h"
#include "engines/qm/mopac/forms/mopac_graphics_import.h"
#include "fileio/atomic_file.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/process_globals.h"
#include "platform/run_captured.h"

namespace cubegen::testing {
namespace {

namespace fs = std::filesystem;

// The corpus lies beside the source tree, or beside the folder of a worktree.
const std::string kCorpus = std::filesystem::is_directory(qvSourcePath("../shared/engine-outputs"))
                                ? qvSourcePath("../shared/engine-outputs")
                                : qvSourcePath("../../shared/engine-outputs");

// The shipped element table, which the listing readers check nuclear charges against.
class OpenCubegenTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // With the process's id: the same test run elsewhere on the machine has a folder of its own.
    m_folder = fs::temp_directory_path() / (std::string("qv_cubegen_") + info->test_suite_name() +
                                            "_" + info->name() + "_" + std::to_string(getpid()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "work");
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(m_folder / "bin", fs::perms::owner_all, ec);
    fs::remove_all(m_folder);
    FileioTest::TearDown();
  }
  fs::path m_folder;
};

// A box around the atoms with `margin` Å on every side, `spacing` bohr between points.
Grid boxAround(const std::vector<qm::PlotAtom>& atoms, double margin, double spacing) {
  const cubegen::AtomBox box = cubegen::atomBox(atoms, margin);
  Grid g;
  for (int k = 0; k < 3; ++k) {
    g.origin[k] = box.low[k];
    g.spacing[k] = spacing;
    g.count[k] = static_cast<int>(std::ceil(box.size[k] / spacing)) + 1;
  }
  return g;
}

// Water in STO-3G as a listing reader would leave it: the basis label, the atoms and one
// orbital (the HOMO of a Gaussian run, 1b1, all p on oxygen).
void writeWaterPlotFiles(const fs::path& folder, const std::string& label) {
  qm::CoefficientTable table;
  table.resize(7, 1);
  table.at(3, 1) = 1.0;  // O px in Gaussian's order: 1s, 2s, 2px, 2py, 2pz, then the H 1s
  qm::PlotFilesInput in;
  in.basisLabel = label;
  in.atoms = {{8, 0, 0, 0.1173}, {1, 0, 0.7572, -0.4692}, {1, 0, -0.7572, -0.4692}};
  in.homo = 1;
  in.alpha = &table;
  in.alphaRows = 7;
  in.alphaOrbitals = 1;
  qm::writePlotFiles(folder.string(), in);
}

TEST_F(OpenCubegenTest, AnswersHelpAndVersion) {
  const fs::path program = fs::path(QV_PROGRAM_DIR) / "openCubegen";
  const platform::CapturedRun help = platform::runCaptured(program, {"--help"}, {}, m_folder);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: openCubegen", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  const platform::CapturedRun version = platform::runCaptured(program, {"--version"}, {}, m_folder);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("openCubegen (Quorvalen) ", 0), 0u) << version.out;
  const platform::CapturedRun wrong =
      platform::runCaptured(program, {"--frobnicate"}, {}, m_folder);
  EXPECT_NE(wrong.exitCode, 0);
  EXPECT_NE(wrong.err.find("Try 'openCubegen --help'"), std::string::npos) << wrong.err;
}

TEST_F(OpenCubegenTest, RunsFromAReadOnlyProgramFolderOnRelativeNames) {
  // The program copied into a folder nobody may write, run in a work folder of its own.
  fs::create_directories(m_folder / "bin");
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "openCubegen", m_folder / "bin" / "openCubegen");
  fs::permissions(m_folder / "bin", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec);
  const fs::path work = m_folder / "work";
  writeWaterPlotFiles(work, "STO-3G");
  CubegenInput in;
  in.engine = "Gaussian";
  in.functions = 7;
  in.kind = "MO";
  in.orbital = 1;
  in.grid = boxAround({{8, 0, 0, 0.1173}}, 3.0, 0.3);
  fileio::writeFileAtomically((work / kCubegenInputName).string(), cubegenInputText(in));
  const platform::CapturedRun run =
      platform::runCaptured(m_folder / "bin" / "openCubegen", {}, {}, work);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Cube cube = readCube((work / "quorva_temp.cube").string());
  EXPECT_EQ(cube.atoms, 3);
  EXPECT_NEAR(integral(cube.values, cube.values, cube.grid), 1.0, 0.01);
}

TEST_F(OpenCubegenTest, RefusesABasisTheLibraryLacksNamingIt) {
  const fs::path work = m_folder / "work";
  writeWaterPlotFiles(work, "D95V");
  CubegenInput in;
  in.grid = boxAround({{8, 0, 0, 0}}, 1.0, 0.5);
  fileio::writeFileAtomically((work / kCubegenInputName).string(), cubegenInputText(in));
  const platform::CapturedRun run =
      platform::runCaptured(fs::path(QV_PROGRAM_DIR) / "openCubegen", {}, {}, work);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("openCubegen: error: basis set \"D95V\""), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(work / "quorva_temp.cube"));
  // A kind no output here can give says what it would need.
  writeWaterPlotFiles(work, "STO-3G");
  for (const char* kind : {"CurrentDensity", "ShieldingDensity"}) {
    in.kind = kind;
    fileio::writeFileAtomically((work / kCubegenInputName).string(), cubegenInputText(in));
    const platform::CapturedRun refused =
        platform::runCaptured(fs::path(QV_PROGRAM_DIR) / "openCubegen", {}, {}, work);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("response to a magnetic field"), std::string::npos) << refused.err;
  }
}

// What a real output gives: the wavefunction through the suite's own reader and plot files.
struct Source {
  Wavefunction w;
  int homo = 0, homob = 0;
  int electrons = 0;
};

Source throughPlotFiles(const qm::PlotFilesInput& files, const std::string& engine, int functions,
                        int homo, int homob, const fs::path& folder) {
  qm::writePlotFiles(folder.string(), files);
  CubegenInput in;
  in.engine = engine;
  in.functions = functions;
  in.coefficients = files.openShell ? "for008alpha" : "for008";
  if (files.openShell) in.betaCoefficients = "for008beta";
  Source s;
  s.w = readWavefunction(in, folder.string(), basisLibraryFolder());
  s.homo = homo;
  s.homob = homob;
  s.electrons = homo + homob;
  return s;
}

struct OutputCase {
  const char* file;
  const char* reader;  // "gaussian", "gamess" or "fchk"
  double spacing;      // bohr
};

Source sourceOf(const OutputCase& c, const fs::path& folder) {
  const std::string path = kCorpus + "/" + c.file;
  const std::string reader = c.reader;
  if (reader == "gaussian") {
    const qm::gaussian::GaussianLog log = qm::gaussian::readGaussianLog(path, 0);
    return throughPlotFiles(qm::gaussian::plotFilesOf(log), "Gaussian", log.ni, log.homo,
                            log.betaflag ? log.homob : log.homo, folder);
  }
  if (reader == "gamess") {
    const qm::gamess::GamessListing g = qm::gamess::readGamessListing(path);
    return throughPlotFiles(qm::gamess::plotFilesOf(g), "GAMESS", g.ni, g.homo,
                            g.betaflag ? g.homob : g.homo, folder);
  }
  FchkWavefunction f = readFchkWavefunction(path);
  Source s;
  s.w.atoms = f.atoms;
  s.w.charges = f.charges;
  s.w.densities = f.densities;
  s.w.basis = f.basis;
  s.w.orbitalCount = f.orbitalCount;
  s.w.alpha = f.alpha;
  s.w.beta = f.beta;
  s.homo = f.alphaElectrons;
  s.homob = f.betaElectrons;
  s.electrons = f.alphaElectrons + f.betaElectrons;
  return s;
}

TEST_F(OpenCubegenTest, GridsOfRealOutputsAreNormalisedAndOrthogonal) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus << " is missing: the corpus of real outputs "
                                         << "sits beside the source tree (shared/engine-outputs)";
  const OutputCase cases[] = {
      {"Gaussian/basicGaussian09/water_mp4.log", "gaussian", 0.12},
      {"Gaussian/basicGaussian09/dvb_sp.out", "gaussian", 0.25},
      {"Gaussian/basicGaussian09/dvb_un_sp.log", "gaussian", 0.25},
      // Pure d functions of a basis set outside the Pople sets, found by its own name.
      {"regression/Gaussian/Gaussian16/issue1153.log", "gaussian", 0.2},
      {"GAMESS/basicGAMESS-US2018/water_ccd.out", "gamess", 0.12},
      {"GAMESS/basicGAMESS-US2018/dvb_sp.out", "gamess", 0.25},
      {"GAMESS/basicFirefly8.0/dvb_un_sp.out", "gamess", 0.25},
      {"GAMESS/basicGAMESS-US2018/dvb_td.out", "gamess", 0.25},
      {"FChk/basicGaussian09/water_mp2.fchk", "fchk", 0.12},
      {"FChk/basicGaussian09/dvb_sp.fchk", "fchk", 0.25},
      {"FChk/basicGaussian09/Mo4OCl4-sp.fchk", "fchk", 0.25},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.file);
    const Source s = sourceOf(c, m_folder / "work");
    CubegenInput in;
    in.grid = boxAround(s.w.atoms, 3.0, c.spacing);
    in.alphaOccupied = s.homo;
    in.betaOccupied = s.homob;
    in.kind = "MO";
    in.orbital = s.homo;
    const std::vector<double> homo = gridValues(in, s.w);
    in.orbital = s.homo + 1;
    const std::vector<double> lumo = gridValues(in, s.w);
    EXPECT_NEAR(integral(homo, homo, in.grid), 1.0, 0.01) << "HOMO";
    EXPECT_NEAR(integral(lumo, lumo, in.grid), 1.0, 0.01) << "LUMO";
    EXPECT_LT(std::abs(integral(homo, lumo, in.grid)), 0.01) << "HOMO with LUMO";
    in.orbital = s.homo - 1;
    const std::vector<double> below = gridValues(in, s.w);
    EXPECT_LT(std::abs(integral(homo, below, in.grid)), 0.01) << "HOMO with HOMO-1";
    // The density only where the grid is fine enough for the core orbitals.
    if (c.spacing < 0.2) {
      in.kind = "Density";
      EXPECT_NEAR(integral(gridValues(in, s.w), in.grid), s.electrons, 0.01 * s.electrons);
    }
  }
}

TEST_F(OpenCubegenTest, MopacOrbitalsOnSlaterFunctionsAreNormalised) {
  // MOPAC's graphics files through the suite's grid tools (jorumbek, welvish) into for008, whose
  // tail gives each atom's Slater exponents.
  const std::string savedApp = model::AppPath;
  model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
  const qm::Hooks savedHooks = qm::hooks();
  qm::hooks().showMOPlot = [](const std::string&, int) {};
  const struct {
    const char* file;
    bool open;
  } cases[] = {{"water_v22.mgf", false}, {"oh_uhf_v22.mgf", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path folder = m_folder / c.file;
    fs::create_directories(folder);
    fs::copy_file(fs::path(qvSourcePath("engines/qm/mopac/tests/data")) / c.file, folder / c.file);
    ASSERT_EQ(qm::mopac::impMopacMOC((folder / c.file).string()), 1);
    CubegenInput in;
    in.engine = "MOPAC";
    in.coefficients = c.open ? "for008alpha" : "for008";
    if (c.open) in.betaCoefficients = "for008beta";
    const Wavefunction w = readWavefunction(in, folder.string(), basisLibraryFolder());
    ASSERT_EQ(w.basis.shells.size(), c.open ? 3u : 4u);
    in.grid = boxAround(w.atoms, 4.0, 0.12);
    in.kind = "MO";
    const int homo = qm::readPreplot(folder.string()).homo;
    in.orbital = homo;
    const std::vector<double> h = gridValues(in, w);
    in.orbital = homo + 1;
    const std::vector<double> l = gridValues(in, w);
    EXPECT_NEAR(integral(h, h, in.grid), 1.0, 0.01) << "HOMO";
    EXPECT_NEAR(integral(l, l, in.grid), 1.0, 0.01) << "LUMO";
    EXPECT_LT(std::abs(integral(h, l, in.grid)), 0.01);
  }
  qm::hooks() = savedHooks;
  model::AppPath = savedApp;
}

TEST_F(OpenCubegenTest, SaysWhatASemiEmpiricalOutputLacks) {
  const std::vector<qm::PlotAtom> sulfur = {{16, 0, 0, 0}};
  const auto message = [](const std::vector<qm::PlotAtom>& atoms, const std::string& engine,
                          const std::vector<double>& exponents) {
    try {
      (void)slaterBasis(atoms, engine, exponents);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_NE(message(sulfur, "MOPAC", {}).find("no Slater exponents"), std::string::npos);
  // MOPAC's d exponent gives the atom its five d functions, after the s and p.
  EXPECT_EQ(message(sulfur, "MOPAC", {2.0, 1.7, 1.5}), "");
  EXPECT_EQ(functionCount(slaterBasis(sulfur, "MOPAC", {2.0, 1.7, 1.5})), 9);
  EXPECT_NE(message({{26, 0, 0, 0}}, "CNDO/S", {}).find("H to Ar"), std::string::npos);
  EXPECT_EQ(message(sulfur, "CNDO/S", {}), "");
}

// The potential at one point.
double potentialAt(CubegenInput in, const Wavefunction& w, const double (&p)[3]) {
  in.kind = "ESP";
  in.grid = Grid{};
  for (int k = 0; k < 3; ++k) in.grid.origin[k] = p[k];
  return gridValues(in, w).front();
}

TEST_F(OpenCubegenTest, PotentialFarAwayIsThatOfTheTotalCharge) {
  // Far from the molecule only the net charge is left (its dipole adds under 1e-5 at 1000
  // bohr); an ECP basis counts only the valence electrons, and so must the nuclei.
  const struct {
    OutputCase output;
    double charge;
  } cases[] = {
      {{"Gaussian/basicGaussian09/water_mp4.log", "gaussian", 0}, 0},
      {{"GAMESS/basicGAMESS-US2018/water_ccd.out", "gamess", 0}, 0},
      // [MoOCl4]2- with LANL2DZ on Mo and Cl: nuclear charges 14 and 7.
      {{"FChk/basicGaussian09/Mo4OCl4-sp.fchk", "fchk", 0}, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output.file);
    const Source s = sourceOf(c.output, m_folder / "work");
    double centre[3] = {0, 0, 0};
    for (const qm::PlotAtom& a : s.w.atoms) {
      centre[0] += a.x / 0.52917721092 / static_cast<double>(s.w.atoms.size());
      centre[1] += a.y / 0.52917721092 / static_cast<double>(s.w.atoms.size());
      centre[2] += a.z / 0.52917721092 / static_cast<double>(s.w.atoms.size());
    }
    const double r = 1000;
    const double far[3] = {centre[0] + 0.6 * r, centre[1] - 0.8 * r, centre[2]};
    CubegenInput in;
    in.alphaOccupied = s.homo;
    in.betaOccupied = s.homob;
    EXPECT_NEAR(potentialAt(in, s.w, far) * r, c.charge, 0.01) << "as computed";
    // One orbital of each spin emptied adds a charge of +2.
    in.alphaOccupied = s.homo - 1;
    in.betaOccupied = s.homob - 1;
    EXPECT_NEAR(potentialAt(in, s.w, far) * r, c.charge + 2, 0.01) << "two electrons fewer";
  }
}

TEST_F(OpenCubegenTest, CheckpointWithoutNuclearChargesTakesItsFrozenCores) {
  // The same [MoOCl4]2- checkpoint without its "Nuclear charges": the electrons its core
  // potentials freeze ("ECP-RNFroz", 28 on Mo and 10 on each Cl) leave the same charges.
  const std::string path = kCorpus + "/FChk/basicGaussian09/Mo4OCl4-sp.fchk";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::string text, line;
  bool skipping = false;
  while (std::getline(in, line)) {
    const bool heading = !line.empty() && line[0] != ' ';
    if (heading) skipping = line.rfind("Nuclear charges", 0) == 0;
    if (!skipping) text += line + "\n";
  }
  const fs::path stripped = m_folder / "no_charges.fchk";
  std::ofstream(stripped) << text;
  const FchkWavefunction whole = readFchkWavefunction(path);
  const FchkWavefunction w = readFchkWavefunction(stripped.string());
  EXPECT_EQ(whole.charges, (std::vector<double>{14, 8, 7, 7, 7, 7}));
  EXPECT_EQ(w.charges, whole.charges);
}

TEST_F(OpenCubegenTest, CndosOrbitalsComeOutOfTheOrthogonalisedBasisWithTheirDRows) {
  // A hydrogen sulfide listing whose orbitals over the orthogonalised s, p, d and H s rows are
  // orthonormal (fixture README): over the Slater functions themselves they are so only after
  // S^(-1/2).
  const qm::cndos::CndosListing listing =
      qm::cndos::readCndosListing(qvSourcePath("analysis/cubegen/tests/data/h2s_spd.lst"), 0);
  const fs::path folder = m_folder / "work";
  qm::cndos::writeCndosPlotFiles(folder.string(), listing);
  CubegenInput in;
  in.engine = "CNDO/S";
  // The listing's own count is three times the occupied orbitals, not its rows.
  in.functions = 12;
  const Wavefunction w = readWavefunction(in, folder.string(), basisLibraryFolder());
  ASSERT_EQ(functionCount(w.basis), 11);
  ASSERT_EQ(w.basis.shells.size(), 5u);
  EXPECT_EQ(w.basis.shells[2].l, 2);
  in.grid = boxAround(w.atoms, 4.0, 0.12);
  in.kind = "MO";
  std::vector<std::vector<double>> psi;
  for (const int n : {3, 4, 5}) {
    in.orbital = n;
    psi.push_back(gridValues(in, w));
  }
  for (std::size_t i = 0; i < psi.size(); ++i) {
    EXPECT_NEAR(integral(psi[i], psi[i], in.grid), 1.0, 0.01) << "orbital " << i + 3;
    for (std::size_t j = i + 1; j < psi.size(); ++j)
      EXPECT_LT(std::abs(integral(psi[i], psi[j], in.grid)), 0.01) << i + 3 << " with " << j + 3;
  }
  // Taken as they stand, the same coefficients are far from normalised: the fixture shows it.
  CoefficientFile raw = readCoefficientFile((folder / "for008").string());
  const std::vector<double> s = overlapMatrix(expandSlaterShells(w.basis, basisLibraryFolder()));
  double norm = 0;
  for (std::size_t a = 0; a < 11; ++a)
    for (std::size_t b = 0; b < 11; ++b)
      norm += raw.values[33 + a] * s[a * 11 + b] * raw.values[33 + b];
  EXPECT_GT(std::abs(norm - 1), 0.05) << norm;
  // The d rows a listing's row count does not allow for are refused by name.
  EXPECT_THROW((void)slaterBasis(w.atoms, "CNDO/S", {}, 9), std::runtime_error);

  // An open shell whose beta orbitals are the alpha ones: the reader leaves the beta d rows
  // as the listing orders them, and they must come out as the alpha ones all the same.
  qm::cndos::CndosListing open = listing;
  open.openShell = true;
  open.beta = listing.alpha;
  open.betaRows = open.betaOrbitals = 11;
  const int listed[5] = {7, 6, 8, 5, 9};  // rows of DZ2, DXZ, DYZ, DX-Y, DXY among the alpha's
  for (int o = 1; o <= 11; ++o)
    for (int k = 0; k < 5; ++k) open.beta.at(5 + k, o) = listing.alpha.at(listed[k], o);
  const fs::path openFolder = m_folder / "open";
  fs::create_directories(openFolder);
  qm::cndos::writeCndosPlotFiles(openFolder.string(), open);
  in.coefficients = "for008alpha";
  in.betaCoefficients = "for008beta";
  const Wavefunction both = readWavefunction(in, openFolder.string(), basisLibraryFolder());
  ASSERT_EQ(both.beta.size(), both.alpha.size());
  for (std::size_t i = 0; i < both.alpha.size(); ++i)
    EXPECT_NEAR(both.beta[i], both.alpha[i], 1e-9) << i;
}

TEST_F(OpenCubegenTest, SemiEmpiricalPotentialCountsTheCoresOnly) {
  // MOPAC's valence electrons against its cores' charges, through the Gaussian expansion of
  // its Slater functions: far away the water molecule is neutral, and near its oxygen the
  // lone pairs make the potential negative where the hydrogens' side is positive.
  const std::string savedApp = model::AppPath;
  model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
  const qm::Hooks savedHooks = qm::hooks();
  qm::hooks().showMOPlot = [](const std::string&, int) {};
  const fs::path folder = m_folder / "mopac";
  fs::create_directories(folder);
  fs::copy_file(fs::path(qvSourcePath("engines/qm/mopac/tests/data")) / "water_v22.mgf",
                folder / "water_v22.mgf");
  ASSERT_EQ(qm::mopac::impMopacMOC((folder / "water_v22.mgf").string()), 1);
  qm::hooks() = savedHooks;
  model::AppPath = savedApp;
  CubegenInput in;
  in.engine = "MOPAC";
  const Wavefunction w = readWavefunction(in, folder.string(), basisLibraryFolder());
  in.alphaOccupied = in.betaOccupied = qm::readPreplot(folder.string()).homo;
  ASSERT_EQ(in.alphaOccupied, 4);
  const double far[3] = {600, -800, 0};
  EXPECT_NEAR(potentialAt(in, w, far) * 1000, 0.0, 0.01);
  // Two ångströms beyond each end of the molecule along its hydrogens' bisector.
  const qm::PlotAtom& o = w.atoms[0];
  double mid[3] = {0, 0, 0};
  for (int k = 1; k <= 2; ++k) {
    mid[0] += w.atoms[static_cast<std::size_t>(k)].x / 2;
    mid[1] += w.atoms[static_cast<std::size_t>(k)].y / 2;
    mid[2] += w.atoms[static_cast<std::size_t>(k)].z / 2;
  }
  const double axis[3] = {mid[0] - o.x, mid[1] - o.y, mid[2] - o.z};
  const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  const double bohr = 1 / 0.52917721092;
  const double beyondO[3] = {(o.x - 2 * axis[0] / len) * bohr, (o.y - 2 * axis[1] / len) * bohr,
                             (o.z - 2 * axis[2] / len) * bohr};
  const double beyondH[3] = {(mid[0] + 2 * axis[0] / len) * bohr,
                             (mid[1] + 2 * axis[1] / len) * bohr,
                             (mid[2] + 2 * axis[2] / len) * bohr};
  EXPECT_LT(potentialAt(in, w, beyondO), -0.005);
  EXPECT_GT(potentialAt(in, w, beyondH), 0.005);
}

TEST_F(OpenCubegenTest, CorrelatedDensitiesComeFromTheCheckpoint) {
  // An MP2 run's checkpoint keeps its relaxed density, which holds all ten electrons like the
  // SCF one but is not it; a type the file lacks is refused by its name there.
  const OutputCase c = {"FChk/basicGaussian09/water_mp2.fchk", "fchk", 0.12};
  const Source s = sourceOf(c, m_folder / "work");
  const Wavefunction& w = s.w;
  CubegenInput in;
  in.grid = boxAround(w.atoms, 3.0, c.spacing);
  in.alphaOccupied = in.betaOccupied = s.homo;
  in.kind = "Density";
  const std::vector<double> scf = gridValues(in, w);
  in.densityType = "MP2";
  const std::vector<double> mp2 = gridValues(in, w);
  EXPECT_NEAR(integral(mp2, in.grid), 10.0, 0.1);
  double moved = 0;
  for (std::size_t i = 0; i < mp2.size(); ++i) moved += std::abs(mp2[i] - scf[i]);
  EXPECT_GT(moved * in.grid.spacing[0] * in.grid.spacing[1] * in.grid.spacing[2], 0.01);
  // Far away its potential is that of a neutral molecule.
  const double far[3] = {600, -800, 0};
  EXPECT_NEAR(potentialAt(in, w, far) * 1000, 0.0, 0.01);
  in.densityType = "CI";
  try {
    (void)gridValues(in, w);
    ADD_FAILURE() << "a CI density from an MP2 checkpoint";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"Total CI Density\""), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace cubegen::testing

namespace cubegen::testing {
namespace {

// One change of a line of a file in the work folder: `from` (its first occurrence) becomes `to`.
struct LineEdit {
  const char* file;
  int line;
  const char* from;
  const char* to;
};

std::vector<std::string> linesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> folderListing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every damaged count, index, exponent, atomic number, coordinate and grid size of a
// checkpoint, a coefficient file or the input, as the plot window runs openCubegen on it:
// refused at its file and line with status 1 before any grid is computed, and nothing written.
TEST_F(OpenCubegenTest, RefusesADamagedNumberAtItsLineAndWritesNothing) {
  const std::vector<std::string> input = {
      "engine fchk",      "coefficients water.fchk", "kind Density",        "orbital 1",
      "occupied 5 5",     "origin -4 -4 -4",         "spacing 0.4 0.4 0.4", "points 21 21 21",
      "output water.cube"};
  const struct {
    const char* label;
    std::vector<LineEdit> edits;
    const char* file;  // the file and line the refusal names
    int line;
    const char* says;
  } cases[] = {
      {"a negative occupied count",
       {{"input", 5, "5 5", "-4 5"}},
       "input",
       5,
       "an occupied-orbital count"},
      {"more occupied orbitals than the checkpoint's",
       {{"input", 5, "5 5", "9 9"}},
       "input",
       5,
       "occupied-orbital counts from 1 to 7"},
      {"an orbital beyond the checkpoint's",
       {{"input", 3, "Density", "MO"}, {"input", 4, "1", "99"}},
       "input",
       4,
       "an orbital number from 1 to 7"},
      {"a grid of 2000 points a side",
       {{"input", 8, "21 21 21", "2000 2000 2000"}},
       "input",
       8,
       "a grid of at most"},
      {"a spacing of 0",
       {{"input", 7, "0.4 0.4 0.4", "0.4 0 0.4"}},
       "input",
       7,
       "a spacing above 0"},
      {"a NaN origin", {{"input", 6, "-4 -4 -4", "nan -4 -4"}}, "input", 6, "a number"},
      {"a negative function count",
       {{"input", 4, "orbital 1", "functions -7"}},
       "input",
       4,
       "a function count"},
      {"an atomic number of 300",
       {{"water.fchk", 17, "8", "300"}},
       "water.fchk",
       17,
       "an atomic number from 0 to 118"},
      {"an atomic number of -8",
       {{"water.fchk", 17, "8", "-8"}},
       "water.fchk",
       17,
       "an atomic number from 0 to 118"},
      {"a NaN coordinate",
       {{"water.fchk", 21, "-2.46519033E-32", "NaN"}},
       "water.fchk",
       21,
       "a number"},
      {"a negative exponent",
       {{"water.fchk", 59, " 1.30709321E+02", "-1.30709321E+02"}},
       "water.fchk",
       59,
       "an exponent above 0"},
      {"a shell 1.5e10 bohr away",
       {{"water.fchk", 71, "-9.02050610E-33", "1.5E+10"}},
       "water.fchk",
       71,
       "a coordinate from -1e6 to 1e6 bohr"},
      {"a shell type of 9",
       {{"water.fchk", 53, "-1", " 9"}},
       "water.fchk",
       53,
       "a shell type from -4 to 4"},
      {"a shell of no primitives",
       {{"water.fchk", 55, "3", "0"}},
       "water.fchk",
       55,
       "a primitive count from 1"},
      {"an electron count of -5", {{"water.fchk", 10, "5", "-5"}}, "water.fchk", 10, "a count"},
      {"a coefficient file's element -8",
       {{"input", 1, "fchk", "Gaussian"},
        {"input", 2, "water.fchk", "for008"},
        {"for008", 5, " 8", "-8"}},
       "for008",
       5,
       "an atomic number from 1 to 118"},
  };
  const fs::path work = m_folder / "work";
  const std::string checkpoint = kCorpus + "/FChk/basicGaussian09/water_mp2.fchk";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(work);
    fs::create_directories(work);
    writeWaterPlotFiles(work, "STO-3G");
    fs::copy_file(checkpoint, work / "water.fchk");
    { std::ofstream(work / kCubegenInputName, std::ios::binary); }
    std::map<std::string, std::vector<std::string>> files = {
        {"input", input},
        {"water.fchk", linesOf(work / "water.fchk")},
        {"for008", linesOf(work / "for008")}};
    for (const LineEdit& e : c.edits) {
      std::string& line = files.at(e.file).at(static_cast<std::size_t>(e.line - 1));
      const std::size_t at = line.find(e.from);
      ASSERT_NE(at, std::string::npos) << e.file << ":" << e.line << ": " << line;
      line.replace(at, std::strlen(e.from), e.to);
    }
    for (const auto& [name, lines] : files) {
      std::ofstream out(work / (name == "input" ? kCubegenInputName : name), std::ios::binary);
      for (const std::string& line : lines) out << line << '\n';
    }
    const std::vector<std::string> before = folderListing(work);
    const platform::CapturedRun run =
        platform::runCaptured(fs::path(QV_PROGRAM_DIR) / "openCubegen", {}, {}, work);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string named =
        std::string(std::strcmp(c.file, "input") == 0 ? kCubegenInputName : c.file) + ":" +
        std::to_string(c.line) + ": ";
    EXPECT_NE(run.err.find(named), std::string::npos) << named << " in " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(folderListing(work), before);
  }
}

}  // namespace
}  // namespace cubegen::testing
