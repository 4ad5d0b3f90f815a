// Atom, bond and bonded-term records of the polymer system, and the type-code tables.
#pragma once

#include <cstdint>
#include <string>

#include "tools/polymer/dl_vector.h"

namespace polymer {

// Atom type codes 0–37 stand for DREIDING types; −1 is "no type", every other value is invalid.
inline constexpr int kNoAtomType = -1;
inline constexpr int kLastAtomType = 37;

struct TDLAtom {
  TDLVector pos;  // Å
  int32_t type = kNoAtomType;
  bool removed = false;    // deleted by TDLSystem::RemoveFlaggedAtoms
  std::string residue;     // the MOL2 subst_name
  double charge = 0.0;     // e
  std::string triposType;  // as read; the writers derive the type text from `type`

  // The code tables. Invalid codes throw FatalError with the tool's message.
  static std::string Type2TriposStr(int code);         // −1 … 37; −1 gives "X"
  static int TriposStr2Type(const std::string& text);  // exact match, −1 when unknown
  static std::string GetSymbolFromType(int code);      // 0 … 37
  static bool IsPlanar(int code);                      // 0 … 37
  static int GetBondNum(int code);                     // 0 … 37: bonds its hybridisation implies

  std::string Type2TriposStr() const { return Type2TriposStr(type); }
};

// Bond type codes: 0 single, 1 double, 2 triple, 3 amide, 4 aromatic.
struct TDLBond {
  int32_t atom1 = -1;  // 0-based atom indices
  int32_t atom2 = -1;
  int32_t type = -1;

  // "1", "2", "3", "am", "ar"; anything else throws FatalError.
  static std::string Type2TriposStr(int code);
  static int TriposStr2Type(const std::string& text);

  std::string Type2TriposStr() const { return Type2TriposStr(type); }
  bool operator==(const TDLBond&) const = default;
};

struct TDLAngle {
  int32_t atom1 = -1;
  int32_t atom2 = -1;  // the vertex
  int32_t atom3 = -1;
  bool operator==(const TDLAngle&) const = default;
};

struct TDLDihedral {
  int32_t atom1 = -1;
  int32_t atom2 = -1;  // the central bond is atom2–atom3
  int32_t atom3 = -1;
  int32_t atom4 = -1;
  bool operator==(const TDLDihedral&) const = default;
};

struct TDLImproper {
  int32_t atom1 = -1;  // the planar centre
  int32_t atom2 = -1;
  int32_t atom3 = -1;
  int32_t atom4 = -1;
  bool operator==(const TDLImproper&) const = default;
};

}  // namespace polymer
