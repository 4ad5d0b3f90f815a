// Lowers the force-field energy of one molecule by conjugate gradients or the downhill
// simplex, over its Cartesian coordinates or its torsion angles.
#pragma once

#include <memory>
#include <vector>

#include "conformer/forcefield/energy_observer.h"

namespace conformer::model {
class Molecule;
}  // namespace conformer::model

namespace conformer::forcefield {

using namespace conformer::model;

class ForceField;

// Energies in kcal/mol, coordinates in Å, Cartesian gradients in kcal/(mol Å), torsion
// angles in radians. The variables are either x1, y1, z1, x2, ... in atom order, or the
// molecule's torsion angles in the order getTorsionAngles lists them. Owned by value by one
// routine at a time; the molecule it works on is changed in place.
class EnergyMinimizer {
 public:
  EnergyMinimizer();
  ~EnergyMinimizer();
  EnergyMinimizer(const EnergyMinimizer&) = delete;
  EnergyMinimizer& operator=(const EnergyMinimizer&) = delete;

  // Conjugate gradients on the observer's energy. Stops when 2|E - Eprev| <= ftol (|E| +
  // |Eprev| + EPS) (ftol >= 0), when the gradient is zero, when its RMS is at most
  // gradientTolerance (>= 0) or after maxIterations (negative: no limit; the count then ends
  // at maxIterations + 1). Null result pointers are allowed; *iterations is set to 0 and
  // *energy to NaN first, *gradientRMS is written only when a new gradient is taken. False
  // for an empty observer. On return the molecule holds the result and the observer was last
  // evaluated there. A NaN or infinite energy or gradient ends the run: the atoms stay at the
  // last accepted point and *energy is not finite (NaN for a gradient), which callers treat as
  // a failed optimisation. In torsion space a molecule without torsions returns true at once;
  // the torsion space throws NotInstalledError while no torsion trees are installed.
  [[nodiscard]] bool minimize(const EnergyObserverPtr& observer, bool torsionSpace, double ftol,
                              double gradientTolerance, int* iterations, double* energy,
                              double* gradientRMS, int maxIterations);
  // The same on a new observer made by the force field for the molecule (a null charger
  // factory takes the force field's own); false, touching nothing, when either is empty.
  [[nodiscard]] bool minimize(const std::shared_ptr<Molecule>& molecule,
                              const std::shared_ptr<ForceField>& forceField,
                              ChargerFactory chargerFactory, bool torsionSpace, double ftol,
                              double gradientTolerance, int* iterations, double* energy,
                              double* gradientRMS, int maxIterations);
  // Quasi-Newton over the Cartesian coordinates with the analytic gradient of the observer's
  // own energy, by the structure clean's minimiser with RDKit's stopping test for its MMFF94
  // minimisation (the gradient, scaled as RDKit scales it, below 1e-4; no coordinate moved by
  // 1.2e-7 of itself) after at most maxIterations (RDKit's 200 by default). The molecule ends
  // at the last point accepted and the observer was last evaluated there; a non-finite energy
  // leaves the molecule as it was. False for an empty observer or a force field without an
  // analytic gradient.
  [[nodiscard]] bool minimizeQuasiNewton(const EnergyObserverPtr& observer, int maxIterations,
                                         int* iterations, double* energy, double* gradientRMS);
  // Downhill simplex over the Cartesian coordinates from a regular simplex of edge
  // stepLength around the current geometry; stops on the relative spread ftol or when the
  // count (start vertices not counted) has reached maxEvaluations (negative: no limit) at
  // the start of a step. The molecule ends at the best vertex. stepLength <= 0 or no atoms:
  // nothing is run and *energy stays NaN. Non-finite energies end the run as for minimize.
  [[nodiscard]] bool minimizeSimplex(const EnergyObserverPtr& observer, double stepLength,
                                     double ftol, int* evaluations, double* energy,
                                     int maxEvaluations);

  // The objective over the variables of the current run (n = variables().size()). value
  // moves the molecule to x and returns its energy (NaN without a force field).
  double value(const double* x);
  // Analytical in Cartesian space when the force field has it, else numericalGradient.
  void gradient(const double* x, double* g);
  // Central differences with steps of 1e-5; leaves the molecule at x.
  void numericalGradient(const double* x, double* g);
  void valueAndGradient(const double* x, double* g, double* f);
  // Copies x into the atom positions (Cartesian layout).
  void setCoordinates(const double* x);
  // tnc's callback shape with state the minimiser: the gradient into g, the energy into *f;
  // 1 (stop) when the energy is not finite.
  static int tncObjective(double x[], double* f, double g[], void* state);

  const EnergyObserverPtr& observer() const { return m_observer; }
  bool torsionSpace() const { return m_torsionSpace; }
  const std::vector<double>& variables() const { return m_variables; }

 private:
  void readCoordinates();
  void setVariables(const double* x);
  // Moves the molecule to the run's variables and evaluates once more there, so the
  // observer's energies and gradients describe the geometry the molecule holds.
  void settle();
  // Cartesian variables and a force field with an analytical gradient.
  bool analyticalGradient() const;
  // The records' gradients into g by atom index.
  void copyGradient(double* g) const;

  EnergyObserverPtr m_observer;
  bool m_torsionSpace = false;
  std::vector<double> m_variables;
  std::vector<double> m_shifted;
};

}  // namespace conformer::forcefield
