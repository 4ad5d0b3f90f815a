// vorlune --noGA -c 10 on the 20 drug-like molecules of data/drugs.smi against RDKit's ETKDGv3
// with MMFFOptimizeMoleculeConfs (200 iterations) in the same run: CPU seconds of each, and the
// lowest energy of each molecule's conformers with RDKit's MMFF94 scoring both sets as they
// stand. Each of the paired runs takes its own seed; the close gives, over the runs, the median
// and range of RDKit's CPU time over ours (above 1: we are faster) and of the molecules whose
// lowest energy is at or below RDKit's (within 1e-3 kcal/mol), with the mean difference.
// Usage: conformer_lowest_energy_bench [runs] [conformers] (defaults 3 and 10); run it on one
// core (taskset), as RDKit's side runs on one.
// QV_VORLUNE=<program> runs another build of vorlune instead of this one.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vorlune_bench_helpers.h"

namespace fs = std::filesystem;

namespace {

struct Range {
  std::vector<double> values;
  std::string text() const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    std::ostringstream out;
    out.precision(3);
    out << v[v.size() / 2] << " (" << v.front() << "-" << v.back() << ")";
    return out.str();
  }
};

}  // namespace

int main(int argc, char** argv) try {
  const int runs = argc > 1 ? std::stoi(argv[1]) : 3;
  const int conformers = argc > 2 ? std::stoi(argv[2]) : 10;
  const fs::path folder =
      fs::temp_directory_path() / ("qv_lowest_energy_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The entries numbered, as two of them share a name.
  const fs::path smiles = folder / "drugs.smi";
  {
    std::ifstream in(fs::path(QV_BENCH_DATA) / "drugs.smi");
    std::ofstream out(smiles);
    int k = 0;
    // SMILES, then the name (some names are two words; the first serves).
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string text, name;
      if (words >> text >> name) out << text << ' ' << ++k << name << '\n';
    }
  }
  Range speed, atOrBelow, meanDifference;
  for (int run = 1; run <= runs; ++run) {
    const std::string seed = std::to_string(51277 * run);
    const fs::path output = folder / "out.sdf";
    fs::remove(output);
    const double cpu =
        vorlune_bench::runForCpuSeconds({"--noGA", "-c", std::to_string(conformers), "--randomSeed",
                                         seed, smiles.string(), output.string()});
    std::istringstream theirs(vorlune_bench::helper(
        {"lowest", smiles.string(), std::to_string(conformers), seed, output.string()}));
    double rdkitCpu = 0.0;
    theirs >> rdkitCpu;
    std::cout << "run " << run << " (seed " << seed << "): vorlune " << cpu << " CPU s, RDKit "
              << rdkitCpu << " CPU s, RDKit/vorlune " << rdkitCpu / cpu
              << "\nmolecule\tRDKit lowest\tvorlune lowest\tdifference\n";
    int below = 0, count = 0;
    double sum = 0.0;
    std::string name;
    double rdkit = 0.0, mine = 0.0;
    while (theirs >> name >> rdkit >> mine) {
      std::cout << name << '\t' << rdkit << '\t' << mine << '\t' << mine - rdkit << '\n';
      if (!std::isfinite(rdkit) || !std::isfinite(mine)) continue;
      ++count;
      sum += mine - rdkit;
      if (mine <= rdkit + 1e-3) ++below;
    }
    std::cout << below << " of " << count << " at or below RDKit's lowest, mean difference "
              << sum / std::max(count, 1) << " kcal/mol\n\n";
    speed.values.push_back(rdkitCpu / cpu);
    atOrBelow.values.push_back(below);
    meanDifference.values.push_back(sum / std::max(count, 1));
  }
  fs::remove_all(folder);
  std::cout << "over " << runs << " paired runs, median (range): RDKit CPU / vorlune CPU "
            << speed.text() << "; molecules at or below RDKit's lowest " << atOrBelow.text()
            << "; mean difference " << meanDifference.text() << " kcal/mol\n";
  return 0;
} catch (const std::exception& e) {
  std::cerr << e.what() << std::endl;
  return 1;
}
