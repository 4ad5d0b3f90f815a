#include "conformer/model/molecule.h"

#include <algorithm>
#include <ctime>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>

#include "conformer/model/aromaticity_model.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/change_signal.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/element_data.h"

namespace conformer::model {

bool signed_volume::names(const Atom* atom) const {
  return std::find(std::begin(atoms), std::end(atoms), atom) != std::end(atoms);
}

Molecule::Molecule()
    : m_changeSignal(std::make_shared<ChangeSignal>()),
      m_aromaticityModel(std::make_shared<AromaticityModel>()) {
  clearCaches();
}

Molecule::~Molecule() {
  m_chains.clear();
  m_bonds.clear();
  m_atoms.clear();
}

namespace {

thread_local AtomCountLimit* t_atomCountLimit = nullptr;

}  // namespace

AtomCountLimit::AtomCountLimit(std::size_t most) : m_most(most), m_outer(t_atomCountLimit) {
  t_atomCountLimit = this;
}

AtomCountLimit::~AtomCountLimit() {
  t_atomCountLimit = m_outer;
}

std::size_t AtomCountLimit::atomsAllowed() {
  return t_atomCountLimit ? t_atomCountLimit->m_most : std::numeric_limits<std::size_t>::max();
}

TooManyAtoms::TooManyAtoms(std::size_t most)
    : std::runtime_error("more than " + std::to_string(most) + " atoms") {}

void Molecule::reserveAtoms(std::size_t count) {
  m_atoms.reserve(count);
  m_hybridization.reserve(count);
  m_chains.reserve(count);
}

Atom* Molecule::addAtom(int element, int formalCharge, int hybridization, int isotope) {
  if (element < 0) return nullptr;
  if (AtomCountLimit* limit = t_atomCountLimit; limit && m_atoms.size() >= limit->m_most) {
    limit->m_exceeded = true;
    throw TooManyAtoms(limit->m_most);
  }
  auto atom = std::make_unique<Atom>(element, this, static_cast<unsigned>(m_atoms.size()),
                                     formalCharge, isotope);
  Atom* a = atom.get();
  m_atoms.push_back(std::move(atom));
  m_hybridization.push_back(static_cast<std::uint8_t>(hybridization));
  // Every new atom starts a connected component of its own; addBond merges them.
  auto chain = std::make_unique<Chain>(this, static_cast<int>(m_chains.size()));
  a->m_chain = chain.get();
  a->m_chainIndex = 0;
  chain->m_atoms.push_back(a);
  m_chains.push_back(std::move(chain));
  return a;
}

Atom* Molecule::addAtom(const std::string& symbol, int formalCharge, int hybridization,
                        int isotope) {
  return addAtom(symbol.c_str(), formalCharge, hybridization, isotope);
}

Atom* Molecule::addAtom(const char* symbol, int formalCharge, int hybridization, int isotope) {
  const int element = getAtomicNumber(symbol);
  if (element < 0) return nullptr;
  return addAtom(element, formalCharge, hybridization, isotope);
}

Bond* Molecule::addBond(Atom* a, Atom* b, int type) {
  if (!a || !b || a == b || a->m_molecule != this || b->m_molecule != this) return nullptr;
  auto bond = std::make_unique<Bond>(a, b, type);
  Bond* result = bond.get();
  result->m_index = static_cast<unsigned>(m_bonds.size());
  m_bonds.push_back(std::move(bond));
  Chain* chain = a->m_chain;
  result->m_chainIndex = static_cast<unsigned>(chain->m_bonds.size());
  chain->m_bonds.push_back(result);
  // Not only the rings: trees, inverters, monitors, stereo maps and shells of either chain
  // no longer describe the graph.
  chain->dropDerivedStructures();
  if (b->m_chain != chain) b->m_chain->dropDerivedStructures();
  a->addBond(result);
  b->addBond(result);
  if (a->m_chain != b->m_chain) mergeChains(a->m_chain, b->m_chain);
  clearCaches();
  return result;
}

Bond* Molecule::addBond(Atom* a, Atom* b) {
  const int type = guessBondType(a, b);
  if (type == NOBOND) return nullptr;
  return addBond(a, b, type);
}

namespace {

// Chains being joined, each kept as linked blocks (a chain's atoms as they stood, a chain's
// bonds as they stood, one new bond), so joining costs nothing until each surviving chain's
// lists are written out once at the end.
class ChainJoin {
 public:
  ChainJoin(std::size_t chains, std::size_t newBonds, const std::vector<int>& roles)
      : m_parent(chains),
        m_size(chains, 1),
        m_first(chains),
        m_role(roles),
        m_atomNext(chains, kEnd),
        m_atomTail(chains),
        m_bondNext(chains + newBonds, kEnd),
        m_bondTail(chains) {
    for (std::size_t i = 0; i < chains; ++i)
      m_parent[i] = m_first[i] = m_atomTail[i] = m_bondTail[i] = i;
  }

  static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

  std::size_t root(std::size_t i) {
    while (m_parent[i] != i) i = m_parent[i] = m_parent[m_parent[i]];
    return i;
  }
  // The chain that survives for the group of chain i: its lowest, as in one merge after the other.
  std::size_t survivor(std::size_t i) { return m_first[root(i)]; }
  int role(std::size_t i) { return m_role[root(i)]; }

  // Appends new bond `bond` to the bond list of chain i's group.
  void appendBond(std::size_t i, std::size_t bond) {
    const std::size_t r = root(i), item = m_first.size() + bond;
    m_bondNext[m_bondTail[r]] = item;
    m_bondTail[r] = item;
  }

  // The lower group keeps its place and lists its atoms and bonds first; roles combine as in
  // Molecule::mergeChains.
  void join(std::size_t x, std::size_t y) {
    std::size_t kept = root(x), gone = root(y);
    if (kept == gone) return;
    if (m_first[gone] < m_first[kept]) std::swap(kept, gone);
    m_atomNext[m_atomTail[kept]] = m_first[gone];
    m_atomTail[kept] = m_atomTail[gone];
    m_bondNext[m_bondTail[kept]] = m_first[gone];
    m_bondTail[kept] = m_bondTail[gone];
    const int keptRole = m_role[kept], goneRole = m_role[gone];
    if (keptRole != goneRole && goneRole != 1) m_role[kept] = keptRole == 1 ? goneRole : 1;
    // The larger group becomes the root, which keeps the finds short; it takes the lists over.
    std::size_t top = kept, below = gone;
    if (m_size[top] < m_size[below]) std::swap(top, below);
    m_parent[below] = top;
    m_size[top] += m_size[below];
    m_first[top] = m_first[kept];
    m_atomTail[top] = m_atomTail[kept];
    m_bondTail[top] = m_bondTail[kept];
    m_role[top] = m_role[kept];
  }

  std::size_t nextAtomBlock(std::size_t item) const { return m_atomNext[item]; }
  std::size_t nextBondItem(std::size_t item) const { return m_bondNext[item]; }

 private:
  std::vector<std::size_t> m_parent, m_size, m_first;
  std::vector<int> m_role;
  std::vector<std::size_t> m_atomNext, m_atomTail, m_bondNext, m_bondTail;
};

}  // namespace

void Molecule::addBonds(const std::vector<NewBond>& bonds) {
  joinWithBonds(bonds, true);
}

std::vector<Bond*> Molecule::addBondsInOrder(const std::vector<NewBond>& bonds) {
  return joinWithBonds(bonds, false);
}

std::vector<Bond*> Molecule::joinWithBonds(const std::vector<NewBond>& bonds, bool chainsFirst) {
  std::vector<Bond*> result(bonds.size(), nullptr);
  std::vector<const NewBond*> accepted;
  accepted.reserve(bonds.size());
  for (const NewBond& n : bonds)
    if (n.a && n.b && n.a != n.b && n.a->m_molecule == this && n.b->m_molecule == this)
      accepted.push_back(&n);
  if (accepted.empty()) return result;
  const std::size_t chainCount = m_chains.size();
  std::vector<int> roles(chainCount);
  for (std::size_t i = 0; i < chainCount; ++i) roles[i] = m_chains[i]->m_reactionRole;
  ChainJoin join(chainCount, accepted.size(), roles);
  auto chainOf = [](const Atom* atom) { return static_cast<std::size_t>(atom->m_chain->m_index); };
  if (chainsFirst) {
    // Every group is joined before any bond goes in, so each chain it absorbed follows in
    // chain order and the new bonds come last: the groups are found first, then each chain
    // joins its group's lowest in chain order.
    std::vector<std::size_t> parent(chainCount);
    for (std::size_t i = 0; i < chainCount; ++i) parent[i] = i;
    auto lowest = [&parent](std::size_t i) {
      while (parent[i] != i) i = parent[i] = parent[parent[i]];
      return i;
    };
    for (const NewBond* n : accepted) {
      const std::size_t x = lowest(chainOf(n->a)), y = lowest(chainOf(n->b));
      if (x != y) parent[std::max(x, y)] = std::min(x, y);
    }
    for (std::size_t i = 0; i < chainCount; ++i)
      if (lowest(i) != i) join.join(lowest(i), i);
    for (std::size_t k = 0; k < accepted.size(); ++k) join.appendBond(chainOf(accepted[k]->a), k);
  } else {
    // As one addBond after the other: the bond joins the list of its first atom's chain, then
    // the two chains merge.
    for (std::size_t k = 0; k < accepted.size(); ++k) {
      join.appendBond(chainOf(accepted[k]->a), k);
      join.join(chainOf(accepted[k]->a), chainOf(accepted[k]->b));
    }
  }
  std::vector<Bond*> made;
  made.reserve(accepted.size());
  m_bonds.reserve(m_bonds.size() + accepted.size());
  for (const NewBond* n : accepted) {
    auto bond = std::make_unique<Bond>(n->a, n->b, n->type);
    Bond* added = bond.get();
    added->m_index = static_cast<unsigned>(m_bonds.size());
    m_bonds.push_back(std::move(bond));
    n->a->addBond(added);
    n->b->addBond(added);
    made.push_back(added);
    result[static_cast<std::size_t>(n - bonds.data())] = added;
  }
  // Each surviving chain that a bond reached writes out its lists; the chains it absorbed go.
  std::vector<bool> reached(chainCount, false), absorbed(chainCount, false);
  for (const NewBond* n : accepted) reached[join.survivor(chainOf(n->a))] = true;
  for (std::size_t i = 0; i < chainCount; ++i) {
    if (join.survivor(i) != i) {
      absorbed[i] = true;
      continue;
    }
    if (!reached[i]) continue;
    Chain* kept = m_chains[i].get();
    kept->dropDerivedStructures();
    kept->m_reactionRole = join.role(i);
    for (std::size_t block = join.nextAtomBlock(i); block != ChainJoin::kEnd;
         block = join.nextAtomBlock(block))
      for (Atom* atom : m_chains[block]->m_atoms) {
        atom->m_chain = kept;
        atom->m_chainIndex = static_cast<unsigned>(kept->m_atoms.size());
        kept->m_atoms.push_back(atom);
      }
    for (std::size_t item = join.nextBondItem(i); item != ChainJoin::kEnd;
         item = join.nextBondItem(item)) {
      if (item < chainCount) {
        for (Bond* bond : m_chains[item]->m_bonds) {
          bond->m_chainIndex = static_cast<unsigned>(kept->m_bonds.size());
          kept->m_bonds.push_back(bond);
        }
      } else {
        Bond* bond = made[item - chainCount];
        bond->m_chainIndex = static_cast<unsigned>(kept->m_bonds.size());
        kept->m_bonds.push_back(bond);
      }
    }
  }
  // Compacting keeps the surviving chains in their order; renumbering follows.
  std::size_t next = 0;
  for (std::size_t i = 0; i < chainCount; ++i)
    if (!absorbed[i]) m_chains[next++] = std::move(m_chains[i]);
  m_chains.resize(next);
  renumberChains(0);
  clearCaches();
  return result;
}

void Molecule::renumberChains(std::size_t from) {
  for (std::size_t i = from; i < m_chains.size(); ++i) m_chains[i]->m_index = static_cast<int>(i);
}
void Molecule::renumberAtoms(std::size_t from) {
  for (std::size_t i = from; i < m_atoms.size(); ++i)
    m_atoms[i]->m_index = static_cast<unsigned>(i);
}
void Molecule::renumberBonds(std::size_t from) {
  for (std::size_t i = from; i < m_bonds.size(); ++i)
    m_bonds[i]->m_index = static_cast<unsigned>(i);
}

void Molecule::renumberChainAtoms(Chain* chain, std::size_t from) {
  for (std::size_t i = from; i < chain->m_atoms.size(); ++i)
    chain->m_atoms[i]->m_chainIndex = static_cast<unsigned>(i);
}
void Molecule::renumberChainBonds(Chain* chain, std::size_t from) {
  for (std::size_t i = from; i < chain->m_bonds.size(); ++i)
    chain->m_bonds[i]->m_chainIndex = static_cast<unsigned>(i);
}

void Molecule::mergeChains(Chain* a, Chain* b) {
  // The lower chain survives, so only the chains after the absorbed one are renumbered.
  Chain* kept = a->m_index < b->m_index ? a : b;
  Chain* absorbed = kept == a ? b : a;
  for (Atom* atom : absorbed->m_atoms) {
    atom->m_chain = kept;
    atom->m_chainIndex = static_cast<unsigned>(kept->m_atoms.size());
    kept->m_atoms.push_back(atom);
  }
  for (Bond* bond : absorbed->m_bonds) {
    bond->m_chainIndex = static_cast<unsigned>(kept->m_bonds.size());
    kept->m_bonds.push_back(bond);
  }
  // A component keeps one role; two different roles together mean none.
  const int keptRole = kept->m_reactionRole, absorbedRole = absorbed->m_reactionRole;
  if (keptRole != absorbedRole && absorbedRole != 1)
    kept->m_reactionRole = keptRole == 1 ? absorbedRole : 1;
  const std::size_t position = static_cast<std::size_t>(absorbed->m_index);
  kept->m_ringsPerceived = false;
  m_chains.erase(m_chains.begin() + static_cast<std::ptrdiff_t>(position));
  renumberChains(position);
}

void Molecule::splitChain(Chain* chain) {
  // Breadth-first from the chain's first atom; what it does not reach moves to a new chain.
  while (chain && !chain->m_atoms.empty()) {
    const std::size_t atomCount = chain->m_atoms.size();
    Chain::BitSet atomSeen(atomCount), bondSeen(chain->m_bonds.size());
    std::deque<Atom*> queue{chain->m_atoms.front()};
    atomSeen.set(0);
    std::size_t reached = 0;
    while (!queue.empty()) {
      Atom* atom = queue.front();
      queue.pop_front();
      ++reached;
      for (Bond* bond : atom->m_bonds) {
        if (bondSeen.test(bond->m_chainIndex)) continue;
        bondSeen.set(bond->m_chainIndex);
        Atom* other = bond->getOtherAtom(atom);
        if (atomSeen.test(other->m_chainIndex)) continue;
        atomSeen.set(other->m_chainIndex);
        queue.push_back(other);
      }
    }
    if (reached == atomCount) return;

    auto fresh = std::make_unique<Chain>(this, static_cast<int>(m_chains.size()));
    Chain* next = fresh.get();
    m_chains.push_back(std::move(fresh));
    std::size_t lowest = atomCount;
    // From the back, so an erase never shifts an index still to be visited; `lowest` is where the
    // chain indices must be renumbered from.
    for (std::size_t i = atomCount; i-- > 0;) {
      if (atomSeen.test(i)) continue;
      Atom* atom = chain->m_atoms[i];
      atom->m_chain = next;
      atom->m_chainIndex = static_cast<unsigned>(next->m_atoms.size());
      next->m_atoms.push_back(atom);
      chain->m_atoms.erase(chain->m_atoms.begin() + static_cast<std::ptrdiff_t>(i));
      lowest = i;
    }
    renumberChainAtoms(chain, lowest);
    const std::size_t bondCount = chain->m_bonds.size();
    lowest = bondCount;
    for (std::size_t i = bondCount; i-- > 0;) {
      if (bondSeen.test(i)) continue;
      Bond* bond = chain->m_bonds[i];
      bond->m_chainIndex = static_cast<unsigned>(next->m_bonds.size());
      next->m_bonds.push_back(bond);
      chain->m_bonds.erase(chain->m_bonds.begin() + static_cast<std::ptrdiff_t>(i));
      lowest = i;
    }
    renumberChainBonds(chain, lowest);
    next->m_reactionRole = chain->m_reactionRole;
    chain->m_ringsPerceived = false;
    // The split-off part may itself fall into several components.
    chain = next;
  }
}

void Molecule::dropSignedVolumes(const std::vector<const Atom*>& atoms) {
  std::erase_if(m_signedVolumes, [&](const std::shared_ptr<signed_volume>& v) {
    return std::any_of(atoms.begin(), atoms.end(), [&](const Atom* a) { return v->names(a); });
  });
}

void Molecule::removeBond(Bond* bond) {
  if (!bond || !bond->m_first || bond->m_first->m_molecule != this) return;
  bond->m_first->removeBond(bond);
  bond->m_second->removeBond(bond);
  Chain* chain = bond->m_first->m_chain;
  const std::size_t chainPosition = bond->m_chainIndex;
  chain->m_bonds.erase(chain->m_bonds.begin() + static_cast<std::ptrdiff_t>(chainPosition));
  renumberChainBonds(chain, chainPosition);
  const std::size_t position = bond->m_index;
  m_bonds.erase(m_bonds.begin() + static_cast<std::ptrdiff_t>(position));
  renumberBonds(position);
  // Whatever the chain derived may name the deleted bond (a torsion's central bond, an
  // inverter's double bond) or a ring that is gone, even when the chain stays in one piece.
  chain->dropDerivedStructures();
  clearCaches();
  splitChain(chain);
}

void Molecule::removeAtom(Atom* atom) {
  if (!atom || atom->m_molecule != this) return;
  const std::size_t position = atom->m_index;
  std::unique_ptr<Atom> owned = std::move(m_atoms[position]);
  m_atoms.erase(m_atoms.begin() + static_cast<std::ptrdiff_t>(position));
  renumberAtoms(position);
  dropSignedVolumes({atom});
  Chain* chain = atom->m_chain;
  chain->m_atoms.erase(chain->m_atoms.begin() + static_cast<std::ptrdiff_t>(atom->m_chainIndex));
  renumberChainAtoms(chain, atom->m_chainIndex);

  // `owned` keeps the atom alive until its bonds are erased below, since they still name it.
  std::vector<std::size_t> moleculeIndices, chainIndices;
  for (Bond* bond : atom->m_bonds) {
    moleculeIndices.push_back(bond->m_index);
    chainIndices.push_back(bond->m_chainIndex);
    bond->getOtherAtom(atom)->removeBond(bond);
  }
  const bool hadBonds = !atom->m_bonds.empty();
  atom->m_bonds.clear();
  // Erasing by descending index keeps the remaining indices valid.
  std::sort(moleculeIndices.rbegin(), moleculeIndices.rend());
  for (std::size_t i : moleculeIndices)
    m_bonds.erase(m_bonds.begin() + static_cast<std::ptrdiff_t>(i));
  if (!moleculeIndices.empty()) renumberBonds(moleculeIndices.back());
  owned.reset();

  if (chain->m_atoms.empty()) {
    const std::size_t chainPosition = static_cast<std::size_t>(chain->m_index);
    m_chains.erase(m_chains.begin() + static_cast<std::ptrdiff_t>(chainPosition));
    renumberChains(chainPosition);
    clearCaches();
  } else if (!hadBonds) {
    // An atom without bonds leaves the rest of its chain connected: nothing to split.
    clearCaches();
  } else {
    std::sort(chainIndices.rbegin(), chainIndices.rend());
    for (std::size_t i : chainIndices)
      chain->m_bonds.erase(chain->m_bonds.begin() + static_cast<std::ptrdiff_t>(i));
    renumberChainBonds(chain, chainIndices.back());
    splitChain(chain);
    chain->clearDerivedData();
  }
}

void Molecule::removeChain(Chain* chain) {
  if (!chain || chain->m_molecule != this) return;
  const std::size_t chainPosition = static_cast<std::size_t>(chain->m_index);
  if (chainPosition >= m_chains.size() || m_chains[chainPosition].get() != chain) return;
  // Held until the end: its atom and bond lists say what else to erase.
  std::unique_ptr<Chain> owned = std::move(m_chains[chainPosition]);
  m_chains.erase(m_chains.begin() + static_cast<std::ptrdiff_t>(chainPosition));
  renumberChains(chainPosition);

  std::vector<std::size_t> atomIndices, bondIndices;
  std::vector<const Atom*> removed;
  for (const Atom* a : chain->m_atoms) {
    atomIndices.push_back(a->m_index);
    removed.push_back(a);
  }
  for (const Bond* b : chain->m_bonds) bondIndices.push_back(b->m_index);
  std::sort(bondIndices.rbegin(), bondIndices.rend());
  for (std::size_t i : bondIndices) m_bonds.erase(m_bonds.begin() + static_cast<std::ptrdiff_t>(i));
  if (!bondIndices.empty()) renumberBonds(bondIndices.back());
  dropSignedVolumes(removed);
  std::sort(atomIndices.rbegin(), atomIndices.rend());
  for (std::size_t i : atomIndices) m_atoms.erase(m_atoms.begin() + static_cast<std::ptrdiff_t>(i));
  if (!atomIndices.empty()) renumberAtoms(atomIndices.back());
  owned.reset();
  clearCaches();
}

void Molecule::append(Molecule& other) {
  if (&other == this) return;
  for (auto& chain : other.m_chains) {
    chain->m_molecule = this;
    chain->m_index = static_cast<int>(m_chains.size());
    m_chains.push_back(std::move(chain));
  }
  for (auto& atom : other.m_atoms) {
    atom->m_molecule = this;
    atom->m_index = static_cast<unsigned>(m_atoms.size());
    m_atoms.push_back(std::move(atom));
  }
  for (auto& bond : other.m_bonds) {
    bond->m_index = static_cast<unsigned>(m_bonds.size());
    m_bonds.push_back(std::move(bond));
  }
  // Chain-local indices are unchanged; only the molecule-wide ones were renumbered above.
  other.m_chains.clear();
  other.m_atoms.clear();
  other.m_bonds.clear();
  // Both molecules' caches (symmetry classes, monitors, SMILES) describe the graphs before
  // the move: this one's miss the new atoms, the other's name atoms it no longer owns.
  other.clearCaches();
  clearCaches();
}

void Molecule::shuffleAtoms(unsigned seed) {
  const std::size_t n = m_atoms.size();
  if (n < 2) return;
  // clock() can still read 0 right at start-up; a fixed seed keeps the shuffle a shuffle.
  if (seed == 0) seed = static_cast<unsigned>(std::clock());
  if (seed == 0) seed = 12345;
  std::mt19937 generator(seed);
  // Each atom of the upper half swaps with one drawn from the lower half (0..m).
  const std::uint32_t m = static_cast<std::uint32_t>(n / 2);
  // Uniform draws from 0..m by rejection, so the order depends only on the seed.
  const std::uint64_t range = 0xFFFFFFFFull;
  std::uint64_t bucket = range / (m + 1);
  // The generator yields 2^32 values: when m + 1 divides that exactly, the buckets are one
  // wider and nothing is rejected.
  if (range % (m + 1) == m) ++bucket;
  for (std::size_t i = m; i < n; ++i) {
    std::uint64_t j;
    do {
      j = generator() / bucket;
    } while (j > m);
    std::swap(m_atoms[i], m_atoms[j]);
  }
  renumberAtoms(0);
  // The hybridization cache is indexed by atom index, which just changed.
  m_hybridization.clear();
}

void Molecule::removeHydrogens() {
  std::vector<Atom*> collected;
  for (std::size_t i = m_atoms.size(); i-- > 0;) {
    // A hydrogen that carries something of its own (charge, isotope, no bond or two, a stereo
    // volume naming it, a map number in a reaction) stays explicit.
    Atom* h = m_atoms[i].get();
    if (h->m_element != 1 || h->m_formalCharge != 0 || h->m_isotope != -1 || h->m_bonds.size() != 1)
      continue;
    if (std::any_of(m_signedVolumes.begin(), m_signedVolumes.end(),
                    [&](const std::shared_ptr<signed_volume>& v) { return v->names(h); }))
      continue;
    if (h->m_atomMapNumber >= 0 && m_hasReactionRoles) continue;
    const Bond* bond = h->m_bonds.front();
    const Atom* n = bond->getOtherAtom(h);
    // A hydrogen or dummy neighbour implies no hydrogens, and a multiple bond to H is kept.
    if (n->m_element <= 1 || bond->m_type != SINGLEBOND) continue;
    // Only where the neighbour's electron count shows the hydrogen can be implied again.
    if (n->getValenceElectrons() !=
        n->getValence(false, true) - n->m_formalCharge + n->m_unpairedElectrons)
      continue;
    collected.push_back(h);
  }
  // Collected first: removing while walking the atom list would shift it under the loop.
  for (Atom* h : collected) removeAtom(h);
}

bool Molecule::contains(const Chain* chain) const {
  return chain && chain->m_molecule == this;
}
bool Molecule::contains(const Atom* atom) const {
  return atom && atom->m_molecule == this;
}
bool Molecule::contains(const Bond* bond) const {
  return bond && bond->m_first && bond->m_first->m_molecule == this;
}

void Molecule::clearCaches() {
  m_multiplicity = 0;
  m_chiralities.clear();
  m_symmetryClassesValid = false;
  m_symmetryClasses.clear();
  m_symmetryClassCount = 0;
  m_dipoleValid = false;
  m_canonicalSmiles.clear();
  m_ringListsByAtom.clear();
  m_aromaticRings.clear();
  m_torsionMonitors.clear();
  m_angleMonitors.clear();
  m_outOfPlaneMonitors.clear();
  m_doubleBondConfigurations.clear();
  m_hybridization.clear();
  m_changeSignal->emit(*this, STRUCTURE_CHANGED);
}

void Molecule::clearStereoConfiguration() {
  m_symmetryClassesValid = false;
  m_dipoleValid = false;
  m_chiralities.clear();
  m_canonicalSmiles.clear();
  m_doubleBondConfigurations.clear();
  m_changeSignal->emit(*this, STEREO_CLEARED);
}

void Molecule::setAromaticityModel(const std::shared_ptr<AromaticityModel>& model) {
  if (!model) return;
  if (m_aromaticityModel) {
    const AromaticityModel& wanted = *model;
    const AromaticityModel& current = *m_aromaticityModel;
    // The same model type gives the same aromaticity, so nothing perceived needs redoing.
    if (typeid(wanted) == typeid(current)) return;
  }
  m_aromaticityModel = model;
  for (auto& chain : m_chains) chain->m_aromaticityPerceived = false;
  m_aromaticRings.clear();
  m_hybridization.clear();
}

std::uint8_t Molecule::getHybridization(const Atom* atom) {
  // A cache of another size is stale (atoms came or went since): start it over.
  if (m_hybridization.size() != m_atoms.size())
    m_hybridization.assign(m_atoms.size(), kNotPerceived);
  const std::uint8_t code = m_hybridization.at(atom->m_index);
  if (code >= 1 && code <= 6) return code;
  return setHybridization(atom, perceiveHybridization(atom, true));
}

std::uint8_t Molecule::setHybridization(const Atom* atom, std::uint8_t code) {
  if (m_hybridization.size() != m_atoms.size())
    m_hybridization.assign(m_atoms.size(), kNotPerceived);
  // Codes outside 1..7 are stored as 0, which the getter treats as not perceived.
  const std::uint8_t stored = code >= 1 && code <= 7 ? code : 0;
  m_hybridization.at(atom->m_index) = stored;
  return stored;
}

std::uint8_t Molecule::getCachedHybridization(const Atom* atom) const {
  if (m_hybridization.size() != m_atoms.size() || atom->m_index >= m_hybridization.size())
    return kNotPerceived;
  const std::uint8_t code = m_hybridization[atom->m_index];
  return code >= 1 && code <= 6 ? code : kNotPerceived;
}

std::shared_ptr<Molecule> extractSubstructure(Molecule* source,
                                              const std::vector<bool>& atomSelection,
                                              const std::vector<bool>* bondSelection,
                                              std::vector<Atom*>* atomMap,
                                              std::vector<Bond*>* bondMap, bool addHydrogens) {
  if (!source) return nullptr;
  auto result = std::make_shared<Molecule>();
  // Indexed by the source's atom and bond indices; null where nothing was copied.
  std::vector<Atom*> atoms(source->getNumberOfAtoms(), nullptr);
  std::vector<Bond*> bonds(source->getNumberOfBonds(), nullptr);
  auto selected = [](const std::vector<bool>& bits, std::size_t i) {
    return i < bits.size() && bits[i];
  };
  for (std::size_t i = 0; i < source->getNumberOfAtoms(); ++i) {
    if (!selected(atomSelection, i)) continue;
    const Atom* a = source->getAtom(i);
    Atom* copy = result->addAtom(a->getElement(), a->getFormalCharge(),
                                 source->getCachedHybridization(a), a->getIsotope());
    copy->setRadicalElectrons(a->getRadicalElectrons());
    copy->setMultiplicity(a->getMultiplicity());
    copy->setAtomMapNumber(a->getAtomMapNumber());
    atoms[i] = copy;
  }
  std::vector<Molecule::NewBond> copies;
  std::vector<std::size_t> copied;
  for (std::size_t i = 0; i < source->getNumberOfBonds(); ++i) {
    // Without a bond selection, every bond between two copied atoms comes along.
    if (bondSelection && !selected(*bondSelection, i)) continue;
    const Bond* b = source->getBond(i);
    Atom* first = atoms[b->getFirstAtom()->getIndex()];
    Atom* second = atoms[b->getSecondAtom()->getIndex()];
    if (!first || !second) continue;
    copies.push_back({first, second, b->getType()});
    copied.push_back(i);
  }
  const std::vector<Bond*> made = result->addBondsInOrder(copies);
  for (std::size_t k = 0; k < made.size(); ++k) bonds[copied[k]] = made[k];
  if (addHydrogens) result->addHydrogens();
  if (atomMap) *atomMap = std::move(atoms);
  if (bondMap) *bondMap = std::move(bonds);
  return result;
}

}  // namespace conformer::model
