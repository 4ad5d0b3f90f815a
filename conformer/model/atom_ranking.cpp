#include "conformer/model/atom_ranking.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace molecule {

int rankAtoms(const AtomValueMap& values, AtomValueMap& ranks, bool ascending) {
  std::vector<std::pair<std::int64_t, Atom*>> entries;
  for (const auto& [atom, value] : values) entries.emplace_back(value, atom);
  std::stable_sort(entries.begin(), entries.end(), [ascending](const auto& a, const auto& b) {
    return ascending ? a.first < b.first : b.first < a.first;
  });
  int rank = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].first != entries[i - 1].first) ++rank;
    ranks[entries[i].second] = rank;
  }
  return rank;
}

int refineAtomRanks(const AtomValueMap& ranks, const AtomValueMap& products,
                    AtomValueMap& refined) {
  refined.clear();
  if (ranks.empty()) return 0;
  std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> numbers;
  auto productOf = [&](Atom* atom) {
    const auto it = products.find(atom);
    return it == products.end() ? std::int64_t{0} : it->second;
  };
  for (const auto& [atom, rank] : ranks) numbers.emplace(std::make_pair(rank, productOf(atom)), 0);
  std::int64_t next = 0;
  for (auto& entry : numbers) entry.second = ++next;
  for (const auto& [atom, rank] : ranks) refined[atom] = numbers[{rank, productOf(atom)}];
  return static_cast<int>(next);
}

}  // namespace molecule
