#include "engines/solid/brillouin_zone.h"

#include <initializer_list>

namespace solid {

namespace {

struct Lattice {
  const char* name;
  // The centring: P primitive, F face-, I body-, B base-centred, R rhombohedral.
  const char* letter;
  std::initializer_list<TString4> points;
};

// The points the tables of Bradley and Cracknell and of Setyawan and Curtarolo give for the
// hexagonal lattice, W of the face-centred cubic one and U, V of the triclinic one fill the
// rows whose coordinates the rest of the table leaves open.
// Coordinates are fractions of the reciprocal lattice vectors; "Ga" stands for Gamma.
const Lattice kLattices[kBravaisLatticeCount] = {
    {"Simple Cubic",
     "P",
     {{"Ga", "0", "0", "0"},
      {"M", "1/2", "1/2", "0"},
      {"R", "1/2", "1/2", "1/2"},
      {"X", "0", "1/2", "0"}}},
    {"Face Centered Cubic",
     "F",
     {{"Ga", "0", "0", "0"},
      {"L", "1/2", "1/2", "1/2"},
      {"W", "1/2", "1/4", "3/4"},
      {"X", "1/2", "0", "1/2"}}},
    {"Body Centered Cubic",
     "I",
     {{"Ga", "0", "0", "0"},
      {"H", "0", "1/2", "0"},
      {"N", "1/4", "1/4", "0"},
      {"P", "1/4", "1/4", "1/4"}}},
    {"Hexagonal",
     "P",
     {{"Ga", "0", "0", "0"},
      {"A", "0", "0", "1/2"},
      {"H", "1/3", "1/3", "1/2"},
      {"K", "1/3", "1/3", "0"},
      {"L", "1/2", "0", "1/2"},
      {"M", "1/2", "0", "0"}}},
    {"Rhombohedral",
     "R",
     {{"Ga", "0", "0", "0"},
      {"F", "1/2", "0", "0"},
      {"L", "1/6", "1/3", "1/6"},
      {"T", "2/3", "1/3", "1/6"}}},
    {"Simple Tetragonal",
     "P",
     {{"Ga", "0", "0", "0"},
      {"A", "1/2", "1/2", "1/2"},
      {"M", "1/2", "1/2", "0"},
      {"R", "0", "1/2", "1/2"},
      {"X", "0", "1/2", "0"},
      {"Z", "0", "0", "1/2"}}},
    {"Body Centered Tetragonal",
     "I",
     {{"Ga", "0", "0", "0"},
      {"M", "1/2", "1/2", "0"},
      {"N", "1/4", "1/4", "1/4"},
      {"P", "0", "1/2", "1/4"},
      {"X", "0", "1/2", "0"}}},
    {"Simple Orthorhombic",
     "P",
     {{"Ga", "0", "0", "0"},
      {"R", "1/2", "1/2", "1/2"},
      {"S", "1/2", "1/2", "0"},
      {"T", "0", "1/2", "1/2"},
      {"U", "1/2", "0", "1/2"},
      {"X", "1/2", "0", "0"},
      {"Y", "0", "1/2", "0"},
      {"Z", "0", "0", "1/2"}}},
    {"Base Centered Orthorhombic",
     "B",
     {{"Ga", "0", "0", "0"},
      {"D", "1/4", "1/4", "1/4"},
      {"R", "1/4", "1/4", "1/2"},
      {"S", "1/4", "1/4", "0"},
      {"T", "0", "1/2", "1/2"},
      {"Y", "0", "1/2", "0"},
      {"Z", "0", "0", "1/2"}}},
    {"Face Centered Orthorhombic",
     "F",
     {{"Ga", "0", "0", "0"},
      {"L", "1/4", "1/4", "1/4"},
      {"T", "0", "1/2", "1/2"},
      {"Y", "0", "1/2", "0"},
      {"Z", "0", "0", "1/2"}}},
    {"Body Centered Orthorhombic",
     "I",
     {{"Ga", "0", "0", "0"},
      {"R", "1/4", "0", "1/4"},
      {"S", "0", "1/4", "1/4"},
      {"T", "1/4", "1/4", "0"},
      {"W", "1/4", "1/4", "1/4"},
      {"X", "1/2", "0", "0"}}},
    {"Simple Monoclinic",
     "P",
     {{"Ga", "0", "0", "0"},
      {"A", "1/2", "-1/2", "0"},
      {"B", "1/2", "0", "0"},
      {"C", "0", "1/2", "1/2"},
      {"D", "1/2", "0", "1/2"},
      {"E", "1/2", "-1/2", "1/2"},
      {"Y", "0", "1/2", "0"},
      {"Z", "0", "0", "1/2"}}},
    {"Center Monoclinic",
     "B",
     {{"Ga", "0", "0", "0"},
      {"A", "1/2", "0", "0"},
      {"L", "1/2", "1/4", "1/4"},
      {"M", "1/2", "0", "1/2"},
      {"V", "0", "1/4", "1/4"},
      {"Y", "0", "0", "1/2"}}},
    {"Triclinic",
     "P",
     {{"Ga", "0", "0", "0"},
      {"R", "1/2", "1/2", "1/2"},
      {"U", "1/2", "0", "1/2"},
      {"V", "1/2", "1/2", "0"},
      {"X", "1/2", "0", "0"},
      {"Z", "0", "0", "1/2"}}},
};

int digitAt(const std::string& text, std::size_t index) {
  if (index >= text.size() || text[index] < '0' || text[index] > '9') return 0;
  return text[index] - '0';
}

}  // namespace

TBrillouinZone::TBrillouinZone() {
  for (int i = 0; i < kBravaisLatticeCount; ++i) {
    m_NM[i] = kLattices[i].name;
    m_TP[i] = kLattices[i].letter;
    m_S4[i].assign(kLattices[i].points.begin(), kLattices[i].points.end());
  }
  for (int i = 0; i < kBravaisLatticeCount; ++i) {
    for (const TString4& row : m_S4[i]) {
      m_SP[i].push_back(TSymmetricPoint::Create(
          row.m_str1, {StrFractionToFloat(row.m_str2), StrFractionToFloat(row.m_str3),
                       StrFractionToFloat(row.m_str4)}));
    }
  }
}

double StrFractionToFloat(const std::string& text) {
  // The table's fractions have one digit above and below the slash, and "0" none at all.
  // The table writes a minus only in front of the fraction.
  const double sign = text.find('-') != std::string::npos ? -1.0 : 1.0;
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos || slash == 0) return 0.0;
  const int denominator = digitAt(text, slash + 1);
  // A zero or missing denominator would divide by zero; such a row is no point.
  if (denominator == 0) return 0.0;
  // The digit just before the slash, so a sign in front is never read as the numerator.
  return sign * digitAt(text, slash - 1) / denominator;
}

}  // namespace solid
