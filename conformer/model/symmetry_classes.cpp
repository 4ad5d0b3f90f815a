// Symmetry classes of a molecule's atoms by prime-product refinement of their invariants.
#include <algorithm>

#include "conformer/model/atom.h"
#include "conformer/model/atom_ranking.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"

namespace molecule {

void Molecule::getAtomInvariants(std::map<Atom*, std::int64_t>& invariants,
                                 const std::map<Atom*, std::int64_t>& ranks, bool heavyOnly,
                                 bool withStereo) const {
  for (const auto& atom : m_atoms)
    invariants[atom.get()] = atom->getInvariant(ranks, heavyOnly, withStereo);
}

int Molecule::computeSymmetryClasses(std::map<Atom*, std::int64_t>& classes) {
  if (m_symmetryClassesValid) {
    if (&classes != &m_symmetryClasses) classes = m_symmetryClasses;
    return m_symmetryClassCount;
  }
  classes.clear();
  if (m_atoms.empty()) return 0;
  const std::size_t n = m_atoms.size();
  std::vector<std::int64_t> current(n), next(n), products(n);
  {
    // The dense ranks of the invariants, from 1 upwards, start the refinement; ranked by
    // index rather than through maps keyed by atom.
    static const RankMap none;
    std::vector<std::pair<std::int64_t, std::size_t>> entries(n);
    for (std::size_t i = 0; i < n; ++i)
      entries[i] = {m_atoms[i]->getInvariant(none, false, false), i};
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // As rankAtoms: the walk starts from the value -1, which would rank 0.
    std::int64_t rank = 0, previous = -1;
    for (const auto& [value, i] : entries) {
      if (value != previous) ++rank;
      current[i] = rank;
      previous = value;
    }
  }
  // The loop works on vectors by atom index with the primes fetched once: the classes of a
  // long chain take as many rounds as the chain is long, and maps and the locked prime
  // table per neighbour made that the cost of the whole perception.
  // Neighbour indices in bond order, read once: a long chain takes as many rounds as it is
  // long, each visiting every bond.
  std::vector<std::size_t> firstNeighbour(n + 1, 0);
  std::vector<std::size_t> neighbours;
  for (std::size_t i = 0; i < n; ++i) {
    for (const Bond* bond : m_atoms[i]->getBonds())
      neighbours.push_back(bond->getOtherAtom(m_atoms[i].get())->m_index);
    firstNeighbour[i + 1] = neighbours.size();
  }
  std::vector<std::uint64_t> primes(n + 2);
  for (std::size_t k = 0; k < primes.size(); ++k) primes[k] = nthPrime(static_cast<unsigned>(k));
  // Atoms in ascending class order. New classes only split old ones, so the order stays
  // sorted by class from round to round and each round sorts the members of a class by
  // their products alone; a class of one atom needs no sort at all.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return current[a] < current[b]; });
  int previous = -1;
  int count = 0;
  for (;;) {
    for (std::size_t i = 0; i < n; ++i) {
      // The products wrap modulo 2^64 on purpose: the class numbers, and with them the
      // canonical order and the stereo perception, depend on this exact arithmetic.
      std::uint64_t p = 1;
      for (std::size_t k = firstNeighbour[i]; k < firstNeighbour[i + 1]; ++k) {
        const std::uint32_t rank = static_cast<std::uint32_t>(current[neighbours[k]]);
        p *= rank < primes.size() ? primes[rank] : nthPrime(rank);
      }
      std::int64_t signedProduct = static_cast<std::int64_t>(p);
      // A product past 2^63 is folded back to a positive value.
      if (signedProduct < 0) signedProduct = static_cast<std::int64_t>(0 - p);
      products[i] = signedProduct;
    }
    // Dense numbers of the (class, product) pairs in ascending order.
    for (std::size_t begin = 0; begin < n;) {
      std::size_t end = begin + 1;
      while (end < n && current[order[end]] == current[order[begin]]) ++end;
      // A class whose members all have one product stays whole: no sort (the order within
      // a class never decides a number). Late rounds of a long chain are mostly such.
      const auto first = order.begin() + static_cast<std::ptrdiff_t>(begin);
      const auto last = order.begin() + static_cast<std::ptrdiff_t>(end);
      if (end - begin > 1 && std::adjacent_find(first, last, [&](std::size_t a, std::size_t b) {
                               return products[a] != products[b];
                             }) != last)
        std::sort(first, last,
                  [&](std::size_t a, std::size_t b) { return products[a] < products[b]; });
      begin = end;
    }
    int d = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = order[k];
      if (k == 0 || current[i] != current[order[k - 1]] || products[i] != products[order[k - 1]])
        ++d;
      next[i] = d;
    }
    // Fewer classes than the round before: that round's split stands.
    if (d < previous) {
      count = previous;
      break;
    }
    // Nothing split: the classes are stable.
    if (next == current) {
      count = d;
      break;
    }
    current.swap(next);
    previous = d;
  }
  // Filled in the map's own order, each entry at the end.
  std::vector<std::pair<std::uint64_t, std::size_t>> bySerial(n);
  for (std::size_t i = 0; i < n; ++i) bySerial[i] = {handleSerial(m_atoms[i].get()), i};
  std::sort(bySerial.begin(), bySerial.end());
  m_symmetryClasses.clear();
  for (const auto& [serial, i] : bySerial)
    m_symmetryClasses.emplace_hint(m_symmetryClasses.end(), m_atoms[i].get(), current[i]);
  if (&classes != &m_symmetryClasses) classes = m_symmetryClasses;
  m_symmetryClassCount = count;
  m_symmetryClassesValid = true;
  return count;
}

const std::map<Atom*, std::int64_t>& Molecule::getSymmetryClasses() {
  if (!m_symmetryClassesValid) computeSymmetryClasses(m_symmetryClasses);
  return m_symmetryClasses;
}

void Molecule::canonicalizeAtomOrder() {
  if (m_atoms.size() < 2) return;
  const auto& classes = getSymmetryClasses();
  std::vector<ClassRecord> records;
  for (const auto& atom : m_atoms) {
    const auto it = classes.find(atom.get());
    records.push_back({it == classes.end() ? 0 : it->second, atom.get(), atom->m_index});
  }
  std::sort(records.begin(), records.end(), classRecordLess);
  std::vector<std::unique_ptr<Atom>> reordered;
  for (const ClassRecord& r : records) reordered.push_back(std::move(m_atoms[r.index]));
  m_atoms = std::move(reordered);
  renumberAtoms(0);
  // Each bond runs from its lower index and the bonds sort by their ends, so their order
  // follows the atoms'.
  for (auto& bond : m_bonds)
    if (bond->m_second->m_index < bond->m_first->m_index) std::swap(bond->m_first, bond->m_second);
  std::sort(m_bonds.begin(), m_bonds.end(), [](const auto& a, const auto& b) {
    if (a->m_first->m_index != b->m_first->m_index)
      return a->m_first->m_index < b->m_first->m_index;
    return a->m_second->m_index < b->m_second->m_index;
  });
  renumberBonds(0);
  // The chains are rebuilt in the new orders; what they derived named the old ones.
  for (auto& chain : m_chains) {
    chain->m_atoms.clear();
    chain->m_bonds.clear();
  }
  for (auto& atom : m_atoms) {
    atom->m_chainIndex = static_cast<unsigned>(atom->m_chain->m_atoms.size());
    atom->m_chain->m_atoms.push_back(atom.get());
  }
  for (auto& bond : m_bonds) {
    Chain* chain = bond->m_first->m_chain;
    bond->m_chainIndex = static_cast<unsigned>(chain->m_bonds.size());
    chain->m_bonds.push_back(bond.get());
  }
  std::sort(m_chains.begin(), m_chains.end(),
            [](const auto& a, const auto& b) { return chainLess(a.get(), b.get()); });
  renumberChains(0);
  for (auto& chain : m_chains) chain->clearDerivedData();
}

}  // namespace molecule
