// Slater functions of the semi-empirical methods as contracted Gaussians, for the integrals
// (overlap, electrostatic potential) that have no closed form over Slater functions here; and
// the semi-empirical orbitals brought out of the Löwdin-orthogonalised basis they are given in.
#pragma once

#include <string>
#include <vector>

#include "analysis/cubegen/basis_set.h"

namespace cubegen {

// Each Slater shell of `basis` replaced by its six-Gaussian least-squares expansion: the
// library's STO-6G shell of the same n and l, whose own Slater exponent is found as the one
// it overlaps best, with its exponents scaled to the shell's. Gaussian shells stay as they
// are. Throws std::runtime_error naming the shell the library has no expansion for.
BasisSet expandSlaterShells(const BasisSet& basis, const std::string& libraryFolder);

// S^(-1/2) of a symmetric positive definite matrix (n x n, row by row). Throws
// std::runtime_error when S is not positive definite (functions that are linearly dependent).
std::vector<double> inverseSquareRoot(const std::vector<double>& s, int n);

// Coefficients in the orthogonalised basis (orbital by orbital, n values each) turned into
// those of the functions themselves: c = S^(-1/2) c'.
std::vector<double> deorthogonalised(const std::vector<double>& orbitals,
                                     const std::vector<double>& inverseRoot, int n);

// The charge of an atom's core in a valence-only method: the atomic number less the electrons
// of its closed inner shells (filled d and f shells of the p-block elements included).
int valenceCoreCharge(int element);

}  // namespace cubegen
