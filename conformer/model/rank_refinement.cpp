// Rank refinement by neighbour prime products, round by round as a full pass over every atom
// would number them, but visiting only what the round before changed.
//
// Why the numbers stay those of the full rounds: after the first round every member of a
// cell has the same multiset of neighbour cells (they had one product, and the product is a
// product of primes). So in the next round a cell can only split by its members' neighbours in
// the cells that just split, and counting the neighbours in all pieces of a split cell but one
// tells the members apart; the members with no such neighbour stay together without being
// visited. Each piece's product is taken once, from one member, with the dense numbers of the
// whole partition of that round (kept in a Fenwick tree over the cells' first places), so the
// pieces are ordered by the same numbers the full round sorts by. Two pieces told apart by
// their neighbours whose 64-bit products coincide would stay one cell in the full round; that
// case is handed to the full rounds.
#include "conformer/model/rank_refinement.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "conformer/model/numeric_utilities.h"

namespace conformer::model {

namespace {

std::int64_t productKey(std::uint64_t p, bool fold) {
  std::int64_t key = static_cast<std::int64_t>(p);
  if (fold && key < 0) key = static_cast<std::int64_t>(0 - p);
  return key;
}

std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// An atom's neighbours by their dense ranks and the kinds of the bonds to them, as one number
// that does not depend on the order of the bonds.
std::uint64_t bondSignature(std::uint32_t atom, const std::vector<std::size_t>& first,
                            const std::vector<std::uint32_t>& neighbours,
                            const std::function<std::uint8_t(std::size_t)>& kindOf, auto&& rankOf) {
  std::uint64_t sum = 0;
  for (std::size_t k = first[atom]; k < first[atom + 1]; ++k)
    sum += mix(static_cast<std::uint64_t>(rankOf(neighbours[k])) * 16 + kindOf(k));
  return sum;
}

// Whether the atom's bonds are of more than one kind. Atoms of one cell have one invariant, and
// the invariant weighs each neighbour by its bond, so when one member's bonds are all of one
// kind every member's are and their signatures cannot differ: the signatures are only taken
// where the lowest-numbered member has bonds of two kinds.
bool hasMixedBonds(std::uint32_t atom, const std::vector<std::size_t>& first,
                   const std::function<std::uint8_t(std::size_t)>& kindOf) {
  if (first[atom + 1] - first[atom] < 2) return false;
  const std::uint8_t kind = kindOf(first[atom]);
  for (std::size_t k = first[atom] + 1; k < first[atom + 1]; ++k)
    if (kindOf(k) != kind) return true;
  return false;
}

class PrimeTable {
 public:
  explicit PrimeTable(std::size_t n) : m_primes(n + 2) {
    for (std::size_t k = 0; k < m_primes.size(); ++k)
      m_primes[k] = nthPrime(static_cast<unsigned>(k));
  }
  // Ranks are dense, 1 to n: always in the table.
  std::uint64_t operator()(std::int64_t rank) const {
    return m_primes[static_cast<std::size_t>(rank)];
  }

 private:
  std::vector<std::uint64_t> m_primes;
};

// Counts of cell starts by place: the dense number of a cell is the count up to its start.
class StartCounts {
 public:
  explicit StartCounts(std::size_t n) : m_tree(n + 1, 0) {}
  void add(std::size_t place, int delta) {
    for (std::size_t i = place + 1; i < m_tree.size(); i += i & (0 - i)) m_tree[i] += delta;
  }
  std::int64_t upTo(std::size_t place) const {
    std::int64_t sum = 0;
    for (std::size_t i = place + 1; i > 0; i -= i & (0 - i)) sum += m_tree[i];
    return sum;
  }

 private:
  std::vector<int> m_tree;
};

class Refiner {
 public:
  explicit Refiner(const RankRefinementInput& in)
      : m_first(*in.first),
        m_neighbours(*in.neighbours),
        m_n(in.ranks.size()),
        m_fold(in.foldProduct),
        m_primes(m_n),
        m_starts(m_n),
        m_order(m_n),
        m_place(m_n),
        m_cellOf(m_n),
        m_stamp(m_n, 0) {
    m_kind = in.bondKind;
    for (std::size_t i = 0; i < m_n; ++i) m_order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return in.ranks[a] < in.ranks[b]; });
    for (std::size_t k = 0; k < m_n; ++k) {
      const std::uint32_t a = m_order[k];
      m_place[a] = static_cast<std::uint32_t>(k);
      if (k == 0 || in.ranks[a] != in.ranks[m_order[k - 1]]) {
        m_begin.push_back(k);
        m_end.push_back(k);
        m_starts.add(k, 1);
        // The first round visits every cell.
        m_changed.push_back(static_cast<std::uint32_t>(m_begin.size() - 1));
      }
      m_cellOf[a] = static_cast<std::uint32_t>(m_begin.size() - 1);
      ++m_end.back();
    }
  }

  // False where two pieces' products (or hashes) coincide.
  bool refine() {
    while (!m_changed.empty())
      if (!round()) return false;
    return true;
  }

  // The first atom by index of the lowest cell with more than one atom goes into a cell of its
  // own just below the rest; false when every cell has one atom.
  bool individualise() {
    while (m_scan < m_n) {
      const std::uint32_t cell = m_cellOf[m_order[m_scan]];
      if (m_end[cell] - m_begin[cell] > 1) break;
      m_scan = m_end[cell];
    }
    if (m_scan >= m_n) return false;
    const std::uint32_t cell = m_cellOf[m_order[m_scan]];
    const std::size_t b = m_begin[cell];
    const auto first = m_order.begin() + static_cast<std::ptrdiff_t>(b);
    const auto last = m_order.begin() + static_cast<std::ptrdiff_t>(m_end[cell]);
    const auto favoured = std::min_element(first, last);
    if (m_kind && hasMixedBonds(*favoured, m_first, m_kind) && splitByBonds(cell)) return true;
    std::iter_swap(first, favoured);
    m_place[*first] = static_cast<std::uint32_t>(b);
    m_place[*favoured] = static_cast<std::uint32_t>(favoured - m_order.begin());
    const auto single = static_cast<std::uint32_t>(m_begin.size());
    m_begin.push_back(b);
    m_end.push_back(b + 1);
    m_cellOf[*first] = single;
    m_begin[cell] = b + 1;
    m_starts.add(b + 1, 1);
    m_changed.assign(1, single);
    return true;
  }

  // Splits the cell by its members' bond signatures, the pieces in ascending order, each
  // visited next round; false when all members have one signature.
  bool splitByBonds(std::uint32_t cell) {
    m_changed.clear();
    return splitCell(cell, [&](std::uint32_t atom) {
      return bondSignature(atom, m_first, m_neighbours, m_kind,
                           [&](std::uint32_t a) { return m_starts.upTo(m_begin[m_cellOf[a]]); });
    });
  }

  // Every cell of more than one atom split by the keys, as the full rounds split them; false
  // when none splits.
  bool splitByKeys(const std::function<std::int64_t(std::uint32_t)>& keyOf) {
    m_changed.clear();
    bool split = false;
    // The key's sign bit flipped, so that unsigned order is the keys' signed order.
    auto ordered = [&](std::uint32_t atom) {
      return static_cast<std::uint64_t>(keyOf(atom)) ^ (std::uint64_t{1} << 63);
    };
    for (std::size_t k = 0; k < m_n;) {
      const std::uint32_t cell = m_cellOf[m_order[k]];
      k = m_end[cell];
      if (k - m_begin[cell] > 1) split = splitCell(cell, ordered) || split;
    }
    return split;
  }

  // The cell's members sorted by `keyOf` (ties in their current order), each run of one key a
  // cell, the first keeping the cell's id; every piece joins m_changed. False when all members
  // have one key.
  template <class KeyOf>
  bool splitCell(std::uint32_t cell, KeyOf&& keyOf) {
    const std::size_t b = m_begin[cell], e = m_end[cell];
    m_signed.clear();
    for (std::size_t k = b; k < e; ++k) m_signed.emplace_back(keyOf(m_order[k]), m_order[k]);
    std::stable_sort(m_signed.begin(), m_signed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    if (m_signed.front().first == m_signed.back().first) return false;
    std::uint32_t current = cell;
    m_changed.push_back(cell);
    for (std::size_t k = 0; k < m_signed.size(); ++k) {
      const std::uint32_t a = m_signed[k].second;
      place(a, b + k);
      if (k > 0 && m_signed[k].first != m_signed[k - 1].first) {
        m_end[current] = b + k;
        current = static_cast<std::uint32_t>(m_begin.size());
        m_changed.push_back(current);
        m_begin.push_back(b + k);
        m_end.push_back(e);
        m_starts.add(b + k, 1);
      }
      m_cellOf[a] = current;
    }
    return true;
  }

  RankRefinementResult result() const {
    RankRefinementResult out;
    out.ranks.assign(m_n, 0);
    std::int64_t rank = 0;
    for (std::size_t k = 0; k < m_n; ++k) {
      if (k == 0 || m_cellOf[m_order[k]] != m_cellOf[m_order[k - 1]]) ++rank;
      out.ranks[m_order[k]] = rank;
    }
    out.count = static_cast<int>(rank);
    return out;
  }

 private:
  struct Piece {
    std::int64_t key;
    std::size_t from, to;  // in m_byCell; from == to for the members not visited
  };
  struct Split {
    std::uint32_t cell;
    std::size_t firstPiece, pieceCount;
  };

  std::int64_t keyOf(std::uint32_t atom) const {
    std::uint64_t p = 1;
    for (std::size_t k = m_first[atom]; k < m_first[atom + 1]; ++k)
      p *= m_primes(m_starts.upTo(m_begin[m_cellOf[m_neighbours[k]]]));
    return productKey(p, m_fold);
  }

  bool round() {
    ++m_round;
    // Each neighbour of a changed piece with the piece: an atom's sorted pieces tell it apart.
    m_pairs.clear();
    for (const std::uint32_t piece : m_changed)
      for (std::size_t k = m_begin[piece]; k < m_end[piece]; ++k) {
        const std::uint32_t a = m_order[k];
        for (std::size_t j = m_first[a]; j < m_first[a + 1]; ++j) {
          // An atom alone in its cell has nothing to split from.
          const std::uint32_t cell = m_cellOf[m_neighbours[j]];
          if (m_end[cell] - m_begin[cell] > 1) m_pairs.emplace_back(m_neighbours[j], piece);
        }
      }
    std::sort(m_pairs.begin(), m_pairs.end());
    m_touched.clear();
    m_signature.clear();
    for (std::size_t k = 0; k < m_pairs.size(); ++k) {
      if (k == 0 || m_pairs[k].first != m_pairs[k - 1].first) {
        m_touched.push_back(m_pairs[k].first);
        m_signature.push_back(k);
        m_stamp[m_pairs[k].first] = m_round;
      }
    }
    m_signature.push_back(m_pairs.size());
    // Touched atoms grouped by cell, then by a hash of their pieces; a hash shared by two
    // different lists of pieces is handed to the full rounds like a shared product.
    m_byCell.clear();
    for (std::size_t t = 0; t < m_touched.size(); ++t) {
      std::uint64_t hash = 0x9e3779b97f4a7c15ULL;
      for (std::size_t k = m_signature[t]; k < m_signature[t + 1]; ++k)
        hash = mix(hash ^ m_pairs[k].second);
      m_byCell.push_back({m_cellOf[m_touched[t]], hash, static_cast<std::uint32_t>(t)});
    }
    std::sort(m_byCell.begin(), m_byCell.end(), [](const Touched& x, const Touched& y) {
      return x.cell != y.cell ? x.cell < y.cell : x.hash < y.hash;
    });
    auto sameSignature = [&](std::uint32_t x, std::uint32_t y) {
      return std::equal(m_pairs.begin() + static_cast<std::ptrdiff_t>(m_signature[x]),
                        m_pairs.begin() + static_cast<std::ptrdiff_t>(m_signature[x + 1]),
                        m_pairs.begin() + static_cast<std::ptrdiff_t>(m_signature[y]),
                        m_pairs.begin() + static_cast<std::ptrdiff_t>(m_signature[y + 1]),
                        [](const auto& p, const auto& q) { return p.second == q.second; });
    };
    m_pieces.clear();
    m_splits.clear();
    for (std::size_t from = 0; from < m_byCell.size();) {
      const std::uint32_t cell = m_byCell[from].cell;
      std::size_t to = from;
      while (to < m_byCell.size() && m_byCell[to].cell == cell) ++to;
      const std::size_t size = m_end[cell] - m_begin[cell];
      const std::size_t untouched = size - (to - from);
      const std::size_t firstPiece = m_pieces.size();
      for (std::size_t k = from; k < to; ++k) {
        if (k == from || m_byCell[k - 1].hash != m_byCell[k].hash) {
          if (k != from) m_pieces.back().to = k;
          m_pieces.push_back({0, k, k});
        } else if (!sameSignature(m_byCell[m_pieces.back().from].t, m_byCell[k].t)) {
          return false;
        }
      }
      m_pieces.back().to = to;
      if (untouched > 0) m_pieces.push_back({0, 0, 0});
      const std::size_t count = m_pieces.size() - firstPiece;
      if (count > 1) {
        const auto first = m_pieces.begin() + static_cast<std::ptrdiff_t>(firstPiece);
        // Products only for the cells that split, each piece's from one of its members.
        for (auto q = first; q != m_pieces.end(); ++q) {
          if (q->from != q->to) {
            q->key = keyOf(m_touched[m_byCell[q->from].t]);
          } else {
            std::size_t k = m_begin[cell];
            while (m_stamp[m_order[k]] == m_round) ++k;
            q->key = keyOf(m_order[k]);
          }
        }
        std::sort(first, m_pieces.end(),
                  [](const Piece& x, const Piece& y) { return x.key < y.key; });
        if (std::adjacent_find(first, m_pieces.end(), [](const Piece& x, const Piece& y) {
              return x.key == y.key;
            }) != m_pieces.end())
          return false;
        m_splits.push_back({cell, firstPiece, count});
      } else {
        m_pieces.resize(firstPiece);
      }
      from = to;
    }
    m_changed.clear();
    for (const Split& split : m_splits) apply(split);
    return true;
  }

  void place(std::uint32_t atom, std::size_t k) {
    m_order[k] = atom;
    m_place[atom] = static_cast<std::uint32_t>(k);
  }

  void apply(const Split& split) {
    const std::uint32_t cell = split.cell;
    const std::size_t b = m_begin[cell], e = m_end[cell];
    const auto pieces = m_pieces.begin() + static_cast<std::ptrdiff_t>(split.firstPiece);
    const auto piecesEnd = pieces + static_cast<std::ptrdiff_t>(split.pieceCount);
    // The visited members to the end of the cell, the others staying together before them.
    std::size_t moved = 0;
    for (auto p = pieces; p != piecesEnd; ++p)
      for (std::size_t k = p->from; k < p->to; ++k) {
        const std::uint32_t a = m_touched[m_byCell[k].t];
        const std::size_t target = e - 1 - moved++;
        const std::uint32_t other = m_order[target];
        const std::size_t at = m_place[a];
        place(other, at);
        place(a, target);
      }
    const std::size_t untouched = e - b - moved;
    // The places of the pieces in key order; the members not visited keep the cell's number.
    std::size_t before = 0;
    auto p = pieces;
    for (; p != piecesEnd && p->from != p->to; ++p) before += p->to - p->from;
    const bool hasUntouched = untouched > 0;
    if (hasUntouched && before > 0) {
      // The unvisited members' first `before` places go after them (or all of them move
      // there, when there are fewer).
      m_scratch.clear();
      const std::size_t shift = std::min(before, untouched);
      for (std::size_t k = b; k < b + shift; ++k) m_scratch.push_back(m_order[k]);
      const std::size_t target = before > untouched ? b + before : b + untouched;
      for (std::size_t k = 0; k < shift; ++k) place(m_scratch[k], target + k);
    }
    m_starts.add(b, -1);
    std::size_t at = b;
    std::size_t largest = 0;
    m_pieceIds.clear();
    for (auto q = pieces; q != piecesEnd; ++q) {
      const bool visited = q->from != q->to;
      const std::size_t size = visited ? q->to - q->from : untouched;
      // The unvisited members keep the cell's id, or the first piece when all were visited.
      const bool keepsId = !visited || (!hasUntouched && q == pieces);
      const std::uint32_t id = keepsId ? cell : static_cast<std::uint32_t>(m_begin.size());
      if (keepsId) {
        m_begin[cell] = at;
        m_end[cell] = at + size;
      } else {
        m_begin.push_back(at);
        m_end.push_back(at + size);
      }
      if (visited)
        for (std::size_t k = q->from; k < q->to; ++k) {
          const std::uint32_t a = m_touched[m_byCell[k].t];
          place(a, at + (k - q->from));
          m_cellOf[a] = id;
        }
      m_starts.add(at, 1);
      largest = std::max(largest, size);
      m_pieceIds.emplace_back(id, size);
      at += size;
    }
    // Every piece but (one) largest is visited next round.
    bool skipped = false;
    for (const auto& [id, size] : m_pieceIds) {
      if (!skipped && size == largest) {
        skipped = true;
        continue;
      }
      m_changed.push_back(id);
    }
  }

  const std::vector<std::size_t>& m_first;
  const std::vector<std::uint32_t>& m_neighbours;
  std::size_t m_n;
  bool m_fold;
  PrimeTable m_primes;
  StartCounts m_starts;
  std::vector<std::uint32_t> m_order, m_place, m_cellOf;
  std::vector<std::size_t> m_begin, m_end;
  std::vector<std::uint32_t> m_changed;
  std::vector<std::uint64_t> m_stamp;
  std::uint64_t m_round = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_pairs;
  std::vector<std::uint32_t> m_touched;
  struct Touched {
    std::uint32_t cell;
    std::uint64_t hash;
    std::uint32_t t;
  };
  std::vector<std::size_t> m_signature;
  std::vector<Touched> m_byCell;
  std::vector<Piece> m_pieces;
  std::vector<Split> m_splits;
  std::vector<std::uint32_t> m_scratch;
  std::vector<std::pair<std::uint32_t, std::size_t>> m_pieceIds;
  std::size_t m_scan = 0;
  std::function<std::uint8_t(std::size_t)> m_kind;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> m_signed;
};

}  // namespace

RankRefinementResult refineRanksByFullRounds(RankRefinementInput input) {
  const std::size_t n = input.ranks.size();
  RankRefinementResult out;
  if (n == 0) return out;
  const auto& first = *input.first;
  const auto& neighbours = *input.neighbours;
  const PrimeTable primes(n);
  std::vector<std::int64_t>& rank = input.ranks;
  std::vector<std::int64_t> product(n), refined(n);
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
  std::int64_t count = 0;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> bySignature;
  std::vector<std::pair<std::int64_t, std::uint32_t>> keyed;
  // The key of each member of a cell that split by its keys; 0 elsewhere, which only ever
  // compares atoms of one cell.
  std::vector<std::int64_t> cellKey;
  for (;;) {
    bool split = true;
    while (split) {
      for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t p = 1;
        for (std::size_t k = first[i]; k < first[i + 1]; ++k) p *= primes(rank[neighbours[k]]);
        product[i] = productKey(p, input.foldProduct);
      }
      split = false;
      std::int64_t next = 0;
      for (std::size_t from = 0; from < n;) {
        std::size_t to = from + 1;
        while (to < n && rank[order[to]] == rank[order[from]]) ++to;
        const auto cellBegin = order.begin() + static_cast<std::ptrdiff_t>(from);
        const auto cellEnd = order.begin() + static_cast<std::ptrdiff_t>(to);
        // A cell of one product stays as it is (most cells of most rounds): only a cell that
        // splits is sorted, the order within a cell deciding no number.
        if (to - from > 1 &&
            std::adjacent_find(cellBegin, cellEnd, [&](std::uint32_t x, std::uint32_t y) {
              return product[x] != product[y];
            }) != cellEnd)
          std::sort(cellBegin, cellEnd,
                    [&](std::uint32_t x, std::uint32_t y) { return product[x] < product[y]; });
        for (std::size_t k = from; k < to; ++k) {
          if (k == from || product[order[k]] != product[order[k - 1]]) ++next;
          if (k != from && product[order[k]] != product[order[k - 1]]) split = true;
          refined[order[k]] = next;
        }
        from = to;
      }
      rank.swap(refined);
      count = next;
    }
    if (input.tieKey && static_cast<std::size_t>(count) < n) {
      // `order` runs by rank: each tied cell is keyed and, when its keys differ, sorted by them
      // in place; the ranks are numbered again only when some cell split.
      bool keysSplit = false;
      for (std::size_t from = 0; from < n;) {
        std::size_t to = from + 1;
        while (to < n && rank[order[to]] == rank[order[from]]) ++to;
        if (to - from > 1) {
          if (keyed.capacity() == 0) keyed.reserve(n);
          keyed.clear();
          for (std::size_t k = from; k < to; ++k)
            keyed.emplace_back(input.tieKey(order[k]), order[k]);
          if (std::any_of(keyed.begin() + 1, keyed.end(),
                          [&](const auto& x) { return x.first != keyed.front().first; })) {
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            if (cellKey.empty()) cellKey.assign(n, 0);
            for (std::size_t k = from; k < to; ++k) {
              order[k] = keyed[k - from].second;
              cellKey[order[k]] = keyed[k - from].first;
            }
            keysSplit = true;
          }
        }
        from = to;
      }
      input.tieKey = nullptr;
      if (keysSplit) {
        std::int64_t next = 0;
        for (std::size_t k = 0; k < n; ++k) {
          const std::uint32_t a = order[k], before = k > 0 ? order[k - 1] : a;
          if (k == 0 || rank[a] != rank[before] || cellKey[a] != cellKey[before]) ++next;
          refined[a] = next;
        }
        rank.swap(refined);
        continue;
      }
    }
    if (!input.breakTies || static_cast<std::size_t>(count) >= n) break;
    std::size_t from = 0;
    while (from + 1 < n && rank[order[from]] != rank[order[from + 1]]) ++from;
    std::size_t to = from + 1;
    while (to < n && rank[order[to]] == rank[order[from]]) ++to;
    const auto favoured = std::min_element(order.begin() + static_cast<std::ptrdiff_t>(from),
                                           order.begin() + static_cast<std::ptrdiff_t>(to));
    if (input.bondKind && hasMixedBonds(*favoured, first, input.bondKind)) {
      // The cell split by its members' bond signatures, if they differ, before any is chosen.
      if (bySignature.capacity() == 0) bySignature.reserve(n);
      bySignature.clear();
      for (std::size_t k = from; k < to; ++k)
        bySignature.emplace_back(bondSignature(order[k], first, neighbours, input.bondKind,
                                               [&](std::uint32_t a) { return rank[a]; }),
                                 order[k]);
      std::sort(bySignature.begin(), bySignature.end());
      if (bySignature.front().first != bySignature.back().first) {
        std::int64_t extra = 0;
        for (std::size_t k = 0; k < bySignature.size(); ++k) {
          if (k > 0 && bySignature[k].first != bySignature[k - 1].first) ++extra;
          order[from + k] = bySignature[k].second;
          rank[bySignature[k].second] += extra;
        }
        for (std::size_t k = to; k < n; ++k) rank[order[k]] += extra;
        count += extra;
        continue;
      }
    }
    std::rotate(order.begin() + static_cast<std::ptrdiff_t>(from), favoured, favoured + 1);
    for (std::size_t k = from + 1; k < n; ++k) ++rank[order[k]];
  }
  out.ranks = std::move(rank);
  out.count = static_cast<int>(count);
  return out;
}

RankRefinementResult refineRanks(RankRefinementInput input) {
  // Below a few hundred atoms a full round costs less than the bookkeeping that spares it.
  constexpr std::size_t kIncrementalFrom = 768;
  if (input.ranks.size() < kIncrementalFrom) return refineRanksByFullRounds(std::move(input));
  return refineRanksIncrementally(std::move(input));
}

RankRefinementResult refineRanksIncrementally(RankRefinementInput input) {
  if (input.ranks.empty()) return {};
  {
    Refiner refiner(input);
    bool whole = refiner.refine();
    if (whole && input.tieKey && refiner.splitByKeys(input.tieKey)) whole = refiner.refine();
    if (input.breakTies)
      while (whole && refiner.individualise()) whole = refiner.refine();
    if (whole) return refiner.result();
  }
  RankRefinementResult out = refineRanksByFullRounds(std::move(input));
  out.byFullRounds = true;
  return out;
}

}  // namespace conformer::model
