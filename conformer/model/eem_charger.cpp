/*
 * Assigns charges by solving one linear system per connected component. When m_needsSetup is set,
 * assignCharges first has loadParameters copy the site parameters into the diagonals and
 * right-hand sides, building the components beforehand if there are none. It then hands both, with
 * a distance coupling, to m_equations. The charge sites come in as a weak pointer, so each step
 * locks them again.
 */
#include "conformer/model/eem_charger.h"

#include <cmath>

namespace conformer::model {

EEMCharger::EEMCharger(std::weak_ptr<ChargeSites> sites) : Charger(std::move(sites)) {}

std::string EEMCharger::getReference() const {
  return getChargeModels().at("EEM").reference();
}

ChargeEqualization::Tell EEMCharger::tell() const {
  return [this](const std::string& text) { message(text); };
}

void EEMCharger::parametersChanged() {
  m_needsSetup = true;
  invalidate();
}

void EEMCharger::buildEquations() {
  if (!m_equations.build(lockObserver().get(), tell())) return;
  m_diagonals.resize(m_equations.getComponents().size());
  m_rightHandSides.resize(m_equations.getComponents().size());
  // Only the outer vectors have their size by now; raising the flag makes the next assignment fill
  // them per component.
  parametersChanged();
}

bool EEMCharger::loadParameters() {
  const std::shared_ptr<ChargeSites> sites = lockObserver();
  if (sites && !m_equations.isBuilt()) buildEquations();
  // A component over the size limit is told by setupParameters; every assignment then fails
  // alike without a word.
  if (!m_equations.readyToLoad(sites.get(), tell())) return false;
  const auto& components = m_equations.getComponents();
  for (std::size_t c = 0; c < components.size(); ++c) {
    const std::size_t n = components[c].size();
    m_rightHandSides[c].assign(n + 1, 0.0);
    m_diagonals[c].assign(n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t site = components[c][j];
      m_rightHandSides[c][j] = sites->getSiteParameter(site, ChargeParameter::EemElectronegativity);
      // Twice the hardness: the second derivative of eta q^2 by q.
      m_diagonals[c][j] = 2.0 * sites->getSiteParameter(site, ChargeParameter::EemHardness);
      if (!std::isfinite(m_rightHandSides[c][j]) || !std::isfinite(m_diagonals[c][j])) {
        resetCharges();
        return false;
      }
    }
    // The extra last entry is the total charge to keep: a neutral component of three atoms has 3
    // diagonals and 4 right-hand sides, the last 0.
    m_rightHandSides[c][n] = m_equations.getFormalCharge(c);
  }
  // Cleared only once every component has loaded, so after a missing parameter the next assignment
  // reads them all again.
  m_needsSetup = false;
  invalidate();
  return true;
}

void EEMCharger::assignCharges() {
  if (chargesValid()) return;
  if (m_needsSetup && !loadParameters()) {
    resetCharges();
    return;
  }
  const std::shared_ptr<ChargeSites> sites = lockObserver();
  if (!sites) return;
  // The inverse distance in bohr; atoms on one spot make it infinite, which the solve
  // refuses.
  const auto coupling = [this](std::size_t c, std::size_t i, std::size_t j, double distance) {
    return i == j ? m_diagonals[c][i] : ChargeEqualization::kBohrRadius / distance;
  };
  // A failed solve leaves the charges not valid but the parameters loaded, so the next call goes
  // straight to solving again.
  if (!m_equations.solve(*sites, coupling, m_rightHandSides, tell())) return;
  invalidateDipole();
  setChargesValid();
}

bool EEMCharger::setupParameters() {
  const std::shared_ptr<ChargeSites> sites = lockObserver();
  if (!m_equations.canParameterise(sites.get(), tell())) return false;
  return m_equations.checkParameters(*sites, ChargeParameter::EemElectronegativity,
                                     ChargeParameter::EemHardness, tell());
}

}  // namespace conformer::model
