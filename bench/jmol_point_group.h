// Jmol (JmolData.jar, headless) naming the point group of a molecule: the peer of dastrel in
// the point-group benchmarks.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_clock.h"
#include "tools/pointgroup/tests/molecules.h"

namespace bench {

inline constexpr const char* kJmolJar = "/usr/share/java/JmolData.jar";

// Jmol's name of the molecule's point group and its wall time with the JVM's start; "failed"
// when it did not end well within two minutes.
inline std::pair<std::string, double> jmolPointGroup(
    const std::vector<pointgroup::testing::TestAtom>& atoms, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path xyz = dir / "cluster.xyz", script = dir / "cluster.spt", log = dir / "jmol.log";
  {
    std::ofstream file(xyz);
    file << atoms.size() << "\ncluster\n";
    file.precision(12);
    for (const auto& atom : atoms)
      file << atom.symbol << ' ' << atom.position.x << ' ' << atom.position.y << ' '
           << atom.position.z << '\n';
    std::ofstream spt(script);
    // Jmol's default distance tolerance (0.2 Å) takes the clusters' close atoms for one
    // another and finds C1; 0.02 Å is still far above the clusters' rounding.
    spt << "set autobond false\nload \"" << xyz.string()
        << "\"\nset pointGroupDistanceTolerance 0.02\ncalculate pointgroup\nshow "
           "pointgroup\nexit\n";
  }
  // The paths are this program's own temporary folder: nothing outside reaches the line.
  // Jmol's search grows fast with the atoms at this tolerance: two minutes at most per cluster.
  const std::string command = "timeout 120 java -Djava.awt.headless=true -jar " +
                              std::string(kJmolJar) + " -n -s '" + script.string() + "' > '" +
                              log.string() + "' 2>&1";
  const auto start = bench::Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = bench::secondsSince(start);
  if (status != 0) return {"failed", seconds};
  std::ifstream in(log);
  std::string line, name;
  while (std::getline(in, line)) {
    const auto total = line.find("\tTOTAL");
    if (total != std::string::npos) name = line.substr(0, line.find('\t'));
  }
  return {name, seconds};
}

}  // namespace bench
