#include "conformer/model/charge_equalization.h"

#include <algorithm>
#include <cmath>

#include <tnt/tnt_array1d.h>
#include <tnt/tnt_array2d.h>

#include "conformer/model/atom.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/symmetric_indefinite_solver.h"

namespace conformer::model {

std::string ChargeEqualization::failure(const std::string& text) const {
  return "\n" + m_name + ": " + text;
}

bool ChargeEqualization::canParameterise(const ChargeSites* sites, const Tell& tell) const {
  const char* problem = !sites                          ? "Unable to get pointer to EnergyObserver."
                        : !sites->hasChargeParameters() ? "Unable to get pointer to ForceField."
                                                        : nullptr;
  if (problem && tell) tell(failure(problem));
  return !problem;
}

bool ChargeEqualization::build(const ChargeSites* sites, const Tell& tell) {
  if (!sites) {
    if (tell) tell(failure("Unable to get pointer to EnergyObserver."));
    return false;
  }
  if (isBuilt()) return true;
  const Molecule* molecule = sites->getChargedMolecule();
  if (!molecule) return true;
  m_largest = 0;
  // Each connected part is solved on its own for its own total charge, so the ions of a salt
  // keep theirs.
  for (const auto& chain : molecule->getChains()) {
    std::vector<std::size_t> members;
    for (const Atom* atom : chain->getAtoms()) members.push_back(atom->getIndex());
    m_largest = std::max(m_largest, members.size());
    m_components.push_back(std::move(members));
    m_formalCharges.push_back(static_cast<double>(chain->getFormalCharge()));
  }
  // No matrix for a part too large to solve; checkParameters tells the user, and its charges
  // stay 0.
  if (isTooLarge()) return true;
  // The extra row and column carry the constraint that fixes the part's total charge.
  const std::size_t order = m_largest + 1;
  // One matrix of the largest part's order serves every part in turn.
  m_work.assign(order, 0.0);
  m_storage.assign(order * order, 0.0);
  return true;
}

bool ChargeEqualization::readyToLoad(const ChargeSites* sites, const Tell& tell) {
  if (!canParameterise(sites, tell)) return false;
  return isBuilt() && !isTooLarge();
}

bool ChargeEqualization::checkParameters(const ChargeSites& sites,
                                         ChargeParameter electronegativity,
                                         ChargeParameter hardness, const Tell& tell) const {
  const Molecule* molecule = sites.getChargedMolecule();
  const std::string moleculeName = molecule ? molecule->getName() : std::string();
  const std::string indent(m_name.size() + 2, ' ');
  bool complete = true;
  auto missing = [&](std::size_t site, const char* what) {
    complete = false;
    if (!tell) return;
    const Atom* atom =
        molecule && site < molecule->getNumberOfAtoms() ? molecule->getAtom(site) : nullptr;
    tell(failure(std::string("Missing ") + what + " parameter value for\n") + indent + "atom '" +
         (atom ? atom->getName() : std::string()) + "' of type '" + sites.getSiteTypeName(site) +
         "' in molecule '" + moleculeName + "'.");
  };
  for (std::size_t site = 0; site < sites.getNumberOfChargeSites(); ++site) {
    if (!std::isfinite(sites.getSiteParameter(site, electronegativity)))
      missing(site, "electronegativity");
    if (!std::isfinite(sites.getSiteParameter(site, hardness))) missing(site, "hardness");
  }
  if (molecule) {
    std::size_t largest = 0;
    for (const auto& chain : molecule->getChains())
      largest = std::max(largest, chain->getAtoms().size());
    if (largest > kMaxComponentSites) {
      complete = false;
      if (tell)
        tell(failure("Molecule '" + moleculeName + "' has a connected part of " +
                     std::to_string(largest) + " atoms, more than the " +
                     std::to_string(kMaxComponentSites) +
                     " this model solves; its charges stay 0."));
    }
  }
  return complete;
}

bool ChargeEqualization::solve(ChargeSites& sites, const Coupling& coupling,
                               const std::vector<std::vector<double>>& rightHandSides,
                               const Tell& tell) {
  TNT::Array1D<int> pivots;
  for (std::size_t c = 0; c < m_components.size(); ++c) {
    const std::vector<std::size_t>& members = m_components[c];
    const int n = static_cast<int>(members.size());
    if (n == 0) continue;
    // Only the lower triangle and the border row are written; the solver reads no more.
    TNT::Array2D<double> a(n + 1, n + 1, m_storage.data());
    std::vector<Coordinate> positions;
    positions.reserve(members.size());
    for (std::size_t site : members) positions.push_back(sites.getSitePosition(site));
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j <= i; ++j) {
        const Coordinate d = positions[i] - positions[j];
        const double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        a[i][j] = coupling(c, static_cast<std::size_t>(i), static_cast<std::size_t>(j), distance);
      }
      // With the border row of 1s and the 0 corner, the charges sum to the last right-hand
      // entry, the part's total.
      a[n][i] = 1.0;
    }
    a[n][n] = 0.0;
    TNT::Array1D<double> x(n + 1, m_work.data());
    for (int i = 0; i <= n; ++i) x[i] = rightHandSides[c][i];
    if (!factorSymmetricIndefinite(a, pivots) || !solveSymmetricIndefinite(a, pivots, x)) {
      // Every site, not only this part's, so no half-solved set of charges is left behind.
      for (std::size_t site = 0; site < sites.getNumberOfChargeSites(); ++site)
        sites.setSiteCharge(site, 0.0);
      // Told once until a solve succeeds again, so the steps of a minimisation do not repeat it.
      if (!m_singularTold && tell) {
        const Molecule* molecule = sites.getChargedMolecule();
        tell(failure("The charge equations of molecule '" +
                     (molecule ? molecule->getName() : std::string()) +
                     "' cannot be solved (atoms on top of each other?); its charges stay 0."));
      }
      m_singularTold = true;
      return false;
    }
    for (int i = 0; i < n; ++i) sites.setSiteCharge(members[i], x[i]);
  }
  m_singularTold = false;
  return true;
}

}  // namespace conformer::model
