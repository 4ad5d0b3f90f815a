// vorlune --noGA on the 3D ligand sets of Debian's rdkit-data, against RDKit's ETKDGv3 with
// MMFFOptimizeMoleculeConfs in the same run: conformers per CPU second, and the share of
// molecules whose best heavy-atom RMSD to the input (GetBestRMS) is within 0.5, 1.0, 1.5 and
// 2.0 Å, with the molecules that got conformers. Closes with the sets' sums and RDKit's CPU
// time over ours (above 1: we are faster).
// Usage: conformer_vorlune_bench [molecules per set] [conformer counts, e.g. 10,50] [seeds]
// (defaults: every molecule, 10,50 and 3 seeds: hours; a timed program, not a test).
// "conformer_vorlune_bench 17 10 1" is the comparison on 51 drug-like molecules.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "vorlune_bench_helpers.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) try {
  const auto [limit, sizes, seeds] = vorlune_bench::parseArguments(argc, argv);
  const fs::path folder =
      fs::temp_directory_path() / ("qv_vorlune_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::cout << "set\tn\tseed\tprogram\tconformers\tCPU s\tconformers/CPU s\t<=0.5\t<=1.0\t<=1.5"
               "\t<=2.0\twith conformers\n";
  struct Sum {
    double cpu = 0.0;
    std::size_t molecules = 0, produced = 0;
  };
  // By ensemble size and seed: ours, then RDKit's.
  std::map<std::pair<int, int>, std::pair<Sum, Sum>> sums;
  for (const vorlune_bench::Set& set : vorlune_bench::sets()) {
    const fs::path input = folder / (std::string(set.name) + ".sdf");
    std::ofstream(input) << vorlune_bench::firstRecords(set.file, limit);
    for (const int n : sizes)
      for (int seed = 1; seed <= seeds; ++seed) {
        const fs::path output = folder / "out.sdf";
        fs::remove(output);
        const auto run =
            platform::runCaptured(vorlune_bench::kProgram,
                                  {"--noGA", "-c", std::to_string(n), "-i", "300", "--randomSeed",
                                   std::to_string(seed * 51277), input.string(), output.string()});
        const auto at = run.out.rfind(" total CPU time.");
        if (run.exitCode != 0 || at == std::string::npos)
          throw std::runtime_error("vorlune failed: " + run.err);
        const double cpu = vorlune_bench::seconds(run.out.substr(run.out.rfind('\n', at) + 1));
        std::ifstream conformers(output);
        std::size_t made = 0;
        for (std::string line; std::getline(conformers, line);) made += line == "$$$$";
        std::istringstream ours(
            vorlune_bench::helper({"coverage", input.string(), output.string()}));
        std::size_t molecules = 0, unmatched = 0, produced = 0;
        std::string f[4];
        ours >> molecules >> f[0] >> f[1] >> f[2] >> f[3] >> unmatched >> produced;
        std::cout << set.name << '\t' << n << '\t' << seed << "\tvorlune\t" << made << '\t' << cpu
                  << '\t' << made / cpu << '\t' << f[0] << '\t' << f[1] << '\t' << f[2] << '\t'
                  << f[3] << '\t' << produced << '/' << molecules << " (" << unmatched
                  << " unmatched)" << std::endl;
        auto& [oursSum, theirsSum] = sums[{n, seed}];
        oursSum.cpu += cpu;
        oursSum.molecules += molecules;
        oursSum.produced += produced;
        std::istringstream theirs(vorlune_bench::helper(
            {"rdkit", input.string(), std::to_string(n), std::to_string(seed * 51277)}));
        double rdkitCpu = 0.0;
        std::size_t embedded = 0;
        theirs >> made >> rdkitCpu >> f[0] >> f[1] >> f[2] >> f[3] >> embedded;
        std::cout << set.name << '\t' << n << '\t' << seed << "\tRDKit\t" << made << '\t'
                  << rdkitCpu << '\t' << made / rdkitCpu << '\t' << f[0] << '\t' << f[1] << '\t'
                  << f[2] << '\t' << f[3] << '\t' << embedded << '/' << molecules << std::endl;
        theirsSum.cpu += rdkitCpu;
        theirsSum.molecules += molecules;
        theirsSum.produced += embedded;
      }
  }
  std::cout << "\nall sets\tn\tseed\tvorlune CPU s\tRDKit CPU s\tRDKit / vorlune\tvorlune with "
               "conformers\tRDKit with conformers\n";
  for (const auto& [key, sum] : sums)
    std::cout << "all sets\t" << key.first << '\t' << key.second << '\t' << sum.first.cpu << '\t'
              << sum.second.cpu << '\t' << sum.second.cpu / sum.first.cpu << '\t'
              << sum.first.produced << '/' << sum.first.molecules << '\t' << sum.second.produced
              << '/' << sum.second.molecules << std::endl;
  fs::remove_all(folder);
  return 0;
} catch (const std::exception& e) {
  std::cerr << "error: " << e.what() << std::endl;
  return 1;
}
