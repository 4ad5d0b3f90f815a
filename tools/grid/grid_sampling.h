// Sampling a grid between its points (cell search and trilinear interpolation) and the
// small rotations that orient isosurface faces. All in single precision.
#pragma once

#include <array>
#include <vector>

namespace grid {

// A grid of nx * ny * nz values, first index fastest, with its points at
// minimum + step * (index - 1) along each axis (in the polygoniser's grid-index space
// the minimum is 0 and the step 1).
struct SampledGrid {
  int nx = 0, ny = 0, nz = 0;
  const std::vector<float>* values = nullptr;
  std::array<float, 3> minimum{};
  std::array<float, 3> step{1.0f, 1.0f, 1.0f};
};

// Per axis the smallest index i in 1..n with coordinate < minimum + step * (i - 1), or n + 1.
std::array<int, 3> ixiyiz(const SampledGrid& grid, const std::array<float, 3>& point);

// Trilinear value in the cell from `low` to `high` with corner values f1..f8 (f1 at low,
// f2 at x high, f3 at x and y high, f4 at y high, f5..f8 the same at z high); points
// outside the cell are extrapolated.
float hokan8(const std::array<float, 3>& low, const std::array<float, 3>& high,
             const std::array<float, 8>& f, const std::array<float, 3>& point);

// The grid's value at a point: interpolated in the cell that holds it, extrapolated from
// the nearest cell beyond the grid. A grid with fewer than two points on an axis gives 0.
float fxcalc(const SampledGrid& grid, const std::array<float, 3>& point);

// Angle of (x, y) in degrees, -90 to 270.
float ang(float x, float y);
// (a, b) turned by theta radians.
void rot(float& a, float& b, float theta);
// Rotates about x by ax, then about y by ay, then about z by az (degrees).
void rotate(float& x, float& y, float& z, float ax, float ay, float az);

// The orientation sample of a polygon whose first three vertices are v1, v2, v3: the grid's
// value a quarter of a step off their centroid along the right-hand normal.
float orientationSample(const SampledGrid& grid, const std::array<float, 3>& v1,
                        const std::array<float, 3>& v2, const std::array<float, 3>& v3);

}  // namespace grid
