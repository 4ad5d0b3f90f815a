// The main program's PDB reader against gemmi's read_structure in the same run: plain
// protein-like files (ATOM records, residues and chains, no CONECT) of 25,000 to 400,000 atoms
// with lines of 80 columns and of 79 (as gemmi, GROMACS and Open Babel write them, the last
// blank left off), and a 99,999-atom file written by our own savepdb (one residue, CONECT
// records). Prints the median wall and processor time of several reads of each and the ratios
// (gemmi's time over ours: above 1, we are faster); the processor time is the figure to go by
// on a machine other work shares. First a 1,000,000-atom file read once by each side in a
// process of its own, timed and with the peak memory of that process (gemmi's also less its
// interpreter's with gemmi loaded). The conformer generator's reading of the same files (a
// stream's first model) is timed beside. Run it pinned to one core: `taskset -c N pdb_read_bench`.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/child_run.h"
#include "bench/protein_like_pdb.h"
#include "bench/scratch_folder.h"
#include "bench/water_box.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/program_settings.h"
#include "fileio/pdb_format.h"
#include "fileio/settings_file.h"
#include "fileio/text_fields.h"
#include "model/molecule_store.h"
#include "molfile/element_names.h"
#include "molfile/pdb_format.h"
#include "platform/run_captured.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRepeats = 11;

// The processor time this process has taken, s.
double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The median wall and processor time of several runs (s).
struct Seconds {
  double wall = -1.0, cpu = -1.0;
};

// gemmi's median read times of the file given as the first argument, wall and processor.
constexpr const char* kGemmiTimer = R"(
import sys, time, gemmi
walls, cpus = [], []
for _ in range(int(sys.argv[2])):
    start, cpu = time.perf_counter(), time.process_time()
    gemmi.read_structure(sys.argv[1])
    walls.append(time.perf_counter() - start)
    cpus.append(time.process_time() - cpu)
walls.sort()
cpus.sort()
print(walls[len(walls) // 2], cpus[len(cpus) // 2])
)";

Seconds gemmiSeconds(const fs::path& file) {
  const auto run = platform::runCaptured(
      "/usr/bin/python3", {"-c", kGemmiTimer, file.string(), std::to_string(kRepeats)});
  Seconds times;
  if (run.exitCode != 0) return times;
  std::istringstream figures(run.out);
  if (!(figures >> times.wall >> times.cpu)) return {};
  return times;
}

template <typename Work>
Seconds medianSeconds(Work work) {
  std::vector<double> walls, cpus;
  for (int r = 0; r < kRepeats; ++r) {
    const auto start = bench::Clock::now();
    const double cpu = processorSeconds();
    work();
    cpus.push_back(processorSeconds() - cpu);
    walls.push_back(bench::secondsSince(start));
  }
  return {bench::median(walls), bench::median(cpus)};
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
  auto text = [&](std::string_view t) {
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
    bytes(&a.formalCharge, sizeof a.formalCharge);
    const char atomFlags[] = {a.hetero, a.recordGiven, a.chainEnds};
    bytes(atomFlags, sizeof atomFlags);
    for (const model::ShortText* t :
         {&a.insertion, &a.altLoc, &a.occupancy, &a.bFactor, &a.segment, &a.lineTail})
      text(*t);
  }
  for (const fileio::MoleculeBond& b : m.bonds) {
    const int values[] = {b.atom1, b.atom2, b.type};
    bytes(values, sizeof values);
  }
  return std::to_string(m.atoms.size()) + " atoms " + std::to_string(m.bonds.size()) + " bonds " +
         std::to_string(h);
}

// One read of the file by gemmi, its wall and processor time (s); with `readFile` false only gemmi
// loaded, for its interpreter's own memory.
constexpr const char* kGemmiOnce = R"(
import sys, time, gemmi
start, cpu = time.perf_counter(), time.process_time()
if sys.argv[2] == "1":
    gemmi.read_structure(sys.argv[1])
print(time.perf_counter() - start, time.process_time() - cpu)
)";

// The million-atom file by each side in a fresh process, three times: median wall and
// processor time of the read, peak memory of the process.
void millionAtoms(const fs::path& folder) {
  const fs::path file = folder / "million.pdb";
  bench::writePlainPdb(file, 1000000, 80);
  const std::string self = fs::canonical("/proc/self/exe").string();
  std::vector<double> ourWall, ourCpu, theirWall, theirCpu;
  double ourPeak = 0, theirPeak = 0;
  // Each side prints the wall and the processor time of its read.
  const auto read = [](const bench::ChildRun& run, std::vector<double>& wall,
                       std::vector<double>& cpu) {
    std::istringstream figures(run.out);
    double w = 0, c = 0;
    if (!(figures >> w >> c)) throw std::runtime_error("no times in \"" + run.out + "\"");
    wall.push_back(w);
    cpu.push_back(c);
  };
  for (int r = 0; r < 3; ++r) {
    const bench::ChildRun us = bench::runChild({self, "--read-once", file.string()});
    const bench::ChildRun them =
        bench::runChild({"/usr/bin/python3", "-c", kGemmiOnce, file.string(), "1"});
    read(us, ourWall, ourCpu);
    read(them, theirWall, theirCpu);
    ourPeak = std::max(ourPeak, us.peakMiB);
    theirPeak = std::max(theirPeak, them.peakMiB);
  }
  const double interpreter =
      bench::runChild({"/usr/bin/python3", "-c", kGemmiOnce, file.string(), "0"}).peakMiB;
  const double our = bench::median(ourWall), their = bench::median(theirWall);
  const double ourProcessor = bench::median(ourCpu), theirProcessor = bench::median(theirCpu);
  std::printf("\n%-22s %10s %10s %14s\n", "1,000,000 atoms", "read s", "CPU s", "peak MiB");
  std::printf("%-22s %10.3f %10.3f %14.0f\n", "ours", our, ourProcessor, ourPeak);
  std::printf("%-22s %10.3f %10.3f %14.0f   (%.0f less the interpreter's %.0f)\n", "gemmi", their,
              theirProcessor, theirPeak, theirPeak - interpreter, interpreter);
  std::printf("%-22s %10.2f %10.2f %14.2f\n", "gemmi / ours", their / our,
              theirProcessor / ourProcessor, theirPeak / ourPeak);
  std::fflush(stdout);
}

}  // namespace

// With file arguments, prints the checksum of what each reads as (or its error) instead.
int main(int argc, char** argv) {
  // One read in a process of its own, for its time (printed) and its peak memory.
  if (argc == 3 && std::string(argv[1]) == "--read-once") {
    fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadElementTable);
    const auto start = bench::Clock::now();
    const double cpu = processorSeconds();
    const fileio::MoleculeData m = fileio::readPdbFile(argv[2]);
    std::printf("%.6f %.6f\n", bench::secondsSince(start), processorSeconds() - cpu);
    return m.atoms.empty() ? 1 : 0;
  }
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
  // First, while this process is small: a child's peak memory counts the pages it was forked
  // with.
  millionAtoms(folder);
  std::vector<std::pair<std::string, fs::path>> files;
  for (const int atoms : {25000, 100000, 400000})
    for (const int columns : {80, 79}) {
      const std::string name = "plain" + std::to_string(atoms) + "_" + std::to_string(columns);
      bench::writePlainPdb(folder / (name + ".pdb"), atoms, columns);
      files.emplace_back("plain " + std::to_string(columns) + " col", folder / (name + ".pdb"));
    }
  writeSavedPdb(folder / "saved.pdb");
  files.emplace_back("savepdb", folder / "saved.pdb");
  std::printf("%-22s %8s %10s %10s %10s %10s %10s %10s %8s %8s\n", "file", "atoms", "read s",
              "CPU s", "store s", "model CPU", "gemmi s", "CPU s", "ratio", "CPU");
  for (const auto& [label, path] : files) {
    fileio::MoleculeData m;
    // A name of its own for the lambda: clang before 16 takes no structured binding into one.
    const fs::path& file = path;
    const Seconds read = medianSeconds([&] { m = fileio::readPdbFile(file.string()); });
    const Seconds store = medianSeconds([&] { fileio::storeMolecule(m); });
    // The conformer generator's door to the same records: a stream's first model. That door
    // refuses a HEADER record without its ID code, as the generated files' is: it is passed over.
    const Seconds model = medianSeconds([&] {
      std::ifstream in(file, std::ios::binary);
      std::string header;
      if (!std::getline(in, header) || !header.starts_with("HEADER")) in.seekg(0);
      molfile::PdbModel first;
      molfile::PdbFault fault;
      if (molfile::readPdbModel(in, molfile::builtInElementNames(), first, fault) !=
          molfile::PdbReadResult::model)
        throw std::runtime_error(file.string() + ": " + fault.reason);
    });
    const Seconds gemmi = gemmiSeconds(path);
    std::printf("%-22s %8zu %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f %8.2f %8.2f   %s\n",
                label.c_str(), m.atoms.size(), read.wall, read.cpu, store.wall, model.cpu,
                gemmi.wall, gemmi.cpu, gemmi.wall > 0 ? gemmi.wall / read.wall : 0.0,
                gemmi.cpu > 0 ? gemmi.cpu / read.cpu : 0.0, checksumOf(m).c_str());
    std::fflush(stdout);
  }
  fs::remove_all(folder);
  return 0;
}
