// The named high-symmetry points of the Brillouin zones of the 14 Bravais lattices
// (TBrillouinZone), in fractions of the reciprocal lattice vectors.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/vector3.h"

namespace solid {

enum TBRAVAIS_LATTICE {
  SIMPLE_CUBIC,
  FACE_CENTERED_CUBIC,
  BODY_CENTERED_CUBIC,
  HEXAGONAL,
  RHOMBOHEDRAL,
  SIMPLE_TETRAGONAL,
  BODY_CENTERED_TETRAGONAL,
  SIMPLE_ORTHORHOMBIC,
  BASE_CENTERED_ORTHORHOMBIC,
  FACE_CENTERED_ORTHORHOMBIC,
  BODY_CENTERED_ORTHORHOMBIC,
  SIMPLE_MONOCLINIC,
  BASE_CENTERED_MONOCLINIC,
  TRICRINIC,
};
inline constexpr int kBravaisLatticeCount = 14;

// A point row as texts: name, kx, ky, kz.
struct TString4 {
  std::string m_str1, m_str2, m_str3, m_str4;
  static TString4 Create(std::string str1, std::string str2, std::string str3, std::string str4) {
    return {std::move(str1), std::move(str2), std::move(str3), std::move(str4)};
  }
};
using TArrayString4 = std::vector<TString4>;

class TSymmetricPoint {
 public:
  TSymmetricPoint(std::string Name, const model::TVector3& v) : m_Name(std::move(Name)), m_v(v) {}
  static TSymmetricPoint Create(std::string Name, const model::TVector3& v) {
    return TSymmetricPoint(std::move(Name), v);
  }
  // "Ga" stands for Gamma.
  const std::string& GetName() const { return m_Name; }
  const model::TVector3& GetPosition() const { return m_v; }

 private:
  std::string m_Name;
  model::TVector3 m_v;
};
using TSymmetricPoints = std::vector<TSymmetricPoint>;

class TBrillouinZone {
 public:
  // Every lattice filled; Gamma first, the other points by name.
  TBrillouinZone();
  static TBrillouinZone Create() { return TBrillouinZone(); }
  const TSymmetricPoints& GetPoints(TBRAVAIS_LATTICE brav) const { return m_SP.at(brav); }
  const std::string& GetName(TBRAVAIS_LATTICE brav) const { return m_NM.at(brav); }
  // The centring letter: P, F, I, R or B.
  const std::string& GetType(TBRAVAIS_LATTICE brav) const { return m_TP.at(brav); }

 private:
  std::array<TArrayString4, kBravaisLatticeCount> m_S4;
  std::array<TSymmetricPoints, kBravaisLatticeCount> m_SP;
  std::array<std::string, kBravaisLatticeCount> m_NM;
  std::array<std::string, kBravaisLatticeCount> m_TP;
};

// "1/2" 0.5, "-1/2" -0.5, "2/3" 0.666..., and 0 for a text without "/". Only the one digit on
// each side of the "/" is read.
double StrFractionToFloat(const std::string& text);

}  // namespace solid
