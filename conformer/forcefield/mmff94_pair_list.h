// MMFF94's non-bonded pairs within one molecule: the combined van der Waals parameters of
// its types and the excluded and 1-4 partners of each atom, built once per typing and kept in
// the observer between evaluations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conformer/forcefield/energy_observer.h"

namespace conformer::model {
class Chain;
}  // namespace conformer::model

namespace conformer::forcefield {

using namespace conformer::model;

class MMFF94;
struct AtomType;

// R* (Å) and ε (kcal/mol) of a pair after the combination rules and the donor-acceptor
// scaling, for the types in this order.
struct MMFF94PairParameters {
  double rStar = 0.0;
  double well = 0.0;
};

MMFF94PairParameters combineMMFF94Pair(const MMFF94& ff, const AtomType& a, const AtomType& b);

// What the buffered 14-7 term takes from R* alone, once per pair rather than per evaluation.
template <class T>
struct VdWConstants {
  T shift;            // 0.07 R*, the buffer's
  T scaled;           // 1.07 R*
  T shortRange;       // 0.12 R*^7
  T attractionScale;  // 1.12 R*^7
};

template <class T>
inline VdWConstants<T> vdwConstantsOf(T rStar) {
  const T s2 = rStar * rStar;
  const T s7 = s2 * s2 * s2 * rStar;
  return {0.07 * rStar, 1.07 * rStar, 0.12 * s7, 1.12 * s7};
}

// The buffered 14-7 energy e and dE/dr of pairs at distance r (Å) with R*'s constants and ε:
// T is double for one pair or a vector type for several side by side, which take exactly the
// same operations lane by lane. Inline, as the pair walks call it once per pair.
template <class T>
inline void bufferedVdWOf(const VdWConstants<T>& c, const T& eps, const T& r, T& e, T& de) {
  // Powers by products: this runs once per pair and evaluation.
  const T r6 = (r * r) * (r * r) * (r * r);
  const T r7 = r6 * r;
  const T buffer = r + c.shift;
  const T q = c.scaled / buffer;
  const T q2 = q * q;
  const T q7 = q2 * q2 * q2 * q;
  const T denominator = r7 + c.shortRange;
  const T attraction = c.attractionScale / denominator;
  e = eps * q7 * (attraction - 2.0);
  de = eps * (-7.0 * q7 / buffer * (attraction - 2.0) - q7 * 7.0 * r6 * attraction / denominator);
}

template <class T>
inline void bufferedVdWOf(T rStar, T eps, T r, T& e, T& de) {
  bufferedVdWOf(vdwConstantsOf(rStar), eps, r, e, de);
}

inline void bufferedVdW(const MMFF94PairParameters& p, double r, double& e, double& de) {
  bufferedVdWOf(p.rStar, p.well, r, e, de);
}

class MMFF94PairList : public ForceFieldCache {
 public:
  enum class Kind : std::uint8_t { Excluded, OneFour };
  struct Partner {
    std::uint32_t index;
    Kind kind;
  };

  // The list kept in `observer`, built anew when the records' atoms or types or the force
  // field's combination settings are not those it was built for.
  static const MMFF94PairList& of(const MMFF94& ff, EnergyObserver& observer);

  const MMFF94PairParameters& parameters(std::size_t a, std::size_t b) const {
    return m_table[m_typeIndex[a] * m_typeCount + m_typeIndex[b]];
  }
  // A pair of the observer's neighbour lists by record indices, with its parameters (by
  // parametersAt) and 1-4 flag.
  struct NeighbourPair {
    std::uint32_t a;
    std::uint32_t b;
    std::uint32_t parameters;
    bool oneFour;
  };
  const MMFF94PairParameters& parametersAt(std::uint32_t index) const { return m_table[index]; }
  // The pairs of `grid`'s partner lists, entry by entry and partner by partner, for lists
  // built over `records` (whose partners are all among them), without the excluded pairs and
  // those that stood `reach` Å or more apart when the lists were built; made again when the
  // lists have changed or a longer reach is asked for.
  const std::vector<NeighbourPair>& neighbourPairs(const NeighbourGrid& grid,
                                                   const std::vector<AtomRecord>& records,
                                                   double reach) const;
  // Every counted pair a < b of the molecule in the order of the pair sums, with what its
  // terms take that stays put while the atoms move: R*, ε and k qa qb (0.75 of it for a 1-4
  // pair) with `constant` the Coulomb constant over the dielectric constant, each the very
  // double the pair sums would compute; one array per field, so that pairs side by side load
  // together. Made again when a charge or the constant has changed.
  struct FlatPairs {
    // The pairs of record a are first[a] to first[a + 1] - 1, by ascending b.
    std::vector<std::size_t> first;
    // Each pair's atoms, in the order of the walk: a ascending, then b.
    std::vector<std::uint32_t> a, b;
    std::vector<double> well, scale;
    // The 14-7 term's constants of each pair's R* (vdwConstantsOf).
    std::vector<double> shift, scaled, shortRange, attractionScale;
  };
  const FlatPairs& flatPairs(const std::vector<AtomRecord>& records, double constant) const;
  // Record a's bonded and 1-3 (excluded) and 1-4 partners, by ascending record index.
  const Partner* begin(std::size_t a) const { return m_partners.data() + m_offsets[a]; }
  const Partner* end(std::size_t a) const { return m_partners.data() + m_offsets[a + 1]; }
  // The first of them above a.
  const Partner* above(std::size_t a) const;
  bool isOneFour(std::size_t a, std::size_t b) const;
  bool isExcluded(std::size_t a, std::size_t b) const;

 private:
  bool builtFor(const MMFF94& ff, const std::vector<AtomRecord>& records) const;
  void build(const MMFF94& ff, const std::vector<AtomRecord>& records);

  const MMFF94* m_forceField = nullptr;
  double m_radiusExponent = 0.0;
  double m_donorRadiusScale = 0.0;
  double m_donorWellScale = 0.0;
  std::vector<const Atom*> m_atoms;
  std::vector<const AtomType*> m_types;
  std::vector<const Chain*> m_chains;

  std::size_t m_typeCount = 0;
  std::vector<std::uint32_t> m_typeIndex;
  std::vector<MMFF94PairParameters> m_table;
  std::vector<std::size_t> m_offsets;
  std::vector<Partner> m_partners;

  // What the flat pairs were made from.
  mutable FlatPairs m_flatPairs;
  mutable std::vector<double> m_flatCharges;
  mutable double m_flatConstant = 0.0;
  mutable bool m_flatBuilt = false;

  // What the neighbour pairs were made from.
  mutable std::vector<NeighbourPair> m_neighbourPairs;
  mutable const NeighbourGrid* m_pairsGrid = nullptr;
  mutable std::uint64_t m_pairsRevision = 0;
  mutable double m_pairsReach = 0.0;
};

}  // namespace conformer::forcefield
