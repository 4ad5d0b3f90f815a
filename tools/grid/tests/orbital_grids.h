// An analytic two-lobe orbital sampled on a grid: the large input of the polygoniser's
// golden-output test and of its benchmark.
#pragma once

#include <cmath>
#include <vector>

namespace grid::testing {

// A p orbital x·exp(-r²/2) over the cube from -4 to 4 along each axis, first index fastest.
inline std::vector<float> twoLobes(int nx, int ny, int nz) {
  std::vector<float> v;
  v.reserve(static_cast<std::size_t>(nx) * ny * nz);
  const float sx = 8.0f / static_cast<float>(nx - 1), sy = 8.0f / static_cast<float>(ny - 1),
              sz = 8.0f / static_cast<float>(nz - 1);
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const float x = (i - (nx - 1) / 2.0f) * sx, y = (j - (ny - 1) / 2.0f) * sy,
                    z = (k - (nz - 1) / 2.0f) * sz;
        v.push_back(x * std::exp(-(x * x + y * y + z * z) / 2.0f));
      }
  return v;
}

}  // namespace grid::testing
