// The DREIDING parameter library: type names and the tables read from dreiding.lib.txt.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace polymer {

// Fields that hold a type code may hold −1, the wildcard X.
struct DreidingAtom {
  int type = -1;
  double mass = 0.0;     // g/mol
  double epsilon = 0.0;  // kcal/mol
  double sigma = 0.0;    // Å
};

struct DreidingBond {
  int type1 = -1;
  int type2 = -1;
  double K = 0.0;   // kcal/mol/Å², half the file's force constant
  double r0 = 0.0;  // Å
};

struct DreidingAngle {
  int end1 = -1;
  int centre = -1;
  int end2 = -1;
  double K = 0.0;       // kcal/mol/rad², half the file's force constant
  double theta0 = 0.0;  // degrees
};

struct DreidingDihedral {
  int type1 = -1;
  int type2 = -1;
  int type3 = -1;
  int type4 = -1;
  int bondOrder = -1;    // 0 single, 1 double, 4 resonant
  double K = 0.0;        // kcal/mol, the file's barrier divided by the torsions about the bond
  int multiplicity = 0;  // stored negated, as the library has always kept it
  int phase = 0;         // whole degrees, 0 or negative above −360
  double weight = 0.0;
};

struct DreidingImproper {
  int type1 = -1;  // the central atom
  int type2 = -1;
  int type3 = -1;
  int type4 = -1;
  double K = 0.0;     // kcal/mol/rad², half the file's force constant
  double chi0 = 0.0;  // degrees
};

// Class-wide tables, read from dreiding.lib.txt (the working folder first, then the
// program's folder) by the first look-up. Look-ups that find nothing throw FatalError
// with the tool's message; FindDihedral and FindImproper return −1 instead.
class TDLDreidingLib {
 public:
  static void Load();

  static std::string GetAtomStr(int type);
  // Code of a DREIDING name (the lowest when shared), −1 for "X", below −1 when unknown.
  static int GetAtomType(const std::string& name);
  static std::string GetBondStr(int bondType);

  static int FindAtom(int type);
  static int FindBond(int type1, int type2);
  static int FindAngle(int end1, int centre, int end2);
  static int FindDihedral(int type1, int type2, int type3, int type4, int bondType);
  static int FindImproper(int centre, int type2, int type3, int type4);

  static const std::vector<DreidingAtom>& atoms();
  static const std::vector<DreidingBond>& bonds();
  static const std::vector<DreidingAngle>& angles();
  static const std::vector<DreidingDihedral>& dihedrals();
  static const std::vector<DreidingImproper>& impropers();

  // Replaces the tables with those of `in` / of the file at `path` (false when it cannot
  // be opened); for tools and tests that bring their own parameters.
  static void loadFromStream(std::istream& in);
  [[nodiscard]] static bool loadFromFile(const std::string& path);
  // Forgets the tables, so that the next look-up reads dreiding.lib.txt again.
  static void unload();
};

}  // namespace polymer
