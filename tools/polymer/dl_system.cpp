/*
 * Holds the cell geometry, charge export and input checks that the polymer tools share. SetCell
 * stores the cell vectors with their inverse metric, and CartToFrac relies on both, so a cell
 * assigned directly leaves it converting with a stale metric. Both conversions measure from
 * origin, which SetCell leaves alone. The two checks differ in outcome: requireTypedAtoms throws,
 * while atomsPastBudget hands back text for the caller to report.
 */
#include "tools/polymer/dl_system.h"

#include <limits>
#include <utility>

#include "model/exact_charges.h"
#include "model/work_budget.h"
#include "tools/polymer/text_utilities.h"

namespace polymer {

void TDLSystem::SetCell(const TDLVector& a, const TDLVector& b, const TDLVector& c) {
  cell = {a, b, c};
  // The inverse metric gives fractional coordinates for any cell, not only one with a along x.
  TDLMatrix metric;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) metric.e[i][j] = Dot(cell[i], cell[j]);
  invMetric = Inverse(metric);
}

TDLVector TDLSystem::CartToFrac(const TDLVector& position) const {
  const TDLVector d = position - origin;
  // The dot products equal the metric times the fractions, so its inverse recovers them. With a =
  // (2,0,0), b = (1,2,0), c = (0,0,1) and d = (3,2,0) they are 6, 7, 0, giving (1,1,0).
  return invMetric * TDLVector{Dot(cell[0], d), Dot(cell[1], d), Dot(cell[2], d)};
}

TDLVector TDLSystem::FracToCart(const TDLVector& fraction) const {
  return origin + fraction.x * cell[0] + fraction.y * cell[1] + fraction.z * cell[2];
}

std::array<double, 6> TDLSystem::GetBoundingBox() const {
  constexpr double kHuge = std::numeric_limits<double>::max();
  std::array<double, 6> box{kHuge, kHuge, kHuge, -kHuge, -kHuge, -kHuge};
  for (const TDLAtom& atom : atoms) {
    for (int axis = 0; axis < 3; ++axis) {
      if (atom.pos[axis] < box[axis]) box[axis] = atom.pos[axis];
      // Not an else branch: the first atom has to set both limits.
      if (atom.pos[axis] > box[axis + 3]) box[axis + 3] = atom.pos[axis];
    }
  }
  return box;
}

void TDLSystem::Translate(const TDLVector& shift) {
  // Origin and cell stay put, so fractional coordinates shift too.
  for (TDLAtom& atom : atoms) atom.pos = atom.pos + shift;
}

TDLVector TDLSystem::GetCenter() const {
  // The plain mean of the positions, not weighted by mass.
  TDLVector sum;
  for (const TDLAtom& atom : atoms) sum = sum + atom.pos;
  const double f = 1.0 / static_cast<double>(atoms.size());
  return {sum.x * f, sum.y * f, sum.z * f};
}

void requireTypedAtoms(const TDLSystem& system) {
  for (std::size_t i = 0; i < system.atoms.size(); ++i) {
    const TDLAtom& atom = system.atoms[i];
    // The wildcard −1 fails here as well.
    if (atom.type >= 0 && atom.type <= kLastAtomType) continue;
    const std::string text = atom.triposType.empty() ? IntToString(atom.type) : atom.triposType;
    throw FatalError("Error : Atom " + std::to_string(i + 1) + " has the atom type " + text +
                     ", which is not one of the supported Tripos types.");
  }
}

std::vector<long long> TDLSystem::chargeUnits(int decimals) const {
  std::vector<double> charges;
  charges.reserve(atoms.size());
  for (const TDLAtom& atom : atoms) charges.push_back(atom.charge);
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(bonds.size());
  // Bonds index atoms from 0; the pairs are passed counted from 1.
  for (const TDLBond& bond : bonds) pairs.emplace_back(bond.atom1 + 1, bond.atom2 + 1);
  return model::exactChargeUnits(charges, pairs, decimals);
}

std::vector<std::string> TDLSystem::chargeTexts(int decimals) const {
  std::vector<std::string> texts;
  texts.reserve(atoms.size());
  // Both calls need the same decimals: −250 units mean −0.250 only at three.
  for (const long long units : chargeUnits(decimals))
    texts.push_back(model::chargeUnitsText(units, decimals));
  return texts;
}

std::string atomsPastBudget(double atoms) {
  const double most = static_cast<double>(model::kMostSystemAtoms);
  // Also a NaN count: no system can be built of it.
  if (atoms <= most) return {};
  return FormatString("%.0f atoms, more than the %.0f a run may take", atoms, most);
}

}  // namespace polymer
