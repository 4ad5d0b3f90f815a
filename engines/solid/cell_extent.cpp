#include "engines/solid/cell_extent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/element_tables.h"

namespace solid {

namespace {

using model::TVector3;
using Shift = std::array<int, 3>;

// Atoms touch within the sum of their van der Waals radii: the contacts of a molecular crystal
// count, the vacuum around a molecule in its box does not.
double contactRadius(int element) {
  const int z = element >= 0 && element < 119 ? element : 0;
  return model::element_tables::kVdWRadii[z] / 100.0;
}

struct Neighbour {
  std::size_t atom;
  Shift shift;  // the image of `atom` the contact reaches
};

}  // namespace

bool ExtendsThroughCell(const model::MoleculeData& molecule) {
  const model::MoleculeCell& cell = molecule.cell;
  const std::size_t n = molecule.atoms.size();
  if (!cell.set || n == 0) return false;
  const TVector3 a = cell.vectors[0], b = cell.vectors[1], c = cell.vectors[2];
  const double volume = TVector3::OuterProd(a, b) * c;
  if (!std::isfinite(volume) || std::fabs(volume) < 1e-9) return false;
  const std::array<TVector3, 3> reciprocal = {TVector3::OuterProd(b, c) * (1 / volume),
                                              TVector3::OuterProd(c, a) * (1 / volume),
                                              TVector3::OuterProd(a, b) * (1 / volume)};
  // Each atom wrapped into the cell: which image stands for it does not change whether a path
  // of contacts returns to the atom displaced by a lattice vector.
  std::vector<TVector3> wrapped(n);
  std::vector<double> radius(n);
  double largest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const model::MoleculeAtom& atom = molecule.atoms[i];
    const TVector3 p = TVector3{atom.x, atom.y, atom.z} - cell.origin;
    TVector3 w = p;
    for (std::size_t k = 0; k < 3; ++k) {
      const double f = p * reciprocal[k];
      if (!std::isfinite(f)) return false;
      w = w - cell.vectors[k] * std::floor(f);
    }
    wrapped[i] = w;
    radius[i] = contactRadius(atom.element);
    largest = std::max(largest, radius[i]);
  }
  const double reach = std::max(2 * largest, 0.1);
  // Atoms binned by position; contacts are looked for in the bins around each image.
  const auto binOf = [reach](const TVector3& p) {
    return std::array<std::int64_t, 3>{static_cast<std::int64_t>(std::floor(p.x / reach)),
                                       static_cast<std::int64_t>(std::floor(p.y / reach)),
                                       static_cast<std::int64_t>(std::floor(p.z / reach))};
  };
  const auto key = [](std::int64_t x, std::int64_t y, std::int64_t z) {
    return static_cast<std::uint64_t>(x * 73856093) ^ static_cast<std::uint64_t>(y * 19349663) ^
           static_cast<std::uint64_t>(z * 83492791);
  };
  std::unordered_multimap<std::uint64_t, std::size_t> bins;
  bins.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto bin = binOf(wrapped[i]);
    bins.emplace(key(bin[0], bin[1], bin[2]), i);
  }
  std::vector<std::vector<Neighbour>> touching(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (int sx = -1; sx <= 1; ++sx)
      for (int sy = -1; sy <= 1; ++sy)
        for (int sz = -1; sz <= 1; ++sz) {
          const Shift shift{sx, sy, sz};
          // The image of the other atoms displaced by `shift`, seen from atom i.
          const TVector3 from = wrapped[i] - (a * sx + b * sy + c * sz);
          const auto bin = binOf(from);
          for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
              for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const auto [first, last] =
                    bins.equal_range(key(bin[0] + dx, bin[1] + dy, bin[2] + dz));
                for (auto it = first; it != last; ++it) {
                  const std::size_t j = it->second;
                  if (j == i && shift == Shift{0, 0, 0}) continue;
                  const TVector3 d = wrapped[j] - from;
                  const double limit = radius[i] + radius[j];
                  if (d * d <= limit * limit) touching[i].push_back({j, shift});
                }
              }
        }
  }
  // Each connected part walked once: every atom gets the image it is reached in; a contact that
  // reaches an atom already placed in another image closes a path through the cell.
  std::vector<Shift> image(n);
  std::vector<bool> placed(n, false);
  std::vector<std::size_t> stack;
  for (std::size_t start = 0; start < n; ++start) {
    if (placed[start]) continue;
    placed[start] = true;
    image[start] = {0, 0, 0};
    stack.push_back(start);
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      for (const Neighbour& next : touching[i]) {
        const Shift reached{image[i][0] + next.shift[0], image[i][1] + next.shift[1],
                            image[i][2] + next.shift[2]};
        if (!placed[next.atom]) {
          placed[next.atom] = true;
          image[next.atom] = reached;
          stack.push_back(next.atom);
        } else if (image[next.atom] != reached) {
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace solid
