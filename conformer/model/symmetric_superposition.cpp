// Superposing a molecule onto a copy of itself by symmetry-equivalent atom pairs.
#include <algorithm>
#include <limits>
#include <tuple>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/canonical_smiles.h"
#include "conformer/model/hooks.h"
#include "conformer/model/molecule.h"
#include "conformer/model/superposition.h"

namespace conformer::model {

namespace {

using ClassMap = std::map<Atom*, std::int64_t>;

// The graph as the classes see it: per atom its class, element, charge and isotope, per bond
// its two classes and type, both sorted. Copies of one molecule give equal signatures in any
// atom order; the pairing below walks the two class maps side by side and so needs them.
struct GraphSignature {
  std::vector<std::tuple<std::int64_t, int, int, int>> atoms;
  std::vector<std::tuple<std::int64_t, std::int64_t, int>> bonds;
  bool operator==(const GraphSignature&) const = default;
};

GraphSignature signatureOf(const Molecule& m, const ClassMap& classes) {
  GraphSignature s;
  for (const auto& a : m.getAtoms())
    s.atoms.emplace_back(classes.at(a.get()), a->getElement(), a->getFormalCharge(),
                         a->getIsotope());
  for (const auto& b : m.getBonds()) {
    const std::int64_t c1 = classes.at(b->getFirstAtom());
    const std::int64_t c2 = classes.at(b->getSecondAtom());
    s.bonds.emplace_back(std::min(c1, c2), std::max(c1, c2), b->getType());
  }
  std::sort(s.atoms.begin(), s.atoms.end());
  std::sort(s.bonds.begin(), s.bonds.end());
  return s;
}

std::map<std::int64_t, AtomSet> atomsByClass(const ClassMap& classes) {
  std::map<std::int64_t, AtomSet> out;
  for (const auto& [atom, c] : classes) out[c].insert(atom);
  return out;
}

struct Candidate {
  double distance;
  std::int64_t symmetryClass;
  Atom* mine;
  Atom* theirs;
  bool operator<(const Candidate& o) const {
    return std::tie(distance, symmetryClass, mine, theirs) <
           std::tie(o.distance, o.symmetryClass, o.mine, o.theirs);
  }
};

}  // namespace

double Molecule::superposeOnto(Molecule& other) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ClassMap mine, theirs;
  computeSymmetryClasses(mine);
  other.computeSymmetryClasses(theirs);
  // The canonical SMILES tells two molecules apart, stereoisomers included. The graph
  // signature is checked as well: it refuses copies that differ only in hydrogens the SMILES
  // leaves out, which the pairing below could not match, and it is all there is to compare
  // while no SMILES writer is installed.
  if (hooks().smiles && getSmiles() != other.getSmiles()) return nan;
  if (!(signatureOf(*this, mine) == signatureOf(other, theirs))) return nan;
  std::map<std::int64_t, AtomSet> free = atomsByClass(mine);
  std::map<std::int64_t, AtomSet> freeOther = atomsByClass(theirs);

  std::vector<Atom*> paired, pairedOther;
  auto pair = [&](std::int64_t c, Atom* x, Atom* y) {
    paired.push_back(x);
    pairedOther.push_back(y);
    free[c].erase(x);
    freeOther[c].erase(y);
  };
  // A class of one atom pairs without a choice.
  for (auto& [c, atoms] : free)
    if (atoms.size() == 1) pair(c, *atoms.begin(), *freeOther[c].begin());

  using Iterator = std::vector<Atom*>::const_iterator;
  double result = nan;
  for (;;) {
    if (paired.size() >= 3) {
      const Coordinate centre = superposition_detail::centroidOf(paired.cbegin(), paired.cend(),
                                                                 positionOfAtom<Iterator>);
      const Coordinate centreOther = superposition_detail::centroidOf(
          pairedOther.cbegin(), pairedOther.cend(), positionOfAtom<Iterator>);
      if (!superposition_detail::isFinite(centre) || !superposition_detail::isFinite(centreOther)) {
        result = 0.0;
      } else {
        const QuaternionFit fit = getQuaternionFit(
            paired.cbegin(), paired.cend(), positionOfAtom<Iterator>, pairedOther.cbegin(),
            pairedOther.cend(), positionOfAtom<Iterator>, centre, centreOther);
        result = fit.rmsd;
        // The fit's rotation R moves this molecule onto the other as R times p (matrix times
        // vector); the molecule's transform takes the row-vector product, so it is handed the
        // transpose.
        const Matrix33 r = fit.rotation.getRotationMatrix();
        Matrix33 transposed;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) transposed(i, j) = r(j, i);
        transform(transposed);
        translate(centreOther - r * centre);
      }
    }
    // The closest remaining equivalent pair joins; while fewer than three pairs are known,
    // the next closest ones found on the way join too.
    std::vector<Candidate> candidates;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& [c, atoms] : free)
      for (Atom* x : atoms)
        for (Atom* y : freeOther[c]) {
          const double d = distance(x->getPosition(), y->getPosition());
          if (d < best) {
            candidates.push_back({d, c, x, y});
            best = d;
          }
        }
    if (candidates.empty()) break;
    std::sort(candidates.begin(), candidates.end());
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      if (k > 0 && paired.size() >= 3) break;
      const Candidate& cand = candidates[k];
      // A later candidate may name an atom an earlier one has just paired.
      if (!free[cand.symmetryClass].count(cand.mine) ||
          !freeOther[cand.symmetryClass].count(cand.theirs))
        continue;
      pair(cand.symmetryClass, cand.mine, cand.theirs);
    }
  }
  return result;
}

}  // namespace conformer::model
