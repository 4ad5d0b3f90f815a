// openCubegen's grid of one orbital of a 50-atom molecule (hexadecane, C16H34) at 6-31G* on a
// 100^3 grid, on one core, beside NWChem's DPLOT on the same grid and orbital. The goal is
// under a second for ours; the electrostatic potential's time on a plot's grid is shown beside
// it. Usage: cubegen_bench [points per axis]. NWChem's side needs Debian's
// nwchem and runs in a scratch folder under TMPDIR.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/gaussian_integrals.h"
#include "analysis/cubegen/open_cubegen.h"
#include "analysis/cubegen/orbital_grid.h"
#include "bench/bench_clock.h"
#include "platform/run_captured.h"

namespace {

namespace fs = std::filesystem;

// Hexadecane in a zigzag: 16 carbons and 34 hydrogens, Å.
std::vector<qm::PlotAtom> hexadecane() {
  std::vector<qm::PlotAtom> atoms;
  const double dx = 1.27, dz = 0.44;
  for (int i = 0; i < 16; ++i) {
    const double x = i * dx, z = (i % 2 ? dz : -dz);
    atoms.push_back({6, x, 0, z});
    const double hz = z + (i % 2 ? 0.63 : -0.63);
    atoms.push_back({1, x, 0.88, hz});
    atoms.push_back({1, x, -0.88, hz});
  }
  atoms.push_back({1, -1.0, 0, -0.8});
  atoms.push_back({1, 15 * dx + 1.0, 0, 0.8});
  return atoms;
}

}  // namespace

int main(int argc, char** argv) {
  const int points = argc > 1 ? std::atoi(argv[1]) : 100;
  const std::vector<qm::PlotAtom> atoms = hexadecane();
  const cubegen::BasisSet basis =
      cubegen::basisForLabel("6-31G*", atoms, "NWChem", 0, 0, cubegen::basisLibraryFolder());
  const int nbf = cubegen::functionCount(basis);
  // 3 Å around the atoms, `points` along each axis.
  const cubegen::AtomBox box = cubegen::atomBox(atoms, 3);
  cubegen::Grid grid;
  for (int k = 0; k < 3; ++k) {
    grid.origin[k] = box.low[k];
    grid.count[k] = points;
    grid.spacing[k] = box.size[k] / (points - 1);
  }
  // An orbital spread over every function, as a delocalised one is.
  cubegen::GridRequest request;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coefficient(-0.3, 0.3);
  request.orbitals.assign(1, std::vector<double>(static_cast<std::size_t>(nbf)));
  for (double& c : request.orbitals[0]) c = coefficient(random);
  const auto start = bench::Clock::now();
  const std::vector<double> values = cubegen::evaluateOnGrid(basis, grid, request);
  const double ours = bench::secondsSince(start);
  std::printf("openCubegen: %d atoms, %d functions, %d^3 points: %.3f s (goal < 1 s)\n",
              static_cast<int>(atoms.size()), nbf, points, ours);
  // The electrostatic potential of a density over every function, on a grid a plot would use
  // (the window's 50 points along the longest edge give about 50 x 15 x 20).
  {
    const std::vector<double>& c = request.orbitals[0];
    std::vector<double> density(c.size() * c.size());
    for (std::size_t i = 0; i < c.size(); ++i)
      for (std::size_t j = 0; j < c.size(); ++j) density[i * c.size() + j] = 2 * c[i] * c[j];
    std::vector<cubegen::PointCharge> nuclei;
    for (const qm::PlotAtom& a : atoms)
      nuclei.push_back({a.x / 0.52917721092, a.y / 0.52917721092, a.z / 0.52917721092,
                        static_cast<double>(a.element)});
    cubegen::Grid coarse = grid;
    const int counts[3] = {50, 15, 20};
    for (int k = 0; k < 3; ++k) {
      coarse.count[k] = counts[k];
      coarse.spacing[k] = box.size[k] / (counts[k] - 1);
    }
    const auto espStart = bench::Clock::now();
    (void)cubegen::potentialOnGrid(basis, density, nuclei, coarse);
    std::printf("openCubegen potential: 50 x 15 x 20 points: %.3f s (on %u threads)\n",
                bench::secondsSince(espStart), std::max(1u, std::thread::hardware_concurrency()));
  }

  if (!fs::exists("/usr/bin/nwchem")) {
    std::printf("NWChem: not installed (Debian's nwchem), no comparison\n");
    return 0;
  }
  const fs::path dir = fs::temp_directory_path() / "qv_cubegen_bench";
  fs::remove_all(dir);
  fs::create_directories(dir / "perm");
  fs::create_directories(dir / "scratch");
  std::string geometry;
  for (const qm::PlotAtom& a : atoms)
    geometry += std::string(a.element == 6 ? "C" : "H") + " " + std::to_string(a.x) + " " +
                std::to_string(a.y) + " " + std::to_string(a.z) + "\n";
  const std::string head = "permanent_dir ./perm\nscratch_dir ./scratch\nmemory total 512 mb\n";
  // The guess orbitals are enough for timing the grid: one SCF step writes the vectors.
  std::ofstream(dir / "guess.nw") << "start mol\n"
                                  << head << "geometry units angstrom noautoz nocenter noautosym\n"
                                  << geometry
                                  << "end\nbasis\n  * library 6-31G*\nend\nscf\n  maxiter 1\nend\n"
                                  << "task scf ignore\n";
  std::string limits;
  for (int k = 0; k < 3; ++k)
    limits += "   " + std::to_string(grid.origin[k]) + " " +
              std::to_string(grid.origin[k] + grid.spacing[k] * (points - 1)) + " " +
              std::to_string(points - 1) + "\n";
  std::ofstream(dir / "plot.nw") << "restart mol\n"
                                 << head << "dplot\n  vectors mol.movecs\n"
                                 << "  limitxyz units bohr\n"
                                 << limits << "  spin total\n  orbitals view; 1; 60\n  gaussian\n"
                                 << "  output mo.cube\nend\ntask dplot\n";
  setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
  setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
  setenv("OMP_NUM_THREADS", "1", 1);
  const platform::CapturedRun guess =
      platform::runCaptured("/usr/bin/nwchem", {"guess.nw"}, {}, dir);
  if (!fs::exists(dir / "perm" / "mol.movecs")) {
    std::printf("NWChem: no vectors (exit %d)\n", guess.exitCode);
    return 0;
  }
  const auto nwStart = bench::Clock::now();
  const platform::CapturedRun plot = platform::runCaptured("/usr/bin/nwchem", {"plot.nw"}, {}, dir);
  const double theirs = bench::secondsSince(nwStart);
  std::printf("NWChem dplot, same grid (whole run, start-up included): %.3f s (exit %d)\n", theirs,
              plot.exitCode);
  fs::remove_all(dir);
  return 0;
}
