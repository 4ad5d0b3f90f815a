// vorlune's default search (the genetic algorithm) on the 30 molecules of data/macrocycles.smi
// - drug-like ones, large flexible ones (erythromycin, atorvastatin, ritonavir, quetiapine) and
// macrocycles (macrolides, crown ethers, cyclic peptides up to cyclosporin) - against RDKit's
// ETKDGv3 with MMFFOptimizeMoleculeConfs (200 iterations) at the same number of conformers, in
// the same run and on one core. Both sets are scored by RDKit's MMFF94 as they stand, so the
// table compares the searches, not two force fields: each molecule's lowest energy of each,
// the difference and whether ours is within 0.5 kcal/mol of RDKit's or below; then the counts
// and the CPU seconds of each side with RDKit's over ours (above 1: we are faster).
// Usage: conformer_macrocycle_bench [runs] [conformers[,vorlune conformers]] [vorlune option...]
// (defaults 1 and 10); one count is both sides', "10,20" gives RDKit 10 conformers and vorlune's
// search 20 (its population); options after the count go to vorlune as given (e.g.
// --fullforce). The program pins itself to the first core it may run on, and both sides
// inherit that core.
// QV_VORLUNE=<program> runs another build of vorlune instead of this one.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vorlune_bench_helpers.h"

namespace fs = std::filesystem;

namespace {

// The window of the goal: ours at most this far above RDKit's lowest counts as found.
constexpr double kWindow = 0.5;

void pinToOneCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(c, &one);
      if (sched_setaffinity(0, sizeof one, &one) == 0)
        std::cout << "pinned to core " << c << " (both sides)\n";
      return;
    }
}

std::string fixed(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

}  // namespace

int main(int argc, char** argv) try {
  const int runs = argc > 1 ? std::stoi(argv[1]) : 1;
  const std::string counts = argc > 2 ? argv[2] : "10";
  const int conformers = std::stoi(counts);
  const auto comma = counts.find(',');
  const int ours = comma == std::string::npos ? conformers : std::stoi(counts.substr(comma + 1));
  std::vector<std::string> extra(argv + std::min(argc, 3), argv + argc);
  pinToOneCore();
  const fs::path folder =
      fs::temp_directory_path() / ("qv_macrocycle_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path smiles = fs::path(QV_BENCH_DATA) / "macrocycles.smi";
  int worstFound = 1 << 30;
  double worstSpeed = 1e300;
  for (int run = 1; run <= runs; ++run) {
    const std::string seed = std::to_string(7919 * run);
    const fs::path output = folder / "out.sdf";
    fs::remove(output);
    std::vector<std::string> args = {"-c", std::to_string(ours), "--randomSeed", seed};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(smiles.string());
    args.push_back(output.string());
    const double cpu = vorlune_bench::runForCpuSeconds(args);
    std::istringstream theirs(vorlune_bench::helper(
        {"lowest", smiles.string(), std::to_string(conformers), seed, output.string()}));
    double rdkitCpu = 0.0;
    theirs >> rdkitCpu;
    std::cout << "run " << run << " (seed " << seed << ", " << conformers << " conformers";
    if (ours != conformers) std::cout << " for RDKit, " << ours << " for vorlune";
    for (const std::string& e : extra) std::cout << ' ' << e;
    std::cout << ")\nmolecule\tRDKit lowest\tvorlune lowest\tdifference\twithin " << kWindow
              << "\n";
    int found = 0, atOrBelow = 0, count = 0;
    // "nan" where a side has no conformer, which operator>> does not read as a number.
    std::string name, rdkitText, mineText;
    while (theirs >> name >> rdkitText >> mineText) {
      const double rdkit = std::stod(rdkitText), mine = std::stod(mineText);
      ++count;
      const bool both = std::isfinite(rdkit) && std::isfinite(mine);
      const bool within = both && mine <= rdkit + kWindow;
      found += within;
      atOrBelow += both && mine <= rdkit + 1e-3;
      std::cout << name << '\t' << fixed(rdkit, 3) << '\t' << fixed(mine, 3) << '\t'
                << (both ? fixed(mine - rdkit, 3) : std::string("-")) << '\t'
                << (within ? "yes" : "no") << '\n';
    }
    std::cout << found << " of " << count << " within " << kWindow
              << " kcal/mol of RDKit's lowest or below (" << atOrBelow
              << " at or below); CPU s: vorlune " << fixed(cpu, 2) << ", RDKit "
              << fixed(rdkitCpu, 2) << ", RDKit/vorlune " << fixed(rdkitCpu / cpu, 2) << "\n\n";
    worstFound = std::min(worstFound, found);
    worstSpeed = std::min(worstSpeed, rdkitCpu / cpu);
  }
  fs::remove_all(folder);
  std::cout << "over " << runs << " run(s), the worst: " << worstFound << " within " << kWindow
            << " kcal/mol; RDKit CPU / vorlune CPU " << fixed(worstSpeed, 2) << "\n";
  return 0;
} catch (const std::exception& e) {
  std::cerr << e.what() << std::endl;
  return 1;
}
