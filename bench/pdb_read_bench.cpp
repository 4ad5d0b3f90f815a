// The main program's PDB reader against gemmi's read_structure in the same run: plain
// protein-like files (ATOM records, residues and chains, no CONECT) of 25,000 to 400,000 atoms
// with lines of 80 columns and of 79 (as gemmi, GROMACS and Open Babel write them, the last
// blank left off), and a 99,999-atom file written by our own savepdb (one residue, CONECT
// records). Prints the median
// of several reads of each and the ratio (gemmi's time over ours: above 1, we are faster).
// First a 1,000,000-atom file read once by each side in a process of its own, timed and with
// the peak memory of that process (gemmi's also less its interpreter's with gemmi loaded).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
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

// One read of the file (s), by gemmi; with `readFile` false only gemmi loaded, for its
// interpreter's own memory.
constexpr const char* kGemmiOnce = R"(
import sys, time, gemmi
start = time.perf_counter()
if sys.argv[2] == "1":
    gemmi.read_structure(sys.argv[1])
print(time.perf_counter() - start)
)";

struct ChildRun {
  std::string out;
  double peakMiB = 0.0;
};

// Runs the program to its end in a process of its own: what it printed and its peak memory.
ChildRun runChild(const std::vector<std::string>& command) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("no pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    dup2(ends[1], 1);
    close(ends[0]);
    close(ends[1]);
    std::vector<char*> args;
    for (const std::string& a : command) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(ends[1]);
  ChildRun run;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    run.out.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(command[0] + " failed");
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return run;
}

// The million-atom file by each side in a fresh process, three times: median time, peak memory.
void millionAtoms(const fs::path& folder) {
  const fs::path file = folder / "million.pdb";
  bench::writePlainPdb(file, 1000000, 80);
  const std::string self = fs::canonical("/proc/self/exe").string();
  std::vector<double> ours, theirs;
  double ourPeak = 0, theirPeak = 0;
  for (int r = 0; r < 3; ++r) {
    const ChildRun us = runChild({self, "--read-once", file.string()});
    const ChildRun them = runChild({"/usr/bin/python3", "-c", kGemmiOnce, file.string(), "1"});
    ours.push_back(std::stod(us.out));
    theirs.push_back(std::stod(them.out));
    ourPeak = std::max(ourPeak, us.peakMiB);
    theirPeak = std::max(theirPeak, them.peakMiB);
  }
  const double interpreter =
      runChild({"/usr/bin/python3", "-c", kGemmiOnce, file.string(), "0"}).peakMiB;
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  const double our = ours[1], their = theirs[1];
  std::printf("\n%-22s %10s %14s\n", "1,000,000 atoms", "read s", "peak MiB");
  std::printf("%-22s %10.3f %14.0f\n", "ours", our, ourPeak);
  std::printf("%-22s %10.3f %14.0f   (%.0f less the interpreter's %.0f)\n", "gemmi", their,
              theirPeak, theirPeak - interpreter, interpreter);
  std::printf("%-22s %10.2f %14.2f\n", "gemmi / ours", their / our, theirPeak / ourPeak);
  std::fflush(stdout);
}

}  // namespace

// With file arguments, prints the checksum of what each reads as (or its error) instead.
int main(int argc, char** argv) {
  // One read in a process of its own, for its time (printed) and its peak memory.
  if (argc == 3 && std::string(argv[1]) == "--read-once") {
    fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadElementTable);
    const auto start = bench::Clock::now();
    const fileio::MoleculeData m = fileio::readPdbFile(argv[2]);
    std::printf("%.6f\n", bench::secondsSince(start));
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
  std::printf("%-22s %8s %10s %10s %10s %8s\n", "file", "atoms", "read s", "store s", "gemmi s",
              "ratio");
  for (const auto& [label, path] : files) {
    fileio::MoleculeData m;
    // A name of its own for the lambda: clang before 16 takes no structured binding into one.
    const fs::path& file = path;
    const double read = medianSeconds([&] { m = fileio::readPdbFile(file.string()); });
    const double store = medianSeconds([&] { fileio::storeMolecule(m); });
    const double gemmi = gemmiSeconds(path);
    std::printf("%-22s %8zu %10.4f %10.4f %10.4f %8.2f   %s\n", label.c_str(), m.atoms.size(), read,
                store, gemmi, gemmi > 0 ? gemmi / read : 0.0, checksumOf(m).c_str());
    std::fflush(stdout);
  }
  fs::remove_all(folder);
  return 0;
}
