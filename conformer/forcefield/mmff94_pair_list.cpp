#include "conformer/forcefield/mmff94_pair_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "conformer/forcefield/mmff94.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

enum NonbondedColumn : std::size_t {
  kRadius = 0,
  kWell = 1,
  kPolarisability = 2,
  kDonor = 4,
  kGScale = 8,
  kSqrtAN = 9
};

}  // namespace

MMFF94PairParameters combineMMFF94Pair(const MMFF94& ff, const AtomType& ta, const AtomType& tb) {
  const auto& va = ta.nonbondedValues;
  const auto& vb = tb.nonbondedValues;
  const int da = static_cast<int>(va.at(kDonor));
  const int db = static_cast<int>(vb.at(kDonor));
  double rStar = 0.0, eps = 0.0;
  if (ta.number == tb.number) {
    // A like pair takes the type's own values: RADIUS is half of R*, WELL the depth itself.
    rStar = 2.0 * va.at(kRadius);
    eps = va.at(kWell);
  } else {
    const double ra = va.at(kRadius), rb = vb.at(kRadius);
    // MMFF94's combination rules: R* grows with the gap between the radii (B = 0.2, none with a
    // donor hydrogen), and the depth follows the Slater-Kirkwood form.
    const bool donorH = (da == 1 && ta.element == 1) || (db == 1 && tb.element == 1);
    const double bFactor = donorH ? 0.0 : 0.2;
    const double gamma = (ra - rb) / (ra + rb);
    rStar = (1.0 + bFactor * (1.0 - std::exp(ff.radiusCombinationExponent * gamma * gamma))) *
            (ra + rb);
    const double s2 = rStar * rStar;
    eps = 181.16 * va.at(kGScale) * va.at(kPolarisability) * vb.at(kGScale) *
          vb.at(kPolarisability) / ((va.at(kSqrtAN) + vb.at(kSqrtAN)) * (s2 * s2 * s2));
  }
  // A donor-acceptor pair (DONOR 1 with -1) gets the hydrogen-bond scaling of depth and R*.
  if ((da == 1 && db == -1) || (da == -1 && db == 1)) {
    eps *= ff.donorAcceptorWellScale;
    rStar *= ff.donorAcceptorRadiusScale;
  }
  return {rStar, eps};
}

const MMFF94PairList& MMFF94PairList::of(const MMFF94& ff, EnergyObserver& observer) {
  std::unique_ptr<ForceFieldCache>& slot = observer.getForceFieldCache();
  auto* list = dynamic_cast<MMFF94PairList*>(slot.get());
  if (!list) {
    slot = std::make_unique<MMFF94PairList>();
    list = static_cast<MMFF94PairList*>(slot.get());
  }
  // Rebuilt when the force field, its combination constants, or an atom's type or chain
  // changed since.
  if (!list->builtFor(ff, observer.getRecords())) list->build(ff, observer.getRecords());
  return *list;
}

bool MMFF94PairList::builtFor(const MMFF94& ff, const std::vector<AtomRecord>& records) const {
  if (m_forceField != &ff || m_radiusExponent != ff.radiusCombinationExponent ||
      m_donorRadiusScale != ff.donorAcceptorRadiusScale ||
      m_donorWellScale != ff.donorAcceptorWellScale || m_atoms.size() != records.size())
    return false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const AtomRecord& r = records[i];
    if (m_atoms[i] != r.atom || m_types[i] != r.getType().get() ||
        m_chains[i] != r.atom->getChain())
      return false;
  }
  return true;
}

void MMFF94PairList::build(const MMFF94& ff, const std::vector<AtomRecord>& records) {
  m_pairsGrid = nullptr;
  m_flatBuilt = false;
  m_forceField = &ff;
  m_radiusExponent = ff.radiusCombinationExponent;
  m_donorRadiusScale = ff.donorAcceptorRadiusScale;
  m_donorWellScale = ff.donorAcceptorWellScale;
  const std::size_t n = records.size();
  m_atoms.resize(n);
  m_types.resize(n);
  m_chains.resize(n);
  m_typeIndex.resize(n);
  std::vector<const AtomType*> distinct;
  // A record's index by its atom's index in the molecule: the walk below asks it of every atom
  // it reaches. Records of atoms that share an index (of different molecules) are kept by
  // atom instead.
  constexpr std::uint32_t kNoRecord = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::pair<const Atom*, std::uint32_t>> byAtomIndex;
  std::unordered_map<const Atom*, std::uint32_t> byAtom;
  bool sharedIndex = false;
  for (std::size_t i = 0; i < n; ++i) {
    m_atoms[i] = records[i].atom;
    m_types[i] = records[i].getType().get();
    m_chains[i] = records[i].atom->getChain();
    const std::size_t k = records[i].atom->getIndex();
    if (k >= byAtomIndex.size()) byAtomIndex.resize(k + 1, {nullptr, kNoRecord});
    if (!byAtomIndex[k].first)
      byAtomIndex[k] = {records[i].atom, static_cast<std::uint32_t>(i)};
    else if (byAtomIndex[k].first != records[i].atom)
      sharedIndex = true;
    // Types are numbered by first appearance, so the table holds only those in use.
    const auto at = std::find(distinct.begin(), distinct.end(), m_types[i]);
    m_typeIndex[i] = static_cast<std::uint32_t>(at - distinct.begin());
    if (at == distinct.end()) distinct.push_back(m_types[i]);
  }
  if (sharedIndex)
    for (std::size_t i = 0; i < n; ++i)
      byAtom.emplace(records[i].atom, static_cast<std::uint32_t>(i));
  // The first record of the atom, as a map filled in record order keeps it; none for an atom
  // without a record.
  const auto recordOf = [&](const Atom* atom) -> std::uint32_t {
    if (sharedIndex) {
      const auto found = byAtom.find(atom);
      return found == byAtom.end() ? kNoRecord : found->second;
    }
    const std::size_t k = atom->getIndex();
    return k < byAtomIndex.size() && byAtomIndex[k].first == atom ? byAtomIndex[k].second
                                                                  : kNoRecord;
  };
  m_typeCount = distinct.size();
  m_table.resize(m_typeCount * m_typeCount);
  // Both orders: the well's product is not symmetric to the last bit.
  for (std::size_t a = 0; a < m_typeCount; ++a)
    for (std::size_t b = 0; b < m_typeCount; ++b)
      m_table[a * m_typeCount + b] = combineMMFF94Pair(ff, *distinct[a], *distinct[b]);

  // Only atoms within three bonds can be excluded or 1-4: one or two bonds away (by the
  // shortest path) a pair is excluded, three bonds away it is 1-4, as the pair sums' filter
  // and 1-4 test judge it. A walk over the bonds finds them, marking the atoms it reached by
  // their index in the molecule, and passes through atoms without a record as the sums' bond
  // distances do.
  m_offsets.assign(1, 0);
  m_partners.clear();
  std::vector<Partner> own;
  std::vector<std::uint8_t> reachedAt;
  std::vector<const Atom*> walked;
  const auto mark = [&reachedAt](const Atom* atom) -> std::uint8_t& {
    const std::size_t k = atom->getIndex();
    if (k >= reachedAt.size()) reachedAt.resize(k + 1, 0);
    return reachedAt[k];
  };
  for (std::size_t a = 0; a < n; ++a) {
    own.clear();
    const Atom* atom = records[a].atom;
    // An atom outside any chain has no bond distances.
    if (!atom->getChain()) {
      m_offsets.push_back(m_partners.size());
      continue;
    }
    walked.assign(1, atom);
    mark(atom) = 4;
    std::size_t from = 0;
    for (std::uint8_t distance = 1; distance <= 3; ++distance) {
      const std::size_t to = walked.size();
      for (std::size_t w = from; w < to; ++w)
        for (const Bond* bond : walked[w]->getBonds()) {
          const Atom* other = bond->getOtherAtom(walked[w]);
          std::uint8_t& m = mark(other);
          if (m != 0) continue;
          m = distance;
          walked.push_back(other);
          const std::uint32_t found = recordOf(other);
          if (found != kNoRecord && found != a)
            own.push_back({found, distance < 3 ? Kind::Excluded : Kind::OneFour});
        }
      from = to;
    }
    for (const Atom* w : walked) mark(w) = 0;
    std::sort(own.begin(), own.end(),
              [](const Partner& x, const Partner& y) { return x.index < y.index; });
    own.erase(std::unique(own.begin(), own.end(),
                          [](const Partner& x, const Partner& y) { return x.index == y.index; }),
              own.end());
    m_partners.insert(m_partners.end(), own.begin(), own.end());
    m_offsets.push_back(m_partners.size());
  }
}

const std::vector<MMFF94PairList::NeighbourPair>& MMFF94PairList::neighbourPairs(
    const NeighbourGrid& grid, const std::vector<AtomRecord>& records, double reach) const {
  // The last list stands while the grid is unchanged and the reach no larger.
  if (m_pairsGrid == &grid && m_pairsRevision == grid.getRevision() && !(reach > m_pairsReach))
    return m_neighbourPairs;
  m_neighbourPairs.clear();
  // The lists stand while no record has moved half the skin from where they were built, so a
  // pair built farther apart than the cut-off plus the skin cannot come within the cut-off
  // before they are built again: the walks would pass over it on every evaluation.
  const std::vector<double>& built = grid.getBuiltPositions();
  const bool measured = built.size() == 3 * records.size();
  const double reach2 = reach * reach;
  const AtomRecord* const first = records.data();
  for (const auto& entry : grid.entries)
    for (const AtomRecord* partner : entry->partners) {
      const auto a = static_cast<std::uint32_t>(entry->record - first);
      const auto b = static_cast<std::uint32_t>(partner - first);
      if (measured) {
        const double dx = built[3 * b] - built[3 * a], dy = built[3 * b + 1] - built[3 * a + 1],
                     dz = built[3 * b + 2] - built[3 * a + 2];
        if (!(dx * dx + dy * dy + dz * dz < reach2)) continue;
      }
      // The lists may hold the excluded pairs: they are left out here.
      const Partner* p = std::lower_bound(
          begin(a), end(a), b, [](const Partner& x, std::size_t value) { return x.index < value; });
      const bool listed = p != end(a) && p->index == b;
      if (listed && p->kind == Kind::Excluded) continue;
      m_neighbourPairs.push_back(
          {a, b, static_cast<std::uint32_t>(m_typeIndex[a] * m_typeCount + m_typeIndex[b]),
           listed && p->kind == Kind::OneFour});
    }
  m_pairsGrid = &grid;
  m_pairsRevision = grid.getRevision();
  // Without build positions every grid pair was taken, which serves any reach.
  m_pairsReach = measured ? reach : std::numeric_limits<double>::infinity();
  return m_neighbourPairs;
}

const MMFF94PairList::FlatPairs& MMFF94PairList::flatPairs(const std::vector<AtomRecord>& records,
                                                           double constant) const {
  bool current =
      m_flatBuilt && m_flatConstant == constant && m_flatCharges.size() == records.size();
  for (std::size_t i = 0; current && i < records.size(); ++i)
    current = m_flatCharges[i] == records[i].partialCharge;
  if (current) return m_flatPairs;
  const std::size_t n = records.size();
  m_flatCharges.resize(n);
  for (std::size_t i = 0; i < n; ++i) m_flatCharges[i] = records[i].partialCharge;
  m_flatConstant = constant;
  FlatPairs& flat = m_flatPairs;
  // Every pair above the diagonal but the excluded ones: each column is sized once and
  // written in place.
  std::size_t pairs = n < 2 ? 0 : n * (n - 1) / 2;
  for (std::size_t a = 0; a < n; ++a)
    for (const Partner* p = above(a); p != end(a); ++p)
      if (p->kind == Kind::Excluded && p->index < n) --pairs;
  flat.first.resize(n + 1);
  for (auto* column : {&flat.a, &flat.b}) column->resize(pairs);
  for (auto* field : {&flat.well, &flat.scale, &flat.shift, &flat.scaled, &flat.shortRange,
                      &flat.attractionScale})
    field->resize(pairs);
  std::size_t k = 0;
  flat.first[0] = 0;
  for (std::size_t a = 0; a < n; ++a) {
    const Partner* partner = above(a);
    const Partner* const last = end(a);
    const double charge = records[a].partialCharge;
    for (std::size_t b = a + 1; b < n; ++b) {
      bool oneFour = false;
      if (partner != last && partner->index == b) {
        const bool excluded = partner->kind == Kind::Excluded;
        ++partner;
        if (excluded) continue;
        oneFour = true;
      }
      const MMFF94PairParameters& p = parameters(a, b);
      // As bufferedCoulomb has it; MMFF94 scales 1-4 electrostatics by 0.75.
      double scale = charge * records[b].partialCharge * constant;
      if (oneFour) scale *= 0.75;
      flat.a[k] = static_cast<std::uint32_t>(a);
      flat.b[k] = static_cast<std::uint32_t>(b);
      const VdWConstants<double> vdw = vdwConstantsOf(p.rStar);
      flat.shift[k] = vdw.shift;
      flat.scaled[k] = vdw.scaled;
      flat.shortRange[k] = vdw.shortRange;
      flat.attractionScale[k] = vdw.attractionScale;
      flat.well[k] = p.well;
      flat.scale[k] = scale;
      ++k;
    }
    flat.first[a + 1] = k;
  }
  m_flatBuilt = true;
  return m_flatPairs;
}

const MMFF94PairList::Partner* MMFF94PairList::above(std::size_t a) const {
  return std::upper_bound(begin(a), end(a), a,
                          [](std::size_t value, const Partner& p) { return value < p.index; });
}

bool MMFF94PairList::isOneFour(std::size_t a, std::size_t b) const {
  const Partner* p = std::lower_bound(
      begin(a), end(a), b, [](const Partner& x, std::size_t value) { return x.index < value; });
  return p != end(a) && p->index == b && p->kind == Kind::OneFour;
}

bool MMFF94PairList::isExcluded(std::size_t a, std::size_t b) const {
  for (const Partner* p = begin(a); p != end(a); ++p)
    if (p->index == b) return p->kind == Kind::Excluded;
  return false;
}

}  // namespace conformer::forcefield
