#include "tools/polymer/ring_spearing.h"

#include <algorithm>

namespace polymer {

bool DetectSpearing(const TDLSystem& system, const Console& console) {
  const std::size_t count = system.atoms.size();
  if (count == 0) return true;
  std::vector<std::vector<int32_t>> incident(count);
  for (std::size_t b = 0; b < system.bonds.size(); ++b) {
    incident[system.bonds[b].atom1].push_back(static_cast<int32_t>(b));
    incident[system.bonds[b].atom2].push_back(static_cast<int32_t>(b));
  }
  std::vector<bool> visited(count, false);
  std::vector<int32_t> parent(count, -1);
  std::vector<std::vector<int32_t>> rings;
  for (std::size_t start = 0; start < count; ++start) {
    if (visited[start]) continue;
    std::vector<int32_t> stack{static_cast<int32_t>(start)};
    while (!stack.empty()) {
      const int32_t u = stack.back();
      stack.pop_back();
      if (visited[u]) continue;
      visited[u] = true;
      for (int32_t b : incident[u]) {
        const TDLBond& bond = system.bonds[b];
        const int32_t w = bond.atom1 == u ? bond.atom2 : bond.atom1;
        // Each bond to an atom already visited, other than the parent, closes a ring.
        if (w == parent[u]) continue;
        if (visited[w]) {
          std::vector<int32_t> ring;
          // The walk up the parents reaches w unless the graph's parents form no path to it;
          // the bound keeps a damaged parent chain from looping.
          for (int32_t a = u; a >= 0 && ring.size() <= count; a = parent[a]) {
            ring.push_back(a);
            if (a == w) break;
          }
          if (!ring.empty() && ring.back() == w && ring.size() >= 3) rings.push_back(ring);
        } else {
          parent[w] = u;
          stack.push_back(w);
        }
      }
    }
  }
  struct Plane {
    TDLVector centre;
    double radius2 = 0;
    TDLVector normal;
  };
  std::vector<Plane> planes;
  for (const auto& ring : rings) {
    Plane plane;
    // The ring's centre and, as its radius, the atoms' mean distance from it.
    for (int32_t a : ring) plane.centre = plane.centre + system.atoms[a].pos;
    plane.centre = (1.0 / ring.size()) * plane.centre;
    double mean = 0;
    for (int32_t a : ring) mean += Length(system.atoms[a].pos - plane.centre);
    mean /= ring.size();
    plane.radius2 = mean * mean;
    const std::size_t k = ring.size();
    // Cross products summed round the ring give a normal that holds for puckered rings too.
    for (std::size_t i = 0; i < k; ++i) {
      const TDLVector& here = system.atoms[ring[i]].pos;
      plane.normal = plane.normal + Cross(system.atoms[ring[(i + k - 1) % k]].pos - here,
                                          system.atoms[ring[(i + 1) % k]].pos - here);
    }
    const double length = Length(plane.normal);
    if (length > 0) plane.normal = (1.0 / length) * plane.normal;
    planes.push_back(plane);
  }
  bool none = true;
  for (const TDLBond& bond : system.bonds) {
    const TDLVector& a = system.atoms[bond.atom1].pos;
    const TDLVector& b = system.atoms[bond.atom2].pos;
    for (std::size_t r = 0; r < rings.size(); ++r) {
      const auto& ring = rings[r];
      // A bond with an atom in the ring belongs to it or to one of its substituents.
      if (std::find(ring.begin(), ring.end(), bond.atom1) != ring.end() ||
          std::find(ring.begin(), ring.end(), bond.atom2) != ring.end())
        continue;
      const Plane& plane = planes[r];
      const TDLVector mid = 0.5 * (a + b) - plane.centre;
      // Spearing: the bond's midpoint lies within the ring's radius and its ends on opposite sides
      // of the ring's plane.
      if (Dot(mid, mid) > plane.radius2) continue;
      if (Dot(plane.normal, b - plane.centre) * Dot(plane.normal, a - plane.centre) > 0) continue;
      // Atoms numbered from 1, as in the MOL2 file.
      std::string line = "Bond of Atoms " + std::to_string(bond.atom1 + 1) + " " +
                         std::to_string(bond.atom2 + 1) + " is spearing loop ";
      for (int32_t atom : ring) line += std::to_string(atom + 1) + " ";
      console.progress(line);
      none = false;
    }
  }
  if (none) console.progress("No Spearing found");
  return none;
}

}  // namespace polymer
