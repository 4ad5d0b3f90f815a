// Times the interface builder on two 20,000-atom water cells repeated 3 x 3 x 2 and stacked,
// the result saved as MOL2, against gmx genconf -nbox 3 3 2 replicating the same cell.
// Usage: interface_builder_bench [folder] (default: the temporary folder).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_clock.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/process_tables.h"
#include "fileio/mol2_format.h"
#include "mdtools/cell_model.h"
#include "mdtools/forms/cell_model_store.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;
namespace fs = std::filesystem;

constexpr int kMolecules = 20001 / 3;  // 6,667 waters: 20,001 atoms
constexpr double kEdge = 58.5;         // Å, about the density of water

// Waters on a grid, each O bonded to its two H.
mdtools::TCellModel waterCell() {
  mdtools::TCellModel m;
  m.Init();
  m.cell_exist = true;
  m.v_a = {kEdge, 0, 0};
  m.v_b = {0, kEdge, 0};
  m.v_c = {0, 0, kEdge};
  m.cell_bc = {"p", "p", "p"};
  m.resize(3 * kMolecules, 2 * kMolecules);
  // 19 a side: 19 x 19 x 19 = 6,859 places hold the 6,667 waters.
  const int side = 19;
  const double step = kEdge / side;
  for (int k = 0; k < kMolecules; ++k) {
    const double x = (k % side) * step, y = (k / side % side) * step, z = (k / side / side) * step;
    const int o = 3 * k + 1;
    m.atom_name[static_cast<std::size_t>(o)] = "O";
    m.atom_name[static_cast<std::size_t>(o) + 1] = "H";
    m.atom_name[static_cast<std::size_t>(o) + 2] = "H";
    m.v_xyz[static_cast<std::size_t>(o)] = {x, y, z};
    // O-H 0.96 Å at roughly water's 104.5 degrees.
    m.v_xyz[static_cast<std::size_t>(o) + 1] = {x + 0.96, y, z};
    m.v_xyz[static_cast<std::size_t>(o) + 2] = {x - 0.24, y + 0.93, z};
    for (int b = 0; b < 2; ++b) {
      const auto j = static_cast<std::size_t>(2 * k + b + 1);
      m.bond1[j] = o;
      m.bond2[j] = o + 1 + b;
      m.bond_type[j] = 1;
    }
  }
  m.nAtom = 3 * kMolecules;
  m.nBond = 2 * kMolecules;
  return m;
}

std::string groText(const mdtools::TCellModel& m) {
  std::string out = "water\n" + std::to_string(m.nAtom) + "\n";
  for (int i = 1; i <= m.nAtom; ++i) {
    const auto& p = m.v_xyz[static_cast<std::size_t>(i)];
    // .gro's columns hold five digits of residue and atom number, so both wrap past 99,999.
    std::string residue = std::to_string(((i - 1) / 3 + 1) % 100000);
    residue.insert(0, 5 - residue.size(), ' ');
    const char* name = i % 3 == 1 ? "   OW" : i % 3 == 2 ? "  HW1" : "  HW2";
    std::string serial = std::to_string(i % 100000);
    serial.insert(0, 5 - serial.size(), ' ');
    // .gro lengths are in nm, ours in Å.
    out += residue + "SOL  " + name + serial + model::printfFixed(p.x / 10, 3, 8) +
           model::printfFixed(p.y / 10, 3, 8) + model::printfFixed(p.z / 10, 3, 8) + "\n";
  }
  out += "   " + model::printfFixed(kEdge / 10, 5, 10) + model::printfFixed(kEdge / 10, 5, 10) +
         model::printfFixed(kEdge / 10, 5, 10) + "\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  // The two element symbols the MOL2 writer needs, without reading the settings file.
  model::ElementEntries.count = 113;
  model::ElementEntries.symbol[1] = "H";
  model::ElementEntries.symbol[8] = "O";
  const mdtools::TCellModel cell = waterCell();

  const Clock::time_point start = Clock::now();
  const mdtools::TCellModel built =
      mdtools::StackCells(cell, cell, 2, {3, 3, 2}, {3, 3, 2}, 3, false);
  const double stacked = secondsSince(start);
  mdtools::SetBackCellModel(built);
  const double setBack = secondsSince(start) - stacked;
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomElement[i] = s.AtomSymbol[i] == "O" ? 8 : 1;
  fileio::SaveMol2((folder / "interface_bench.mol2").string());
  const double ours = secondsSince(start);

  const fs::path gro = folder / "interface_bench.gro";
  std::ofstream(gro) << groText(cell);
  const Clock::time_point gmxStart = Clock::now();
  const platform::CapturedRun run =
      platform::runCaptured("/usr/bin/gmx",
                            {"-quiet", "genconf", "-f", gro.string(), "-o",
                             (folder / "interface_bench_out.gro").string(), "-nbox", "3", "3", "2"},
                            {}, folder);
  const double genconf = secondsSince(gmxStart);
  std::cout << "interface of two " << cell.nAtom << "-atom cells x 3 x 3 x 2 (" << built.nAtom
            << " atoms) built and saved as MOL2: " << ours << " s\n"
            << "gmx genconf -nbox 3 3 2 of one cell (" << cell.nAtom * 18 << " atoms): " << genconf
            << " s (exit " << run.exitCode << ")\n"
            << "  (stacking " << stacked << " s, into the store " << setBack << " s, MOL2 "
            << ours - stacked - setBack << " s)\n"
            << "ratio ours / genconf: " << ours / genconf << "\n";
  for (const char* f : {"interface_bench.mol2", "interface_bench.gro", "interface_bench_out.gro"})
    fs::remove(folder / f);
  return 0;
}
