// Symmetry classes of a molecule's atoms by prime-product refinement of their invariants.
#include <algorithm>

#include "conformer/model/atom.h"
#include "conformer/model/atom_ranking.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"
#include "conformer/model/rank_refinement.h"

namespace conformer::model {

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
  RankRefinementInput input;
  input.ranks.assign(n, 0);
  bool labelled = false;
  {
    // The dense ranks of the invariants, from 1 upwards, start the refinement; ranked by
    // index rather than through maps keyed by atom.
    static const RankMap none;
    std::vector<std::pair<std::int64_t, std::size_t>> entries(n);
    for (std::size_t i = 0; i < n; ++i) {
      entries[i] = {m_atoms[i]->getInvariant(none, false, false), i};
      labelled = labelled || m_atoms[i]->getFormalCharge() != 0 || m_atoms[i]->getIsotope() != -1;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // As rankAtoms: the walk starts from the value -1, which would rank 0.
    std::int64_t rank = 0, previous = -1;
    for (const auto& [value, i] : entries) {
      if (value != previous) ++rank;
      input.ranks[i] = rank;
      previous = value;
    }
  }
  // Neighbour indices in bond order, read once.
  std::vector<std::size_t> firstNeighbour(n + 1, 0);
  std::vector<std::uint32_t> neighbours;
  for (std::size_t i = 0; i < n; ++i) {
    for (const Bond* bond : m_atoms[i]->getBonds())
      neighbours.push_back(
          static_cast<std::uint32_t>(bond->getOtherAtom(m_atoms[i].get())->m_index));
    firstNeighbour[i + 1] = neighbours.size();
  }
  input.first = &firstNeighbour;
  input.neighbours = &neighbours;
  // Atoms that differ only in what the invariant leaves out (the charged carbon of a
  // cyclopentadienide) are no more equivalent than any others; without a charge or an isotope
  // in the molecule there is nothing to ask.
  if (labelled) input.tieKey = [this](std::uint32_t i) { return atomTieKey(*m_atoms[i], false); };
  // The products wrap modulo 2^64 on purpose and fold back past 2^63: the class numbers, and
  // with them the canonical order and the stereo perception, depend on this exact arithmetic.
  input.foldProduct = true;
  const RankRefinementResult refined = refineRanks(std::move(input));
  const std::vector<std::int64_t>& current = refined.ranks;
  const int count = refined.count;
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

}  // namespace conformer::model
