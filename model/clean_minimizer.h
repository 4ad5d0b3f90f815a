// The minimiser of the structure clean, on any energy function of a coordinate array: BFGS with
// the whole inverse Hessian and RDKit's line search (the clean's with MMFF94), or
// limited-memory BFGS with a backtracking line search (the small clean force field's).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace model {

// Energy of x, gradient into g (resized by the function).
using EnergyFunction = std::function<double(const std::vector<double>& x, std::vector<double>& g)>;
// The same energy of x without the gradient, to the bit: what a line search's trial points
// need, at a fraction of the cost of the energy with its gradient.
using EnergyOnlyFunction = std::function<double(const std::vector<double>& x)>;

struct MinimizeOptions {
  int maxIterations = 2000;
  // Stop when the largest gradient component falls below this (kcal/mol/Å).
  double gradientTolerance = 0.01;
  // When set, the gradient test is instead RDKit's for its MMFF minimisation, so that a clean
  // stops where RDKit's would: with the gradient scaled by 0.1 as RDKit scales it,
  // max |g_i| max(|x_i|, 1) / max(E / 10, 1) < gradientTolerance (1e-4 in RDKit), and also
  // when a step moves no coordinate by more than 1.2e-7 of itself.
  bool scaledGradientTest = false;
  // No atom moves farther than this in one limited-memory step (Å), so that a bad start cannot
  // fling atoms. The dense minimiser bounds only the whole step's length, as RDKit does.
  double maxStep = 0.3;
  // Up to this many atoms (3 entries each) the whole inverse Hessian is kept (BFGS) instead
  // of L-BFGS's last few curvature pairs: a third of the steps on a small molecule, for n^2
  // memory and work per step, which up to a few hundred atoms cost about what one energy
  // evaluation's pair sum does.
  std::size_t denseAtoms = 0;
};

struct MinimizeResult {
  // False when an energy or gradient was not finite; x is then left as it was given.
  bool ok = false;
  bool converged = false;
  int iterations = 0;
  double energy = 0;
};

// Minimises from x in place. Entries whose `fixed` flag is set (one per atom, may be empty)
// keep their values. Called back with the iteration count after each step when `progress`
// is set; returning false from it stops the minimisation (x keeps the progress so far).
MinimizeResult minimizeEnergy(const EnergyFunction& energy, std::vector<double>& x,
                              const std::vector<bool>& fixed, const MinimizeOptions& options,
                              const std::function<bool(int)>& progress = {});
// The same, with the energy alone (when set) for the trial points of the whole-matrix
// minimiser's line search, the gradient taken only at the point it accepts, as RDKit's
// minimiser takes it: the same path and result, for less than the cost of the trial points'
// full evaluations.
MinimizeResult minimizeEnergy(const EnergyFunction& energy, const EnergyOnlyFunction& energyAlone,
                              std::vector<double>& x, const std::vector<bool>& fixed,
                              const MinimizeOptions& options,
                              const std::function<bool(int)>& progress = {});

}  // namespace model
