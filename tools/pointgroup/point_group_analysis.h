// PointGroupAnalysis: finds a molecule's symmetry elements by a generate-and-test search and
// names its Schoenflies point group.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/pointgroup/atom_cells.h"
#include "tools/pointgroup/element_table.h"
#include "tools/pointgroup/point.h"

namespace pointgroup {

// One atom: position (Å) and index into the element table.
struct SymAtom {
  Point position;
  int element = 0;
};

// Turns the atoms so that `direction` points along +z and sets it to (0, 0, 1); does nothing
// when the direction already lies along the z axis (within the vector tolerance).
void AlignAxisToZ(Point& direction, std::vector<SymAtom>& atoms);

// The analysis needed more work than PointGroupAnalysis::kWorkBudget; says the atom count.
class SearchTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PointGroupAnalysis {
 public:
  static constexpr double kShellTolerance = 0.1;
  // How far (Å) two atoms' distances from an axis and heights along it may differ and the
  // atoms still share a ring about it.
  static constexpr double kRingTolerance = 0.1;
  static constexpr double kPerpendicularTolerance = 0.001;
  static constexpr double kVectorTolerance = 0.00001;
  static constexpr double kAngleTolerance = 3.0;  // degrees
  static constexpr double kMatchTolerance = 0.001;
  static constexpr int kDecimals = 8;
  // The most work one analysis takes, in candidate elements and pairs of atoms looked at,
  // atoms compared with an image and atoms placed about an axis, over every search of the
  // run (axes, rings, mirrors, inversion): a few seconds here. A long symmetric molecule of
  // thousands of atoms offers planes from millions of pairs, and is refused rather than
  // searched for minutes; a cube of 27³ lattice points (Oh) takes some 136 million.
  static constexpr std::size_t kWorkBudget = 150'000'000;

  // Trace lines and the symbol go to `trace` (one line each, flushed) when it is not null.
  explicit PointGroupAnalysis(std::ostream* trace = nullptr);

  ElementTable& elements() { return m_elements; }
  const ElementTable& elements() const { return m_elements; }
  // The working atoms: the input before Analyse, the output frame after it.
  std::vector<SymAtom>& atoms() {
    atomsMoved();
    return m_atoms;
  }
  const std::vector<SymAtom>& atoms() const { return m_atoms; }
  const std::vector<SymAtom>& inputAtoms() const { return m_inputAtoms; }

  // Centres and turns the atoms and fills the lists of symmetry elements. Call once.
  void Analyse();
  // The Schoenflies symbol in ASCII ("C2v", "Dooh", "none"); prints it and any trace lines.
  std::string NamePointGroup();

  // Whether list B is list A moved by a symmetry operation: each atom of A is paired with
  // the nearest untaken atom of B of its element and the mean squared distance stays below
  // `tolerance`. Both lists have the same length and element order.
  [[nodiscard]] bool MatchesUnderOperation(const std::vector<SymAtom>& a,
                                           const std::vector<SymAtom>& b, double tolerance);
  // Test an n-fold (im)proper axis along a unit direction and list it when new and valid.
  // The direction may come back reversed. `mayPass` false skips the test of a turn known to
  // fail (the duplicate scan still runs).
  void TryProperAxis(Point& direction, int order, bool mayPass = true);
  void TryImproperAxis(Point& direction, int order);
  bool HasInversionCentre();

  // Mirror search on the proper axes found; types each plane "H" or "V" and fixes the frame.
  bool FindMirrorPlanes();
  // `list` is a copy of the atoms that the test may turn.
  bool TestHorizontalMirror(const Point& axis, bool aligned, std::vector<SymAtom> list);
  bool FindVerticalMirrors(const Point& axis, bool aligned, std::vector<SymAtom> list);
  [[nodiscard]] bool IsKnownMirror(Point normal) const;

  [[nodiscard]] bool HasProperAxes(int order, int count) const;
  [[nodiscard]] bool HasImproperAxes(int order, int count) const;
  void PrintTrace(const std::string& text);

  const Point& geometricCentre() const { return m_geometricCentre; }
  const Point& weightedCentre() const { return m_weightedCentre; }
  const std::vector<Point>& properAxes() const { return m_properAxes; }
  const std::vector<int>& properOrders() const { return m_properOrders; }
  const std::vector<Point>& improperAxes() const { return m_improperAxes; }
  const std::vector<int>& improperOrders() const { return m_improperOrders; }
  int maxProperOrder() const { return m_maxProperOrder; }
  int maxImproperOrder() const { return m_maxImproperOrder; }
  const std::vector<Point>& mirrorNormals() const { return m_mirrorNormals; }
  const std::vector<std::string>& mirrorTypes() const { return m_mirrorTypes; }
  const Point& planeNormal() const { return m_planeNormal; }
  const std::string& symbol() const { return m_symbol; }
  bool isLinear() const { return m_linear; }
  bool isPlanar() const { return m_planar; }
  bool hasHorizontalMirror() const { return m_horizontalMirror; }
  bool hasPerpendicularC2() const { return m_perpendicularC2; }
  bool hasInversion() const { return m_inversion; }

 private:
  bool IsLinear();
  bool IsPlanar();
  bool FindProperAxes();
  void FindTwoFoldAxes();
  void FindAxesAlongFirstAtom();
  void FindAxesFromRings();
  void SortProperAxes();
  void FindS4FromPairs();
  void FindImproperAlongFirstAtom();
  void FindImproperFromRings();
  void SortImproperAxes();
  bool TestProperRotation(const Point& direction, int order);
  // The fewest atoms on one ring about the axis through the origin along `direction` (same
  // element, same distance from the axis and height along it), over the atoms off the axis.
  // Kept for the last direction, as the orders along one direction are tried in a row.
  std::size_t smallestRingAbout(const Point& direction);
  bool TestImproperRotation(const Point& direction, int order);
  std::string chooseSymbol();
  bool MirrorXYMatches(const std::vector<SymAtom>& list);
  bool MirrorXZMatches(const std::vector<SymAtom>& list);
  // MatchesUnderOperation of `list` and its copy moved by `flip`, a reflection or the
  // inversion, without comparing every pair of atoms.
  template <typename Flip>
  bool matchesFlipped(const std::vector<SymAtom>& list, Flip flip);
  void AddProperAxis(const Point& direction, int order);
  void AddImproperAxis(const Point& direction, int order);

  // Indices of the first atom's shell: it and every later atom of its element at nearly
  // the same distance from the origin.
  std::vector<std::size_t> firstAtomShell() const;
  // Ring directions: for every ordered pair of further shell members, the axis through the
  // ring they form with the first atom; `planeTolerance` decides who joins the ring.
  template <typename Visit>
  void forEachRing(double planeTolerance, Visit visit) const;
  // Turns the atoms, the proper axes (the principal one only when asked), the mirror
  // normals (when asked) and the plane normal about `axis`.
  void turnFrame(double angleDegrees, const Point& axis, bool principalToo, bool mirrorsToo);
  void alignPrincipalAxisToZ();
  // The cell index of the working atoms, built anew after they moved.
  const AtomCells& atomCells();
  void atomsMoved() {
    m_atomCellsValid = false;
    m_ringValid = false;
    m_triedTurns.clear();
  }
  // Whether the operation of this exact direction (bit for bit) and order has been tested on
  // the atoms as they stand; marks it as tested. The pairs of a symmetric shell offer the same
  // direction many times (p + q and q + p among them), and a test gives the same answer each
  // time; a passing one is listed and so refused before the test anyway.
  bool triedBefore(const Point& direction, int order, bool improper);
  // Counts `units` of work (a candidate element, a pair of atoms looked at, an atom compared
  // with an image) against kWorkBudget; past it throws SearchTooLarge. Counted by the
  // const searches too: the budget is the run's.
  void spendWork(std::size_t units) const;
  mutable std::size_t m_work = 0;

  ElementTable m_elements;
  std::vector<SymAtom> m_atoms;
  std::vector<SymAtom> m_inputAtoms;
  std::vector<SymAtom> m_scratchA;
  std::vector<SymAtom> m_scratchB;
  std::vector<char> m_taken;
  AtomCells m_atomCells;
  std::vector<SymAtom> m_atomCellsOf;  // the atoms m_atomCells was built from
  bool m_atomCellsValid = false;
  std::vector<std::size_t> m_probes;  // all atoms, the farthest from the centre first
  AtomCells m_fineCells;              // cells of kFineReach, for the probes' look-ups
  PairingMarks m_marks;
  struct TurnKey {
    std::uint64_t x, y, z;
    std::int64_t order;  // negative for an improper turn, never 0
    bool operator==(const TurnKey&) const = default;
  };
  // The turns tested since the atoms last moved. A lattice-like molecule offers the same
  // direction from millions of pairs, so the look-up is an open-addressed table of the keys
  // themselves (order 0 marks a free slot) rather than a node per key.
  class TriedTurns {
   public:
    // False when the key was in already.
    bool insert(const TurnKey& key) {
      // The same directions come again soon, from the pairs of one group: a small table of
      // the latest keys answers most look-ups from the cache.
      const std::uint64_t mix = mixOf(key);
      TurnKey& recent = m_recent[static_cast<std::size_t>(mix >> 16) & (kRecent - 1)];
      if (recent == key) return false;
      recent = key;
      if (2 * (m_count + 1) > m_slots.size()) grow();
      const std::size_t mask = m_slots.size() - 1;
      for (std::size_t slot = static_cast<std::size_t>(mix >> 28) & mask;;
           slot = (slot + 1) & mask) {
        if (m_slots[slot].order == 0) {
          m_slots[slot] = key;
          ++m_count;
          return true;
        }
        if (m_slots[slot] == key) return false;
      }
    }
    void clear() {
      m_slots.clear();
      m_recent.fill(TurnKey{});
      m_count = 0;
    }

   private:
    // Directions such as (0, 0.6, 0.8) share their low bits, so the slots come from the
    // high bits of the mix.
    static std::uint64_t mixOf(const TurnKey& k) {
      std::uint64_t h = k.x;
      for (std::uint64_t v : {k.y, k.z, static_cast<std::uint64_t>(k.order)})
        h = (h ^ (h >> 29) ^ v) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 32;
      return h * 0x9E3779B97F4A7C15ull;
    }
    void grow() {
      std::vector<TurnKey> old(std::max<std::size_t>(64, 2 * m_slots.size()), TurnKey{});
      old.swap(m_slots);
      const std::size_t mask = m_slots.size() - 1;
      for (const TurnKey& key : old) {
        if (key.order == 0) continue;
        std::size_t slot = static_cast<std::size_t>(mixOf(key) >> 28) & mask;
        while (m_slots[slot].order != 0) slot = (slot + 1) & mask;
        m_slots[slot] = key;
      }
    }
    static constexpr std::size_t kRecent = 4096;
    std::array<TurnKey, kRecent> m_recent{};
    std::vector<TurnKey> m_slots;
    std::size_t m_count = 0;
  };
  TriedTurns m_triedTurns;
  Point m_ringDirection;
  std::size_t m_smallestRing = 0;
  bool m_ringValid = false;
  Point m_geometricCentre;
  Point m_weightedCentre;
  std::vector<Point> m_properAxes;
  std::vector<int> m_properOrders;
  std::vector<Point> m_improperAxes;
  std::vector<int> m_improperOrders;
  int m_maxProperOrder = 1;
  int m_maxImproperOrder = 1;
  std::vector<Point> m_mirrorNormals;
  std::vector<std::string> m_mirrorTypes;
  Point m_planeNormal;
  std::string m_symbol;
  bool m_linear = false;
  bool m_planar = false;
  bool m_horizontalMirror = false;
  bool m_perpendicularC2 = false;
  bool m_inversion = false;
  std::ostream* m_trace = nullptr;
};

}  // namespace pointgroup
