// The empirical rules that give MMFF94 stretch, bend, torsion and stretch-bend constants
// for terms the parameter file has no row for. Values come out in the stored convention:
// lengths in Å, angles in radians, force constants with the energy forms' factors folded in.
#pragma once

#include <array>

namespace conformer::forcefield::mmff94 {

// Half of MMFF's 143.9325 (mdyn Å to kcal/mol): the factor of stored stretch and bend K2.
inline constexpr double kForceConstantFactor = 71.96625;
// MMFF's stretch-bend factor per radian.
inline constexpr double kStretchBendFactor = 143.9325;

// The type properties of one atom the rules read (truncated towards zero).
struct RuleAtom {
  int element = 0;
  int pilp = 0;
  int mltb = 0;
  int arom = 0;
  int lin = 0;
  int bonds = 0;    // number of bonds
  int valence = 0;  // bond-order sum with aromatic bonds at their stored order
};

struct BondRule {
  double length = 0.0;  // LEN
  double k2 = 0.0;      // K2
  // Set when r0 <= d left Badger's rule without a finite positive constant, so that a
  // fallback was used.
  bool fallback = false;
};

// Stored bond type: 1 single, 2 double, 3 triple, 4 aromatic as stored; `aromatic` whether
// the bond is perceived aromatic. Other bond types are not for this rule.
BondRule computeBondRule(const RuleAtom& a, const RuleAtom& b, int bondType, bool aromatic);

// The Badger distance of an element pair (Å), 0 where none is given.
double getBadgerDistance(int elementA, int elementB);
// The reference bond of an element pair: r_ref (Å) and k_ref (mdyn/Å); false when none.
bool getReferenceBond(int elementA, int elementB, double& length, double& forceConstant);

enum class AngleRing { None, Three, Four };

struct AngleRule {
  double angle = 0.0;  // ANGLE
  double k2 = 0.0;     // K2
  bool fallback = false;
};

// Centre J with `centreNeighbours` neighbours; rIJ, rJK the two bonds' LEN values.
// `foundAngle` is the ANGLE of a record found at the last step-down level, NaN for none.
AngleRule computeAngleRule(int elementI, const RuleAtom& centre, int centreNeighbours, int elementK,
                           double rIJ, double rJK, AngleRing ring, double foundAngle);

// V1, V2, V3 (half the published barriers) for a torsion about J-K; `centralType` is the
// stored type of the central bond, `centralAromatic` its perceived aromaticity.
std::array<double, 3> computeTorsionRule(const RuleAtom& j, const RuleAtom& k, int centralType,
                                         bool centralAromatic);

// Default stretch-bend constants KBIJK, KBKJI from the periodic rows (period - 1) of I, J, K.
std::array<double, 2> getDefaultStretchBend(int rowI, int rowJ, int rowK);

}  // namespace conformer::forcefield::mmff94
