#include "conformer/formats/smiles_writer.h"

#include <algorithm>
#include <sstream>

#include "conformer/formats/ring_closure_numbers.h"
#include "conformer/model/atom.h"
#include "conformer/model/atom_ranking.h"
#include "conformer/model/bond.h"
#include "conformer/model/canonical_smiles.h"
#include "conformer/model/chain.h"
#include "conformer/model/hooks.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"
#include "conformer/model/rank_refinement.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

constexpr int kNotWritten = 2;
constexpr int kToWrite = 0;
constexpr int kWritten = 1;

// A hydrogen the text leaves to its neighbour's valence.
bool isImpliedHydrogen(const Atom* h, bool reaction) {
  if (h->getElement() != 1 || h->getIsotope() != -1 || h->getFormalCharge() != 0) return false;
  if (h->getBonds().size() != 1 || h->getBonds().front()->getType() != SINGLEBOND) return false;
  const Atom* n = h->getBonds().front()->getOtherAtom(h);
  if (!n || n->getElement() == 1) return false;
  // An aromatic N, O or S ring gives no valence to imply a hydrogen by ([nH] against n), so
  // such a hydrogen is kept.
  if (n->getElement() != 6 && n->isAromatic()) return false;
  // In a reaction a mapped hydrogen stays for its map number.
  return !reaction || h->getAtomMapNumber() < 0;
}

std::string bondSymbol(Bond* bond, const std::map<Bond*, bool>& directions) {
  if (!bond) return {};
  const auto it = directions.find(bond);
  if (it != directions.end()) return it->second ? "/" : "\\";
  // Aromatic bonds are written as nothing, between lower-case atoms.
  if (bond->getType() == DOUBLEBOND && !bond->isAromatic()) return "=";
  if (bond->getType() == TRIPLEBOND) return "#";
  return {};
}

void report(SmilesMessages* messages, const std::string& text) {
  if (messages) messages->push_back(text);
}

std::string atomText(const Atom* atom) {
  std::ostringstream out;
  out << *atom;
  return out.str();
}

int roleOf(const Atom* atom) {
  return atom->getChain() ? atom->getChain()->getReactionRole() : 1;
}

}  // namespace

std::string MolToSmiles(Molecule* molecule, SmilesMessages* messages) {
  // An empty reaction still reads as one.
  if (!molecule || molecule->getNumberOfAtoms() == 0)
    return molecule && molecule->hasReactionRoles() ? ">>" : "";
  const AtomValueMap& classes = molecule->getSymmetryClasses();
  const bool reaction = molecule->hasReactionRoles();
  // Ties are broken in atom index order, so that one input gives one text in every run.
  // Each written atom's invariant with its stereo marks, by its place in `ranked`.
  // What the text shows of an atom beyond its invariant splits the cells the refinement leaves
  // tied, so that no two atoms written differently are told apart by their order.
  std::vector<Atom*> ranked;
  std::vector<std::int64_t> invariant;
  ranked.reserve(molecule->getNumberOfAtoms());
  invariant.reserve(molecule->getNumberOfAtoms());
  for (const auto& atom : molecule->getAtoms())
    if (!isImpliedHydrogen(atom.get(), reaction)) {
      ranked.push_back(atom.get());
      invariant.push_back(atom->getInvariant(classes, false, true));
    }
  const std::size_t n = ranked.size();
  // The ranked atoms by their place in `ranked`, each with its ranked neighbours' places
  // (in any order: only their product counts).
  std::vector<int> place(molecule->getNumberOfAtoms(), -1);
  for (std::size_t i = 0; i < n; ++i) place[ranked[i]->getIndex()] = static_cast<int>(i);
  std::vector<std::size_t> firstNeighbour(n + 1, 0);
  std::vector<std::uint32_t> neighbours;
  // The bond to each neighbour, asked for its kind only where a tie is left.
  std::vector<const Bond*> bonds;
  // Each bond gives at most two entries: one allocation each, not one per doubling.
  neighbours.reserve(2 * molecule->getNumberOfBonds());
  bonds.reserve(2 * molecule->getNumberOfBonds());
  for (std::size_t i = 0; i < n; ++i) {
    for (const Bond* bond : ranked[i]->getBonds()) {
      const Atom* other = bond->getOtherAtom(ranked[i]);
      const int k = static_cast<std::size_t>(other->getIndex()) < place.size()
                        ? place[other->getIndex()]
                        : -1;
      if (k >= 0 && molecule->getAtom(other->getIndex()) == other) {
        neighbours.push_back(static_cast<std::uint32_t>(k));
        bonds.push_back(bond);
      }
    }
    firstNeighbour[i + 1] = neighbours.size();
  }
  // Ranks are refined by the product of the neighbours' primes (as a signed number) until no
  // cell splits; a tie left over is broken by moving the first atom (in atom order) of the
  // lowest tied rank into a cell of its own just below its former cellmates, and refinement
  // goes on from that partition.
  RankRefinementInput input;
  input.first = &firstNeighbour;
  input.neighbours = &neighbours;
  input.breakTies = true;
  input.tieKey = [&ranked](std::uint32_t i) { return atomTieKey(*ranked[i], true); };
  // The bond as the text writes it: single, double, triple or aromatic, each entry's found once
  // (the aromaticity lookup is the dear part, and later ties ask again).
  struct BondKinds {
    const std::vector<const Bond*>& bonds;
    std::vector<std::uint8_t> kinds;
    std::uint8_t operator()(std::size_t entry) {
      if (kinds.empty()) kinds.assign(bonds.size(), 0);
      std::uint8_t& kind = kinds[entry];
      if (kind == 0) {
        const Bond* bond = bonds[entry];
        kind = bond->isAromatic()              ? 4
               : bond->getType() == DOUBLEBOND ? 2
               : bond->getType() == TRIPLEBOND ? 3
                                               : 1;
      }
      return kind;
    }
  } bondKinds{bonds, {}};
  input.bondKind = [&bondKinds](std::size_t entry) { return bondKinds(entry); };
  input.ranks.assign(n, 0);
  {
    std::vector<std::pair<std::int64_t, std::uint32_t>> start;
    start.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
      start.emplace_back(invariant[i], static_cast<std::uint32_t>(i));
    std::stable_sort(start.begin(), start.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::int64_t r = 0, previous = -1;
    for (std::size_t k = 0; k < n; ++k) {
      if (start[k].first != previous) ++r;
      previous = start[k].first;
      input.ranks[start[k].second] = r;
    }
  }
  const std::vector<std::int64_t> rank = refineRanks(std::move(input)).ranks;
  // Every rank is distinct, 1 to n: the final ranks run the other way, the highest first,
  // as a descending dense ranking gives them. Filled in the map's own order.
  std::vector<std::pair<std::uint64_t, std::size_t>> bySerial(n);
  for (std::size_t i = 0; i < n; ++i) bySerial[i] = {handleSerial(ranked[i]), i};
  std::sort(bySerial.begin(), bySerial.end());
  AtomValueMap finalRanks;
  for (const auto& [serial, i] : bySerial)
    finalRanks.emplace_hint(finalRanks.end(), ranked[i],
                            static_cast<std::int64_t>(n) + 1 - rank[i]);
  return buildSmiles(molecule, finalRanks, messages);
}

Atom* findSmilesStartAtom(Molecule* molecule, const AtomValueMap& ranks,
                          const std::vector<int>& visitStates) {
  Atom* best = nullptr;
  std::int64_t bestRank = 0;
  for (const auto& atom : molecule->getAtoms()) {
    if (visitStates[atom->getIndex()] != kToWrite) continue;
    const std::int64_t r = ranks.at(atom.get());
    if (!best || r > bestRank) {
      best = atom.get();
      bestRank = r;
    }
  }
  return best;
}

std::string buildSmiles(Molecule* molecule, const AtomValueMap& ranks, SmilesMessages* messages) {
  if (ranks.empty() || !molecule || molecule->getNumberOfAtoms() == 0) return {};
  const std::size_t atomCount = molecule->getNumberOfAtoms();
  std::vector<int> positions(atomCount, -1);
  std::vector<int> visit(atomCount, kNotWritten);
  // The ranks by atom index, looked up at every step of the walk.
  std::vector<std::int64_t> rankOf(atomCount, 0);
  std::size_t rankedCount = 0;
  for (const auto& [atom, rank] : ranks) {
    // Only atoms of this molecule that the ranks name are written; implied hydrogens are not.
    if (atom->getIndex() < atomCount && molecule->getAtom(atom->getIndex()) == atom) {
      visit[atom->getIndex()] = kToWrite;
      rankOf[atom->getIndex()] = rank;
      ++rankedCount;
    }
  }
  std::vector<bool> treeBonds(molecule->getNumberOfBonds(), false);
  SmilesOutput output;
  std::vector<SmilesAtomdata*> stack;

  auto nextNeighbour = [&](Atom* atom, int& unvisited) {
    Atom* best = nullptr;
    std::int64_t bestRank = 0;
    unvisited = 0;
    for (const Bond* bond : atom->getBonds()) {
      Atom* n = bond->getOtherAtom(atom);
      if (visit[n->getIndex()] != kToWrite) continue;
      ++unvisited;
      const std::int64_t r = rankOf[n->getIndex()];
      // Of equal ranks the lowest index wins.
      if (!best || r > bestRank || (r == bestRank && n->getIndex() < best->getIndex())) {
        best = n;
        bestRank = r;
      }
    }
    return best;
  };

  Atom* current = findSmilesStartAtom(molecule, ranks, visit);
  SmilesAtomdata* previous = nullptr;
  // Depth first, each step to the highest-ranked unwritten neighbour; an atom left with more
  // than one such neighbour goes on the stack as a branch point.
  while (current && output.size() < rankedCount) {
    auto record = std::make_shared<SmilesAtomdata>();
    record->atom = current;
    record->missingHydrogens = static_cast<std::int8_t>(current->countMissingHydrogens());
    record->hydrogenCount =
        static_cast<std::int8_t>(current->countHydrogenNeighbours() + record->missingHydrogens);
    record->parent = previous;
    positions[current->getIndex()] = static_cast<int>(output.size());
    visit[current->getIndex()] = kWritten;
    if (previous) {
      previous->children.push_back(record.get());
      if (Bond* bond = previous->atom->getBond(current)) treeBonds[bond->getIndex()] = true;
    }
    output.push_back(record);
    previous = record.get();
    Atom* next = nullptr;
    for (;;) {
      int unvisited = 0;
      next = nextNeighbour(previous->atom, unvisited);
      if (unvisited >= 2) stack.push_back(previous);
      if (next || stack.empty()) break;
      previous = stack.back();
      stack.pop_back();
    }
    if (!next) {
      // The component is done: the next one starts at the highest-ranked atom left.
      if (output.size() >= rankedCount) break;
      output.back()->componentEnd = true;
      next = findSmilesStartAtom(molecule, ranks, visit);
      previous = nullptr;
    }
    current = next;
  }

  // A walk that missed an atom would describe another molecule; no text is better.
  if (output.size() != rankedCount || !stack.empty()) {
    const std::string& name = molecule->getName();
    for (const auto& [atom, rank] : ranks) {
      (void)rank;
      if (positions[atom->getIndex()] < 0)
        report(messages, "MolToSmiles missed atom " + name + ":" + atomText(atom));
    }
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      report(messages, "MolToSmiles missed branch at " + name + ":" + atomText((*it)->atom));
    if (output.size() > rankedCount)
      report(messages, "atomdatavec.size() > rank.size(), " + std::to_string(output.size()) +
                           " > " + std::to_string(rankedCount));
    return {};
  }

  // The bonds outside the walk's tree close rings.
  for (const auto& bond : molecule->getBonds()) {
    const int p = positions[bond->getFirstAtom()->getIndex()];
    const int q = positions[bond->getSecondAtom()->getIndex()];
    if (treeBonds[bond->getIndex()] || p < 0 || q < 0) continue;
    output[static_cast<std::size_t>(p)]->ringPartners.push_back(q);
    output[static_cast<std::size_t>(q)]->ringPartners.push_back(p);
  }
  // A hydrogen written as an atom of its own is no longer counted in its neighbour's bracket.
  for (const auto& record : output)
    if (record->atom->getElement() == 1)
      for (Atom* n : record->atom->getNeighbours())
        if (positions[n->getIndex()] >= 0)
          --output[static_cast<std::size_t>(positions[n->getIndex()])]->hydrogenCount;
  RingClosureSpans spans;
  for (std::size_t i = 0; i < output.size(); ++i) {
    auto& partners = output[i]->ringPartners;
    std::sort(partners.begin(), partners.end());
    partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
    for (int p : partners) {
      // Each closure is numbered once, at its first atom.
      if (p < static_cast<int>(i)) continue;
      const unsigned n = allocateRingNumber(static_cast<int>(i), p, spans);
      if (n == 0) {
        report(messages, "MolToSmiles: more than 99 ring closures are open at one atom of " +
                             molecule->getName() + "; no SMILES written.");
        return {};
      }
      output[i]->ringNumbers.push_back(n);
      output[static_cast<std::size_t>(p)]->ringNumbers.push_back(n);
    }
  }

  std::map<Bond*, bool> directions;
  assignDirectionalBonds(molecule, output, positions, ranks, directions, messages);

  std::ostringstream out;
  std::vector<Atom*> branches;
  bool agentSeen = false, productSeen = false;
  for (std::size_t k = 0; k < output.size(); ++k) {
    const SmilesAtomdata& d = *output[k];
    Atom* a = d.atom;
    const int role = roleOf(a);
    // '>' between reactants and agents or agents and products; '>>' where the agents are
    // skipped. A text opening with agents or products has empty roles before them.
    if (role != 1) {
      agentSeen = agentSeen || role == 3;
      productSeen = productSeen || role == 4;
      if (k == 0) {
        if (role == 4) out << ">>";
        if (role == 3) out << '>';
      } else {
        const int before = roleOf(output[k - 1]->atom);
        if (before != role)
          out << ((before == 2 && role == 3) || (before == 3 && role == 4) ? ">" : ">>");
      }
    }
    writeSmilesAtom(output, static_cast<int>(k), positions, out);
    // A ring bond's symbol goes with the number at the first of its two atoms only.
    for (std::size_t j = 0; j < d.ringNumbers.size() && j < d.ringPartners.size(); ++j) {
      const int partner = d.ringPartners[j];
      if (partner > static_cast<int>(k))
        out << bondSymbol(a->getBond(output[static_cast<std::size_t>(partner)]->atom), directions);
      if (d.ringNumbers[j] > 9) out << '%';
      out << std::to_string(d.ringNumbers[j]);
    }
    if (k + 1 == output.size()) break;
    const SmilesAtomdata& next = *output[k + 1];
    if (!d.componentEnd) {
      Atom* branchAtom = a;
      // The next atom hangs off an earlier one: close the branch and go back to its atom.
      if (next.parent != &d) {
        out << ')';
        if (!branches.empty()) {
          branchAtom = branches.back();
          branches.pop_back();
        }
      }
      // Every child but the last is a branch in parentheses.
      if (next.parent && next.parent->children.back() != &next) {
        out << '(';
        branches.push_back(branchAtom);
      }
      out << bondSymbol(branchAtom->getBond(next.atom), directions);
    } else if (roleOf(next.atom) == role) {
      out << '.';
    }
  }
  // A reaction without products still needs its marks: "CC>>" or "CC>O>".
  if (molecule->hasReactionRoles() && !productSeen) {
    out << '>';
    if (!agentSeen) out << '>';
  }
  return out.str();
}

namespace {

std::string installedWriter(Molecule* molecule) {
  return MolToSmiles(molecule, nullptr);
}

}  // namespace

void installSmilesWriter() {
  hooks().smiles = installedWriter;
}

}  // namespace conformer::formats
