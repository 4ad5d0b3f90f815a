#include "model/structure_repairs.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "model/molecule_store.h"

namespace model {

namespace {

int bondValence(int type) {
  switch (type) {
    case 2:
      return 2;
    case 3:
      return 3;
    case 5:
      return 0;
    default:
      return 1;
  }
}

// Elements 9, 17, 35, 53: the halogens that stand alone only as halide ions.
bool isHalogen(int element) {
  return element == 9 || element == 17 || element == 35 || element == 53;
}

int formalChargeOf(int element, int valence) {
  switch (element) {
    case 7:
    case 15:
      return valence == 4 ? 1 : valence == 2 ? -1 : 0;
    case 8:
    case 16:
      return valence == 3 ? 1 : valence == 1 ? -1 : 0;
    default:
      return isHalogen(element) && valence == 0 ? -1 : 0;
  }
}

}  // namespace

CallbackList<const std::string&>& checkHandlers() {
  static CallbackList<const std::string&> handlers;
  return handlers;
}

int CalcFormalCharge() {
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  std::vector<int> valence(static_cast<std::size_t>(n) + 1, 0);
  std::vector<bool> aromatic(static_cast<std::size_t>(n) + 1, false);
  for (int k = 1; k <= s.BondCount; ++k) {
    const int v = bondValence(s.BondType[k]);
    for (int atom : {s.BondAtom1[k], s.BondAtom2[k]}) {
      if (atom < 1 || atom > n) continue;
      valence[static_cast<std::size_t>(atom)] += v;
      if (s.BondType[k] == 4) aromatic[static_cast<std::size_t>(atom)] = true;
    }
  }
  int total = 0;
  for (int i = 1; i <= n; ++i) {
    // Aromatic bonds do not say where a ring's double bonds lie: pyrrole's and pyridine's
    // nitrogens look alike in them, so their atoms get no charge rather than a wrong one.
    if (aromatic[static_cast<std::size_t>(i)]) continue;
    const int q = formalChargeOf(s.AtomElement[i], valence[static_cast<std::size_t>(i)]);
    if (q == 0) continue;
    total += q;
    checkHandlers().call("formal charge " + std::string(q > 0 ? "+" : "") + std::to_string(q) +
                         " at " + s.AtomSymbol[i] + std::to_string(i));
  }
  return total;
}

double ZExtent() {
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  if (n == 0) return 0;
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
  for (int i = 1; i <= n; ++i) {
    low = std::min(low, s.AtomZ[i]);
    high = std::max(high, s.AtomZ[i]);
  }
  return high - low;
}

}  // namespace model
