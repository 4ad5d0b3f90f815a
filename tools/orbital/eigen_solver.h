// The symmetric eigen solver of the orbital pairing (Householder reduction and shifted QR
// with plane rotations) and the Gram-Schmidt step over trailing columns. Matrices are
// stored by columns with a leading dimension, as in the PIO files, and worked on in place.
#pragma once

namespace orbital {

// ILL value for bad arguments.
inline constexpr int kIllArguments = 30000;
// ILL value for a matrix holding NaN or infinity, or a QR iteration that does not settle.
inline constexpr int kIllNoConvergence = 30001;

// Eigenvalues (w, largest first) and, when ill is not 0 on entry, normalised eigenvectors
// (column j of a for w[j]) of the symmetric n x n matrix a (ld x n, column-stored, read on
// and above the diagonal). work receives n reals. eps below 2e-16 is raised to 2e-16. ill
// ends as 0, kIllArguments (n < 1, ld < n or eps <= 0: nothing else done) or
// kIllNoConvergence (then a and w are undefined).
void hoqrvd(double* a, int ld, int n, double* w, double* work, double eps, int& ill);
// The same, sorted by absolute value (work receives the absolute values; w keeps the signs).
void hoqrud(double* a, int ld, int n, double* w, double* work, double eps, int& ill);

// Makes columns m+1..n of u (ld x n, column-stored) orthonormal among themselves; columns
// 1..m are neither used nor changed. w (n reals) ends with each such column's length before
// its normalisation and 0 elsewhere. A column that becomes zero is left zero with length 0
// and takes no part in the later projections.
void schmid(double* u, int ld, int n, int m, double* w);

}  // namespace orbital
