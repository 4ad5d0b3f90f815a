// The small value types of the software-drawn views: pixels, view-plane vectors, homogeneous
// points, 4 x 4 matrices and rotation quaternions.
#pragma once

#include <cstdint>
#include <span>

#include "model/vector3.h"

namespace crystal::views {

// An image position in pixels, y growing downwards.
struct TPixel {
  std::int32_t x = 0;
  std::int32_t y = 0;

  static TPixel Create(std::int32_t x_, std::int32_t y_) { return TPixel{x_, y_}; }
  // Square root of x * x + y * y, the sum formed in integers (64 bits, so no overflow).
  double Norm() const;
  friend TPixel operator+(const TPixel& a, const TPixel& b) { return {a.x + b.x, a.y + b.y}; }
  friend TPixel operator-(const TPixel& a, const TPixel& b) { return {a.x - b.x, a.y - b.y}; }
  friend bool operator==(const TPixel&, const TPixel&) = default;
};

// A point or direction in the view plane, in model length units before scaling to pixels.
struct TVector2 {
  double x = 0.0;
  double y = 0.0;

  static TVector2 Create(double x_, double y_) { return TVector2{x_, y_}; }
  // (xy[0], xy[1]); throws model::RangeError when the array has fewer than two elements.
  static TVector2 Create(std::span<const double> xy);
  static TVector2 Create(const TVector2& v) { return v; }
  // z is dropped.
  static TVector2 Create(const model::TVector3& v) { return TVector2{v.x, v.y}; }

  // x for i = 1, y for i = 2, 0 for any other i.
  double xy(int i) const;
  double Norm() const;
  double Norm2() const { return x * x + y * y; }
  // v / Norm; the zero vector gives the zero vector.
  TVector2 Normalize() const;
  // Turned by 90 degrees counter-clockwise.
  TVector2 Rotate90() const { return {-y, x}; }
  // ArcCos(v1 . v2 / (|v1| |v2|)) in radians; NaN when either is the zero vector.
  static double GetAngleBetween(const TVector2& v1, const TVector2& v2);

  friend TVector2 operator+(const TVector2& v) { return v; }
  friend TVector2 operator-(const TVector2& v) { return {-v.x, -v.y}; }
  friend bool operator==(const TVector2&, const TVector2&) = default;
  friend TVector2 operator+(const TVector2& a, const TVector2& b) { return {a.x + b.x, a.y + b.y}; }
  friend TVector2 operator-(const TVector2& a, const TVector2& b) { return {a.x - b.x, a.y - b.y}; }
  friend TVector2 operator*(const TVector2& v, double d) { return {v.x * d, v.y * d}; }
  friend TVector2 operator*(double d, const TVector2& v) { return {v.x * d, v.y * d}; }
  // Dot product.
  friend double operator*(const TVector2& a, const TVector2& b) { return a.x * b.x + a.y * b.y; }
  friend TVector2 operator/(const TVector2& v, double d) { return v * (1.0 / d); }
};

// A homogeneous point.
struct TVector4 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 0.0;

  void Assign(double x_, double y_, double z_, double w_) { *this = TVector4{x_, y_, z_, w_}; }
  void Assign(const model::TVector3& v, double w_) { *this = TVector4{v.x, v.y, v.z, w_}; }
  // (x, y, z), not divided by w.
  model::TVector3 GetVector3() const { return model::TVector3{x, y, z}; }
  friend bool operator==(const TVector4&, const TVector4&) = default;
};

struct TMatrix44 {
  // e[row][column]; e[0] is the first row (e11 e12 e13 e14).
  double e[4][4] = {};

  // Row by row.
  void Assign(double e11, double e12, double e13, double e14, double e21, double e22, double e23,
              double e24, double e31, double e32, double e33, double e34, double e41, double e42,
              double e43, double e44);
  // The matrix times the column vector.
  friend TVector4 operator*(const TMatrix44& m, const TVector4& v);
};

// A rotation quaternion: scalar part w, vector part v.
struct TQuaternion {
  double w = 0.0;
  model::TVector3 v;

  static TQuaternion Create(const model::TVector3& v_, double w_) { return TQuaternion{w_, v_}; }
  static TQuaternion Multiply(const TQuaternion& a, const TQuaternion& b);
  TQuaternion Conjugate() const { return TQuaternion{w, -v}; }
  // p turned about the unit axis n by t radians, as the camera turns: the vector part of
  // q* (0, p) q with q = (cos(t/2), n sin(t/2)).
  static model::TVector3 Rotate(const model::TVector3& p, const model::TVector3& n, double t);
};

}  // namespace crystal::views
