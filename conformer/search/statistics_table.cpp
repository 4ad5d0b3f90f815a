/*
 * Gathers RMSDs and energies as running sums, which finish() turns once, in place, into means and
 * deviations before the row is printed.
 */
#include "conformer/search/statistics_table.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace conformer::search {

namespace {

// On entry `sum` and `squares` hold sums; on return the mean and the sample deviation.
void meanAndDeviation(double& sum, double& squares, int n) {
  // With n = 0 the divisor is 1, so an empty record avoids 0/0.
  const double mean = sum / double(std::max(n, 1));
  double deviation = 0.0;
  if (n > 1) {
    // Values 1, 2, 3 give sum 6 and squares 14, so d = 14 - 4 * 3 = 2 and the deviation is 1.
    const double d = squares - mean * mean * double(n);
    // Rounding can push d below zero for nearly equal values; the deviation then stays 0.
    if (d > 0.0) deviation = std::sqrt(d / double(n - 1));
  }
  sum = mean;
  squares = deviation;
}

}  // namespace

void StatisticsRecord::addRMSD(double rmsd) {
  bestRMSD = std::min(bestRMSD, rmsd);
  worstRMSD = std::max(worstRMSD, rmsd);
  meanRMSD += rmsd;
  stdevRMSD += rmsd * rmsd;
}

void StatisticsRecord::addEnergy(double energy) {
  minEnergy = std::min(minEnergy, energy);
  meanEnergy += energy;
  stdevEnergy += energy * energy;
}

void StatisticsRecord::finish() {
  // Adding values doesn't count them, so conformerCount must already match their number.
  meanAndDeviation(meanRMSD, stdevRMSD, conformerCount);
  meanAndDeviation(meanEnergy, stdevEnergy, conformerCount);
}

const std::string& statisticsHeader() {
  static const std::string header =
      "CompoundName\tnConformers\tbestRMSD\tmaxRMSD\taverageRMSD"
      "\tstdevRMSD\tcpuTime(ms)\tMW\tnRotatableBonds\tnConformationalDegreesOfFreedom"
      "\tminEnergy\taverageEnergy\tstdevEnergy";
  return header;
}

// cpuTime is kept in microseconds; its column is in ms.
std::ostream& operator<<(std::ostream& out, const StatisticsRecord& r) {
  // The order must match the header's columns; integer division prints 1999 microseconds as 1.
  return out << r.name << '\t' << r.conformerCount << '\t' << r.bestRMSD << '\t' << r.worstRMSD
             << '\t' << r.meanRMSD << '\t' << r.stdevRMSD << '\t' << r.cpuTime / 1000 << '\t'
             << r.mass << '\t' << r.rotatableBonds << '\t' << r.degreesOfFreedom << '\t'
             << r.minEnergy << '\t' << r.meanEnergy << '\t' << r.stdevEnergy;
}

}  // namespace conformer::search
