#include "conformer/model/ring_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/electron_counts.h"

namespace conformer::model {

void getBondsWithin(const AtomSet& atoms, Set<Bond*>& bonds) {
  bonds.clear();
  for (auto i = atoms.begin(); i != atoms.end(); ++i)
    for (auto j = std::next(i); j != atoms.end(); ++j)
      if (Bond* bond = (*i)->getBond(*j)) bonds.insert(bond);
}

void mergeRingSystems(RingList& rings) {
  if (rings.size() < 2) return;
  // Rings that share an atom fall into one set; each system then takes the place of its
  // earliest ring.
  std::vector<std::size_t> parent(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) parent[r] = r;
  auto find = [&parent](std::size_t r) {
    while (parent[r] != r) r = parent[r] = parent[parent[r]];
    return r;
  };
  std::unordered_map<const Atom*, std::size_t> firstRing;
  for (std::size_t r = 0; r < rings.size(); ++r)
    for (const Atom* a : *rings[r]) {
      const auto [it, inserted] = firstRing.emplace(a, r);
      if (inserted) continue;
      const std::size_t x = find(it->second), y = find(r);
      // The earlier ring stays the root, so a root is its set's earliest ring.
      if (x != y) parent[std::max(x, y)] = std::min(x, y);
    }
  RingList merged;
  std::vector<std::size_t> slot(rings.size(), rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const std::size_t root = find(r);
    if (root == r) {
      slot[r] = merged.size();
      merged.push_back(rings[r]);
    } else {
      AtomSet& into = *merged[slot[root]];
      for (Atom* a : *rings[r]) into.insert(into.end(), a);
    }
  }
  rings = std::move(merged);
  std::stable_sort(rings.begin(), rings.end(),
                   [](const RingPtr& a, const RingPtr& b) { return a->size() < b->size(); });
}

namespace {

// A chain's ring as its atoms in the sets' order (creation order), with their numbers, which
// ascend.
struct OrderedRing {
  std::vector<std::uint64_t> serials;
  std::vector<Atom*> atoms;
  bool holds(const Atom* a) const {
    const std::uint64_t serial = handleSerial(a);
    const auto at = std::lower_bound(serials.begin(), serials.end(), serial);
    return at != serials.end() && *at == serial &&
           atoms[static_cast<std::size_t>(at - serials.begin())] == a;
  }
};

OrderedRing ordered(const AtomSet& set) {
  OrderedRing r;
  r.serials.reserve(set.size());
  r.atoms.reserve(set.size());
  for (Atom* a : set) {
    r.serials.push_back(handleSerial(a));
    r.atoms.push_back(a);
  }
  return r;
}

// The largest ring the test judges.
constexpr std::size_t kLargestTested = 16;

// A ring under test, held in place: its atoms in the sets' order, the rest of `atoms` null.
struct TestedRing {
  std::size_t size = 0;
  std::array<Atom*, kLargestTested> atoms{};
  std::array<std::uint64_t, kLargestTested> serials{};
  const Atom* const* begin() const { return atoms.data(); }
  const Atom* const* end() const { return atoms.data() + size; }
  bool holds(const Atom* a) const { return std::find(begin(), end(), a) != end(); }
  bool sameAs(const OrderedRing& r) const {
    return r.atoms.size() == size && std::equal(begin(), end(), r.atoms.begin());
  }
  // The atoms of `r` it holds too; both lists ascend by number.
  std::size_t sharedWith(const OrderedRing& r) const {
    std::size_t shared = 0, i = 0, j = 0;
    while (i < size && j < r.serials.size()) {
      if (serials[i] < r.serials[j]) {
        ++i;
      } else if (r.serials[j] < serials[i]) {
        ++j;
      } else {
        shared += atoms[i++] == r.atoms[j++];
      }
    }
    return shared;
  }
};

// The ring of at most kLargestTested atoms, which `tested` answers for.
TestedRing tested(const OrderedRing& r) {
  TestedRing t;
  t.size = r.atoms.size();
  std::copy(r.atoms.begin(), r.atoms.end(), t.atoms.begin());
  std::copy(r.serials.begin(), r.serials.end(), t.serials.begin());
  return t;
}

// The union of a and b, which the caller has found to hold at most kLargestTested atoms.
TestedRing unite(const TestedRing& a, const OrderedRing& b) {
  TestedRing u;
  std::size_t i = 0, j = 0;
  while (i < a.size || j < b.atoms.size()) {
    if (j == b.atoms.size() || (i < a.size && a.serials[i] < b.serials[j])) {
      u.serials[u.size] = a.serials[i];
      u.atoms[u.size++] = a.atoms[i++];
    } else {
      if (i < a.size && a.serials[i] == b.serials[j]) ++i;
      u.serials[u.size] = b.serials[j];
      u.atoms[u.size++] = b.atoms[j++];
    }
  }
  return u;
}

// The test's reading of one atom: whether it rules its ring out before its bonds are walked
// (more than four bonds, or a saturated centre), its pi electrons, whether it holds a lone pair,
// and its bonds that matter, in the order of its bond list: a triple bond (no partner) or a
// double bond's partner.
struct AtomReading {
  bool excluded = false;
  bool lonePair = false;
  int electrons = 0;
  std::uint32_t firstBond = 0, endBond = 0;
};

}  // namespace

struct HuckelMemo::Store {
  using Members = std::array<Atom*, kLargestTested>;
  struct MembersHash {
    std::size_t operator()(const Members& atoms) const {
      std::size_t h = 0;
      for (const Atom* a : atoms)
        h = (h ^ std::hash<const Atom*>()(a)) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
      return h;
    }
  };
  static constexpr std::uint32_t kUnread = ~std::uint32_t{0};
  const Chain* readingsChain = nullptr;
  std::vector<std::uint32_t> readingAt;  // by place in readingsChain
  std::unordered_map<const Atom*, std::uint32_t> readingOf;
  std::vector<AtomReading> readings;
  std::vector<Atom*> partners;  // nullptr for a triple bond
  // The chain whose rings `ringsInOrder` holds, by their places in its list; empty until read.
  const Chain* chain = nullptr;
  std::vector<OrderedRing> ringsInOrder;
  std::unordered_map<Members, bool, MembersHash> fused;

  const AtomReading& read(Atom* atom) {
    // Atoms of the chain whose rings are judged are found by their place in it, others (of no
    // chain, say) by address.
    std::uint32_t* slot = nullptr;
    if (atom->getChain() && atom->getChain() == readingsChain) {
      const std::size_t place = atom->getChainIndex();
      if (place >= readingAt.size()) readingAt.resize(place + 1, kUnread);
      slot = &readingAt[place];
    } else if (!readingsChain && atom->getChain()) {
      readingsChain = atom->getChain();
      readingAt.assign(atom->getChainIndex() + 1, kUnread);
      slot = &readingAt[atom->getChainIndex()];
    } else {
      slot = &readingOf.emplace(atom, kUnread).first->second;
    }
    if (*slot != kUnread) return readings[*slot];
    *slot = static_cast<std::uint32_t>(readings.size());
    AtomReading r;
    const auto& bonds = atom->getBonds();
    // A saturated centre (four sigma bonds, hydrogens counted) with nothing for the p orbital,
    // a ring CH2 say, breaks the cycle of overlapping p orbitals: the ring is not conjugated
    // around, whatever its other atoms add up to.
    const bool allSingle = std::all_of(
        bonds.begin(), bonds.end(), [](const Bond* bond) { return bond->getType() == SINGLEBOND; });
    r.electrons = getPiElectrons(atom);
    r.excluded =
        bonds.size() > 4 ||
        (allSingle && static_cast<int>(bonds.size()) + atom->countMissingHydrogens() >= 4 &&
         r.electrons == 0);
    r.lonePair = hasLonePair(atom);
    r.firstBond = static_cast<std::uint32_t>(partners.size());
    for (const Bond* bond : bonds) {
      if (bond->getType() == TRIPLEBOND)
        partners.push_back(nullptr);
      else if (bond->getType() == DOUBLEBOND)
        partners.push_back(bond->getOtherAtom(atom));
    }
    r.endBond = static_cast<std::uint32_t>(partners.size());
    readings.push_back(r);
    return readings.back();
  }

  // The chain's ring at `place` in the sets' order.
  const OrderedRing& ringAt(Chain* of, std::uint32_t place) {
    const RingList& rings = of->getRings();
    if (chain != of) {
      chain = of;
      ringsInOrder.assign(rings.size(), {});
    }
    OrderedRing& r = ringsInOrder[place];
    if (r.atoms.empty()) r = ordered(*rings[place]);
    return r;
  }
};

HuckelMemo::HuckelMemo() : m_store(std::make_unique<Store>()) {}
HuckelMemo::~HuckelMemo() = default;

namespace {

bool huckelTest(const TestedRing& ring, HuckelMemo::Store& memo) {
  if (ring.size < 5 || ring.size > kLargestTested) return false;
  int sum = 0;
  for (std::size_t i = 0; i < ring.size; ++i) {
    Atom* const atom = ring.atoms[i];
    // Read by value: the walk below may read more atoms, which moves the readings.
    const AtomReading reading = memo.read(atom);
    if (reading.excluded) return false;
    for (std::uint32_t k = reading.firstBond; k < reading.endBond; ++k) {
      Atom* partner = memo.partners[k];
      if (!partner) return false;  // a triple bond
      if (ring.holds(partner)) continue;
      // An exocyclic double bond inside a larger fused system: judge the fused ring.
      bool tested = false;
      if (Chain* chain = atom->getChain()) {
        const RingList& rings = chain->getRings();
        for (const std::uint32_t place : chain->getRingPlaces(atom)) {
          if (rings[place]->size() <= 4) continue;
          const OrderedRing& other = memo.ringAt(chain, place);
          if (!other.holds(partner) || ring.sameAs(other)) continue;
          tested = true;
          // A fusion of more than sixteen atoms fails the size test before anything else.
          if (ring.size + other.atoms.size() - ring.sharedWith(other) > kLargestTested) continue;
          const TestedRing fused = unite(ring, other);
          bool aromatic = false;
          if (const auto known = memo.fused.find(fused.atoms); known != memo.fused.end()) {
            aromatic = known->second;
          } else {
            aromatic = huckelTest(fused, memo);
            memo.fused.emplace(fused.atoms, aromatic);
          }
          if (aromatic) return true;
        }
      }
      // Unless a fused ring was judged, a partner without lone pairs (an exocyclic C=C) makes the
      // ring non-aromatic; one with them (a carbonyl's O) takes an electron off the count.
      if (!tested && !memo.read(partner).lonePair) return false;
      --sum;
    }
    sum += reading.electrons;
  }
  if (sum <= 5) return false;
  const double x = (sum - 2) / 4.0;
  // 4n + 2 pi electrons, n from 1 to 5.
  return x <= 5 && std::fabs(x - std::round(x)) <= 1e-16;
}

}  // namespace

bool isHuckelAromatic(const AtomSet* ring, HuckelMemo* memo) {
  if (!ring || ring->size() < 5 || ring->size() > 16) return false;
  const TestedRing t = tested(ordered(*ring));
  if (memo) return huckelTest(t, memo->store());
  HuckelMemo own;
  return huckelTest(t, own.store());
}

}  // namespace conformer::model
