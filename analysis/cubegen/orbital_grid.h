// Orbital and density values of contracted Gaussian basis functions on a regular grid, with
// each primitive left out where it has decayed below what a cube file can show.
#pragma once

#include <vector>

#include "analysis/cubegen/basis_set.h"

namespace cubegen {

// A box of points along the axes: point (i, j, k) lies at origin + (i hx, j hy, k hz).
struct Grid {
  double origin[3] = {0, 0, 0};   // bohr
  double spacing[3] = {0, 0, 0};  // bohr
  int count[3] = {1, 1, 1};
  long long size() const { return static_cast<long long>(count[0]) * count[1] * count[2]; }
};

// Orbitals given by their coefficients (one entry per basis function, in the basis's order)
// and what each contributes.
struct GridRequest {
  std::vector<std::vector<double>> orbitals;
  // With `squared`, each point holds sum(weight * psi^2) (a density: occupations as weights,
  // beta orbitals negative for the spin density); without it, orbital 0's value.
  bool squared = false;
  std::vector<double> weights;
};

// The values in cube order (the third axis fastest). `progress`, when given, is called with
// the fraction done after each plane of the first axis. Throws std::invalid_argument when an
// orbital's length is not the basis's function count.
std::vector<double> evaluateOnGrid(const BasisSet& basis, const Grid& grid,
                                   const GridRequest& request, void (*progress)(double) = nullptr);

// The contraction of normalised primitives of angular momentum l scaled to a function of unit
// norm (for the shell's x^l function), each primitive's own normalisation folded in: the
// radial factor is sum_k result[k] exp(-exponents[k] r^2).
std::vector<double> normalisedContraction(const std::vector<double>& exponents,
                                          const std::vector<double>& coefficients, int l);
// The angular part of each function of a Gaussian shell's l part (not its s part of an SP
// shell) in the basis's order, as monomials about the centre to multiply that radial factor.
std::vector<std::vector<Monomial>> shellMonomials(const Shell& shell, const BasisSet& basis);

}  // namespace cubegen
