#include "conformer/model/sfkeem_charger.h"

#include <cmath>

#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"

namespace conformer::model {

SFKEEMCharger::SFKEEMCharger(std::weak_ptr<ChargeSites> sites) : Charger(std::move(sites)) {}

std::string SFKEEMCharger::getReference() const {
  return getChargeModels().at("SFKEEM").reference();
}

ChargeEqualization::Tell SFKEEMCharger::tell() const {
  return [this](const std::string& text) { message(text); };
}

// New parameters mean new prefactors: they are reloaded at the next assignment.
void SFKEEMCharger::parametersChanged() {
  m_needsSetup = true;
  invalidate();
}

double SFKEEMCharger::prefactor(std::size_t c, std::size_t i, std::size_t j) const {
  // A packed lower triangle: row i starts at i(i + 1) / 2 and holds its diagonal first, then
  // columns 0 to i - 1.
  const std::size_t row = i * (i + 1) / 2;
  return i == j ? m_prefactors[c][row] : m_prefactors[c][row + 1 + j];
}

void SFKEEMCharger::buildEquations() {
  if (!m_equations.build(lockObserver().get(), tell())) return;
  m_prefactors.resize(m_equations.getComponents().size());
  m_rightHandSides.resize(m_equations.getComponents().size());
  parametersChanged();
}

bool SFKEEMCharger::loadParameters() {
  const std::shared_ptr<ChargeSites> sites = lockObserver();
  if (sites && !m_equations.isBuilt()) buildEquations();
  // A component over the size limit is told by setupParameters; every assignment then fails
  // alike without a word.
  if (!m_equations.readyToLoad(sites.get(), tell())) return false;
  std::vector<double>& roots = m_equations.getWorkVector();
  const auto& components = m_equations.getComponents();
  for (std::size_t c = 0; c < components.size(); ++c) {
    const std::size_t n = components[c].size();
    m_rightHandSides[c].assign(n + 1, 0.0);
    m_prefactors[c].assign(n * (n + 1) / 2, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t site = components[c][j];
      m_rightHandSides[c][j] =
          sites->getSiteParameter(site, ChargeParameter::SfkeemElectronegativity);
      // A negative hardness has no root and fails here.
      const double s = std::sqrt(sites->getSiteParameter(site, ChargeParameter::SfkeemHardness));
      if (!std::isfinite(s) || !std::isfinite(m_rightHandSides[c][j])) return false;
      roots[j] = s;
      double* row = &m_prefactors[c][j * (j + 1) / 2];
      row[0] = 2.0 * s * s;
      // Off the diagonal, twice the geometric mean of the two hardnesses.
      for (std::size_t k = 0; k < j; ++k) row[1 + k] = 2.0 * s * roots[k];
    }
    m_rightHandSides[c][n] = m_equations.getFormalCharge(c);
  }
  m_needsSetup = false;
  invalidate();
  return true;
}

void SFKEEMCharger::assignCharges() {
  if (m_needsSetup && !loadParameters()) {
    resetCharges();
    return;
  }
  if (chargesValid()) return;
  const std::shared_ptr<ChargeSites> sites = lockObserver();
  if (!sites) return;
  // The coupling fades as 1 / cosh(sigma r), so distant atoms barely feel each other.
  const auto coupling = [this](std::size_t c, std::size_t i, std::size_t j, double distance) {
    return i == j ? prefactor(c, i, j) : prefactor(c, i, j) / std::cosh(m_sigma * distance);
  };
  if (!m_equations.solve(*sites, coupling, m_rightHandSides, tell())) return;
  invalidateDipole();
  setChargesValid();
}

bool SFKEEMCharger::setupParameters() {
  const std::shared_ptr<ChargeSites> sites = lockObserver();
  if (!m_equations.canParameterise(sites.get(), tell())) return false;
  return m_equations.checkParameters(*sites, ChargeParameter::SfkeemElectronegativity,
                                     ChargeParameter::SfkeemHardness, tell());
}

void SFKEEMCharger::subtractKernelPotentials(std::vector<double>& v) {
  if (!m_equations.isBuilt()) buildEquations();
  if (m_needsSetup && !loadParameters()) {
    resetCharges();
    return;
  }
  const std::shared_ptr<ChargeSites> sites = lockObserver();
  if (!m_equations.canParameterise(sites.get(), tell())) return;
  const Molecule* molecule = sites->getChargedMolecule();
  if (!molecule) return;
  // The potential of each atom from the charges of its own part, by the same kernel the
  // equations use; parts do not feel each other, as in the solve.
  for (const std::vector<std::size_t>& members : m_equations.getComponents()) {
    std::vector<double> eta(members.size()), q(members.size());
    std::vector<Coordinate> r(members.size());
    for (std::size_t j = 0; j < members.size(); ++j) {
      eta[j] = sites->getSiteParameter(members[j], ChargeParameter::SfkeemHardness);
      q[j] = molecule->getAtom(members[j])->getPartialCharge();
      r[j] = sites->getSitePosition(members[j]);
    }
    for (std::size_t j = 0; j < members.size(); ++j) {
      double potential = 0.0;
      for (std::size_t k = 0; k < members.size(); ++k) {
        const Coordinate d = r[j] - r[k];
        const double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const double h = j == k ? 2.0 * eta[j]
                                : 2.0 * std::sqrt(eta[j] * eta[k]) / std::cosh(m_sigma * distance);
        potential += h * q[k];
      }
      const int type = sites->getSiteTypeNumber(members[j]);
      // Sized by the caller; a type it did not count for has nowhere to go.
      if (type >= 0 && static_cast<std::size_t>(type) < v.size())
        v[static_cast<std::size_t>(type)] -= potential;
    }
  }
}

}  // namespace conformer::model
