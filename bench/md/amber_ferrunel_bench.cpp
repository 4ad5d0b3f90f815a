// Times the Amber trajectory import's frame reading on a 20,000-atom x 100-model PDB against
// ParmEd loading the same file, and the Ferrunel binary frames of 30,000 atoms per second.
// Usage: amber_ferrunel_bench [folder] (default: the temporary folder); ParmEd through
// /usr/bin/python3.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_clock.h"
#include "engines/md/amber/amber_import.h"
#include "engines/md/ferrunel/ferrunel_files.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "molfile/pdb_format.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;

std::string pdbTrajectory(int atoms, int models) {
  std::string text;
  text.reserve(static_cast<std::size_t>(atoms) * static_cast<std::size_t>(models) * 81);
  for (int m = 1; m <= models; ++m) {
    text += "CRYST1   80.000   80.000   80.000  90.00  90.00  90.00 P 1           1\n";
    text += "MODEL " + std::to_string(m) + "\n";
    for (int i = 1; i <= atoms; ++i) {
      // A 40 x 40 grid of 2 Å layers; each model shifts x a little, so no two are the same.
      const double x = (i % 40) * 2.0 + 0.01 * m, y = (i / 40 % 40) * 2.0, z = (i / 1600) * 2.0;
      // PDB's columns hold five digits of serial and four of residue number, so both wrap.
      std::string serial = std::to_string(i % 100000);
      serial.insert(0, 5 - serial.size(), ' ');
      std::string residue = std::to_string((i - 1) / 3 % 10000 + 1);
      residue.insert(0, 4 - residue.size(), ' ');
      text += "ATOM  " + serial +
              (i % 3 == 1   ? "  OW  SOL "
               : i % 3 == 2 ? "  HW1 SOL "
                            : "  HW2 SOL ") +
              "A" + residue + "    " + model::printfFixed(x, 3, 8) + model::printfFixed(y, 3, 8) +
              model::printfFixed(z, 3, 8) + "  1.00  0.00           " + (i % 3 == 1 ? "O" : "H") +
              "\n";
    }
    text += "TER\nENDMDL\n";
  }
  return text;
}

std::string ferrunelTrajectory(int atoms, int frames) {
  std::string bytes;
  const auto record = [&bytes](const std::string& r) {
    // A Fortran unformatted record: its length before and after it, in native byte order.
    const std::int32_t n = static_cast<std::int32_t>(r.size());
    bytes.append(reinterpret_cast<const char*>(&n), 4).append(r);
    bytes.append(reinterpret_cast<const char*>(&n), 4);
  };
  const auto ints = [](std::initializer_list<std::int32_t> v) {
    return std::string(reinterpret_cast<const char*>(v.begin()), 4 * v.size());
  };
  // Every atom of species 1.
  std::string species;
  for (int i = 0; i < atoms; ++i) species += ints({1});
  record(ints({1, atoms, 0}));
  record("Si   ");
  record(species);
  // Three 4-byte reals an atom; all at the origin, as only the reading is timed.
  std::string positions(12 * static_cast<std::size_t>(atoms), '\0');
  for (int f = 0; f < frames; ++f) {
    record(positions);
    std::string cell(88, '\0');
    const std::int32_t three = 3;
    std::memcpy(cell.data(), &three, 4);
    record(cell);
    std::string pairs;
    for (const std::int32_t code : {2, 3, 4}) {
      const float v = 50;
      pairs.append(reinterpret_cast<const char*>(&code), 4)
          .append(reinterpret_cast<const char*>(&v), 4);
    }
    record(pairs);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  const std::string pdb = (folder / "qv_amber_bench.pdb").string();
  model::WriteFileReplacing(pdb, pdbTrajectory(20000, 100));
  auto start = Clock::now();
  const std::string text = model::ReadFileBytes(pdb);
  const std::size_t models = molfile::readPdbFrames(text, pdb).size();
  const double ours = secondsSince(start);
  start = Clock::now();
  const platform::CapturedRun run = platform::runCaptured(
      "/usr/bin/python3", {"-c", "import sys, parmed; parmed.load_file(sys.argv[1])", pdb});
  const double parmed = secondsSince(start);
  std::cout << "PDB trajectory 20000 atoms x " << models << " models: " << ours << " s; ParmEd "
            << parmed << " s (exit " << run.exitCode << "); ratio " << parmed / ours << "\n";
  if (run.exitCode != 0)
    std::cout << run.err.substr(run.err.size() > 400 ? run.err.size() - 400 : 0);

  const std::string bin = (folder / "qv_ferrunel_bench.out").string();
  const int frames = 50;
  model::WriteFileReplacing(bin, ferrunelTrajectory(30000, frames));
  start = Clock::now();
  model::RecordFile file(bin);
  const ferrunel::FerrunelBinaryHeader h = ferrunel::ReadFerrunelBinaryHeader(file, bin);
  std::vector<model::TVector3> positions;
  std::array<model::TVector3, 3> cell{};
  int cellCount = 0, read = 0;
  while (ferrunel::ReadFerrunelBinaryFrame(file, h, positions, cell, cellCount, bin)) ++read;
  const double binary = secondsSince(start);
  std::cout << "Ferrunel binary frames of 30000 atoms: " << read << " in " << binary << " s, "
            << read / binary << " frames/s\n";
  std::filesystem::remove(pdb);
  std::filesystem::remove(bin);
  return 0;
}
