// The small force field of the structure clean: its energy terms and the typing step that
// builds them for a molecule given as elements, bonds and coordinates.
//
// The clean tidies a drawn or edited structure into a sensible geometry; it is no
// conformational search and no substitute for an engine's optimisation. Energies are in
// kcal/mol, lengths in Å. The terms:
// - bond stretch k (r - r0)^2, r0 = the sum of the covalent radii times 1 (single), 0.87
//   (double), 0.78 (triple) or 0.91 (aromatic); k = 350 kcal/mol/Å^2;
// - angle bend k (cos t - cos t0)^2 at every atom with two to four bonds: t0 = 180 degrees
//   (a triple bond or two double bonds), 120 (a double or aromatic bond, or a nitrogen or
//   oxygen beside such an atom: amides, anilines, esters), else 109.47; k = 120 kcal/mol.
//   Atoms with more than four bonds get no angle terms; the repulsion of their neighbours
//   spreads them;
// - planarity k V^2, V the triple product of three edge vectors of four points: at a
//   trigonal centre (the centre and its three neighbours) and across every double or
//   aromatic bond between trigonal atoms (one neighbour of each end), so that cis and trans
//   stay as drawn; k = 40 kcal/mol/Å^6;
// - soft repulsion k (d0 - d)^2 for d < d0 between atoms that are neither bonded nor share
//   a bonded neighbour, d0 = 0.8 (R_i + R_j) with R = covalent radius + 0.8 Å; k = 20
//   kcal/mol/Å^2. There are no attractions and no torsion profiles of single bonds.
#pragma once

#include <vector>

namespace model {

struct BondStretchTerm {
  int a = 0, b = 0;  // 0-based atom indexes
  double length = 0, k = 0;
};
struct AngleBendTerm {
  int a = 0, centre = 0, c = 0;
  double cosine = 0, k = 0;  // the cosine of the ideal angle
};
struct PlanarityTerm {
  int a = 0, b = 0, c = 0, d = 0;
  double k = 0;
};
struct RepulsionPair {
  int a = 0, b = 0;
  double contact = 0;  // d0
};

// Energy and gradient of each term for coordinates x (3 per atom: x, y, z). The gradient is
// added into g (same layout).
double termEnergy(const BondStretchTerm& t, const double* x, double* g);
double termEnergy(const AngleBendTerm& t, const double* x, double* g);
double termEnergy(const PlanarityTerm& t, const double* x, double* g);
double termEnergy(const RepulsionPair& t, double k, const double* x, double* g);

// A molecule as the clean sees it: 0-based atoms.
struct CleanInput {
  std::vector<int> element;
  std::vector<double> covalentRadius;  // Å; 0 or less: 0.77 is used
  struct Bond {
    int a = 0, b = 0;
    int type = 1;  // 1 single, 2 double, 3 triple, 4 aromatic, 5 stretch only
  };
  std::vector<Bond> bonds;
};

class CleanForceField {
 public:
  static constexpr double kRepulsionK = 20.0;

  // Types the molecule and builds its bonded terms (the repulsion pairs follow from the
  // coordinates, see updatePairs).
  explicit CleanForceField(const CleanInput& input);

  // The total energy of x (3 * atom count values); g is resized and set to the gradient.
  double energy(const std::vector<double>& x, std::vector<double>& g);
  // Rebuilds the repulsion candidates for x: pairs nearer than their contact distance plus
  // a margin. energy() rebuilds them itself when an atom has moved farther than half of
  // that margin since the last build.
  void updatePairs(const std::vector<double>& x);

  const std::vector<BondStretchTerm>& bondTerms() const { return m_bonds; }
  const std::vector<AngleBendTerm>& angleTerms() const { return m_angles; }
  const std::vector<PlanarityTerm>& planarityTerms() const { return m_planes; }
  int atomCount() const { return m_atomCount; }

 private:
  int m_atomCount = 0;
  std::vector<double> m_vdwRadius;
  std::vector<BondStretchTerm> m_bonds;
  std::vector<AngleBendTerm> m_angles;
  std::vector<PlanarityTerm> m_planes;
  // Pairs that never repel (bonded, or bonded to a common atom), as a sorted a * n + b list.
  std::vector<long long> m_excluded;
  std::vector<RepulsionPair> m_pairs;
  std::vector<double> m_pairsBuiltAt;
};

}  // namespace model
