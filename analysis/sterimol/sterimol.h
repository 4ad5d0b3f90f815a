// Sterimol steric parameters of a substituent: its length L along the bond that attaches it
// and the widths B1 .. B5 across that bond, from van der Waals spheres of its atoms.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crystal/views/view_types.h"
#include "fileio/molecule_data.h"
#include "model/vector3.h"

namespace sterimol {

using TVector2 = crystal::views::TVector2;
using model::TVector3;

struct TSteriAtom {
  TVector3 pos;         // local basis, x along L, origin at the outside atom of the bond
  double radius = 0.0;  // Å
  int color = 0;        // 0x00BBGGRR
};

struct TSteriAtom2d {
  TVector2 pos;  // (y, z) of a TSteriAtom
  double radius = 0.0;
};

// The two touching points of an outer tangent of two projected circles.
struct TSteriContact {
  TVector2 pos0, pos1;
  int idx0 = 0, idx1 = 0;
};

// A unit vector perpendicular to the unit vector v.
TVector3 PerpendicularVector(const TVector3& v);
// The outer tangent k (0 or 1) of two circles: its two touching points (a on the first).
void TangentLine(const TSteriAtom2d& a, const TSteriAtom2d& b, int k, TVector2& p0, TVector2& p1);

// The substituent: per atom of the molecule (from atom 1), 1 for an atom of the group.
using SterimolGroup = std::vector<std::uint8_t>;

class TSterimol {
 public:
  // True when exactly one bond of the molecule leaves the group; else `error` holds the message
  // (in Japanese when `japanese`).
  bool CheckTargetGroup(const fileio::MoleculeData& m, const SterimolGroup& group, bool japanese,
                        std::string& error) const;
  // All steps on the molecule's coordinates; `warning` receives the basis failure.
  void Calculate(const fileio::MoleculeData& m, const SterimolGroup& group,
                 const std::function<void(const std::string&)>& warning);

  // The steps, in Calculate's order.
  void FindAxisBond(const fileio::MoleculeData& m, const SterimolGroup& group);
  bool BuildBasis();  // false when the basis is not orthogonal
  void CollectTargetAtoms(const fileio::MoleculeData& m, const SterimolGroup& group);
  void ProjectTargetAtoms();
  void FindContacts();
  void CalcB1();
  void CalcB2B4();
  void CalcB5();
  void CalcL();

  bool IsHullEdge(const TVector2& p0, const TVector2& p1, int i, int j) const;
  // The circle of largest |v| + r, the first of equals; -1 without circles.
  int FarthestAtom2d() const;

  double L() const { return LVector.x; }
  double B(int k) const { return BVector[static_cast<std::size_t>(k - 1)].Norm(); }

  TVector3 AxisTarget, AxisBase;
  std::array<TVector3, 3> GlobalBasis;
  std::vector<TSteriAtom> TargetAtoms;
  std::vector<int> Table;  // per atom number: index into TargetAtoms, -2 the outside atom, -1
  std::vector<TSteriAtom2d> TargetAtoms2d;
  std::vector<TSteriContact> Contacts;
  TVector2 LVector;
  std::array<TVector2, 5> BVector;  // B1 .. B5
  TVector2 b1_inverse, b1_perp0, b1_perp1;
};

// "Select target atoms by CTRL+click", or its Japanese text.
std::string SelectTargetAtomsText(bool japanese);

}  // namespace sterimol
