#include "molfile/exact_charges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>
#include <string>

#include "model/number_text.h"

namespace molfile {

namespace {

// The largest charge in units: at 6 decimals 10,000 e, and no sum of a molecule's units
// overflows below 900 million atoms.
constexpr double kLargestUnits = 1e10;

// The molecule of each atom: the atoms the bonds join, by union of their roots.
std::vector<std::size_t> moleculeOf(const model::MoleculeData& m) {
  std::vector<std::size_t> root(m.atoms.size());
  std::iota(root.begin(), root.end(), std::size_t{0});
  const auto find = [&root](std::size_t a) {
    while (root[a] != a) a = root[a] = root[root[a]];
    return a;
  };
  for (const model::MoleculeBond& b : m.bonds) {
    if (b.atom1 < 1 || b.atom2 < 1) continue;
    const auto a1 = static_cast<std::size_t>(b.atom1 - 1),
               a2 = static_cast<std::size_t>(b.atom2 - 1);
    if (a1 >= root.size() || a2 >= root.size()) continue;
    const std::size_t r1 = find(a1), r2 = find(a2);
    if (r1 != r2) root[std::max(r1, r2)] = std::min(r1, r2);
  }
  for (std::size_t a = 0; a < root.size(); ++a) root[a] = find(a);
  return root;
}

}  // namespace

std::vector<long long> exactChargeUnits(const model::MoleculeData& m, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const std::size_t n = m.atoms.size();
  std::vector<long long> units(n, 0);
  std::vector<double> scaled(n, 0);
  for (std::size_t a = 0; a < n; ++a) {
    // A charge the units cannot hold, or whose molecule's sum of units could overflow, is
    // refused rather than written as some other number (NaN fails the test too).
    const double charge = m.atoms[a].charge;
    if (!(std::fabs(charge * scale) <= kLargestUnits))
      throw std::runtime_error("The partial charge " + model::FloatToStrDot(charge) +
                               " of atom " + std::to_string(a + 1) +
                               " is out of range (at most " +
                               model::FloatToStrDot(kLargestUnits / scale) + " in size).");
    scaled[a] = m.atoms[a].charge * scale;
    units[a] = std::llround(scaled[a]);
  }
  const std::vector<std::size_t> molecule = moleculeOf(m);
  std::vector<std::vector<std::size_t>> members(n);
  for (std::size_t a = 0; a < n; ++a) members[molecule[a]].push_back(a);
  for (const std::vector<std::size_t>& atoms : members) {
    if (atoms.empty()) continue;
    double sum = 0;
    long long rounded = 0;
    for (std::size_t a : atoms) {
      sum += m.atoms[a].charge;
      rounded += units[a];
    }
    const double whole = std::round(sum);
    const long long target =
        std::fabs(sum - whole) < 5e-4 ? std::llround(whole * scale) : std::llround(sum * scale);
    long long missing = target - rounded;
    if (missing == 0) continue;
    // Each unit goes to the atom whose rounding moved it farthest the other way.
    std::vector<std::size_t> order(atoms);
    const int sign = missing > 0 ? 1 : -1;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return sign * (scaled[x] - static_cast<double>(units[x])) >
             sign * (scaled[y] - static_cast<double>(units[y]));
    });
    for (std::size_t k = 0; missing != 0; k = (k + 1) % order.size()) {
      units[order[k]] += sign;
      missing -= sign;
    }
  }
  return units;
}

std::string chargeUnitsText(long long units, int decimals) {
  const bool negative = units < 0;
  std::string digits = std::to_string(std::llabs(units));
  const auto d = static_cast<std::size_t>(decimals);
  if (digits.size() <= d) digits.insert(0, d + 1 - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - d);
  if (d > 0) text += "." + digits.substr(digits.size() - d);
  return (negative ? "-" : "") + text;
}

}  // namespace molfile
