// Kekulé structures for the aromatic-typed bonds of a chain.
#include <deque>
#include <map>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/weighted_matching.h"

namespace conformer::model {

namespace {

// Twice the electrons the atom lacks for a closed shell, counting every aromatic-typed bond
// as a single one; negative for an over-bonded atom. The shell is the duet for H and He and the
// octet for an atom left with four valence electrons or more by its charge. One left with
// fewer (B, a carbocation) has no electrons to pair beyond one bond per electron, as the
// hydrogen count has it ([CH3+], BH3): measured against the octet, tropylium's CH+ would lack
// a pair and draw the double bond a neutral ring carbon needs, which would then take a hydrogen.
int electronDeficit(const Atom* atom) {
  const int own = getValenceElectrons(atom->getElement()) - atom->getFormalCharge();
  int shared = 0;
  for (const Bond* bond : atom->getBonds())
    shared += bond->getType() == DOUBLEBOND ? 2 : bond->getType() == TRIPLEBOND ? 3 : 1;
  if (atom->getElement() <= 2) return 2 * (2 - own - shared);
  if (own < 4) return 2 * (own - shared);
  return 2 * (8 - own - shared);
}

}  // namespace

void Chain::kekulize() {
  std::vector<bool> done(m_bonds.size(), false);
  std::map<const Atom*, int> vertex;
  for (std::size_t next = 0; next < m_bonds.size(); ++next) {
    Bond* start = m_bonds[next];
    if (done[next] || start->getType() != AROMBOND) continue;
    // One connected piece of aromatic-typed bonds, its atoms numbered from 1 as reached.
    std::vector<const Atom*> atoms;
    std::vector<std::vector<std::pair<int, int>>> edgesFrom;
    std::map<Bond*, int> weights;
    std::deque<Atom*> queue{start->getFirstAtom()};
    vertex[start->getFirstAtom()] = 1;
    atoms.push_back(start->getFirstAtom());
    edgesFrom.emplace_back();
    while (!queue.empty()) {
      Atom* f = queue.front();
      queue.pop_front();
      for (Bond* bond : f->getBonds()) {
        if (bond->getType() != AROMBOND || done[bond->getChainIndex()]) continue;
        done[bond->getChainIndex()] = true;
        Atom* g = bond->getOtherAtom(f);
        if (!vertex.count(g)) {
          vertex[g] = static_cast<int>(atoms.size()) + 1;
          atoms.push_back(g);
          edgesFrom.emplace_back();
          queue.push_back(g);
        }
        // With both ends short of electrons the weight is their summed need, so the matching pairs
        // the neediest atoms; an over-bonded end makes it negative, which the matching shuns.
        const int df = electronDeficit(f), dg = electronDeficit(g);
        const int w = df >= 0 && dg >= 0 ? df + dg : std::min(df, dg);
        edgesFrom[vertex[f] - 1].push_back({vertex[g], w});
        weights[bond] = w;
      }
    }
    // A lone aromatic bond needs no matching: double where its ends lack electrons.
    if (atoms.size() == 2) {
      for (auto& [bond, w] : weights) bond->setType(w > 0 ? DOUBLEBOND : SINGLEBOND);
      continue;
    }
    auto graph = MakeMatchingGraph(static_cast<int>(atoms.size()));
    for (std::size_t i = 0; i < edgesFrom.size(); ++i)
      for (const auto& [j, w] : edgesFrom[i])
        AddMatchingEdge(graph.get(), static_cast<int>(i) + 1, j, w);
    // A maximum-weight matching on vertices 1..n; a matched pair of positive weight gets the
    // double bond.
    const std::vector<int> mates = WeightedMatcher().match(*graph);
    FreeMatchingGraph(graph);
    for (std::size_t i = 1; i <= atoms.size(); ++i) {
      const int j = mates[i];
      // Each pair once, from its lower vertex; 0 means unmatched.
      if (j <= static_cast<int>(i)) continue;
      Bond* bond = atoms[i - 1]->getBond(atoms[j - 1]);
      if (bond && weights.count(bond) && weights[bond] > 0) bond->setType(DOUBLEBOND);
    }
    // The aromatic bonds the matching passed over are single.
    for (auto& [bond, w] : weights)
      if (bond->getType() == AROMBOND) bond->setType(SINGLEBOND);
  }
}

void Molecule::kekulize() {
  for (auto& chain : m_chains) chain->kekulize();
}

}  // namespace conformer::model
