// The main program's PDB reader against gemmi's read_structure in the same run: plain
// protein-like files (ATOM records, residues and chains, no CONECT) of 25,000 to 400,000 atoms
// with lines of 80 columns and of 79 (as gemmi, GROMACS and Open Babel write them, the last
// blank left off), and a 99,999-atom file written by our own savepdb (one residue, CONECT
// records). Prints the median
// of several reads of each and the ratio (gemmi's time over ours: above 1, we are faster).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/protein_like_pdb.h"
#include "bench/scratch_folder.h"
#include "bench/water_box.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/program_settings.h"
#include "fileio/pdb_format.h"
#include "fileio/settings_file.h"
#include "fileio/text_fields.h"
#include "model/molecule_store.h"
#include "platform/run_captured.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRepeats = 11;

// gemmi's median read time (s) of the file given as the first argument.
constexpr const char* kGemmiTimer = R"(
import sys, time, gemmi
times = []
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    gemmi.read_structure(sys.argv[1])
    times.append(time.perf_counter() - start)
times.sort()
print(times[len(times) // 2])
)";

double gemmiSeconds(const fs::path& file) {
  const auto run = platform::runCaptured(
      "/usr/bin/python3", {"-c", kGemmiTimer, file.string(), std::to_string(kRepeats)});
  if (run.exitCode != 0) return -1.0;
  return std::stod(run.out);
}

template <typename Work>
double medianSeconds(Work work) {
  std::vector<double> times;
  for (int r = 0; r < kRepeats; ++r) {
    const auto start = bench::Clock::now();
    work();
    times.push_back(bench::secondsSince(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// A water box of 33,333 molecules written by savepdb.
void writeSavedPdb(const fs::path& path) {
  bench::storeWaterBox(33333);
  fileio::savepdb(path.string());
}

// Every field read, bit for bit, hashed: two builds that read a file alike print the same.
std::string checksumOf(const fileio::MoleculeData& m) {
  // FNV-1a: the 64-bit offset basis here, the 64-bit prime below.
  std::uint64_t h = 14695981039346656037ull;
  auto bytes = [&h](const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  auto text = [&](const std::string& t) {
    bytes(t.data(), t.size());
    bytes("|", 1);
  };
  text(m.title);
  bytes(&m.charge, sizeof m.charge);
  bytes(&m.multiplicity, sizeof m.multiplicity);
  const char flags[] = {m.hasCharges, m.hasResidues, m.cell.set, m.hasBackbone};
  bytes(flags, sizeof flags);
  for (const fileio::MoleculeAtom& a : m.atoms) {
    text(a.symbol);
    text(a.atomName);
    text(a.residueName);
    text(a.residueNumber);
    text(a.chain);
    const double values[] = {a.x, a.y, a.z, a.charge};
    bytes(values, sizeof values);
    bytes(&a.element, sizeof a.element);
    bytes(&a.hetero, sizeof a.hetero);
  }
  for (const fileio::MoleculeBond& b : m.bonds) {
    const int values[] = {b.atom1, b.atom2, b.type};
    bytes(values, sizeof values);
  }
  return std::to_string(m.atoms.size()) + " atoms " + std::to_string(m.bonds.size()) + " bonds " +
         std::to_string(h);
}

}  // namespace

// With file arguments, prints the checksum of what each reads as (or its error) instead.
int main(int argc, char** argv) {
  if (argc > 1) {
    fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadElementTable);
    for (int i = 1; i < argc; ++i) {
      try {
        std::printf("%s: %s\n", argv[i], checksumOf(fileio::readPdbFile(argv[i])).c_str());
      } catch (const std::exception& e) {
        std::printf("%s: error: %s\n", argv[i], e.what());
      }
    }
    return 0;
  }
  const fs::path folder = bench::scratchFolder("qv_pdb_read_bench");
  fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadElementTable);
  std::vector<std::pair<std::string, fs::path>> files;
  for (const int atoms : {25000, 100000, 400000})
    for (const int columns : {80, 79}) {
      const std::string name = "plain" + std::to_string(atoms) + "_" + std::to_string(columns);
      bench::writePlainPdb(folder / (name + ".pdb"), atoms, columns);
      files.emplace_back("plain " + std::to_string(columns) + " col", folder / (name + ".pdb"));
    }
  writeSavedPdb(folder / "saved.pdb");
  files.emplace_back("savepdb", folder / "saved.pdb");
  std::printf("%-22s %8s %10s %10s %10s %8s\n", "file", "atoms", "read s", "store s", "gemmi s",
              "ratio");
  for (const auto& [label, path] : files) {
    fileio::MoleculeData m;
    const double read = medianSeconds([&] { m = fileio::readPdbFile(path.string()); });
    const double store = medianSeconds([&] { fileio::storeMolecule(m); });
    const double gemmi = gemmiSeconds(path);
    std::printf("%-22s %8zu %10.4f %10.4f %10.4f %8.2f   %s\n", label.c_str(), m.atoms.size(), read,
                store, gemmi, gemmi > 0 ? gemmi / read : 0.0, checksumOf(m).c_str());
    std::fflush(stdout);
  }
  fs::remove_all(folder);
  return 0;
}
