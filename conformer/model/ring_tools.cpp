#include "conformer/model/ring_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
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
  std::int8_t lonePair = -1;  // not yet asked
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
  // Up to this many atoms read are found by a look through them; past it by their place in
  // their chain, which takes a table of the chain's size.
  static constexpr std::size_t kListed = 8;
  std::vector<const Atom*> readAtoms;  // in the order read
  const Chain* readingsChain = nullptr;
  std::vector<std::uint32_t> readingAt;                      // by place in readingsChain
  std::unordered_map<const Atom*, std::uint32_t> readingOf;  // atoms of other chains
  std::vector<AtomReading> readings;
  std::vector<Atom*> partners;  // nullptr for a triple bond
  // The chain whose rings `ringsInOrder` holds, by their places in its list; empty until read.
  const Chain* chain = nullptr;
  std::vector<OrderedRing> ringsInOrder;
  std::vector<std::uint32_t> ringsRead;  // the places in ringsInOrder filled
  std::unordered_map<Members, bool, MembersHash> fused;

  std::uint32_t lookUp(const Atom* atom) const {
    if (!readingsChain) {
      const auto at = std::find(readAtoms.begin(), readAtoms.end(), atom);
      return at == readAtoms.end() ? kUnread : static_cast<std::uint32_t>(at - readAtoms.begin());
    }
    if (atom->getChain() == readingsChain && atom->getChainIndex() < readingAt.size())
      return readingAt[atom->getChainIndex()];
    const auto it = readingOf.find(atom);
    return it == readingOf.end() ? kUnread : it->second;
  }

  void file(const Atom* atom, std::uint32_t index) {
    if (atom->getChain() == readingsChain && atom->getChainIndex() < readingAt.size())
      readingAt[atom->getChainIndex()] = index;
    else
      readingOf[atom] = index;
  }

  void record(const Atom* atom, std::uint32_t index) {
    readAtoms.push_back(atom);
    if (readingsChain) {
      file(atom, index);
    } else if (readAtoms.size() > kListed && atom->getChain()) {
      readingsChain = atom->getChain();
      // Unread throughout, as `reset` leaves it.
      if (readingAt.size() < readingsChain->getAtoms().size())
        readingAt.resize(readingsChain->getAtoms().size(), kUnread);
      for (std::size_t k = 0; k < readAtoms.size(); ++k)
        file(readAtoms[k], static_cast<std::uint32_t>(k));
    }
  }

  // The reading of the atom, made on its first call.
  std::uint32_t read(Atom* atom) {
    if (const std::uint32_t known = lookUp(atom); known != kUnread) return known;
    const auto index = static_cast<std::uint32_t>(readings.size());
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
    r.firstBond = static_cast<std::uint32_t>(partners.size());
    for (const Bond* bond : bonds) {
      if (bond->getType() == TRIPLEBOND)
        partners.push_back(nullptr);
      else if (bond->getType() == DOUBLEBOND)
        partners.push_back(bond->getOtherAtom(atom));
    }
    r.endBond = static_cast<std::uint32_t>(partners.size());
    readings.push_back(r);
    record(atom, index);
    return index;
  }

  // Whether the atom holds a lone pair, asked only of a double bond's partner outside the ring.
  bool lonePair(Atom* atom) {
    AtomReading& r = readings[read(atom)];
    if (r.lonePair < 0) r.lonePair = hasLonePair(atom) ? 1 : 0;
    return r.lonePair != 0;
  }

  // The chain's ring at `place` in the sets' order.
  const OrderedRing& ringAt(Chain* of, std::uint32_t place) {
    const RingList& rings = of->getRings();
    if (chain != of) {
      clearRings();
      chain = of;
    }
    // Empty past what was read, as `reset` leaves it.
    if (ringsInOrder.size() < rings.size()) ringsInOrder.resize(rings.size());
    OrderedRing& r = ringsInOrder[place];
    if (r.atoms.empty()) {
      r = ordered(*rings[place]);
      ringsRead.push_back(place);
    }
    return r;
  }

  void clearRings() {
    for (const std::uint32_t place : ringsRead) {
      ringsInOrder[place].atoms.clear();
      ringsInOrder[place].serials.clear();
    }
    ringsRead.clear();
    chain = nullptr;
  }

  // Empties the store for the next chain's rings, keeping the room it has taken: perception
  // runs on every molecule read, and a fresh store would allocate its tables each time.
  void reset() {
    if (readingsChain)
      for (const Atom* a : readAtoms)
        if (a->getChain() == readingsChain && a->getChainIndex() < readingAt.size())
          readingAt[a->getChainIndex()] = kUnread;
    readingsChain = nullptr;
    readAtoms.clear();
    readingOf.clear();
    readings.clear();
    partners.clear();
    clearRings();
    fused.clear();
    // A very large chain's table is not kept.
    if (readingAt.size() > (std::size_t{1} << 16)) std::vector<std::uint32_t>().swap(readingAt);
  }
};

namespace {

// Stores given back, for the next memo of the thread to take.
thread_local std::vector<std::unique_ptr<HuckelMemo::Store>> spareStores;

}  // namespace

HuckelMemo::HuckelMemo() {
  if (spareStores.empty()) {
    m_store = std::make_unique<Store>();
  } else {
    m_store = std::move(spareStores.back());
    spareStores.pop_back();
  }
}

HuckelMemo::~HuckelMemo() {
  m_store->reset();
  if (spareStores.size() >= 4) return;
  // Without room for it the store is simply freed.
  try {
    spareStores.push_back(std::move(m_store));
  } catch (const std::bad_alloc&) {
  }
}

namespace {

bool huckelTest(const TestedRing& ring, HuckelMemo::Store& memo) {
  if (ring.size < 5 || ring.size > kLargestTested) return false;
  int sum = 0;
  for (std::size_t i = 0; i < ring.size; ++i) {
    Atom* const atom = ring.atoms[i];
    // Read by value: the walk below may read more atoms, which moves the readings.
    const AtomReading reading = memo.readings[memo.read(atom)];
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
      if (!tested && !memo.lonePair(partner)) return false;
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
