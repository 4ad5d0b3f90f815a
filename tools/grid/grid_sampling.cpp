#include "tools/grid/grid_sampling.h"

#include <cmath>

namespace grid {

namespace {

// The constants the surfaces have always been oriented with.
constexpr float kPi = 3.1415925f;
constexpr float kHalfPi = 1.5707963f;
constexpr float kDegree = 0.017453292f;

int cellIndex(float coordinate, int n, float minimum, float step) {
  auto below = [&](int i) { return coordinate < minimum + step * static_cast<float>(i - 1); };
  if (step > 0.0f && std::isfinite(coordinate)) {
    // Start from the computed cell and settle the rounding at its borders by the test itself.
    const double offset = static_cast<double>(coordinate) - minimum;
    // In grid-index space the step is 1, and dividing by it changes nothing.
    const double cells = step == 1.0f ? offset : offset / step;
    // Within the grid the floor of a positive quotient is its integer part, cut off without
    // a library call.
    int i = cells < 0.0 ? 1 : (cells >= n ? n + 1 : static_cast<int>(cells) + 2);
    while (i > 1 && below(i - 1)) --i;
    while (i <= n && !below(i)) ++i;
    return i;
  }
  for (int i = 1; i <= n; ++i)
    if (below(i)) return i;
  return n + 1;
}

// The cosine and sine of one turn, worked out once for all the points it turns.
struct Turn {
  float c, s;
};

Turn turnOf(float theta) {
  // A turn by zero has cosine 1 and a sine of the angle's own sign (as the C library gives
  // them for ±0), so no library call is needed for the many zero turns.
  if (theta == 0.0f) return {1.0f, theta};
  return {std::cos(theta), std::sin(theta)};
}

// rot with the turn's cosine and sine already known: the same products, the same results.
void turn(float& a, float& b, const Turn& t) {
  const float na = a * t.c - b * t.s;
  const float nb = a * t.s + b * t.c;
  a = na;
  b = nb;
}

}  // namespace

std::array<int, 3> ixiyiz(const SampledGrid& g, const std::array<float, 3>& p) {
  return {cellIndex(p[0], g.nx, g.minimum[0], g.step[0]),
          cellIndex(p[1], g.ny, g.minimum[1], g.step[1]),
          cellIndex(p[2], g.nz, g.minimum[2], g.step[2])};
}

float hokan8(const std::array<float, 3>& low, const std::array<float, 3>& high,
             const std::array<float, 8>& f, const std::array<float, 3>& p) {
  const float x1 = p[0] - low[0], x2 = high[0] - p[0];
  const float y1 = p[1] - low[1], y2 = high[1] - p[1];
  const float z1 = p[2] - low[2], z2 = high[2] - p[2];
  // Trilinear: first across the xy square of the cell's lower and upper planes, then along z;
  // the corners in the polygoniser's order.
  const float g1 =
      (y2 * (x2 * f[0] + x1 * f[1]) + y1 * (x2 * f[3] + x1 * f[2])) / ((x1 + x2) * (y1 + y2));
  const float g2 =
      (y2 * (x2 * f[4] + x1 * f[5]) + y1 * (x2 * f[7] + x1 * f[6])) / ((x1 + x2) * (y1 + y2));
  return (z2 * g1 + z1 * g2) / (z1 + z2);
}

float fxcalc(const SampledGrid& g, const std::array<float, 3>& p) {
  if (g.nx < 2 || g.ny < 2 || g.nz < 2 || !g.values) return 0.0f;
  std::array<int, 3> ix = ixiyiz(g, p);
  const std::array<int, 3> n = {g.nx, g.ny, g.nz};
  std::array<float, 3> low{}, high{};
  for (int a = 0; a < 3; ++a) {
    // A point outside the grid uses the nearest border cell, so its value is extrapolated.
    ix[a] = ix[a] < 2 ? 2 : (ix[a] > n[a] ? n[a] : ix[a]);
    low[a] = g.minimum[a] + g.step[a] * static_cast<float>(ix[a] - 2);
    high[a] = g.minimum[a] + g.step[a] * static_cast<float>(ix[a] - 1);
  }
  const std::vector<float>& u = *g.values;
  const auto nx = static_cast<std::size_t>(g.nx);
  const auto nxy = nx * static_cast<std::size_t>(g.ny);
  auto at = [&](int i, int j, int k) {
    // 1-based grid indices, x running fastest.
    return u[static_cast<std::size_t>(i - 1) + nx * static_cast<std::size_t>(j - 1) +
             nxy * static_cast<std::size_t>(k - 1)];
  };
  const int i = ix[0], j = ix[1], k = ix[2];
  const std::array<float, 8> f = {
      at(i - 1, j - 1, k - 1), at(i, j - 1, k - 1), at(i, j, k - 1), at(i - 1, j, k - 1),
      at(i - 1, j - 1, k),     at(i, j - 1, k),     at(i, j, k),     at(i - 1, j, k)};
  return hokan8(low, high, f, p);
}

float ang(float x, float y) {
  float angle;
  if (std::fabs(x) < 1e-30f)
    angle = std::signbit(y) ? -kHalfPi : kHalfPi;
  else
    angle = std::atan(y / x);
  if (x < 0.0f) angle += kPi;
  return angle * 180.0f / kPi;
}

void rot(float& a, float& b, float theta) {
  const float c = std::cos(theta), s = std::sin(theta);
  const float na = a * c - b * s;
  const float nb = a * s + b * c;
  a = na;
  b = nb;
}

void rotate(float& x, float& y, float& z, float ax, float ay, float az) {
  rot(y, z, ax * kDegree);
  rot(z, x, ay * kDegree);
  rot(x, y, az * kDegree);
}

float orientationSample(const SampledGrid& g, const std::array<float, 3>& v1,
                        const std::array<float, 3>& v2, const std::array<float, 3>& v3) {
  // Turned so that the first edge lies along x and the second in the xy plane towards positive
  // y, the right-hand normal of v1, v2, v3 is +z. The sample is the centroid lifted along it by
  // a twelfth of the summed steps, turned back.
  float a1 = v2[0] - v1[0], a2 = v2[1] - v1[1], a3 = v2[2] - v1[2];
  float b1 = v3[0] - v1[0], b2 = v3[1] - v1[1], b3 = v3[2] - v1[2];
  // rotate() of both edges by (ax, ay, az), with each turn's cosine and sine taken once.
  auto both = [&](const Turn& ax, const Turn& ay, const Turn& az) {
    turn(a2, a3, ax);
    turn(a3, a1, ay);
    turn(a1, a2, az);
    turn(b2, b3, ax);
    turn(b3, b1, ay);
    turn(b1, b2, az);
  };
  const Turn none = turnOf(0.0f * kDegree);
  const float zat = ang(a1, a2);
  both(none, none, turnOf(-zat * kDegree));
  const float yat = ang(a3, a1) - 90.0f;
  both(none, turnOf(-yat * kDegree), none);
  const float xat = ang(b2, b3);
  both(turnOf(-xat * kDegree), none, none);
  float qx = (a1 + b1) / 3.0f, qy = b2 / 3.0f;
  float qz = (g.step[0] + g.step[1] + g.step[2]) / 12.0f;
  turn(qy, qz, turnOf(xat * kDegree));
  turn(qz, qx, turnOf(yat * kDegree));
  turn(qx, qy, turnOf(zat * kDegree));
  return fxcalc(g, {qx + v1[0], qy + v1[1], qz + v1[2]});
}

}  // namespace grid
