// The test run's table: one tab-separated row of RMSD, energy and timing statistics per
// molecule, against the input structure as reference.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>

namespace conformer::search {

// RMSDs in Å, energies in kcal/mol, the CPU time in microseconds.
struct StatisticsRecord {
  int conformerCount = 0;
  double bestRMSD = std::numeric_limits<double>::max();
  double worstRMSD = 0.0;
  double meanRMSD = 0.0;   // the sum until finish()
  double stdevRMSD = 0.0;  // the sum of squares until finish()
  double minEnergy = std::numeric_limits<double>::max();
  double meanEnergy = 0.0;
  double stdevEnergy = 0.0;
  std::int64_t cpuTime = 0;
  double mass = 0.0;
  int rotatableBonds = 0;
  int degreesOfFreedom = 0;
  std::string name;

  void addRMSD(double rmsd);
  void addEnergy(double energy);
  // Sums to means and sums of squares to standard deviations.
  void finish();
};

// The header line, without its line end.
const std::string& statisticsHeader();
// The row, without its line end; the CPU time in whole milliseconds.
std::ostream& operator<<(std::ostream& out, const StatisticsRecord& record);

}  // namespace conformer::search
