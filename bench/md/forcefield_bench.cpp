// Times, on a box of 100,000 waters: MakeMolFFList, WriteTopFile (water only) and WriteGroFile,
// against `gmx editconf -f -o` writing a .gro of the same box. Usage: forcefield_bench
// [folder] (default: the temporary folder); gmx from PATH, which also gives the residue table.
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/bench_clock.h"
#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/forcefield/forms/topology_window.h"
#include "engines/md/forcefield/mol_ff_list.h"
#include "engines/md/forcefield/topology_writer.h"
#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;

// 100,000 waters on a grid of 3.1 Å with their bonds, in a cell that holds them.
void waterBox(int side) {
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
  // Room for the whole box at once, above the store's 70 % mark, so it is not regrown while filled.
  model::EnsureAtomCapacity(3 * side * side * side * 10 / 7 + 2);
  model::EnsureBondCapacity(2 * side * side * side * 10 / 7 + 2);
  const double spacing = 3.1;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      for (int k = 0; k < side; ++k) {
        // One ångström in from the cell's faces, so no atom lies on the boundary.
        const double x = spacing * i + 1, y = spacing * j + 1, z = spacing * k + 1;
        const int o = model::addAtom("O", 8, x, y, z);
        // O–H 0.957 Å and H–O–H 104.5°, the usual water geometry.
        model::addAtom("H", 1, x + 0.957, y, z);
        model::addAtom("H", 1, x - 0.24, y + 0.927, z);
        model::addBond(o, o + 1, 1);
        model::addBond(o, o + 2, 1);
      }
  model::Store().Atom1AnchorX = model::Store().AtomX[1];
  model::Store().Atom1AnchorY = model::Store().AtomY[1];
  model::Store().Atom1AnchorZ = model::Store().AtomZ[1];
  md::CellExists = true;
  md::SetCellA({spacing * side, 0, 0});
  md::SetCellB({0, spacing * side, 0});
  md::SetCellC({0, 0, spacing * side});
  md::SetCellOrigin({});
  model::MakeCellCorners();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder =
      argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/qv_forcefield_bench";
  std::filesystem::create_directories(folder);
  model::messageHandlers().add([](const std::string& m) { std::cerr << m << "\n"; });
  // No element table is read: its size and the two elements' symbols and masses are enough.
  model::ElementEntries.count = 113;
  model::ElementEntries.symbol[1] = "H";
  model::ElementEntries.symbol[8] = "O";
  model::ElementEntries.mass[1] = 1.008;
  model::ElementEntries.mass[8] = 15.999;
  waterBox(47);  // 103,823 waters

  auto start = Clock::now();
  const forcefield::TMolFFList list =
      forcefield::MakeMolFFList(md::mdSystemFromStore({md::MdSystemRequest::Numbers::Found}));
  const double listed = secondsSince(start);
  const std::string top = folder + "/box.top", gro = folder + "/box.gro";
  start = Clock::now();
  const bool topWritten = forcefield::WriteTopFile(top, forcefield::TRFFSetting());
  const double topSeconds = secondsSince(start);
  start = Clock::now();
  const bool groWritten = forcefield::WriteGroFile(gro, forcefield::TRFFSetting(), top);
  const double groSeconds = secondsSince(start);
  if (list.GetCount() != 1 || !topWritten || !groWritten) {
    std::cerr << "the box was not written\n";
    return 1;
  }
  start = Clock::now();
  // GMX_MAXBACKUP=-1: gmx overwrites copy.gro instead of keeping a numbered backup of each run.
  const platform::CapturedRun run = platform::runCaptured(
      "/usr/bin/env",
      {"GMX_MAXBACKUP=-1", "gmx", "-quiet", "editconf", "-f", "box.gro", "-o", "copy.gro"}, {},
      folder);
  const double editconf = secondsSince(start);
  if (run.exitCode != 0) std::cerr << "gmx editconf failed:\n" << run.err;
  std::cout << "MakeMolFFList: " << listed << " s\nWriteTopFile: " << topSeconds
            << " s\nWriteGroFile: " << groSeconds << " s, gmx editconf " << editconf << " s, ratio "
            << groSeconds / editconf << "\n";
  return 0;
}
