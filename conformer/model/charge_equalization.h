// What the two electronegativity-equalisation charge models share: the molecule's connected
// components as lists of charge sites, one working storage sized for the largest, the
// parameter check with its messages, and the solve of each component's bordered system.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "conformer/model/charger.h"

namespace conformer::model {

class ChargeEqualization {
 public:
  // A larger component is refused: its matrix grows with the square of its size and the
  // solve with the cube (5,000 sites are 200 MB and some seconds).
  static constexpr std::size_t kMaxComponentSites = 5000;
  // Å: the value the conformer generator's charges have always been computed with, not
  // model::kBohrInAngstrom, so that the charges it writes keep their digits.
  static constexpr double kBohrRadius = 0.529177210818;  // kept, see above

  // Entry (i, j), j <= i, of one component's coupling matrix from the two sites' distance
  // (Å); i and j count the component's sites.
  using Coupling =
      std::function<double(std::size_t component, std::size_t i, std::size_t j, double distance)>;
  using Tell = std::function<void(const std::string&)>;

  explicit ChargeEqualization(std::string modelName) : m_name(std::move(modelName)) {}

  // "\n", the model's name, ": " and the text.
  std::string failure(const std::string& text) const;
  // False, telling why, when the energy object is gone or has no force field behind it.
  bool canParameterise(const ChargeSites* sites, const Tell& tell) const;
  // Fills the component lists once: one per chain in the molecule's chain order, holding the
  // sites of the chain's atoms in chain order, with each chain's formal charge. The working
  // storage is sized for the largest unless that is over the limit. False, telling why, when
  // the energy object is gone.
  bool build(const ChargeSites* sites, const Tell& tell);
  // The steps before a model reads its parameters: the energy object and its force field
  // there, the components built and within the size limit (that one told by checkParameters).
  bool readyToLoad(const ChargeSites* sites, const Tell& tell);
  bool isBuilt() const { return !m_components.empty(); }
  const std::vector<std::vector<std::size_t>>& getComponents() const { return m_components; }
  // Elementary charges.
  double getFormalCharge(std::size_t component) const { return m_formalCharges[component]; }
  // Tells each site whose type lacks a finite value of either parameter, and a component over
  // the size limit; false when anything was told.
  bool checkParameters(const ChargeSites& sites, ChargeParameter electronegativity,
                       ChargeParameter hardness, const Tell& tell) const;
  bool isTooLarge() const { return m_largest > kMaxComponentSites; }
  // Sites of the largest component; a model may use its share of the work vector (one double
  // a site and one more) while it loads parameters.
  std::vector<double>& getWorkVector() { return m_work; }

  // Solves every component's system from the current positions: the coupling matrix with a
  // border of ones, right-hand sides[c] (one value a site and the formal charge), and writes
  // the charges to the sites. On a singular or non-finite system every charge becomes 0, the
  // failure is told the first time since the last success, and the result is false.
  bool solve(ChargeSites& sites, const Coupling& coupling,
             const std::vector<std::vector<double>>& rightHandSides, const Tell& tell);

 private:
  std::string m_name;
  std::vector<std::vector<std::size_t>> m_components;
  std::vector<double> m_formalCharges;
  std::size_t m_largest = 0;
  std::vector<double> m_work;
  std::vector<double> m_storage;
  bool m_singularTold = false;
};

}  // namespace conformer::model
