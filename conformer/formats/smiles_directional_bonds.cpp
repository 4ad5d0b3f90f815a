// The "/" and backslash marks by which the canonical SMILES states stored E/Z configurations.
#include <algorithm>
#include <deque>
#include <set>

#include "conformer/formats/smiles_writer.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// Rings of up to eight atoms hold their double bonds cis, so the text marks none there.
constexpr std::size_t kSmallestMarkedRing = 9;

struct StereoAtom {
  Bond* doubleBond = nullptr;
  Atom* partner = nullptr;
  EZ_configuration configuration = UNDEF_DOUBLEBOND;
  Atom* reference = nullptr;
  bool covered = false;
};

const char* const kInconsistent =
    "MolToSmiles: Inconsistent E/Z specification; No directional bonds in SMILES.";

}  // namespace

void assignDirectionalBonds(Molecule* molecule, const SmilesOutput& output,
                            const std::vector<int>& positions, const AtomValueMap& ranks,
                            std::map<Bond*, bool>& directions, SmilesMessages* messages) {
  directions.clear();
  // Two atoms for the double bond and a reference at each end: four at least.
  if (output.size() < 4) return;
  const std::string named = molecule->getName().empty() ? "" : molecule->getName() + ": ";
  auto inconsistent = [&](bool withName) {
    if (messages) messages->push_back((withName ? named : std::string()) + kInconsistent);
    directions.clear();
  };
  auto rankOf = [&ranks](Atom* a) {
    const auto it = ranks.find(a);
    return it == ranks.end() ? std::int64_t{0} : it->second;
  };
  auto recordOf = [&](Atom* a) -> SmilesAtomdata* {
    const int p = positions[a->getIndex()];
    return p < 0 ? nullptr : output[static_cast<std::size_t>(p)].get();
  };

  // Keyed by atom index so that every run visits them alike.
  std::map<unsigned, StereoAtom> stereo;
  std::vector<Bond*> doubleBonds;
  for (const auto& [bond, perceived] : molecule->getDoubleBondConfigurations()) {
    EZ_configuration configuration = perceived;
    // Where the geometry gives nothing, the configuration stored from a file counts.
    if (configuration == UNDEF_DOUBLEBOND) configuration = bond->getConfiguration();
    if (configuration != E && configuration != Z) continue;
    AtomSet ring;
    if (bond->isInRing(&ring) && ring.size() < kSmallestMarkedRing) continue;
    Atom* a = bond->getFirstAtom();
    Atom* b = bond->getSecondAtom();
    // Both ends must be written atoms; implied hydrogens are not.
    if (!recordOf(a) || !recordOf(b)) continue;
    stereo[a->getIndex()] = {bond, b, configuration, nullptr, false};
    stereo[b->getIndex()] = {bond, a, configuration, nullptr, false};
    doubleBonds.push_back(bond);
  }
  if (doubleBonds.empty()) return;
  auto stereoOf = [&](Atom* a) -> StereoAtom* {
    const auto it = stereo.find(a->getIndex());
    return it == stereo.end() ? nullptr : &it->second;
  };

  std::vector<Atom*> order;
  for (const auto& [index, s] : stereo) order.push_back(molecule->getAtom(index));
  std::stable_sort(order.begin(), order.end(),
                   [&](Atom* a, Atom* b) { return rankOf(a) < rankOf(b); });
  std::vector<Bond*> marked;
  // Lowest rank first. Each end's reference is its lowest-ranked neighbour besides its
  // partner, and the single bond to it carries the mark.
  for (Atom* x : order) {
    StereoAtom& sx = *stereoOf(x);
    std::vector<Atom*> candidates;
    for (Atom* n : x->getNeighbours())
      if (n != sx.partner && ranks.count(n)) candidates.push_back(n);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](Atom* a, Atom* b) { return rankOf(a) < rankOf(b); });
    if (candidates.empty()) continue;
    sx.reference = candidates.front();
    if (sx.covered) continue;
    auto uncoveredStereo = [&](Atom* a) {
      const StereoAtom* s = stereoOf(a);
      return s && !s->covered;
    };
    Atom* chosen = candidates.front();
    // Rather a bond that also serves a neighbouring end still unmarked: a diene's middle single
    // bond marks both double bonds.
    if (candidates.size() >= 2 && !uncoveredStereo(candidates[0]) && uncoveredStereo(candidates[1]))
      chosen = candidates[1];
    Bond* bond = x->getBond(chosen);
    if (bond && bond->getType() == SINGLEBOND) {
      if (std::find(marked.begin(), marked.end(), bond) == marked.end()) marked.push_back(bond);
      sx.covered = true;
      if (StereoAtom* other = stereoOf(chosen)) other->covered = true;
    }
  }
  // An end that no single bond can mark: the configurations go unwritten, without a message.
  for (const auto& [index, s] : stereo)
    if (!s.covered) return;
  if (marked.size() < doubleBonds.size()) {
    inconsistent(true);
    return;
  }

  const int n = static_cast<int>(output.size());
  auto sharedDoubleBonds = [&](Bond* bond) {
    int count = 0;
    for (Bond* d : doubleBonds)
      if (d->isAdjacent(bond)) ++count;
    return count;
  };
  auto priority = [&](Bond* bond) {
    const int first = std::min(positions[bond->getFirstAtom()->getIndex()],
                               positions[bond->getSecondAtom()->getIndex()]);
    // Bonds next to more double bonds first, then the one whose first atom is written earlier.
    return (n + 1) * sharedDoubleBonds(bond) + n - first;
  };
  // The bond's mark from the sides already set; a conflict is found at the atom written
  // first or at the one written later.
  enum class Orientation { Done, ConflictFirst, ConflictLater };
  auto orient = [&](Bond* s) {
    Atom* f = s->getFirstAtom();
    Atom* g = s->getSecondAtom();
    if (positions[f->getIndex()] > positions[g->getIndex()]) std::swap(f, g);
    int d = 0;
    const StereoAtom* sf = stereoOf(f);
    const bool fRef = sf && sf->reference == g;
    if (sf) {
      const SmilesAtomdata& rf = *recordOf(f);
      const SmilesAtomdata& rp = *recordOf(sf->partner);
      if (rp.side != 0) {
        // Z wants this end's reference on the partner's side, E on the other.
        const int need = sf->configuration == Z ? rp.side : -rp.side;
        if (rf.side != 0 && rf.side != need) return Orientation::ConflictFirst;
        d = fRef ? need : -need;
      } else if (rf.side != 0) {
        d = fRef ? rf.side : -rf.side;
      }
    }
    int c = 0;
    const StereoAtom* sg = stereoOf(g);
    const bool gRef = sg && sg->reference == f;
    if (sg) {
      const SmilesAtomdata& rg = *recordOf(g);
      const SmilesAtomdata& rq = *recordOf(sg->partner);
      if (rq.side != 0) {
        const int need = sg->configuration == Z ? rq.side : -rq.side;
        if (rg.side != 0 && rg.side != need) return Orientation::ConflictLater;
        c = gRef ? -need : need;
      } else if (rg.side != 0) {
        c = gRef ? -rg.side : rg.side;
      }
      if (c != 0 && d != 0 && c != d) return Orientation::ConflictLater;
    }
    // Nothing fixes it yet: '/' to start with.
    if (c == 0) c = d != 0 ? d : 1;
    directions[s] = c == 1;
    if (sf) recordOf(f)->side = static_cast<std::int8_t>((c == 1) == fRef ? 1 : -1);
    if (sg) recordOf(g)->side = static_cast<std::int8_t>((c == 1) == gRef ? -1 : 1);
    return Orientation::Done;
  };

  std::set<Bond*> queued;
  for (;;) {
    Bond* start = nullptr;
    int best = 0;
    for (Bond* bond : marked) {
      if (queued.count(bond)) continue;
      const int p = priority(bond);
      if (!start || p > best) {
        start = bond;
        best = p;
      }
    }
    if (!start) break;
    // Bonds beside the one just set come first, then those at the far ends of its double bonds,
    // so each conjugated system is set outward from one start.
    std::deque<Bond*> near{start}, far;
    queued.insert(start);
    while (!near.empty() || !far.empty()) {
      std::deque<Bond*>& from = near.empty() ? far : near;
      Bond* s = from.front();
      from.pop_front();
      const Orientation result = orient(s);
      if (result != Orientation::Done) {
        // Only a conflict at the first atom names the molecule in the message.
        inconsistent(result == Orientation::ConflictFirst);
        return;
      }
      for (Bond* bond : marked)
        if (!queued.count(bond) && bond->isAdjacent(s)) {
          near.push_back(bond);
          queued.insert(bond);
        }
      for (Atom* end : {s->getFirstAtom(), s->getSecondAtom()}) {
        const StereoAtom* se = stereoOf(end);
        if (!se) continue;
        for (Bond* bond : marked)
          if (!queued.count(bond) &&
              (bond->getFirstAtom() == se->partner || bond->getSecondAtom() == se->partner)) {
            far.push_back(bond);
            queued.insert(bond);
          }
      }
    }
  }
}

}  // namespace conformer::formats
