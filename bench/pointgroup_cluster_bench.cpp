// dastrel's search on generated Td, Oh and Ih clusters of 100 to 2,000 atoms: the time of each,
// the growth exponent of each group (a least-squares fit of log time on log atoms), and the
// same clusters named by Jmol (JmolData.jar, headless) in the same run when Java has it.
//
//   pointgroup_cluster_bench [--dump DIR] [--no-jmol] [--only GROUP ATOMS]
//
// --only runs one cluster (for a profile).
// --dump writes each cluster's result text and console lines to DIR/<group>-<atoms>.txt, so
// two builds can be compared byte for byte.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_clock.h"
#include "bench/jmol_point_group.h"
#include "tools/pointgroup/dastrel_run.h"
#include "tools/pointgroup/tests/clusters.h"

namespace {

namespace fs = std::filesystem;
using pointgroup::testing::TestAtom;

struct Run {
  std::string symbol;
  std::string text;  // result file, then everything written to the console
  double seconds = 0.0;
};

Run analyse(const std::vector<TestAtom>& atoms) {
  std::ostringstream out, err;
  pointgroup::DastrelRun run(out, err);
  pointgroup::PointGroupAnalysis& analysis = run.analysis();
  analysis.elements() = pointgroup::testing::testElements();
  for (const TestAtom& atom : atoms)
    analysis.atoms().push_back(
        {atom.position, pointgroup::FindElementIndex(atom.symbol, analysis.elements())});
  const auto start = bench::Clock::now();
  analysis.Analyse();
  const std::string text = run.WriteResult();
  Run result;
  result.seconds = bench::secondsSince(start);
  result.symbol = analysis.symbol();
  result.text = text + "--\n" + out.str() + "--\n" + err.str();
  return result;
}

double growthExponent(const std::vector<double>& sizes, const std::vector<double>& seconds) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double n = static_cast<double>(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const double x = std::log(sizes[i]), y = std::log(seconds[i]);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dump;
  std::string onlyGroup;
  int onlySize = 0;
  bool jmol = fs::exists(bench::kJmolJar);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dump" && i + 1 < argc) {
      dump = argv[++i];
      fs::create_directories(dump);
    } else if (arg == "--only" && i + 2 < argc) {
      onlyGroup = argv[++i];
      onlySize = std::atoi(argv[++i]);
    } else if (arg == "--no-jmol") {
      jmol = false;
    } else {
      std::cerr
          << "usage: pointgroup_cluster_bench [--dump DIR] [--no-jmol] [--only GROUP ATOMS]\n";
      return 2;
    }
  }
  const fs::path scratch =
      fs::temp_directory_path() / ("pointgroup_bench_" + std::to_string(::getpid()));
  if (jmol) fs::create_directories(scratch);

  const struct {
    const char* group;
    std::function<std::vector<TestAtom>(int)> make;
    std::vector<int> sizes;
  } families[] = {
      {"Td", pointgroup::testing::tdCluster, {100, 200, 500, 1000, 2000}},
      {"Oh", pointgroup::testing::ohCluster, {100, 200, 500, 1000, 2000}},
      {"Ih", pointgroup::testing::ihCluster, {100, 200, 500, 1000, 2000}},
  };
  std::printf("%-5s %6s %-6s %10s   %-6s %10s\n", "group", "atoms", "named", "dastrel s", "Jmol",
              "Jmol s");
  bool allRight = true;
  for (const auto& family : families) {
    std::vector<double> sizes, times;
    for (int size : family.sizes) {
      if (!onlyGroup.empty() && (onlyGroup != family.group || onlySize != size)) continue;
      const std::vector<TestAtom> atoms = family.make(size);
      const Run run = analyse(atoms);
      allRight = allRight && run.symbol == family.group;
      sizes.push_back(static_cast<double>(atoms.size()));
      times.push_back(run.seconds);
      if (!dump.empty()) {
        std::ofstream file(
            dump / (std::string(family.group) + "-" + std::to_string(atoms.size()) + ".txt"),
            std::ios::binary);
        file << run.text;
      }
      std::string jmolSymbol = "-";
      double jmolSeconds = 0.0;
      if (jmol) std::tie(jmolSymbol, jmolSeconds) = bench::jmolPointGroup(atoms, scratch);
      std::printf("%-5s %6zu %-6s %10.4f   %-6s %10.3f\n", family.group, atoms.size(),
                  run.symbol.c_str(), run.seconds, jmolSymbol.c_str(), jmolSeconds);
      std::fflush(stdout);
    }
    if (sizes.size() > 1)
      std::printf("%-5s growth exponent %.2f\n", family.group, growthExponent(sizes, times));
  }
  if (jmol) fs::remove_all(scratch);
  return allRight ? 0 : 1;
}
