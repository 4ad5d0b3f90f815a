// One-electron integrals over a contracted Gaussian basis, by the Hermite expansion of
// McMurchie and Davidson: the overlap matrix and the electrostatic potential of a density on
// a grid (nuclear-attraction integrals with the Boys function).
#pragma once

#include <vector>

#include "analysis/cubegen/basis_set.h"
#include "analysis/cubegen/orbital_grid.h"

namespace cubegen {

// The Boys function F_n(t) for n = 0 .. `values`.size() - 1, into `values` (n at most 16).
void boysFunction(double t, std::vector<double>& values);

// The overlap of every pair of functions, row by row (functions x functions), in the basis's
// order. Throws std::invalid_argument for a Slater shell (expand it first).
std::vector<double> overlapMatrix(const BasisSet& basis);

// A nucleus, or any point charge, in bohr and units of e.
struct PointCharge {
  double x = 0, y = 0, z = 0;
  double charge = 0;
};

// The electrostatic potential (hartree / e) in cube order of the point charges and of the
// electrons whose density matrix (functions x functions, row by row, in the basis's order)
// is `density`. At a grid point on a nucleus that nucleus's own charge is left out, since its
// potential is infinite there. Pairs of primitives whose product vanishes below what a cube
// file keeps are screened out. The planes of the first axis are shared among the machine's
// cores; `progress` is called as evaluateOnGrid's, from one of them at a time. Throws
// std::invalid_argument for a Slater shell or a density of the wrong size.
std::vector<double> potentialOnGrid(const BasisSet& basis, const std::vector<double>& density,
                                    const std::vector<PointCharge>& nuclei, const Grid& grid,
                                    void (*progress)(double) = nullptr);

// The eigenvalues and eigenvectors of a symmetric matrix (n x n, row by row; symmetrised
// first): vectors[i * n + k] is component i of vector k.
void symmetricEigen(const std::vector<double>& matrix, int n, std::vector<double>& values,
                    std::vector<double>& vectors);

// The electron density sum P(mu, nu) phi_mu phi_nu of a density matrix (functions x
// functions, row by row, in the basis's order) on the grid, in cube order.
std::vector<double> densityOnGrid(const BasisSet& basis, const std::vector<double>& density,
                                  const Grid& grid, void (*progress)(double) = nullptr);

}  // namespace cubegen
