// What the vorlune benchmarks share: the input sets' first records, vorlune's time text and
// the RDKit helper script.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/run_captured.h"

namespace vorlune_bench {

// The built program, or the one QV_VORLUNE names (another build's, to compare two builds
// against the same peer runs).
inline const std::filesystem::path kProgram = [] {
  const char* other = std::getenv("QV_VORLUNE");
  return other && *other ? std::filesystem::path(other)
                         : std::filesystem::path(QV_PROGRAM_DIR) / "vorlune";
}();
inline const std::filesystem::path kHelper =
    std::filesystem::path(QV_BENCH_DATA) / "vorlune_bench.py";

inline std::string firstRecords(const std::filesystem::path& file, std::size_t count) {
  std::ifstream in(file);
  std::string text, line;
  std::size_t records = 0;
  while (records < count && std::getline(in, line)) {
    text += line + "\n";
    if (line == "$$$$") ++records;
  }
  return text;
}

// "hh:mm:ss[.uuuuuu]" as vorlune prints its times.
inline double seconds(const std::string& text) {
  const int h = std::stoi(text.substr(0, 2)), m = std::stoi(text.substr(3, 2));
  return 3600.0 * h + 60.0 * m + std::stod(text.substr(6));
}

// Runs vorlune with `args` and gives its total CPU seconds from its closing lines.
inline double runForCpuSeconds(const std::vector<std::string>& args) {
  const auto ours = platform::runCaptured(kProgram, args);
  const auto at = ours.out.rfind(" total CPU time.");
  if (ours.exitCode != 0 || at == std::string::npos)
    throw std::runtime_error("vorlune failed: " + ours.err);
  return seconds(ours.out.substr(ours.out.rfind('\n', at) + 1));
}

inline std::string helper(const std::vector<std::string>& args) {
  std::vector<std::string> all = {kHelper.string()};
  all.insert(all.end(), args.begin(), args.end());
  const auto run = platform::runCaptured("/usr/bin/python3", all);
  if (run.exitCode != 0) throw std::runtime_error("RDKit helper failed: " + run.err);
  return run.out;
}

// [molecules per set] [ensemble sizes, e.g. 10,50] [seeds]; every molecule, 10,50 and 3
// seeds when not given.
struct Arguments {
  std::size_t limit = 100000;
  std::vector<int> sizes = {10, 50};
  int seeds = 3;
};

inline Arguments parseArguments(int argc, char** argv) {
  Arguments a;
  if (argc > 1) a.limit = std::stoul(argv[1]);
  if (argc > 2) {
    a.sizes.clear();
    std::istringstream list(argv[2]);
    for (std::string n; std::getline(list, n, ',');) a.sizes.push_back(std::stoi(n));
  }
  if (argc > 3) a.seeds = std::stoi(argv[3]);
  return a;
}

struct Set {
  const char* name;
  std::filesystem::path file;
};

// rdkit-data's 3D ligand sets; the benzodiazepine receptor ligands open with the
// triazolobenzodiazepines (adinazolam and kin) that once failed to embed. Their first 17
// records each make the 51 drug-like molecules the speed comparison is made on.
inline const std::vector<Set>& sets() {
  static const std::vector<Set> all = {
      {"cdk2", "/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf"},
      {"egfr", "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"},
      {"bzr", "/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf"}};
  return all;
}

}  // namespace vorlune_bench
