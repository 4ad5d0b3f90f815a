#include "conformer/forcefield/energy_minimizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "conformer/forcefield/conjugate_gradient.h"
#include "conformer/forcefield/force_field.h"
#include "conformer/forcefield/simplex.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "model/clean_minimizer.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Thrown through the generic minimisers at the first energy or gradient that is not finite,
// so that neither a line search nor the atoms ever move on from it.
struct NonFiniteEnergy {
  double energy;
};

// The minimiser as the generic minimisers see it during a run. With `keepBest` it also
// remembers the lowest point evaluated, which the simplex never gives up.
struct GuardedEnergy {
  EnergyMinimizer& minimizer;
  bool keepBest = false;
  std::vector<double> bestPoint = {};
  double bestValue = std::numeric_limits<double>::infinity();

  double value(const double* x) {
    const double energy = minimizer.value(x);
    if (!std::isfinite(energy)) throw NonFiniteEnergy{energy};
    if (keepBest && energy < bestValue) {
      bestValue = energy;
      bestPoint.assign(x, x + minimizer.variables().size());
    }
    return energy;
  }
  void gradient(const double* x, double* g) {
    minimizer.gradient(x, g);
    const std::size_t n = minimizer.variables().size();
    if (!std::all_of(g, g + n, [](double v) { return std::isfinite(v); }))
      throw NonFiniteEnergy{kNaN};
  }
};

}  // namespace

EnergyMinimizer::EnergyMinimizer() = default;
EnergyMinimizer::~EnergyMinimizer() = default;

void EnergyMinimizer::setCoordinates(const double* x) {
  const Molecule& molecule = *m_observer->getMolecule();
  const std::size_t atoms = molecule.getAtoms().size();
  // Three values per atom, x, y and z, in the molecule's atom order.
  for (std::size_t i = 0; i < atoms; ++i)
    molecule.getAtom(i)->setPosition({x[3 * i], x[3 * i + 1], x[3 * i + 2]});
}

void EnergyMinimizer::readCoordinates() {
  const Molecule& molecule = *m_observer->getMolecule();
  const std::size_t atoms = molecule.getAtoms().size();
  m_variables.resize(3 * atoms);
  for (std::size_t i = 0; i < atoms; ++i) {
    const Coordinate& p = molecule.getAtom(i)->getPosition();
    m_variables[3 * i] = p.x;
    m_variables[3 * i + 1] = p.y;
    m_variables[3 * i + 2] = p.z;
  }
}

void EnergyMinimizer::setVariables(const double* x) {
  if (m_torsionSpace)
    m_observer->getMolecule()->setTorsionAngles(x, nullptr);
  else
    setCoordinates(x);
}

double EnergyMinimizer::value(const double* x) {
  setVariables(x);
  return m_observer->energy(false);
}

void EnergyMinimizer::gradient(const double* x, double* g) {
  // In torsion space, or for a force field without an analytic gradient, the gradient comes
  // from differences of the energy.
  if (!analyticalGradient()) {
    numericalGradient(x, g);
    return;
  }
  // The analytic gradient exists only in Cartesian space, so x holds coordinates here.
  setCoordinates(x);
  m_observer->gradient(false);
  copyGradient(g);
}

void EnergyMinimizer::numericalGradient(const double* x, double* g) {
  const std::size_t n = m_variables.size();
  m_shifted.assign(x, x + n);
  for (std::size_t i = 0; i < n; ++i) {
    const double saved = m_shifted[i];
    // Central differences, 1e-5 in the variables' own units.
    m_shifted[i] = saved + 1e-5;
    // The step the double actually holds, not the one asked for.
    const double step = m_shifted[i] - saved;
    const double plus = value(m_shifted.data());
    m_shifted[i] = saved - step;
    const double minus = value(m_shifted.data());
    m_shifted[i] = saved;
    g[i] = (plus - minus) / (2.0 * step);
  }
  // The last trial left the molecule shifted; put it back at x.
  setVariables(x);
}

void EnergyMinimizer::valueAndGradient(const double* x, double* g, double* f) {
  if (!analyticalGradient()) {
    gradient(x, g);
    *f = value(x);
    return;
  }
  setCoordinates(x);
  *f = m_observer->energyAndGradient(false);
  copyGradient(g);
}

bool EnergyMinimizer::analyticalGradient() const {
  const auto& forceField = m_observer->getForceField();
  return !m_torsionSpace && forceField && forceField->hasAnalyticalGradient();
}

void EnergyMinimizer::copyGradient(double* g) const {
  for (const AtomRecord& record : m_observer->getRecords()) {
    // Placed by atom index, the layout of the variables.
    const std::size_t k = record.atom->getIndex();
    g[3 * k] = record.gradient.x;
    g[3 * k + 1] = record.gradient.y;
    g[3 * k + 2] = record.gradient.z;
  }
}

int EnergyMinimizer::tncObjective(double x[], double* f, double g[], void* state) {
  static_cast<EnergyMinimizer*>(state)->valueAndGradient(x, g, f);
  // A non-finite energy asks TNC to stop rather than step on from it.
  return std::isfinite(*f) ? 0 : 1;
}

void EnergyMinimizer::settle() {
  // The result goes back into the molecule and is evaluated there, so the observer's energies
  // and gradient describe the final geometry.
  setVariables(m_variables.data());
  if (analyticalGradient())
    static_cast<void>(m_observer->energyAndGradient(false));
  else
    m_observer->energy(false);
}

bool EnergyMinimizer::minimize(const EnergyObserverPtr& observer, bool torsionSpace, double ftol,
                               double gradientTolerance, int* iterations, double* energy,
                               double* gradientRMS, int maxIterations) {
  int localIterations = 0;
  double localEnergy = 0.0, localRMS = 0.0;
  if (!iterations) iterations = &localIterations;
  if (!energy) energy = &localEnergy;
  if (!gradientRMS) gradientRMS = &localRMS;
  *iterations = 0;
  *energy = kNaN;
  if (!observer) return false;
  m_observer = observer;
  m_torsionSpace = torsionSpace;

  // The floor under |f| + |fprev| in the relative energy test: 1 in torsion space, the square
  // root of machine epsilon in Cartesian space.
  double EPS = 1.0;
  if (torsionSpace) {
    m_variables.clear();
    observer->getMolecule()->getTorsionAngles(m_variables);
    // No rotatable bond: nothing to move.
    if (m_variables.empty()) return true;
  } else {
    readCoordinates();
    observer->resetEvaluationCount();
    EPS = 1.4901161193847656e-8;
  }
  GuardedEnergy guarded{*this};
  try {
    conjugateGradient(m_variables.data(), static_cast<int>(m_variables.size()), iterations, ftol,
                      gradientTolerance, energy, gradientRMS, &guarded, &guarded, maxIterations,
                      EPS);
  } catch (const NonFiniteEnergy& failure) {
    // The conjugate-gradient point moves only after a line search, so it still holds the
    // last accepted geometry.
    *energy = failure.energy;
  }
  settle();
  return true;
}

bool EnergyMinimizer::minimizeQuasiNewton(const EnergyObserverPtr& observer, int maxIterations,
                                          int* iterations, double* energy, double* gradientRMS) {
  if (iterations) *iterations = 0;
  if (energy) *energy = kNaN;
  if (!observer) return false;
  m_observer = observer;
  m_torsionSpace = false;
  if (!analyticalGradient()) return false;
  readCoordinates();
  observer->resetEvaluationCount();
  const std::vector<double> start = m_variables;
  ::model::MinimizeOptions options;
  options.scaledGradientTest = true;
  options.gradientTolerance = 1e-4;
  options.maxIterations = maxIterations;
  // The whole inverse Hessian for molecules of the size conformers are searched for.
  options.denseAtoms = 200;
  const ::model::MinimizeResult result = ::model::minimizeEnergy(
      [this](const std::vector<double>& x, std::vector<double>& g) {
        g.resize(x.size());
        double f = kNaN;
        valueAndGradient(x.data(), g.data(), &f);
        return f;
      },
      m_variables, {}, options);
  if (!result.ok) m_variables = start;
  if (iterations) *iterations = result.iterations;
  settle();
  // The energy and gradient of the point the molecule now holds.
  const double e = m_observer->getEnergies().total;
  if (energy) *energy = e;
  if (gradientRMS) {
    double sum = 0.0;
    for (const AtomRecord& record : m_observer->getRecords())
      sum += record.gradient.squaredLength();
    const std::size_t n = m_variables.size();
    *gradientRMS = n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
  }
  return true;
}

bool EnergyMinimizer::minimize(const std::shared_ptr<Molecule>& molecule,
                               const std::shared_ptr<ForceField>& forceField,
                               ChargerFactory chargerFactory, bool torsionSpace, double ftol,
                               double gradientTolerance, int* iterations, double* energy,
                               double* gradientRMS, int maxIterations) {
  if (!molecule || !forceField) return false;
  return minimize(forceField->createEnergyObserver(molecule, std::move(chargerFactory)),
                  torsionSpace, ftol, gradientTolerance, iterations, energy, gradientRMS,
                  maxIterations);
}

bool EnergyMinimizer::minimizeSimplex(const EnergyObserverPtr& observer, double stepLength,
                                      double ftol, int* evaluations, double* energy,
                                      int maxEvaluations) {
  int localEvaluations = 0;
  double localEnergy = 0.0;
  if (!evaluations) evaluations = &localEvaluations;
  if (!energy) energy = &localEnergy;
  *evaluations = 0;
  *energy = kNaN;
  if (!observer) return false;
  m_observer = observer;
  m_torsionSpace = false;
  readCoordinates();
  const int n = static_cast<int>(m_variables.size());
  // No atoms or no step: nothing to search.
  if (n == 0 || stepLength <= 0.0) {
    setCoordinates(m_variables.data());
    return true;
  }

  Simplex::Vertices p = Simplex::regularSimplex(m_variables, stepLength);
  std::vector<double> y;
  y.reserve(p.size());
  GuardedEnergy guarded{*this, true};
  try {
    for (const auto& vertex : p) y.push_back(guarded.value(vertex.data()));
    Simplex::minimize(n, p, y, *evaluations, guarded, maxEvaluations, ftol, nullptr);
    // The simplex leaves its best vertex first.
    m_variables = p[0];
    *energy = y[0];
  } catch (const NonFiniteEnergy& failure) {
    // The lowest vertex so far; the start itself when its own energy failed.
    if (!guarded.bestPoint.empty()) m_variables = guarded.bestPoint;
    *energy = failure.energy;
  }
  settle();
  return true;
}

}  // namespace conformer::forcefield
