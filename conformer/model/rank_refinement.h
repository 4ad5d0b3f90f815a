// Refinement of atom ranks by the product of their neighbours' rank primes: the symmetry
// classes and the canonical order of the SMILES writer are both this refinement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace conformer::model {

struct RankRefinementInput {
  // Neighbours of atom i are neighbours[first[i] .. first[i + 1]).
  const std::vector<std::size_t>* first = nullptr;
  const std::vector<std::uint32_t>* neighbours = nullptr;
  // The starting ranks, dense from 1 upwards.
  std::vector<std::int64_t> ranks;
  // The product past 2^63 folded back to a positive value (the symmetry classes) rather than
  // read as a negative one (the writer).
  bool foldProduct = false;
  // Ties left by the refinement broken one at a time until every rank is distinct: the first
  // atom (by index) of the lowest tied rank keeps it, every atom ranked from there on moves up one.
  bool breakTies = false;
  // Of an atom, what the starting ranks leave out but still tells atoms apart (a charge, an
  // isotope, a hydrogen count). Once the refinement splits nothing more, every cell is split
  // by these keys in ascending order and the refinement goes on, before any tie is broken: so
  // cells that differ only in them are never left to the atoms' order. Atoms with different
  // starting ranks keep their order, so the result changes only where a tie was left. Asked
  // only of atoms in tied cells.
  std::function<std::int64_t(std::uint32_t atom)> tieKey;
  // With breakTies: the kind of each bond, by entry of `neighbours`. The products count a
  // neighbour's rank but not the bond to it, so before a cell is broken by atom order its
  // members are split by the ranks of their neighbours through each kind of bond: the two
  // neighbours of a cyclooctatetraene carbon, one across the double bond and one across the
  // single, are never left to their order.
  std::function<std::uint8_t(std::size_t entry)> bondKind;
};

struct RankRefinementResult {
  std::vector<std::int64_t> ranks;  // dense, 1 to count
  int count = 0;
  // Two pieces with different neighbours had one 64-bit product (or one hash of their
  // neighbours), and refineRanksIncrementally left the numbers to the full rounds.
  bool byFullRounds = false;
};

// Each round numbers the (rank, neighbour product) pairs densely in ascending order, until a
// round splits nothing. Only the ranks next to a change of the round before are revisited;
// the numbers are those a full round over every atom would give.
// Small inputs take the full rounds, which cost less there.
RankRefinementResult refineRanks(RankRefinementInput input);
RankRefinementResult refineRanksIncrementally(RankRefinementInput input);

// The same refinement, every round over every atom: what refineRanks must equal.
RankRefinementResult refineRanksByFullRounds(RankRefinementInput input);

}  // namespace conformer::model
