#include "mdtools/monomer_registration.h"

#include <cstddef>

namespace mdtools {

std::vector<int> BackbonePath(const MonomerBonds& bonds, int atomCount, int head, int tail) {
  const int n = atomCount;
  std::vector<int> path;
  // An end outside the molecule has no path to it.
  if (head < 1 || tail < 1 || head > n || tail > n) return path;
  // Atoms are 1-based, so slot 0 is unused; a 0 in before means "no atom", which ends the walk
  // back.
  std::vector<int> distance(static_cast<std::size_t>(n) + 1, -1), before(distance.size(), 0);
  // Breadth-first from the tail, one bond layer a pass; a path has at most n - 1 bonds, so n
  // passes always reach the head if it can be reached.
  distance[static_cast<std::size_t>(tail)] = 0;
  for (int k = 0; k <= n && distance[static_cast<std::size_t>(head)] < 0; ++k) {
    for (const auto& [p, q] : bonds) {
      // A bond naming an atom outside 1..n would reach past the arrays; it is skipped.
      if (p < 1 || q < 1 || p > n || q > n) continue;
      auto& dp = distance[static_cast<std::size_t>(p)];
      auto& dq = distance[static_cast<std::size_t>(q)];
      if (dp == k && dq < 0) {
        dq = k + 1;
        before[static_cast<std::size_t>(q)] = p;
      }
      if (dq == k && dp < 0) {
        dp = k + 1;
        before[static_cast<std::size_t>(p)] = q;
      }
    }
  }
  if (distance[static_cast<std::size_t>(head)] < 0) return path;
  // Walking back from the head gives the path head first, tail last.
  for (int atom = head; atom != 0; atom = before[static_cast<std::size_t>(atom)]) {
    path.push_back(atom);
    if (atom == tail) break;
  }
  return path;
}

std::string MonomerEndsRefusal(const MonomerBonds& bonds, int molecules, int atoms, int head,
                               int tail) {
  if (molecules > 1) return "Monomer must be a single molecule.";
  // Head and tail must be atoms of the molecule, not of the arrow.
  if (head < 1 || head > atoms || tail < 1 || tail > atoms) return "Select head and tail atoms.";
  int headBonds = 0, tailBonds = 0;
  for (const auto& [a, b] : bonds)
    for (const int end : {a, b}) {
      headBonds += end == head;
      tailBonds += end == tail;
    }
  if (headBonds >= 2) return "The head atom is not a terminal atom.";
  if (tailBonds >= 2) return "The tail atom is not a terminal atom.";
  return "";
}

}  // namespace mdtools
