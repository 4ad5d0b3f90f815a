// Times TLammpsData of a 1,000,000-atom data file against `lmp` read_data + run 0 on it, and
// ImportDumpFrames of 100,000 atoms x 20 frames against `lmp` reading the same dump with rerun.
// Usage: lammps_bench [folder] (default: the temporary folder); lmp from PATH.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "engines/md/lammps/lammps_data.h"
#include "engines/md/lammps/lammps_dump.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;

// Atoms on a simple cubic grid of 3 Å, type 1 of mass 39.948 (argon).
lammps::LammpsDataInput argonGrid(int atoms, int& side) {
  side = 1;
  while (side * side * side < atoms) ++side;
  lammps::LammpsDataInput in;
  in.typeLabels = {"Ar"};
  in.typeMasses = {39.948};
  in.atoms.reserve(static_cast<std::size_t>(atoms));
  // Half an ångström in from the faces, so no atom sits on a periodic boundary.
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      for (int k = 0; k < side && static_cast<int>(in.atoms.size()) < atoms; ++k)
        in.atoms.push_back({1, 1, 0, {3.0 * i + 0.5, 3.0 * j + 0.5, 3.0 * k + 0.5}});
  in.hi = {3.0 * side, 3.0 * side, 3.0 * side};
  return in;
}

void writeDump(const std::string& path, int atoms, int frames) {
  int side = 0;
  const lammps::LammpsDataInput grid = argonGrid(atoms, side);
  const double edge = 3.0 * side;
  std::ofstream out(path, std::ios::binary);
  for (int f = 0; f < frames; ++f) {
    out << "ITEM: TIMESTEP\n"
        << f * 100 << "\nITEM: NUMBER OF ATOMS\n"
        << atoms << "\nITEM: BOX BOUNDS pp pp pp\n";
    for (int d = 0; d < 3; ++d) out << "0 " << model::FloatToStrDot(edge) << "\n";
    out << "ITEM: ATOMS id type xs ys zs ix iy iz\n";
    for (int i = 0; i < atoms; ++i) {
      const auto& p = grid.atoms[static_cast<std::size_t>(i)].pos;
      // Scaled coordinates (xs ys zs), as LAMMPS writes them by default, and image flags of 0.
      out << i + 1 << " 1 " << model::FloatToStrDot(p.x / edge) << " "
          << model::FloatToStrDot(p.y / edge) << " " << model::FloatToStrDot(p.z / edge)
          << " 0 0 0\n";
    }
  }
}

double lmpSeconds(const std::string& folder, const std::string& input) {
  const auto start = Clock::now();
  // One thread, as every peer runs here, and no log file.
  const platform::CapturedRun run = platform::runCaptured(
      "/usr/bin/env", {"OMP_NUM_THREADS=1", "lmp", "-log", "none"}, input, folder);
  const double seconds = secondsSince(start);
  if (run.exitCode != 0) std::cerr << "lmp failed:\n" << run.out << run.err;
  return seconds;
}

void report(const std::string& label, double ours, double theirs) {
  std::cout << label << ": " << ours << " s, lmp " << theirs << " s, ratio " << ours / theirs
            << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder =
      argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/qv_lammps_bench";
  std::filesystem::create_directories(folder);
  model::messageHandlers().add([](const std::string& m) { std::cerr << m << "\n"; });
  const std::string input = "units metal\natom_style atomic\nboundary p p p\n";

  int side = 0;
  {
    std::ofstream(folder + "/big.data", std::ios::binary)
        << lammps::lammpsDataText(argonGrid(1000000, side));
  }
  auto start = Clock::now();
  const lammps::TLammpsData data = lammps::TLammpsData::Create(folder + "/big.data");
  const double ours = secondsSince(start);
  if (data.GetNatom() != 1000000) std::cerr << "read " << data.GetNatom() << " atoms\n";
  // pair_style zero: run 0 needs a pair style to build its neighbour lists, but no forces.
  report("TLammpsData 1,000,000 atoms", ours,
         lmpSeconds(folder, input + "read_data big.data\npair_style zero 3.0\npair_coeff * *\n"
                                    "run 0\n"));

  writeDump(folder + "/frames.dump", 100000, 20);
  {
    std::ofstream(folder + "/small.data", std::ios::binary)
        << lammps::lammpsDataText(argonGrid(100000, side));
  }
  start = Clock::now();
  const lammps::DumpTrajectory read = lammps::ImportDumpFrames(folder + "/frames.dump", 100000);
  const double dumpOurs = secondsSince(start);
  for (const std::string& message : read.messages) std::cerr << message << "\n";
  if (!read.messages.empty() || read.titles.size() != 20) std::cerr << "dump read failed\n";
  report("ImportDump 100,000 atoms x 20 frames", dumpOurs,
         lmpSeconds(folder, input + "read_data small.data\npair_style zero 3.0\n"
                                    "pair_coeff * *\nrerun frames.dump dump xs ys zs ix iy iz\n"));
  return 0;
}
