#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "engines/md/cell/md_cell.h"
#include "model/matrix33.h"

namespace md {

namespace {

// Not the cell record itself: the shown cell with the inverse metric of its edges worked out
// once for every atom packed, and its flags read once.
struct ShownCell {
  TVector3 origin;
  std::array<TVector3, 3> edge{};
  model::TMatrix33 metricInverse;
  bool periodic[3] = {false, false, false};

  TVector3 fractional(const TVector3& r) const {
    const TVector3 d = r - origin;
    // f = G⁻¹ (d·a, d·b, d·c), with G the metric of the edges: right for any cell shape.
    return metricInverse * TVector3{d * edge[0], d * edge[1], d * edge[2]};
  }
  // The lattice shift that brings a point of fractional coordinates f into the cell along
  // each periodic axis.
  TVector3 shiftFor(TVector3 f) const {
    double* parts[3] = {&f.x, &f.y, &f.z};
    TVector3 shift;
    for (int k = 0; k < 3; ++k) {
      double& fk = *parts[k];
      // A point on a face counts as lying exactly on it, so that rounding noise does not
      // send it to the opposite face on one redraw and back on the next.
      if (std::fabs(fk - std::round(fk)) < 1e-10) fk = std::round(fk);
      if (periodic[k]) shift += std::floor(fk) * edge[static_cast<std::size_t>(k)];
    }
    return shift;
  }
};

// False for a cell without volume, whose fractional coordinates are undefined.
bool shownCell(const model::MoleculeCell& shown, ShownCell& cell) {
  cell.origin = shown.origin;
  cell.edge = shown.vectors;
  model::TMatrix33 g;
  for (std::size_t m = 0; m < 3; ++m)
    for (std::size_t n = 0; n < 3; ++n) g.e[m][n] = cell.edge[m] * cell.edge[n];
  const double det = g.Determinant();
  const double scale = g.e[0][0] * g.e[1][1] * g.e[2][2];
  // det is the squared volume: the same bound as the fractional coordinates' (V > 1e-12 abc).
  if (!(det > 1e-24 * scale) || !std::isfinite(det)) return false;
  cell.metricInverse = g.Inverse();
  for (int k = 0; k < 3; ++k) cell.periodic[k] = shown.periodic[static_cast<std::size_t>(k)] == "p";
  return true;
}

// Molecule numbers from 0 for atoms 1 .. n: the connected components of the bond list, each
// found by a depth-first walk from its lowest-numbered atom.
std::vector<int> moleculesOfBonds(int n, const std::vector<std::pair<int, int>>& bonds,
                                  int& count) {
  std::vector<int> first(static_cast<std::size_t>(n + 2), 0), neighbours;
  for (const auto& [i, j] : bonds) {
    if (i < 1 || i > n || j < 1 || j > n) continue;
    ++first[static_cast<std::size_t>(i) + 1];
    ++first[static_cast<std::size_t>(j) + 1];
  }
  for (int i = 1; i <= n; ++i)
    first[static_cast<std::size_t>(i) + 1] += first[static_cast<std::size_t>(i)];
  neighbours.resize(static_cast<std::size_t>(first[static_cast<std::size_t>(n) + 1]));
  std::vector<int> fill(first.begin(), first.end());
  for (const auto& [i, j] : bonds) {
    if (i < 1 || i > n || j < 1 || j > n) continue;
    neighbours[static_cast<std::size_t>(fill[static_cast<std::size_t>(i)]++)] = j;
    neighbours[static_cast<std::size_t>(fill[static_cast<std::size_t>(j)]++)] = i;
  }
  std::vector<int> molecule(static_cast<std::size_t>(n + 1), -1);
  std::vector<char> stacked(static_cast<std::size_t>(n + 1), 0);
  std::vector<int> stack;
  count = 0;
  for (int start = 1; start <= n; ++start) {
    if (molecule[static_cast<std::size_t>(start)] >= 0) continue;
    stack.push_back(start);
    stacked[static_cast<std::size_t>(start)] = 1;
    while (!stack.empty()) {
      const int a = stack.back();
      stack.pop_back();
      molecule[static_cast<std::size_t>(a)] = count;
      for (int e = first[static_cast<std::size_t>(a)]; e < first[static_cast<std::size_t>(a) + 1];
           ++e) {
        const int nb = neighbours[static_cast<std::size_t>(e)];
        if (molecule[static_cast<std::size_t>(nb)] >= 0 || stacked[static_cast<std::size_t>(nb)])
          continue;
        stacked[static_cast<std::size_t>(nb)] = 1;
        stack.push_back(nb);
      }
    }
    ++count;
  }
  return molecule;
}

}  // namespace

std::vector<TVector3> TMD::PackedPositions(const std::vector<TVector3>& positions,
                                           const std::vector<std::pair<int, int>>& bonds,
                                           const model::MoleculeCell* shown, PackMode mode) {
  // The drawn positions start as the real ones; packing moves only the drawn copy.
  std::vector<TVector3> drawn = positions;
  if (shown == nullptr || mode == PackMode::None) return drawn;
  ShownCell cell;
  if (!shownCell(*shown, cell)) return drawn;
  if (!cell.periodic[0] && !cell.periodic[1] && !cell.periodic[2]) return drawn;
  const int n = static_cast<int>(positions.size());
  const auto at = [&positions](int i) -> const TVector3& {
    return positions[static_cast<std::size_t>(i - 1)];
  };
  auto place = [&](int i, const TVector3& shift) {
    drawn[static_cast<std::size_t>(i - 1)] = at(i) - shift;
  };
  if (mode == PackMode::Atom) {
    for (int i = 1; i <= n; ++i) place(i, cell.shiftFor(cell.fractional(at(i))));
    return drawn;
  }
  // Whole molecules move by the shift of their centre, so none is drawn torn across a face.
  int count = 0;
  const std::vector<int> molecule = moleculesOfBonds(n, bonds, count);
  std::vector<TVector3> centre(static_cast<std::size_t>(count));
  std::vector<int> members(static_cast<std::size_t>(count), 0);
  for (int i = 1; i <= n; ++i) {
    const auto m = static_cast<std::size_t>(molecule[static_cast<std::size_t>(i)]);
    centre[m] += at(i);
    ++members[m];
  }
  std::vector<TVector3> shift(static_cast<std::size_t>(count));
  for (std::size_t m = 0; m < shift.size(); ++m)
    shift[m] = cell.shiftFor(cell.fractional(centre[m] / members[m]));
  for (int i = 1; i <= n; ++i)
    place(i, shift[static_cast<std::size_t>(molecule[static_cast<std::size_t>(i)])]);
  return drawn;
}

}  // namespace md
