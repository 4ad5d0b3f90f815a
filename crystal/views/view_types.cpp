#include "crystal/views/view_types.h"

#include <cmath>

#include "model/range_error.h"

namespace crystal::views {

using model::TVector3;

double TPixel::Norm() const {
  // In 64 bits, so the squares of large pixel offsets do not overflow.
  const std::int64_t sum = std::int64_t{x} * x + std::int64_t{y} * y;
  return std::sqrt(static_cast<double>(sum));
}

TVector2 TVector2::Create(std::span<const double> xy) {
  if (xy.size() < 2)
    throw model::RangeError("TVector2.Create: " + std::to_string(xy.size()) +
                            " values, two needed");
  return TVector2{xy[0], xy[1]};
}

double TVector2::xy(int i) const {
  // 1-based; any other index reads 0.
  if (i == 1) return x;
  if (i == 2) return y;
  return 0.0;
}

double TVector2::Norm() const {
  return std::sqrt(Norm2());
}

TVector2 TVector2::Normalize() const {
  const double n = Norm();
  // A zero vector has no direction: it stays zero rather than turning into NaN.
  if (n == 0.0) return {};
  return *this / n;
}

double TVector2::GetAngleBetween(const TVector2& v1, const TVector2& v2) {
  return std::acos(v1 * v2 / (v1.Norm() * v2.Norm()));
}

void TMatrix44::Assign(double e11, double e12, double e13, double e14, double e21, double e22,
                       double e23, double e24, double e31, double e32, double e33, double e34,
                       double e41, double e42, double e43, double e44) {
  const double values[16] = {e11, e12, e13, e14, e21, e22, e23, e24,
                             e31, e32, e33, e34, e41, e42, e43, e44};
  for (int k = 0; k < 16; ++k) e[k / 4][k % 4] = values[k];
}

TVector4 operator*(const TMatrix44& m, const TVector4& v) {
  double r[4];
  for (int i = 0; i < 4; ++i)
    r[i] = m.e[i][0] * v.x + m.e[i][1] * v.y + m.e[i][2] * v.z + m.e[i][3] * v.w;
  return TVector4{r[0], r[1], r[2], r[3]};
}

TQuaternion TQuaternion::Multiply(const TQuaternion& a, const TQuaternion& b) {
  return TQuaternion{a.w * b.w - a.v * b.v, a.w * b.v + b.w * a.v + TVector3::OuterProd(a.v, b.v)};
}

TVector3 TQuaternion::Rotate(const TVector3& p, const TVector3& n, double t) {
  const TQuaternion q = Create(n * std::sin(t / 2), std::cos(t / 2));
  return Multiply(Multiply(q.Conjugate(), Create(p, 0.0)), q).v;
}

}  // namespace crystal::views
