// TVector3: a point or direction in space, three doubles.
#pragma once

namespace model {

struct TVector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  static TVector3 Create(double x_, double y_, double z_) { return TVector3{x_, y_, z_}; }

  // Component `axis`: 0 x, 1 y, any other z; for code that loops over the axes.
  double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }

  double Norm() const;
  double Norm2() const { return x * x + y * y + z * z; }
  // No test for the zero vector: the result is then NaN, as callers expect.
  TVector3 GetNormalized() const;
  void Normalize() { *this = GetNormalized(); }
  // Leaves the zero vector as it is.
  void NormalizeIfPossible();

  // Cross product v1 x v2.
  static TVector3 OuterProd(const TVector3& v1, const TVector3& v2);
  // Angle between the two vectors in radians (0 .. pi).
  static double GetAngleBetween(const TVector3& v1, const TVector3& v2);

  // Azimuth in the xy-plane, degrees (atan2(y, x)).
  double Phi() const;
  // Angle from +z, degrees.
  double Theta() const;
  // Turns the vector in place about z by deg degrees.
  void RotPhi(double deg);
  // Turns the vector in place about y by deg degrees: x' = x cos + z sin, z' = -x sin + z cos.
  void RotTheta(double deg);
  // Rotated copy about `axis` (taken as given, normalise it first) by theta radians.
  TVector3 Rotate(const TVector3& axis, double theta) const;

  friend TVector3 operator+(const TVector3& a, const TVector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend TVector3 operator-(const TVector3& a, const TVector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend TVector3 operator-(const TVector3& a) { return {-a.x, -a.y, -a.z}; }
  friend TVector3 operator*(const TVector3& a, double d) { return {a.x * d, a.y * d, a.z * d}; }
  friend TVector3 operator*(double d, const TVector3& a) { return {a.x * d, a.y * d, a.z * d}; }
  // Dot product.
  friend double operator*(const TVector3& a, const TVector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  friend TVector3 operator/(const TVector3& a, double d) { return {a.x / d, a.y / d, a.z / d}; }
  // All three components exactly equal, no tolerance.
  friend bool operator==(const TVector3& a, const TVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
  TVector3& operator+=(const TVector3& b) { return *this = *this + b; }
  TVector3& operator-=(const TVector3& b) { return *this = *this - b; }
  TVector3& operator*=(double d) { return *this = *this * d; }
  TVector3& operator/=(double d) { return *this = *this / d; }
};

inline constexpr TVector3 kZeroVector{0, 0, 0};
inline constexpr TVector3 kUnitX{1, 0, 0};
inline constexpr TVector3 kUnitY{0, 1, 0};
inline constexpr TVector3 kUnitZ{0, 0, 1};
// The views' degree-to-radian factor, with pi written to the 15 digits they always used.
inline constexpr double kDegToRad = 3.14159265358979 / 180.0;

}  // namespace model
