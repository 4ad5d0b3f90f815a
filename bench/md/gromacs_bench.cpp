// Times, on water boxes: ImportTRR of a 100,000-atom x 50-frame .trr against `gmx check -f`;
// PackPBC by molecule and by atom on 100,000 atoms (one redraw each); ReadGRO and SaveGRO of a
// 1,000,000-atom .gro against `gmx editconf -f -o`. Usage: gromacs_bench [folder] (default:
// the temporary folder); gmx from PATH.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_clock.h"
#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/gromacs/forms/gromacs_import.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/tests/trr_builder.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;

// Waters on a grid of 3.1 Å, at least `atoms` atoms, into the store with their bonds and cell.
void waterBox(int atoms) {
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  int side = 1;
  while (3 * side * side * side < atoms) ++side;
  const double spacing = 3.1;
  // Beyond the store's 70 % mark, so that it does not grow while the atoms go in.
  model::EnsureAtomCapacity(3 * side * side * side * 10 / 7 + 2);
  model::EnsureBondCapacity(2 * side * side * side * 10 / 7 + 2);
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      for (int k = 0; k < side && model::Store().AtomCount < atoms; ++k) {
        // Shifted by half a box, so that half the molecules are wrapped.
        const double x = spacing * i + 0.5 * spacing * side, y = spacing * j, z = spacing * k;
        const int o = model::addAtom("O", 8, x, y, z);
        model::addAtom("H", 1, x + 1.0, y, z);
        model::addAtom("H", 1, x - 0.333, y + 0.943, z);
        model::addBond(o, o + 1, 1);
        model::addBond(o, o + 2, 1);
      }
  md::CellExists = true;
  md::SetCellA({spacing * side, 0, 0});
  md::SetCellB({0, spacing * side, 0});
  md::SetCellC({0, 0, spacing * side});
  md::SetCellOrigin({});
  model::MakeCellCorners();
}

double gmxSeconds(const std::string& folder, const std::vector<std::string>& args) {
  std::vector<std::string> words = {"GMX_MAXBACKUP=-1", "gmx", "-quiet"};
  words.insert(words.end(), args.begin(), args.end());
  const auto start = Clock::now();
  const platform::CapturedRun run = platform::runCaptured("/usr/bin/env", words, {}, folder);
  const double seconds = secondsSince(start);
  if (run.exitCode != 0) std::cerr << "gmx " << args.front() << " failed:\n" << run.err;
  return seconds;
}

void report(const std::string& label, double ours, double theirs) {
  std::cout << label << ": " << ours << " s, gmx " << theirs << " s, ratio " << ours / theirs
            << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder =
      argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/qv_gromacs_bench";
  std::filesystem::create_directories(folder);
  model::messageHandlers().add([](const std::string& m) { std::cerr << m << "\n"; });

  // The trajectory.
  waterBox(100000);
  const int natoms = model::Store().AtomCount;
  {
    gromacs::testing::TrrBuilder trr(true, 4);
    gromacs::testing::TrrBuilder::Frame f;
    f.box = {12.4, 0, 0, 0, 12.4, 0, 0, 0, 12.4};
    f.x.resize(3 * static_cast<std::size_t>(natoms));
    for (int i = 0; i < 3 * natoms; ++i) f.x[static_cast<std::size_t>(i)] = 0.001 * (i % 9973);
    for (int frame = 0; frame < 50; ++frame) {
      f.step = frame * 100;
      f.time = frame * 0.2;
      trr.frame(natoms, f);
    }
    std::ofstream(folder + "/bench.trr", std::ios::binary) << trr.bytes;
  }
  model::ResetViewFrame();
  auto start = Clock::now();
  if (!gromacs::importTrajectory(folder + "/bench.trr")) return 1;
  const double imported = secondsSince(start);
  report("ImportTRR " + std::to_string(natoms) + " atoms x 50 frames", imported,
         gmxSeconds(folder, {"check", "-f", "bench.trr"}));
  md::SizeTrajectory(0, 0);

  // One redraw's wrapping.
  waterBox(100000);
  for (md::PackMode mode : {md::PackMode::Molecule, md::PackMode::Atom}) {
    md::packMode = mode;
    md::PackPBC();
    const int repeats = 20;
    start = Clock::now();
    for (int r = 0; r < repeats; ++r) md::PackPBC();
    std::cout << "PackPBC by " << (mode == md::PackMode::Molecule ? "molecule" : "atom") << ", "
              << model::Store().AtomCount << " atoms: " << secondsSince(start) / repeats * 1000
              << " ms per redraw\n";
  }

  // A million atoms through the structure file.
  waterBox(1000000);
  model::Store().PdbMode = false;
  const std::string gro = folder + "/million.gro";
  start = Clock::now();
  gromacs::writeGroFile(md::mdSystemFromStore(gromacs::kGroSystem), gro);
  const double saved = secondsSince(start);
  start = Clock::now();
  (void)gromacs::readGroFile(gro);
  std::cout << "  reading the .gro text: " << secondsSince(start) << " s\n";
  start = Clock::now();
  const auto result = gromacs::groReadResult(gro);
  std::cout << "  and making the molecule of it: " << secondsSince(start) << " s\n";
  start = Clock::now();
  fileio::storeReadResult(gromacs::groReadResult(gro));
  const double read = secondsSince(start);
  const double editconf = gmxSeconds(folder, {"editconf", "-f", "million.gro", "-o", "copy.gro"});
  std::cout << "SaveGRO " << model::Store().AtomCount << " atoms: " << saved << " s\n";
  report("ReadGRO + SaveGRO", read + saved, editconf);
  std::filesystem::remove_all(folder);
  return 0;
}
