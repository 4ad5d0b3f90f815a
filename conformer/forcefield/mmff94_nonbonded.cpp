// MMFF94's buffered 14-7 van der Waals and buffered Coulomb terms, over every pair or, when
// a cut-off is set, over the neighbour lists within and between molecules.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/mmff94_pair_lanes.h"
#include "conformer/forcefield/mmff94_pair_list.h"
#include "conformer/forcefield/nonbonded_sum.h"
#include "conformer/model/atom.h"
#include "conformer/model/charger.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// One visit of each pair serves the kinds asked for. Every sum and every atom's gradient is
// accumulated in the order of the general pair sum (pairs a < b within each molecule, then
// those with each later molecule), so the results are those of separate passes to the bit.
// The Coulomb gradient can wait for a second walk behind all van der Waals contributions: its
// de/r per pair is kept in `slopes` by the first walk (CoulombSlopes::Keep) and added to the
// gradients by a second walk over the same pairs (CoulombSlopes::Apply).
// The pair's share of the gradient: (dE/dr / r) times the vector from a to b.
inline void addPairGradient(AtomRecord& a, AtomRecord& b, double slope, const Coordinate& v) {
  const Coordinate g = slope * v;
  a.gradient -= g;
  b.gradient += g;
}

enum class CoulombSlopes { Ignore, Keep, Apply };

// Pairs whose de/r are kept (8 bytes each) between the two walks of a gradient.
constexpr std::size_t kKeptSlopesLimit = 8'000'000;

// Atoms up to which one molecule's pairs go through the flat pairs (28 bytes a pair, 8 for its
// kept Coulomb slope): about 70 MB at the most.
constexpr std::size_t kFlatPairsAtomLimit = 2000;

// Atoms below which a cut-off sum over one molecule goes over all its flat pairs, switched, and
// not over neighbour lists: a drug-sized molecule lies within the cut-offs almost whole, and
// keeping the lists (checking the moves, rebuilding the grid, listing the pairs anew) costs
// more than the pairs beyond them.
constexpr std::size_t kFlatCutOffAtomLimit = 200;

// Two doubles side by side, in the SSE2 registers that every x86-64 has; each lane takes the
// very operations of the one-pair code, so it gives the same numbers to the bit.
using Lanes = double __attribute__((vector_size(16)));

// The next pairs of a walk, one entry per pair in every array; the switching arrays are the
// cut-off walk's.
struct PairBatch {
  // Pairs per batch; one spare entry pads an odd count.
  static constexpr std::size_t kSize = 128;
  using Values = std::array<double, kSize + 1>;

  // The pair's index in the neighbour pairs, or its first record.
  std::array<std::uint32_t, kSize + 1> index;
  std::array<std::uint32_t, kSize + 1> second;
  std::array<std::uint8_t, kSize + 1> kinds;  // 1: van der Waals, 2: Coulomb
  std::array<Coordinate, kSize + 1> vector;
  Values r, rStar, well, scale, vdwSwitch, vdwSwitchSlope, coulombSwitch, coulombSwitchSlope,
      vdwEnergy, vdwSlope, coulombEnergy, coulombSlope;

  void pad(std::size_t k) {
    // Harmless values for the spare lane: no division by zero and no energy.
    r[k] = rStar[k] = vdwSwitch[k] = coulombSwitch[k] = 1.0;
    well[k] = scale[k] = vdwSwitchSlope[k] = coulombSwitchSlope[k] = 0.0;
  }
  static Lanes lanes(const Values& values, std::size_t k) {
    return Lanes{values[k], values[k + 1]};
  }
  static void store(Values& values, std::size_t k, Lanes x) {
    values[k] = x[0];
    values[k + 1] = x[1];
  }
};

thread_local PairBatch pairBatch;

template <bool Vdw, bool VdwGradient, bool Coulomb, bool CoulombGradient, CoulombSlopes Slopes>
void walkPairs(const MMFF94& ff, EnergyObserverList& observers, double& vdwTotal,
               double& coulombTotal, std::vector<double>& slopes) {
  // 332.0716 kcal Å/(mol e^2), MMFF94's Coulomb constant, over the dielectric constant.
  const double constant = 332.0716 / ff.dielectricConstant;
  const double buffer = ff.electrostaticBuffer;
  const bool squared = ff.distanceDependentDielectric;
  std::size_t slope = 0;
  auto visit = [&](const Coordinate& pa, const Coordinate& pb, AtomRecord& a, AtomRecord& b,
                   const MMFF94PairParameters& p, bool oneFour, double& vdwA, double& vdwB,
                   double& coulombA, double& coulombB) {
    const Coordinate v = pb - pa;
    const double r2 = v.squaredLength();
    if constexpr (Slopes == CoulombSlopes::Apply) {
      // r > 0 exactly when r^2 > 0, so no root is needed here.
      const double s = slopes[slope++];
      if (r2 > 0.0) addPairGradient(a, b, s, v);
      return;
    }
    const double r = std::sqrt(r2);
    if constexpr (Vdw || VdwGradient) {
      double e = 0.0, de = 0.0;
      bufferedVdW(p, r, e, de);
      if constexpr (Vdw) {
        vdwA += e;
        if (&vdwB != &vdwA) vdwB += e;
        vdwTotal += e;
      }
      if constexpr (VdwGradient) {
        if (r > 0.0) addPairGradient(a, b, de / r, v);
      }
    }
    if constexpr (Coulomb || CoulombGradient || Slopes == CoulombSlopes::Keep) {
      double e = 0.0, de = 0.0;
      bufferedCoulomb(a.partialCharge, b.partialCharge, oneFour, r, constant, buffer, squared, e,
                      de);
      if constexpr (Coulomb) {
        coulombA += e;
        if (&coulombB != &coulombA) coulombB += e;
        coulombTotal += e;
      }
      if constexpr (Slopes == CoulombSlopes::Keep) slopes[slope++] = r > 0.0 ? de / r : 0.0;
      if constexpr (CoulombGradient) {
        if (r > 0.0) addPairGradient(a, b, de / r, v);
      }
    }
  };
  // The positions side by side: the records reach theirs through the atoms.
  thread_local std::vector<Coordinate> positions;
  for (std::size_t i = 0; i < observers.size(); ++i) {
    if (!observers[i]) continue;
    EnergyObserver& oi = *observers[i];
    std::vector<AtomRecord>& records = oi.getRecords();
    TermEnergies& ei = oi.getEnergies();
    const MMFF94PairList& list = MMFF94PairList::of(ff, oi);
    const std::size_t n = records.size();
    positions.resize(n);
    for (std::size_t a = 0; a < n; ++a) positions[a] = records[a].getCoordinate();
    // At most every pair a < b of the molecule; the Apply walk skips the same pairs, so the
    // two counters stay in step.
    if constexpr (Slopes == CoulombSlopes::Keep) slopes.resize(slope + n * (n - 1) / 2);
    // With both energies asked for and no Coulomb gradient of its own, the pairs go in
    // batches whose terms are evaluated two at a time, as in the neighbour walk below.
    constexpr bool kBatched = Vdw && Coulomb && !CoulombGradient && Slopes != CoulombSlopes::Apply;
    std::size_t batched = 0;
    const auto flush = [&] {
      PairBatch& batch = pairBatch;
      if (batched % 2 != 0) batch.pad(batched);
      for (std::size_t k = 0; k < batched; k += 2) {
        const Lanes r = batch.lanes(batch.r, k);
        Lanes e, de;
        bufferedVdWOf(batch.lanes(batch.rStar, k), batch.lanes(batch.well, k), r, e, de);
        batch.store(batch.vdwEnergy, k, e);
        if constexpr (VdwGradient) batch.store(batch.vdwSlope, k, de / r);
        bufferedCoulombOf(batch.lanes(batch.scale, k), r + buffer, squared, e, de);
        batch.store(batch.coulombEnergy, k, e);
        if constexpr (Slopes == CoulombSlopes::Keep) batch.store(batch.coulombSlope, k, de / r);
      }
      for (std::size_t k = 0; k < batched; ++k) {
        const double r = batch.r[k];
        const double e = batch.vdwEnergy[k];
        ei.vdwWithin += e;
        vdwTotal += e;
        if (VdwGradient && r > 0.0)
          addPairGradient(records[batch.index[k]], records[batch.second[k]], batch.vdwSlope[k],
                          batch.vector[k]);
        const double c = batch.coulombEnergy[k];
        ei.electrostaticWithin += c;
        coulombTotal += c;
        if constexpr (Slopes == CoulombSlopes::Keep)
          slopes[slope++] = r > 0.0 ? batch.coulombSlope[k] : 0.0;
      }
      batched = 0;
    };
    for (std::size_t a = 0; a < n; ++a) {
      const MMFF94PairList::Partner* partner = list.above(a);
      const MMFF94PairList::Partner* const last = list.end(a);
      const Coordinate pa = positions[a];
      for (std::size_t b = a + 1; b < n; ++b) {
        bool oneFour = false;
        if (partner != last && partner->index == b) {
          const bool excluded = partner->kind == MMFF94PairList::Kind::Excluded;
          ++partner;
          if (excluded) continue;
          oneFour = true;
        }
        if constexpr (kBatched) {
          PairBatch& batch = pairBatch;
          const Coordinate v = positions[b] - pa;
          const MMFF94PairParameters& parameters = list.parameters(a, b);
          double scale = records[a].partialCharge * records[b].partialCharge * constant;
          // MMFF94 scales 1-4 electrostatics by 0.75.
          if (oneFour) scale *= 0.75;
          batch.index[batched] = static_cast<std::uint32_t>(a);
          batch.second[batched] = static_cast<std::uint32_t>(b);
          batch.vector[batched] = v;
          batch.r[batched] = std::sqrt(v.squaredLength());
          batch.rStar[batched] = parameters.rStar;
          batch.well[batched] = parameters.well;
          batch.scale[batched] = scale;
          if (++batched == PairBatch::kSize) flush();
        } else {
          visit(pa, positions[b], records[a], records[b], list.parameters(a, b), oneFour,
                ei.vdwWithin, ei.vdwWithin, ei.electrostaticWithin, ei.electrostaticWithin);
        }
      }
    }
    if constexpr (kBatched) flush();
    for (std::size_t j = i + 1; j < observers.size(); ++j) {
      if (!observers[j]) continue;
      TermEnergies& ej = observers[j]->getEnergies();
      std::vector<AtomRecord>& others = observers[j]->getRecords();
      if constexpr (Slopes == CoulombSlopes::Keep)
        slopes.resize(slope + records.size() * others.size());
      // Pairs between molecules are in no pair list, so their parameters are combined here.
      for (AtomRecord& a : records)
        for (AtomRecord& b : others)
          visit(a.getCoordinate(), b.getCoordinate(), a, b,
                combineMMFF94Pair(ff, *a.getType(), *b.getType()), false, ei.vdwBetween,
                ej.vdwBetween, ei.electrostaticBetween, ej.electrostaticBetween);
    }
  }
}

// The flat pairs' vectors from their first atoms and their lengths, component by component,
// as the terms' walk measured them: the Coulomb gradient's walk behind it takes them from here
// instead of measuring every pair again.
struct PairVectors {
  std::vector<double> x, y, z, r;
  void resize(std::size_t count) {
    for (auto* values : {&x, &y, &z, &r}) values->resize(count);
  }
};

// Flat pair j's vector from its first atom, at `own` or, without it, the pair's own.
[[gnu::always_inline]] inline Coordinate flatPairVector(const MMFF94PairList::FlatPairs& pairs,
                                                        const Coordinate* positions, std::size_t j,
                                                        const Coordinate* own) {
  return positions[pairs.b[j]] - (own ? *own : positions[pairs.a[j]]);
}

// Square roots lane by lane (correctly rounded, as std::sqrt).
inline void squareRoots(const pair_lanes::Two& x, pair_lanes::Two& root) {
#if defined(__SSE2__)
  root = _mm_sqrt_pd(x);
#else
  root = pair_lanes::Two{std::sqrt(x[0]), std::sqrt(x[1])};
#endif
}
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::target("avx")]] inline void squareRoots(const pair_lanes::Four& x, pair_lanes::Four& root) {
  root = _mm256_sqrt_pd(x);
}
#endif

// The distances of the pairs `index` side by side: each lane's vector as Coordinate's
// difference and squared length take it, put together in registers (lanes written one by one
// through memory and read back whole would wait for every store). With `kept`, the lanes'
// vectors and distances are stored at `at` in its arrays.
template <class L, std::size_t... I>
[[gnu::always_inline]] inline void flatPairDistances(const MMFF94PairList::FlatPairs& pairs,
                                                     const Coordinate* positions,
                                                     const std::size_t (&index)[sizeof...(I)],
                                                     const Coordinate* own,
                                                     std::index_sequence<I...>, L& r,
                                                     PairVectors* kept, std::size_t at) {
  const Coordinate v[] = {flatPairVector(pairs, positions, index[I], own)...};
  const L x{v[I].x...}, y{v[I].y...}, z{v[I].z...};
  squareRoots(x * x + y * y + z * z, r);
  if (kept) {
    std::memcpy(&kept->x[at], &x, sizeof(L));
    std::memcpy(&kept->y[at], &y, sizeof(L));
    std::memcpy(&kept->z[at], &z, sizeof(L));
    std::memcpy(&kept->r[at], &r, sizeof(L));
  }
}

// The terms of the flat pairs k to k + width - 1, whose first atoms are at `own` or, without
// it, each pair's own: distances, energies and their slopes by r, switched with `Switched`.
// With `kept`, the vectors and distances go into it at k to k + width - 1.
// Lanes past an atom's pairs take the next atom's, and lanes past the last pair (`end`) the
// last pair again; no sum takes either up.
template <bool Switched, class L>
[[gnu::always_inline]] inline void flatPairTerms(const MMFF94& ff,
                                                 const MMFF94PairList::FlatPairs& pairs,
                                                 const Coordinate* positions, std::size_t k,
                                                 std::size_t end, const Coordinate* own, L& r, L& e,
                                                 L& de, L& c, L& dc, PairVectors* kept = nullptr) {
  constexpr std::size_t W = pair_lanes::kWidth<L>;
  VdWConstants<L> constants;
  L well, scale;
  std::size_t index[W];
  for (std::size_t i = 0; i < W; ++i) index[i] = k + i < end ? k + i : end - 1;
  if (k + W <= end) {
    std::memcpy(&constants.shift, &pairs.shift[k], sizeof(L));
    std::memcpy(&constants.scaled, &pairs.scaled[k], sizeof(L));
    std::memcpy(&constants.shortRange, &pairs.shortRange[k], sizeof(L));
    std::memcpy(&constants.attractionScale, &pairs.attractionScale[k], sizeof(L));
    std::memcpy(&well, &pairs.well[k], sizeof(L));
    std::memcpy(&scale, &pairs.scale[k], sizeof(L));
  } else {
    for (std::size_t i = 0; i < W; ++i) {
      const std::size_t j = index[i];
      constants.shift[i] = pairs.shift[j];
      constants.scaled[i] = pairs.scaled[j];
      constants.shortRange[i] = pairs.shortRange[j];
      constants.attractionScale[i] = pairs.attractionScale[j];
      well[i] = pairs.well[j];
      scale[i] = pairs.scale[j];
    }
  }
  flatPairDistances(pairs, positions, index, own, std::make_index_sequence<W>{}, r, kept, k);
  pair_lanes::pairTermsOf<Switched>(constants, well, scale, r, ff.electrostaticBuffer,
                                    ff.distanceDependentDielectric, ff.getVdWSwitching(),
                                    ff.getElectrostaticSwitching(), e, de, c, dc);
}

// Both kinds over every pair of one molecule without cut-offs, from the pair list's flat pairs:
// the very operations of walkPairs on the same pairs in the same order, each van der Waals
// gradient before the first Coulomb one, so the sums and gradients are its own to the bit.
// With the gradient, atom by atom: the terms of its pairs with the later atoms as many at a
// time as L has lanes, then their sums, with the atom's own gradient held in a register while
// the pairs' shares go into it; for the energies alone, every pair in one run.
// With `Switched`, each term is multiplied by its cut-off's switching factor (0 beyond the
// off distance), which gives the cut-off sums over every pair without a neighbour list: for
// a small molecule the lists' upkeep costs more than the few pairs they would leave out.
// Without `Coulomb`, the van der Waals sum and gradient alone: the Coulomb lanes are worked out
// with the others but neither summed nor applied, and the electrostatic shares stay as they are.
template <bool Gradient, bool Switched, class L, bool Coulomb = true>
[[gnu::always_inline]] inline void walkFlatPairsIn(const MMFF94& ff, EnergyObserver& o,
                                                   double& vdwTotal, double& coulombTotal) {
  constexpr std::size_t W = pair_lanes::kWidth<L>;
  const double constant = 332.0716 / ff.dielectricConstant;
  std::vector<AtomRecord>& records = o.getRecords();
  const MMFF94PairList::FlatPairs& pairs = MMFF94PairList::of(ff, o).flatPairs(records, constant);
  const std::size_t n = records.size(), count = pairs.b.size();
  thread_local std::vector<Coordinate> positions, gradients;
  // The Coulomb de/r and the vector of every pair, for the walk behind the van der Waals
  // gradients; the energies and van der Waals de/r of one atom's pairs.
  thread_local std::vector<double> coulombSlopes, vdwEnergies, vdwSlopes, coulombEnergies;
  thread_local PairVectors vectors;
  positions.resize(n);
  for (std::size_t i = 0; i < n; ++i) positions[i] = records[i].getCoordinate();
  if constexpr (Gradient) {
    gradients.resize(n);
    for (std::size_t i = 0; i < n; ++i) gradients[i] = records[i].gradient;
    // Lanes past an atom's pairs leave slopes and vectors where the next atom's go, written
    // over in turn.
    coulombSlopes.resize(count + W);
    if constexpr (Coulomb) vectors.resize(count + W);
  }
  // Spare entries for the lanes that pad a count short of the width.
  for (auto* values : {&vdwEnergies, &vdwSlopes, &coulombEnergies}) values->resize(n + W);
  double vdw = 0.0, coulomb = 0.0;
  if constexpr (!Gradient) {
    // Energies alone: every pair in one run, across the atoms' bounds (a lane is its own
    // pair's), and summed in the pairs' order, as the walk atom by atom sums them.
    for (std::size_t k = 0; k < count; k += W) {
      L r, e, de, c, dc;
      flatPairTerms<Switched>(ff, pairs, positions.data(), k, count, nullptr, r, e, de, c, dc);
      for (std::size_t lane = 0; lane < W && k + lane < count; ++lane) {
        vdw += e[lane];
        if constexpr (Coulomb) coulomb += c[lane];
      }
    }
  } else {
    for (std::size_t a = 0; a < n; ++a) {
      const std::size_t first = pairs.first[a], last = pairs.first[a + 1];
      const Coordinate pa = positions[a];
      for (std::size_t k = first; k < last; k += W) {
        L r, e, de, c, dc;
        flatPairTerms<Switched>(ff, pairs, positions.data(), k, count, &pa, r, e, de, c, dc,
                                Coulomb ? &vectors : nullptr);
        const L vdwSlope = de / r;
        // A pair on one spot has no direction: its Coulomb slope is kept as 0.
        L zero, coulombSlope;
        pair_lanes::splat(0.0, zero);
        pair_lanes::select(r > zero, dc / r, zero, coulombSlope);
        const std::size_t j = k - first;
        std::memcpy(&vdwEnergies[j], &e, sizeof(L));
        std::memcpy(&coulombEnergies[j], &c, sizeof(L));
        std::memcpy(&vdwSlopes[j], &vdwSlope, sizeof(L));
        std::memcpy(&coulombSlopes[k], &coulombSlope, sizeof(L));
      }
      // The pairs' b all lie above a, so the atom's gradient stays in a register. The energies
      // are summed in the same loop, in the pairs' order: their chains of additions and the
      // gradient's are apart and overlap.
      Coordinate own = gradients[a];
      for (std::size_t k = first; k < last; ++k) {
        vdw += vdwEnergies[k - first];
        if constexpr (Coulomb) coulomb += coulombEnergies[k - first];
        const std::uint32_t b = pairs.b[k];
        const Coordinate v = positions[b] - pa;
        // r > 0 exactly when r^2 > 0, so no root is needed here.
        if (!(v.squaredLength() > 0.0)) continue;
        const Coordinate g = vdwSlopes[k - first] * v;
        own -= g;
        gradients[b] += g;
      }
      gradients[a] = own;
    }
    for (std::size_t a = 0; Coulomb && a < n; ++a) {
      Coordinate own = gradients[a];
      for (std::size_t k = pairs.first[a]; k < pairs.first[a + 1]; ++k) {
        // r > 0 exactly when r^2 > 0, which the one-pair code tests.
        if (!(vectors.r[k] > 0.0)) continue;
        const Coordinate g =
            coulombSlopes[k] * Coordinate{vectors.x[k], vectors.y[k], vectors.z[k]};
        own -= g;
        gradients[pairs.b[k]] += g;
      }
      gradients[a] = own;
    }
    for (std::size_t i = 0; i < n; ++i) records[i].gradient = gradients[i];
  }
  TermEnergies& energies = o.getEnergies();
  energies.vdwWithin = vdwTotal = vdw;
  if constexpr (Coulomb) energies.electrostaticWithin = coulombTotal = coulomb;
}

template <bool Gradient, bool Switched, bool Coulomb = true>
void walkFlatPairsTwo(const MMFF94& ff, EnergyObserver& o, double& vdwTotal, double& coulombTotal) {
  walkFlatPairsIn<Gradient, Switched, pair_lanes::Two, Coulomb>(ff, o, vdwTotal, coulombTotal);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_FLAT_PAIRS_AVX 1
// AVX alone: no fused multiply-add, whose single rounding would change the bits.
template <bool Gradient, bool Switched, bool Coulomb = true>
[[gnu::target("avx")]] void walkFlatPairsFour(const MMFF94& ff, EnergyObserver& o, double& vdwTotal,
                                              double& coulombTotal) {
  walkFlatPairsIn<Gradient, Switched, pair_lanes::Four, Coulomb>(ff, o, vdwTotal, coulombTotal);
}
#endif

template <bool Gradient, bool Switched, bool Coulomb = true>
void walkFlatPairs(const MMFF94& ff, EnergyObserver& o, double& vdwTotal, double& coulombTotal) {
#if defined(QV_FLAT_PAIRS_AVX)
  if (pair_lanes::hasFourLanes()) {
    walkFlatPairsFour<Gradient, Switched, Coulomb>(ff, o, vdwTotal, coulombTotal);
    return;
  }
#endif
  walkFlatPairsTwo<Gradient, Switched, Coulomb>(ff, o, vdwTotal, coulombTotal);
}

// The Coulomb pairs whose de/r a Keep walk over the neighbour pairs has kept, as indices into
// the pairs, for the Apply walk behind it.
thread_local std::vector<std::uint32_t> keptPairs;

// Both kinds over one molecule's neighbour lists, when the lists the van der Waals sum builds
// are those the Coulomb sum would find standing: one walk serves both, each kind within its
// own off distance, in the order of the two separate sums. With `Slopes` Keep, the Coulomb
// de/r are kept for an Apply walk behind the van der Waals gradient, as in the walk above.
template <bool Gradient, CoulombSlopes Slopes>
void walkNeighbourPairs(const MMFF94& ff, EnergyObserver& o, double vdwOff, double coulombOff,
                        double& vdwTotal, double& coulombTotal, std::vector<double>& slopes) {
  const double constant = 332.0716 / ff.dielectricConstant;
  const double buffer = ff.electrostaticBuffer;
  const bool squared = ff.distanceDependentDielectric;
  const double vdwOff2 = vdwOff * vdwOff, coulombOff2 = coulombOff * coulombOff;
  const ForceField::Switching& vdwSwitching = ff.getVdWSwitching();
  const ForceField::Switching& coulombSwitching = ff.getElectrostaticSwitching();
  std::vector<AtomRecord>& records = o.getRecords();
  TermEnergies& energies = o.getEnergies();
  const MMFF94PairList& list = MMFF94PairList::of(ff, o);
  // The lists' pairs as record indices in the lists' order, kept while the lists stand. The
  // reach has a margin of rounding beyond the skin's bound.
  const NeighbourGrid& grid = o.getNeighbourGrid();
  const double reach = std::max(vdwOff, coulombOff) + grid.skin + 1e-6;
  const auto& pairs = list.neighbourPairs(grid, records, reach);
  thread_local std::vector<Coordinate> positions;
  positions.resize(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) positions[i] = records[i].getCoordinate();
  if constexpr (Slopes == CoulombSlopes::Apply) {
    for (std::size_t k = 0; k < keptPairs.size(); ++k) {
      const MMFF94PairList::NeighbourPair& p = pairs[keptPairs[k]];
      const Coordinate v = positions[p.b] - positions[p.a];
      // r > 0 exactly when r^2 > 0, so no root is needed here.
      if (v.squaredLength() > 0.0) addPairGradient(records[p.a], records[p.b], slopes[k], v);
    }
    return;
  }
  keptPairs.clear();
  // Three steps per batch, so that the divisions of two pairs go side by side: the next pairs
  // within a cut-off with what their terms need, then their switched energies and slopes two
  // at a time, then the sums and gradients pair by pair in the lists' order. A batch stays in
  // the first-level cache.
  PairBatch& batch = pairBatch;
  std::size_t index = 0;
  while (index < pairs.size()) {
    std::size_t n = 0;
    for (; index < pairs.size() && n < PairBatch::kSize; ++index) {
      const MMFF94PairList::NeighbourPair& p = pairs[index];
      const Coordinate v = positions[p.b] - positions[p.a];
      const double r2 = v.squaredLength();
      const bool vdw = r2 < vdwOff2, coulomb = r2 < coulombOff2;
      if (!vdw && !coulomb) continue;
      const double r = std::sqrt(r2);
      const MMFF94PairParameters& parameters = list.parametersAt(p.parameters);
      double scale = records[p.a].partialCharge * records[p.b].partialCharge * constant;
      if (p.oneFour) scale *= 0.75;
      batch.index[n] = static_cast<std::uint32_t>(index);
      batch.kinds[n] = static_cast<std::uint8_t>((vdw ? 1 : 0) | (coulomb ? 2 : 0));
      batch.vector[n] = v;
      batch.r[n] = r;
      batch.rStar[n] = parameters.rStar;
      batch.well[n] = parameters.well;
      batch.scale[n] = scale;
      batch.vdwSwitch[n] = vdwSwitching.factor(r);
      batch.vdwSwitchSlope[n] = vdwSwitching.derivative(r);
      batch.coulombSwitch[n] = coulombSwitching.factor(r);
      batch.coulombSwitchSlope[n] = coulombSwitching.derivative(r);
      ++n;
    }
    // An odd count gets a harmless partner lane that no sum takes up.
    if (n % 2 != 0) batch.pad(n);
    for (std::size_t k = 0; k < n; k += 2) {
      const Lanes r = batch.lanes(batch.r, k);
      Lanes e, de;
      bufferedVdWOf(batch.lanes(batch.rStar, k), batch.lanes(batch.well, k), r, e, de);
      Lanes s = batch.lanes(batch.vdwSwitch, k), ds = batch.lanes(batch.vdwSwitchSlope, k);
      // The switched term's slope: product rule on e times the switching factor.
      de = s * de + ds * e;
      e = e * s;
      batch.store(batch.vdwEnergy, k, e);
      if constexpr (Gradient) batch.store(batch.vdwSlope, k, de / r);
      bufferedCoulombOf(batch.lanes(batch.scale, k), r + buffer, squared, e, de);
      s = batch.lanes(batch.coulombSwitch, k);
      ds = batch.lanes(batch.coulombSwitchSlope, k);
      de = s * de + ds * e;
      e = e * s;
      batch.store(batch.coulombEnergy, k, e);
      if constexpr (Gradient) batch.store(batch.coulombSlope, k, de / r);
    }
    for (std::size_t k = 0; k < n; ++k) {
      const MMFF94PairList::NeighbourPair& p = pairs[batch.index[k]];
      const double r = batch.r[k];
      if (batch.kinds[k] & 1) {
        const double e = batch.vdwEnergy[k];
        energies.vdwWithin += e;
        vdwTotal += e;
        if (Gradient && r > 0.0)
          addPairGradient(records[p.a], records[p.b], batch.vdwSlope[k], batch.vector[k]);
      }
      if (!(batch.kinds[k] & 2)) continue;
      const double e = batch.coulombEnergy[k];
      energies.electrostaticWithin += e;
      coulombTotal += e;
      if constexpr (Slopes == CoulombSlopes::Keep) {
        slopes.push_back(r > 0.0 ? batch.coulombSlope[k] : 0.0);
        keptPairs.push_back(batch.index[k]);
      }
    }
  }
}

}  // namespace

// E and dE/dr of one pair at distance r.
struct MMFF94PairTerms {
  const MMFF94& ff;

  void vdw(const AtomRecord& a, const AtomRecord& b, double r, double& e, double& de) const {
    bufferedVdW(combineMMFF94Pair(ff, *a.getType(), *b.getType()), r, e, de);
  }

  void coulomb(const AtomRecord& a, const AtomRecord& b, double r, bool sameObserver, double& e,
               double& de) const {
    bufferedCoulomb(a, b, r, sameObserver, 332.0716 / ff.dielectricConstant, ff.electrostaticBuffer,
                    ff.distanceDependentDielectric, e, de);
  }
};

bool MMFF94::sharesNeighbourLists(const EnergyObserverList& observers) {
  const Switching& vdw = getVdWSwitching();
  const Switching& electrostatic = getElectrostaticSwitching();
  if (observers.size() != 1 || !observers.front() || !vdw.enabled || !electrostatic.enabled ||
      getNonbondedPairFilter() != &MMFF94::nonbondedPairFilter)
    return false;
  // The Coulomb sum would widen the cells after the van der Waals one has built its lists,
  // and so build others, when its off distance needs larger cells than the grid then has.
  const NeighbourGrid& grid = observers.front()->getNeighbourGrid();
  const double skin = kNonbondedNeighbourSkin;
  double inverseEdge = grid.inverseCellEdge;
  if ((vdw.offDistance + skin) * inverseEdge > 1.0) {
    const double edge = std::fabs(vdw.offDistance + skin);
    inverseEdge = edge < 0.001 ? 1000.0 : 1.0 / edge;
  }
  return !((electrostatic.offDistance + skin) * inverseEdge > 1.0);
}

bool MMFF94::usesPairList(bool vdw, bool electrostatic) {
  // A cut-off sum goes over the neighbour lists, which the pair-list walk does not serve.
  if (vdw && getVdWSwitching().enabled) return false;
  if (electrostatic && getElectrostaticSwitching().enabled) return false;
  return getNonbondedPairFilter() == &MMFF94::nonbondedPairFilter;
}

MMFF94::NonbondedTotals MMFF94::nonbondedSums(EnergyObserverList& observers, bool vdw,
                                              bool electrostatic, bool gradient) {
  NonbondedTotals totals;
  // A small molecule's cut-off sums walk all its pairs, with no neighbour grid: the grid's
  // cells, which the shared lists depend on, do not matter to it.
  const bool flat = vdw && electrostatic && observers.size() == 1 && observers.front() &&
                    getVdWSwitching().enabled && getElectrostaticSwitching().enabled &&
                    getNonbondedPairFilter() == &MMFF94::nonbondedPairFilter &&
                    observers.front()->getNumberOfRecords() < kFlatCutOffAtomLimit;
  if (vdw && electrostatic && (flat || sharesNeighbourLists(observers))) {
    assignMissingCharges(observers);
    EnergyObserver& o = *observers.front();
    TermEnergies& e = o.getEnergies();
    e.vdwWithin = e.vdwBetween = e.electrostaticWithin = e.electrostaticBetween = 0.0;
    if (o.getNumberOfRecords() < kFlatCutOffAtomLimit) {
      if (gradient)
        walkFlatPairs<true, true>(*this, o, totals.vdw, totals.electrostatic);
      else
        walkFlatPairs<false, true>(*this, o, totals.vdw, totals.electrostatic);
      return totals;
    }
    NeighbourGrid& grid = o.getNeighbourGrid();
    grid.skin = kNonbondedNeighbourSkin;
    const double vdwOff = getVdWSwitching().offDistance;
    const double coulombOff = getElectrostaticSwitching().offDistance;
    if ((vdwOff + grid.skin) * grid.inverseCellEdge > 1.0) o.setGridCellSize(vdwOff + grid.skin);
    // Unfiltered: the walk's pairs leave out the excluded ones through the pair list, which
    // has them at hand, instead of the filter's look-ups in the bond-distance sets for every
    // candidate pair of every rebuild.
    if (!o.buildNeighbourLists(nullptr)) {
      constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
      // A position no cell can hold leaves no sum to report: NaN says so, not a partial total.
      e.vdwWithin = e.electrostaticWithin = totals.vdw = totals.electrostatic = kNaN;
      return totals;
    }
    thread_local std::vector<double> kept;
    kept.clear();
    double& v = totals.vdw;
    double& c = totals.electrostatic;
    if (!gradient) {
      walkNeighbourPairs<false, CoulombSlopes::Ignore>(*this, o, vdwOff, coulombOff, v, c, kept);
      return totals;
    }
    walkNeighbourPairs<true, CoulombSlopes::Keep>(*this, o, vdwOff, coulombOff, v, c, kept);
    walkNeighbourPairs<true, CoulombSlopes::Apply>(*this, o, vdwOff, coulombOff, v, c, kept);
    return totals;
  }
  // As for both kinds, a small molecule's flat walk needs no neighbour lists, so whether the
  // lists could be shared with a Coulomb sum does not matter to it: with the program's
  // cut-offs (the Coulomb one the farther) they could not, and the sum alone went the generic
  // way at several times the cost.
  if (vdw && !electrostatic && observers.size() == 1 && observers.front() &&
      getVdWSwitching().enabled && getNonbondedPairFilter() == &MMFF94::nonbondedPairFilter &&
      observers.front()->getNumberOfRecords() < kFlatCutOffAtomLimit) {
    // The van der Waals sum alone with its cut-off (the electrostatics-free totals of the
    // search and of its final optimisation): the switched flat pairs of the sum above, not the
    // neighbour-list walk, which on a drug-sized molecule costs several times as much.
    EnergyObserver& o = *observers.front();
    TermEnergies& e = o.getEnergies();
    e.vdwWithin = e.vdwBetween = 0.0;
    double unused = 0.0;
    if (gradient)
      walkFlatPairs<true, true, false>(*this, o, totals.vdw, unused);
    else
      walkFlatPairs<false, true, false>(*this, o, totals.vdw, unused);
    return totals;
  }
  if (!usesPairList(vdw, electrostatic)) {
    if (vdw) totals.vdw = nonbondedEnergy(observers, false, gradient);
    if (electrostatic) totals.electrostatic = nonbondedEnergy(observers, true, gradient);
    return totals;
  }
  if (electrostatic) assignMissingCharges(observers);
  for (const auto& o : observers) {
    if (!o) continue;
    TermEnergies& e = o->getEnergies();
    if (vdw) e.vdwWithin = e.vdwBetween = 0.0;
    if (electrostatic) e.electrostaticWithin = e.electrostaticBetween = 0.0;
  }
  double& v = totals.vdw;
  double& c = totals.electrostatic;
  thread_local std::vector<double> slopes;
  constexpr auto kIgnore = CoulombSlopes::Ignore;
  if (vdw && electrostatic) {
    // One molecule: the flat pairs, while they take no more memory than the kept slopes may.
    if (observers.size() == 1 && observers.front() &&
        observers.front()->getNumberOfRecords() < kFlatPairsAtomLimit) {
      if (gradient)
        walkFlatPairs<true, false>(*this, *observers.front(), v, c);
      else
        walkFlatPairs<false, false>(*this, *observers.front(), v, c);
      return totals;
    }
    if (!gradient) {
      walkPairs<true, false, true, false, kIgnore>(*this, observers, v, c, slopes);
      return totals;
    }
    // Every van der Waals gradient goes in before the first Coulomb one, as in two passes.
    // The second walk takes up the kept de/r unless they would take too much memory.
    std::size_t pairs = 0, atoms = 0;
    for (const auto& o : observers)
      if (o) atoms += o->getNumberOfRecords();
    pairs = atoms * (atoms == 0 ? 0 : atoms - 1) / 2;
    if (pairs > kKeptSlopesLimit) {
      walkPairs<true, true, true, false, kIgnore>(*this, observers, v, c, slopes);
      walkPairs<false, false, false, true, kIgnore>(*this, observers, v, c, slopes);
      return totals;
    }
    walkPairs<true, true, true, false, CoulombSlopes::Keep>(*this, observers, v, c, slopes);
    walkPairs<false, false, false, false, CoulombSlopes::Apply>(*this, observers, v, c, slopes);
  } else if (vdw) {
    if (gradient)
      walkPairs<true, true, false, false, kIgnore>(*this, observers, v, c, slopes);
    else
      walkPairs<true, false, false, false, kIgnore>(*this, observers, v, c, slopes);
  } else if (electrostatic) {
    if (gradient)
      walkPairs<false, false, true, true, kIgnore>(*this, observers, v, c, slopes);
    else
      walkPairs<false, false, true, false, kIgnore>(*this, observers, v, c, slopes);
  }
  return totals;
}

double MMFF94::nonbondedEnergy(EnergyObserverList& observers, bool electrostatic, bool gradient) {
  // The neighbour lists hand over records, not indices: a pair within one molecule finds its
  // combined parameters and 1-4 flag in the list of the observer whose records hold it.
  struct Within {
    const AtomRecord* first;
    std::size_t count;
    const MMFF94PairList* list;
  };
  std::vector<Within> within;
  for (const auto& o : observers)
    if (o)
      within.push_back(
          {o->getRecords().data(), o->getRecords().size(), &MMFF94PairList::of(*this, *o)});
  auto locate = [&within](const AtomRecord& a, const AtomRecord& b, std::size_t& ia,
                          std::size_t& ib) -> const MMFF94PairList* {
    for (const Within& w : within)
      if (&a >= w.first && &a < w.first + w.count) {
        ia = static_cast<std::size_t>(&a - w.first);
        ib = static_cast<std::size_t>(&b - w.first);
        return ib < w.count ? w.list : nullptr;
      }
    return nullptr;
  };
  if (electrostatic) {
    const double constant = 332.0716 / dielectricConstant;
    return sumNonbondedPairsWith(
        observers, true, gradient,
        [&](const AtomRecord& a, const AtomRecord& b, double r, bool same, double& e, double& de) {
          std::size_t ia = 0, ib = 0;
          const MMFF94PairList* list = same ? locate(a, b, ia, ib) : nullptr;
          const bool oneFour = list ? list->isOneFour(ia, ib) : same && isOneFourPair(a, b);
          bufferedCoulomb(a.partialCharge, b.partialCharge, oneFour, r, constant,
                          electrostaticBuffer, distanceDependentDielectric, e, de);
        });
  }
  return sumNonbondedPairsWith(
      observers, false, gradient,
      [&](const AtomRecord& a, const AtomRecord& b, double r, bool same, double& e, double& de) {
        std::size_t ia = 0, ib = 0;
        const MMFF94PairList* list = same ? locate(a, b, ia, ib) : nullptr;
        bufferedVdW(
            list ? list->parameters(ia, ib) : combineMMFF94Pair(*this, *a.getType(), *b.getType()),
            r, e, de);
      });
}

double MMFF94::getVdWEnergy(EnergyObserverList& observers, bool) {
  return nonbondedSums(observers, true, false, false).vdw;
}

void MMFF94::addVdWGradient(EnergyObserverList& observers, bool) {
  static_cast<void>(nonbondedSums(observers, true, false, true));
}

double MMFF94::getElectrostaticEnergy(EnergyObserverList& observers, bool) {
  return nonbondedSums(observers, false, true, false).electrostatic;
}

void MMFF94::addElectrostaticGradient(EnergyObserverList& observers, bool) {
  static_cast<void>(nonbondedSums(observers, false, true, true));
}

double MMFF94::getNonbondedPairEnergy(NeighbourGrid& grid) {
  const MMFF94PairTerms terms{*this};
  const Switching& vdwSwitching = getVdWSwitching();
  const Switching& coulombSwitching = getElectrostaticSwitching();
  double total = 0.0;
  for (const auto& entry : grid.entries)
    for (AtomRecord* partner : entry->partners) {
      const AtomRecord& a = *entry->record;
      const double r = distance(a.getCoordinate(), partner->getCoordinate());
      double e = 0.0, de = 0.0;
      if (!vdwSwitching.enabled || r < vdwSwitching.offDistance) {
        terms.vdw(a, *partner, r, e, de);
        total += vdwSwitching.enabled ? e * vdwSwitch(r) : e;
      }
      if (!coulombSwitching.enabled || r < coulombSwitching.offDistance) {
        terms.coulomb(a, *partner, r, true, e, de);
        total += coulombSwitching.enabled ? e * electrostaticSwitch(r) : e;
      }
    }
  return total;
}

namespace pair_lanes {

bool hasFourLanes() {
#if defined(QV_FLAT_PAIRS_AVX)
  static const bool avx = __builtin_cpu_supports("avx");
  return avx;
#else
  return false;
#endif
}

namespace {

template <class L>
[[gnu::always_inline]] inline void termsInLanes(const std::vector<PairCase>& pairs,
                                                std::vector<PairTerms>& out, double buffer,
                                                bool squared, const ForceField::Switching* vdw,
                                                const ForceField::Switching* coulomb) {
  constexpr std::size_t W = kWidth<L>;
  const ForceField::Switching none;
  for (std::size_t k = 0; k < pairs.size(); k += W) {
    VdWConstants<L> constants;
    L well, scale, r;
    for (std::size_t i = 0; i < W; ++i) {
      const PairCase& p = pairs[std::min(k + i, pairs.size() - 1)];
      constants.shift[i] = p.shift;
      constants.scaled[i] = p.scaled;
      constants.shortRange[i] = p.shortRange;
      constants.attractionScale[i] = p.attractionScale;
      well[i] = p.well;
      scale[i] = p.scale;
      r[i] = p.r;
    }
    L e, de, c, dc;
    if (vdw && coulomb)
      pairTermsOf<true>(constants, well, scale, r, buffer, squared, *vdw, *coulomb, e, de, c, dc);
    else
      pairTermsOf<false>(constants, well, scale, r, buffer, squared, none, none, e, de, c, dc);
    const L vdwSlope = de / r, coulombSlope = dc / r;
    for (std::size_t i = 0; i < W && k + i < pairs.size(); ++i)
      out.push_back({e[i], vdwSlope[i], c[i], coulombSlope[i]});
  }
}

void termsInTwoLanes(const std::vector<PairCase>& pairs, std::vector<PairTerms>& out, double buffer,
                     bool squared, const ForceField::Switching* vdw,
                     const ForceField::Switching* coulomb) {
  termsInLanes<Two>(pairs, out, buffer, squared, vdw, coulomb);
}

#if defined(QV_FLAT_PAIRS_AVX)
[[gnu::target("avx")]] void termsInFourLanes(const std::vector<PairCase>& pairs,
                                             std::vector<PairTerms>& out, double buffer,
                                             bool squared, const ForceField::Switching* vdw,
                                             const ForceField::Switching* coulomb) {
  termsInLanes<Four>(pairs, out, buffer, squared, vdw, coulomb);
}
#endif

}  // namespace

std::vector<PairTerms> pairTermsInLanes(std::size_t width, const std::vector<PairCase>& pairs,
                                        double buffer, bool squared,
                                        const ForceField::Switching* vdwSwitching,
                                        const ForceField::Switching* coulombSwitching) {
  std::vector<PairTerms> out;
  out.reserve(pairs.size());
#if defined(QV_FLAT_PAIRS_AVX)
  if (width == 4 && hasFourLanes()) {
    termsInFourLanes(pairs, out, buffer, squared, vdwSwitching, coulombSwitching);
    return out;
  }
#endif
  if (width != 2) throw std::invalid_argument("no such lane width on this processor");
  termsInTwoLanes(pairs, out, buffer, squared, vdwSwitching, coulombSwitching);
  return out;
}

}  // namespace pair_lanes

}  // namespace conformer::forcefield
