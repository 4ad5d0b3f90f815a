#include "conformer/model/atom_ranking.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"

namespace conformer::model {

int rankAtoms(const AtomValueMap& values, AtomValueMap& ranks, bool ascending) {
  std::vector<std::pair<std::int64_t, Atom*>> entries;
  for (const auto& [atom, value] : values) entries.emplace_back(value, atom);
  std::stable_sort(entries.begin(), entries.end(), [ascending](const auto& a, const auto& b) {
    return ascending ? a.first < b.first : b.first < a.first;
  });
  // The walk starts with the previous value -1, so leading entries of value -1 get rank 0.
  std::int64_t rank = 0, previous = -1;
  for (const auto& [value, atom] : entries) {
    if (value != previous) ++rank;
    ranks[atom] = rank;
    previous = value;
  }
  return static_cast<int>(rank);
}

int refineAtomRanks(const AtomValueMap& ranks, const AtomValueMap& products,
                    AtomValueMap& refined) {
  if (ranks.empty()) {
    refined.clear();
    return 0;
  }
  // A number for each distinct (rank, product) pair in that order: ties split by the
  // product, the earlier order kept.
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

std::int64_t atomTieKey(const Atom& atom, bool asWritten) {
  // Fields packed low to high; each is clamped to its width, so that out-of-range values only
  // merge with their neighbours and never with another field.
  auto field = [](std::int64_t value, std::int64_t offset, int bits) {
    const std::int64_t top = (std::int64_t{1} << bits) - 1;
    return std::clamp<std::int64_t>(value + offset, 0, top);
  };
  std::int64_t key = field(atom.getFormalCharge(), 128, 8);
  key |= field(atom.getIsotope(), 1, 12) << 8;
  // The hydrogens written are already the invariant's: an explicit one weighs 1 among the
  // neighbours and counts as a bond, an implied one counts in the hydrogen term.
  if (asWritten) {
    key |= std::int64_t{atom.isAromatic() ? 1 : 0} << 26;
    key |= field(atom.getRadicalElectrons(), 0, 4) << 27;
    key |= field(atom.getAtomMapNumber(), 1, 31) << 31;
  }
  return key;
}

bool haveSameSymmetryClass(Atom* a, Atom* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  const auto& ca = a->getMolecule()->getSymmetryClasses();
  const auto& cb = b->getMolecule()->getSymmetryClasses();
  const auto ia = ca.find(a), ib = cb.find(b);
  return ia != ca.end() && ib != cb.end() && ia->second == ib->second;
}

void orderRingsBySymmetry(Molecule* molecule, RingList& rings) {
  rings.clear();
  if (!molecule) return;
  rings = molecule->getRings();
  if (rings.empty()) return;
  const auto& classes = molecule->getSymmetryClasses();
  std::vector<std::vector<std::int64_t>> keys;
  for (const RingPtr& ring : rings) {
    std::vector<std::int64_t> key;
    // A ring's key is its sorted symmetry classes, so alike rings sort together and the order
    // does not hang on atom handles.
    for (Atom* a : *ring) key.push_back(classes.at(a));
    std::sort(key.begin(), key.end());
    keys.push_back(std::move(key));
  }
  sort2(keys, rings);
}

}  // namespace conformer::model
