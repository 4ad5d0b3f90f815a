// Solving a dense symmetric indefinite linear system by an LDL^T factorisation with
// Bunch-Kaufman diagonal pivoting (1 x 1 and 2 x 2 pivot blocks), reading only the lower
// triangle.
#pragma once

namespace TNT {
template <class T>
class Array1D;
template <class T>
class Array2D;
}  // namespace TNT

namespace conformer::model {

// Overwrites the lower triangle of the square matrix `a` with the unit lower factor L and
// the block diagonal D; the upper triangle is neither read nor written. `pivots` (resized
// to the order) receives the interchanges in LAPACK's convention: k + 1 for a 1 x 1 block
// at k whose row was swapped with k, and -(p + 1) on both rows of a 2 x 2 block whose
// second row was swapped with p. False when a 1 x 1 pivot is exactly zero or any entry is
// not finite; the matrix is then left part-factorised.
[[nodiscard]] bool factorSymmetricIndefinite(TNT::Array2D<double>& a, TNT::Array1D<int>& pivots);

// Solves A x = b in place for a matrix factorised above; false when the solution is not
// finite (an ill-conditioned 2 x 2 block can overflow).
[[nodiscard]] bool solveSymmetricIndefinite(const TNT::Array2D<double>& factor,
                                            const TNT::Array1D<int>& pivots,
                                            TNT::Array1D<double>& b);

}  // namespace conformer::model
