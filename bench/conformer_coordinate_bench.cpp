// Times vorlune's XYZ reading (with the bond perception) of a box of about 100,000 atoms,
// waters and small organics, and its PDB reading of the same box, against Open Babel's
// reading of the same files in the same run; then the perception alone at a quarter, half
// and the whole box, to show that it grows linearly. Usage: conformer_coordinate_bench
// [atoms] (a timed program, since the comparison needs one run over one file).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "conformer/formats/pdb_format.h"
#include "conformer/formats/xyz_format.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond_perception.h"
#include "conformer/model/molecule.h"
#include "model/number_text.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;
namespace fs = std::filesystem;

// Molecules in cells of 7 A, two waters for every organic; PDB serial numbers end at 99,999.
std::unique_ptr<conformer::model::Molecule> box(
    const std::vector<std::unique_ptr<conformer::model::Molecule>>& organics, std::size_t atoms) {
  conformer::model::Molecule water;
  // A water at O–H 0.957 Å and H–O–H 104.5°.
  water.addAtom(8)->setPosition({0, 0, 0.1173});
  water.addAtom(1)->setPosition({0, 0.7572, -0.4692});
  water.addAtom(1)->setPosition({0, -0.7572, -0.4692});
  auto result = std::make_unique<conformer::model::Molecule>();
  result->setName("box");
  // 40 cells a side give 64,000 cells, more than the default box fills.
  const int edge = 40;
  std::size_t next = 0;
  for (int cell = 0;; ++cell) {
    const conformer::model::Molecule& m =
        cell % 3 == 2 ? *organics[next++ % organics.size()] : water;
    if (result->getNumberOfAtoms() + m.getNumberOfAtoms() > atoms) break;
    const conformer::model::Coordinate shift{7.0 * (cell % edge), 7.0 * (cell / edge % edge),
                                             7.0 * (cell / (edge * edge))};
    const conformer::model::Coordinate centre = m.getCentroid();
    for (const auto& a : m.getAtoms())
      result->addAtom(a->getElement())->setPosition(a->getPosition() - centre + shift);
  }
  return result;
}

void write(conformer::formats::FileFormat& format, conformer::model::Molecule& m,
           const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  // Fixed, with four decimals, so both programs parse the same plain numbers.
  out.setf(std::ios_base::fixed);
  out.precision(4);
  format.write(&m, out);
}

double timeOurs(conformer::formats::FileFormat& format, const fs::path& file, std::size_t& bonds) {
  const auto start = Clock::now();
  std::ifstream in(file, std::ios::binary);
  auto m = format.read(in);
  const double seconds = secondsSince(start);
  bonds = m ? m->getNumberOfBonds() : 0;
  return seconds;
}

double timeOpenBabel(const char* from, const fs::path& file) {
  const auto start = Clock::now();
  // SMILES to /dev/null: Open Babel has to perceive the bonds to write it, and writes no file.
  const auto run = platform::runCaptured(
      "/usr/bin/obabel", {std::string("-i") + from, file.string(), "-osmi", "-O", "/dev/null"});
  const double seconds = secondsSince(start);
  if (run.exitCode != 0) std::cerr << "obabel failed: " << run.err << "\n";
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t atoms = argc > 1 ? std::stoul(argv[1]) : 99999;
  std::vector<std::unique_ptr<conformer::model::Molecule>> organics;
  {
    std::ifstream in(QV_FIXTURE_XYZ, std::ios::binary);
    while (in)
      if (auto m = conformer::formats::FormatXYZ::instance().read(in))
        organics.push_back(std::move(m));
  }
  if (organics.empty()) {
    std::cerr << "error: no molecules in " << QV_FIXTURE_XYZ << "\n";
    return 1;
  }
  auto whole = box(organics, atoms);
  const fs::path folder = fs::temp_directory_path();
  const fs::path xyz = folder / "qv_conformer_coordinate_bench.xyz";
  const fs::path pdb = folder / "qv_conformer_coordinate_bench.pdb";
  write(conformer::formats::FormatXYZ::instance(), *whole, xyz);
  write(conformer::formats::FormatPDB::instance(), *whole, pdb);
  std::cout << "box of " << whole->getNumberOfAtoms() << " atoms\n";
  for (const auto& [label, format, id, file] :
       {std::tuple{"XYZ",
                   static_cast<conformer::formats::FileFormat*>(
                       &conformer::formats::FormatXYZ::instance()),
                   "xyz", xyz},
        std::tuple{"PDB",
                   static_cast<conformer::formats::FileFormat*>(
                       &conformer::formats::FormatPDB::instance()),
                   "pdb", pdb}}) {
    std::size_t bonds = 0;
    const double ours = timeOurs(*format, file, bonds);
    const double theirs = timeOpenBabel(id, file);
    std::cout << label << " read with bonds perceived: vorlune " << model::printfFixed(ours, 3)
              << " s (" << bonds << " bonds), Open Babel to SMILES "
              << model::printfFixed(theirs, 3) << " s, ratio "
              << model::printfFixed(ours / theirs, 2) << "\n";
  }
  for (const std::size_t part : {atoms / 4, atoms / 2, atoms}) {
    // A fresh box each time, so the perception starts from no bonds.
    auto m = box(organics, part);
    const auto start = Clock::now();
    conformer::model::perceiveBondsAndCharges(m.get(), false);
    const double seconds = secondsSince(start);
    std::cout << "perception of " << m->getNumberOfAtoms()
              << " atoms: " << model::printfFixed(seconds, 3) << " s, "
              << model::printfFixed(1e6 * seconds / static_cast<double>(m->getNumberOfAtoms()), 2)
              << " us per atom\n";
  }
  fs::remove(xyz);
  fs::remove(pdb);
  return 0;
}
