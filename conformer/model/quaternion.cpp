#include "conformer/model/quaternion.h"

#include <array>

namespace conformer::model {

namespace {

// Element k of the rotation matrix is delta_k + s Q_k(q) with s = 2/|q|^2 and Q_k the
// quadratic form q^T A_k q. Writing every element this way gives all derivatives from one
// formula instead of fourteen hand-expanded matrices.
using Form = std::array<std::array<double, 4>, 4>;

// Index 0..3 = w, x, y, z. A cross term a*b is split over A[a][b] and A[b][a].
Form square(int a) {
  Form f{};
  f[a][a] = 1.0;
  return f;
}
Form product(int a, int b) {
  Form f{};
  f[a][b] = 0.5;
  f[b][a] = 0.5;
  return f;
}
Form combine(const Form& f, double fs, const Form& g, double gs) {
  Form r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[i][j] = fs * f[i][j] + gs * g[i][j];
  return r;
}

constexpr int W = 0, X = 1, Y = 2, Z = 3;

const std::array<Form, 9>& forms() {
  // Matrix33 keeps its elements column by column, so m1 is element (1, 0): laid out this way
  // the matrix rotates column vectors, v' = R v, as the textbook form does.
  static const std::array<Form, 9> f = {
      combine(square(Y), -1, square(Z), -1),         // m0 = 1 - s(y^2 + z^2)
      combine(product(X, Y), 1, product(W, Z), 1),   // m1 = s(xy + wz)
      combine(product(X, Z), 1, product(W, Y), -1),  // m2 = s(xz - wy)
      combine(product(X, Y), 1, product(W, Z), -1),  // m3 = s(xy - wz)
      combine(square(X), -1, square(Z), -1),         // m4
      combine(product(Y, Z), 1, product(W, X), 1),   // m5 = s(yz + wx)
      combine(product(X, Z), 1, product(W, Y), 1),   // m6 = s(xz + wy)
      combine(product(Y, Z), 1, product(W, X), -1),  // m7 = s(yz - wx)
      combine(square(X), -1, square(Y), -1),         // m8
  };
  return f;
}

constexpr std::array<double, 9> kDelta = {1, 0, 0, 0, 1, 0, 0, 0, 1};

double formValue(const Form& f, const std::array<double, 4>& q) {
  double v = 0.0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) v += q[i] * f[i][j] * q[j];
  return v;
}
double formGradient(const Form& f, const std::array<double, 4>& q, int a) {
  double v = 0.0;
  // The forms are symmetric by construction, so the gradient of q^T A q is 2 A q.
  for (int j = 0; j < 4; ++j) v += 2.0 * f[a][j] * q[j];
  return v;
}

std::array<double, 4> components(const Quaternion& q) {
  return {q.w, q.x, q.y, q.z};
}

}  // namespace

Matrix33 Quaternion::getRotationMatrix() const {
  const auto c = components(*this);
  const double n = w * w + x * x + y * y + z * z;
  Matrix33 m;
  // A zero quaternion is no rotation; the zero matrix says so rather than divide by zero.
  // Written as !(n > 0) so that a NaN component lands here too.
  if (!(n > 0.0)) return m;
  // Dividing by |q|^2 makes the matrix a rotation for any non-zero q, not only a unit one, so an
  // optimiser may move the four components freely.
  const double s = 2.0 / n;
  for (int k = 0; k < 9; ++k) columnElement(m, k) = kDelta[k] + s * formValue(forms()[k], c);
  return m;
}

Matrix33 Quaternion::rotationMatrixDerivative(int a) const {
  const auto c = components(*this);
  const double n = w * w + x * x + y * y + z * z;
  Matrix33 m;
  if (!(n > 0.0)) return m;
  const double s = 2.0 / n;
  // The derivative of s = 2 / |q|^2 by q_a.
  const double sa = -4.0 * c[a] / (n * n);
  for (int k = 0; k < 9; ++k) {
    const Form& f = forms()[k];
    columnElement(m, k) = sa * formValue(f, c) + s * formGradient(f, c, a);
  }
  return m;
}

Matrix33 Quaternion::rotationMatrixSecondDerivative(int a, int b) const {
  const auto c = components(*this);
  const double n = w * w + x * x + y * y + z * z;
  Matrix33 m;
  if (!(n > 0.0)) return m;
  const double s = 2.0 / n;
  const double sa = -4.0 * c[a] / (n * n);
  const double sb = -4.0 * c[b] / (n * n);
  // The second derivative of s by q_a and q_b.
  const double sab = 16.0 * c[a] * c[b] / (n * n * n) - (a == b ? 4.0 / (n * n) : 0.0);
  for (int k = 0; k < 9; ++k) {
    const Form& f = forms()[k];
    columnElement(m, k) = sab * formValue(f, c) + sa * formGradient(f, c, b) +
                          sb * formGradient(f, c, a) +
                          // The form's own second derivative: A[a][b] + A[b][a], that is 2 A[a][b].
                          s * 2.0 * f[a][b];
  }
  return m;
}

Matrix33 Quaternion::rotationMatrixDerivativeW() const {
  return rotationMatrixDerivative(W);
}
Matrix33 Quaternion::rotationMatrixDerivativeX() const {
  return rotationMatrixDerivative(X);
}
Matrix33 Quaternion::rotationMatrixDerivativeY() const {
  return rotationMatrixDerivative(Y);
}
Matrix33 Quaternion::rotationMatrixDerivativeZ() const {
  return rotationMatrixDerivative(Z);
}
Matrix33 Quaternion::rotationMatrixSecondDerivativeWW() const {
  return rotationMatrixSecondDerivative(W, W);
}
Matrix33 Quaternion::rotationMatrixSecondDerivativeWX() const {
  return rotationMatrixSecondDerivative(W, X);
}
Matrix33 Quaternion::rotationMatrixSecondDerivativeWY() const {
  return rotationMatrixSecondDerivative(W, Y);
}
Matrix33 Quaternion::rotationMatrixSecondDerivativeWZ() const {
  return rotationMatrixSecondDerivative(W, Z);
}
Matrix33 Quaternion::rotationMatrixSecondDerivativeXX() const {
  return rotationMatrixSecondDerivative(X, X);
}
Matrix33 Quaternion::rotationMatrixSecondDerivativeXY() const {
  return rotationMatrixSecondDerivative(X, Y);
}
Matrix33 Quaternion::rotationMatrixSecondDerivativeXZ() const {
  return rotationMatrixSecondDerivative(X, Z);
}
Matrix33 Quaternion::rotationMatrixSecondDerivativeYY() const {
  return rotationMatrixSecondDerivative(Y, Y);
}
Matrix33 Quaternion::rotationMatrixSecondDerivativeYZ() const {
  return rotationMatrixSecondDerivative(Y, Z);
}
Matrix33 Quaternion::rotationMatrixSecondDerivativeZZ() const {
  return rotationMatrixSecondDerivative(Z, Z);
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {
      // Hamilton product, scalar part first.
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Coordinate operator*(const Quaternion& q, const Coordinate& v) {
  // A rotation only for a unit q: otherwise the result is scaled by |q|^2 as well.
  const Quaternion r = q * Quaternion(0.0, v.x, v.y, v.z) * conjugate(q);
  return {r.x, r.y, r.z};
}

Transform& Transform::operator*=(const Transform& u) {
  // u acts after this transform, so its rotation turns our translation too.
  q = u.q * q;
  translation = u.q * translation + u.translation;
  m_matrixValid = false;
  return *this;
}

Coordinate operator*(const Transform& t, const Coordinate& v) {
  return t.q * v + t.translation;
}

void Plane::set(const Coordinate& planePoint, const Coordinate& planeNormal) {
  point = planePoint;
  normal = planeNormal;
  const double l2 = normal.squaredLength();
  // A zero normal is left as it is rather than divided by zero.
  if (l2 > 0.0) normal /= std::sqrt(l2);
  // So that dot(normal, p) + d is 0 on the plane, and the signed distance when normal is unit.
  d = -dot(normal, point);
}

}  // namespace conformer::model
