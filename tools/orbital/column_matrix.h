// Element access and small builders for the column-stored matrices of the PIO analysis.
#pragma once

#include <cstddef>
#include <vector>

namespace orbital {

using Matrix = std::vector<double>;

// Element (i, j), 0-based, of a column-stored matrix with leading dimension ld.
inline double& at(Matrix& m, int ld, int i, int j) {
  return m[static_cast<std::size_t>(i) +
           static_cast<std::size_t>(ld) * static_cast<std::size_t>(j)];
}
inline double at(const Matrix& m, int ld, int i, int j) {
  return m[static_cast<std::size_t>(i) +
           static_cast<std::size_t>(ld) * static_cast<std::size_t>(j)];
}

inline Matrix zeros(int rows, int columns) {
  return Matrix(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.0);
}

inline Matrix unitMatrix(int n) {
  Matrix m = zeros(n, n);
  for (int i = 0; i < n; ++i) at(m, n, i, i) = 1.0;
  return m;
}

}  // namespace orbital
