// vorlune --noGA -c 1 on the 240-atom carbon torus made at run time (every atom in three fused
// hexagons, two rings around the torus), beside RDKit's ETKDGv3 EmbedMolecule with
// MMFFOptimizeMolecule on the same SMILES in the same run: processor seconds of each run (the
// children's, from the kernel), for several seeds, with the median and range and RDKit's median
// over ours (above 1: we are faster). Distance geometry's bound smoothing is most of our time.
// Usage: conformer_torus_search_bench [seeds] (default 3); run it pinned to one core
// (taskset), as RDKit's side runs on one. QV_VORLUNE=<program> runs another build of vorlune.
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/scratch_folder.h"
#include "conformer/model/tests/ring_shapes.h"
#include "platform/run_captured.h"
#include "vorlune_bench_helpers.h"

namespace fs = std::filesystem;

namespace {

// Embeds and minimises the first SMILES of argv[1] with seed argv[2]; prints whether it
// embedded.
const char kRdkit[] =
    "import sys\n"
    "from rdkit import Chem, RDLogger\n"
    "from rdkit.Chem import AllChem\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "m = Chem.MolFromSmiles(open(sys.argv[1]).read().split()[0])\n"
    "p = AllChem.ETKDGv3()\n"
    "p.randomSeed = int(sys.argv[2])\n"
    "ok = AllChem.EmbedMolecule(m, p) == 0\n"
    "if ok:\n"
    "    AllChem.MMFFOptimizeMolecule(m)\n"
    "print('embedded' if ok else 'not embedded')\n";

// RDKit's time on one seed before it is stopped (a stopped run makes the ratio a lower bound).
constexpr int kPeerSeconds = 120;

double childrenSeconds() {
  rusage usage{};
  if (::getrusage(RUSAGE_CHILDREN, &usage) != 0) throw std::runtime_error("getrusage failed");
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Runs `program` and gives its processor seconds and how it ended.
struct Timed {
  double seconds;
  std::string outcome;
};

Timed timed(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir) {
  const double before = childrenSeconds();
  const auto run = platform::runCaptured(program, args, {}, dir);
  const double seconds = childrenSeconds() - before;
  if (run.exitCode == 124) return {seconds, "stopped"};
  return {seconds, run.exitCode == 0 ? "conformer" : "exit " + std::to_string(run.exitCode)};
}

std::string range(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::ostringstream out;
  out << std::fixed << std::setprecision(2) << bench::median(v) << " (" << v.front() << "-"
      << v.back() << ")";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) try {
  const int seeds = argc > 1 ? std::stoi(argv[1]) : 3;
  const fs::path folder = bench::scratchFolder("qv_torus_search_bench");
  {
    std::ofstream smiles(folder / "torus.smi");
    smiles << conformer::model::testing::shapeSmiles(conformer::model::testing::carbonTorus(6, 20))
           << " torus240\n";
  }
  std::cout << "seed\tvorlune CPU s\tvorlune outcome\tRDKit CPU s\tRDKit outcome\n";
  std::vector<double> ours, theirs;
  bool peerStopped = false;
  for (int k = 0; k < seeds; ++k) {
    const std::string seed = std::to_string(7 + 4 * k);
    fs::remove(folder / "out.sdf");
    const Timed us =
        timed(vorlune_bench::kProgram,
              {"--noGA", "-c", "1", "--randomSeed", seed, "torus.smi", "out.sdf"}, folder);
    const Timed peer = timed("/usr/bin/timeout",
                             {std::to_string(kPeerSeconds), "/usr/bin/python3", "-c", kRdkit,
                              (folder / "torus.smi").string(), seed},
                             folder);
    peerStopped = peerStopped || peer.outcome == "stopped";
    ours.push_back(us.seconds);
    theirs.push_back(peer.seconds);
    std::cout << seed << "\t" << std::fixed << std::setprecision(2) << us.seconds << "\t"
              << us.outcome << "\t" << peer.seconds << "\t" << peer.outcome << std::endl;
  }
  std::cout << "median (range)\tvorlune " << range(ours) << " s\tRDKit " << range(theirs)
            << " s\tRDKit/vorlune " << (peerStopped ? "at least " : "") << std::setprecision(2)
            << bench::median(theirs) / bench::median(ours) << "\n";
  fs::remove_all(folder);
  return 0;
} catch (const std::exception& e) {
  std::cerr << "error: " << e.what() << "\n";
  return 1;
}
