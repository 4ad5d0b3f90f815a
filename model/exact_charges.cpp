#include "model/exact_charges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>
#include <string>

#include "model/number_text.h"

namespace model {

namespace {

// The molecule of each atom: the atoms the bonds join, by union of their roots.
std::vector<std::size_t> moleculeOf(std::size_t n, const std::vector<std::pair<int, int>>& bonds) {
  std::vector<std::size_t> root(n);
  std::iota(root.begin(), root.end(), std::size_t{0});
  const auto find = [&root](std::size_t a) {
    while (root[a] != a) a = root[a] = root[root[a]];
    return a;
  };
  for (const auto& [first, second] : bonds) {
    if (first < 1 || second < 1) continue;
    const auto a1 = static_cast<std::size_t>(first - 1), a2 = static_cast<std::size_t>(second - 1);
    if (a1 >= n || a2 >= n) continue;
    const std::size_t r1 = find(a1), r2 = find(a2);
    if (r1 != r2) root[std::max(r1, r2)] = std::min(r1, r2);
  }
  for (std::size_t a = 0; a < n; ++a) root[a] = find(a);
  return root;
}

// The most units an atom's charge or a molecule's sum may come to, within a long long.
constexpr double kMostUnits = 9e18;

}  // namespace

std::vector<long long> exactChargeUnits(const std::vector<double>& charges,
                                        const std::vector<std::pair<int, int>>& bonds,
                                        int decimals) {
  const double scale = std::pow(10.0, std::clamp(decimals, 0, 15));
  const std::size_t n = charges.size();
  std::vector<long long> units(n, 0);
  std::vector<double> scaled(n, 0);
  // The largest charge the units hold at this precision (9000 e at 15 decimals).
  const double largest = std::min(kLargestPartialCharge, std::floor(kMostUnits / scale));
  for (std::size_t a = 0; a < n; ++a) {
    // A charge the units cannot hold is refused rather than written as some other number
    // (NaN fails the test too).
    if (!(std::fabs(charges[a]) <= largest))
      throw std::runtime_error("The partial charge " + FloatToStrDot(charges[a]) + " of atom " +
                               std::to_string(a + 1) + " is out of range (at most " +
                               FloatToStrDot(largest) + " in size).");
    scaled[a] = charges[a] * scale;
    units[a] = std::llround(scaled[a]);
  }
  const std::vector<std::size_t> molecule = moleculeOf(n, bonds);
  std::vector<std::vector<std::size_t>> members(n);
  for (std::size_t a = 0; a < n; ++a) members[molecule[a]].push_back(a);
  for (const std::vector<std::size_t>& atoms : members) {
    if (atoms.empty()) continue;
    // Only a sum the units cannot hold is refused: a large network's charges cancel as they
    // are added.
    const auto tooLarge = [&] {
      return std::runtime_error(
          "The partial charges of the molecule of atom " + std::to_string(atoms.front() + 1) +
          " are too large to write with " + std::to_string(decimals) + " decimals.");
    };
    double sum = 0;
    long long rounded = 0;
    for (std::size_t a : atoms) {
      sum += charges[a];
      if (__builtin_add_overflow(rounded, units[a], &rounded)) throw tooLarge();
    }
    if (!(std::fabs(sum * scale) <= kMostUnits)) throw tooLarge();
    const double whole = std::round(sum);
    const long long target =
        std::fabs(sum - whole) < 5e-4 ? std::llround(whole * scale) : std::llround(sum * scale);
    const long long missing = target - rounded;
    if (missing == 0) continue;
    // Each unit goes to the atom whose rounding moved it farthest the other way; a molecule
    // lacking more units than it has atoms gives each atom its share first.
    std::vector<std::size_t> order(atoms);
    const int sign = missing > 0 ? 1 : -1;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return sign * (scaled[x] - static_cast<double>(units[x])) >
             sign * (scaled[y] - static_cast<double>(units[y]));
    });
    const auto count = static_cast<long long>(order.size());
    const long long share = missing / count, rest = std::llabs(missing % count);
    for (long long k = 0; k < count; ++k)
      units[order[static_cast<std::size_t>(k)]] += share + (k < rest ? sign : 0);
  }
  return units;
}

std::vector<long long> exactChargeUnits(const MoleculeData& m, int decimals) {
  std::vector<double> charges;
  charges.reserve(m.atoms.size());
  for (const MoleculeAtom& a : m.atoms) charges.push_back(a.charge);
  std::vector<std::pair<int, int>> bonds;
  bonds.reserve(m.bonds.size());
  for (const MoleculeBond& b : m.bonds) bonds.emplace_back(b.atom1, b.atom2);
  return exactChargeUnits(charges, bonds, decimals);
}

std::string chargeUnitsText(long long units, int decimals) {
  const bool negative = units < 0;
  std::string digits = std::to_string(std::llabs(units));
  const auto d = static_cast<std::size_t>(std::clamp(decimals, 0, 15));
  if (digits.size() <= d) digits.insert(0, d + 1 - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - d);
  if (d > 0) text += "." + digits.substr(digits.size() - d);
  return (negative ? "-" : "") + text;
}

std::vector<std::string> exactChargeTexts(const std::vector<double>& charges,
                                          const std::vector<std::pair<int, int>>& bonds,
                                          int decimals) {
  std::vector<std::string> texts;
  texts.reserve(charges.size());
  for (const long long units : exactChargeUnits(charges, bonds, decimals))
    texts.push_back(chargeUnitsText(units, decimals));
  return texts;
}

}  // namespace model
