#include "tools/polymer/dl_atom.h"

#include <array>

#include "tools/polymer/console.h"

namespace polymer {
namespace {

struct TypeRow {
  const char* tripos;
  const char* symbol;
  bool planar;
  int bondCount;
};

// Indexed by type code 0–37. Several codes share a Tripos name; they differ only in the
// DREIDING type they stand for (united-atom and hydrogen-bonding variants).
constexpr std::array<TypeRow, 38> kTypes{{
    {"H", "H", false, 1},    {"H.hb", "H", false, 1}, {"H.hb", "H", false, 1},
    {"C.3", "C", false, 4},  {"C.3", "C", false, 4},  {"C.3", "C", false, 4},
    {"C.3", "C", false, 4},  {"C.3", "C", false, 4},  {"C.2", "C", true, 3},
    {"C.2", "C", true, 3},   {"C.2", "C", true, 3},   {"C.1", "C", false, 2},
    {"C.1", "C", false, 2},  {"C.ar", "C", true, 3},  {"C.ar", "C", true, 3},
    {"C.ar", "C", true, 3},  {"N.3", "N", false, 4},  {"N.2", "N", true, 3},
    {"N.1", "N", false, 2},  {"N.ar", "N", true, 3},  {"N.am", "N", true, 3},
    {"N.pl3", "N", true, 3}, {"O.3", "O", false, 4},  {"O.2", "O", true, 3},
    {"P.3", "P", false, 4},  {"S.3", "S", false, 4},  {"S.2", "S", true, 3},
    {"S.O", "S", true, 3},   {"S.O2", "S", false, 4}, {"Na", "Na", false, 1},
    {"Mg", "Mg", false, 1},  {"K", "K", false, 1},    {"Ca", "Ca", false, 1},
    {"F", "F", false, 1},    {"Cl", "Cl", false, 1},  {"Br", "Br", false, 1},
    {"I", "I", false, 1},    {"Si", "Si", false, 4},
}};

// The one code each Tripos name reads as: the last of the codes that share it.
struct NameCode {
  const char* name;
  int code;
};
constexpr NameCode kReadCodes[] = {
    {"H", 0},    {"H.hb", 1}, {"C.3", 7},   {"C.2", 10},  {"C.1", 12},   {"C.ar", 15}, {"N.3", 16},
    {"N.2", 17}, {"N.1", 18}, {"N.ar", 19}, {"N.am", 20}, {"N.pl3", 21}, {"O.3", 22},  {"O.2", 23},
    {"P.3", 24}, {"S.3", 25}, {"S.2", 26},  {"S.O", 27},  {"S.O2", 28},  {"Na", 29},   {"Mg", 30},
    {"K", 31},   {"Ca", 32},  {"F", 33},    {"Cl", 34},   {"Br", 35},    {"I", 36},    {"Si", 37},
};

const TypeRow& row(int code, const char* where) {
  if (code < 0 || code > kLastAtomType)
    throw FatalError(std::string("Error : Invalid atom type in ") + where + ".");
  return kTypes[code];
}

// Tripos bond types by code: single, double, triple, amide, aromatic. DREIDING takes an amide
// bond as single and an aromatic one as resonant.
constexpr const char* kBondTexts[] = {"1", "2", "3", "am", "ar"};

}  // namespace

std::string TDLAtom::Type2TriposStr(int code) {
  if (code == kNoAtomType) return "X";
  return row(code, "TDLAtom::Type2TriposStr()").tripos;
}

int TDLAtom::TriposStr2Type(const std::string& text) {
  for (const NameCode& entry : kReadCodes)
    if (text == entry.name) return entry.code;
  // An unknown name stays untyped; a file that needs its parameters refuses it with its number.
  return kNoAtomType;
}

std::string TDLAtom::GetSymbolFromType(int code) {
  return row(code, "TDLAtom::GetSymbolFromType()").symbol;
}

bool TDLAtom::IsPlanar(int code) {
  return row(code, "TDLAtom::IsPlanar()").planar;
}

int TDLAtom::GetBondNum(int code) {
  return row(code, "TDLAtom::GetBondNum()").bondCount;
}

std::string TDLBond::Type2TriposStr(int code) {
  if (code < 0 || code > 4) throw FatalError("Error : Invalid bond type.");
  return kBondTexts[code];
}

int TDLBond::TriposStr2Type(const std::string& text) {
  for (int code = 0; code < 5; ++code)
    if (text == kBondTexts[code]) return code;
  throw FatalError("Error : Invalid bond type.");
}

}  // namespace polymer
