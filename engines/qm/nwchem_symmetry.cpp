#include "engines/qm/nwchem_symmetry.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "crystal/pointgroup/sym_oper2.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace qm {

namespace {

using model::TMatrix33;
using model::TVector3;

bool near(const TMatrix33& a, const TMatrix33& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::abs(a.e[i][j] - b.e[i][j]) > 1e-9) return false;
  return true;
}

// The group the generators make: every product, until no new one comes (120 at most, Ih).
std::vector<TMatrix33> closure(const std::vector<TMatrix33>& generators) {
  std::vector<TMatrix33> group{TMatrix33::Identity()};
  for (std::size_t i = 0; i < group.size() && group.size() <= 240; ++i)
    for (const TMatrix33& g : generators) {
      const TMatrix33 product = g * group[i];
      bool known = false;
      for (const TMatrix33& m : group) known = known || near(m, product);
      if (!known) group.push_back(product);
    }
  return group;
}

TVector3 inPlane(double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {std::cos(a), std::sin(a), 0};
}

// The axis of the twofold rotations of a dihedral group and the line of the mirrors of a Cnv
// group, in the xy plane: NWChem puts them along x, except in the trigonal and hexagonal groups
// (at 45 degrees), D5 and D5h (along y) and D4d (at 22.5 degrees), as its operations give them.
double secondaryAxis(char family, int n, const std::string& suffix) {
  if (n % 3 == 0) return 45;
  if (n == 5 && family == 'd' && suffix != "d") return 90;
  if (n == 4 && family == 'd' && suffix == "d") return 22.5;
  return 0;
}

}  // namespace

std::vector<TMatrix33> nwchemPointGroup(const std::string& name) {
  const std::string n = model::LowerCase(model::Trim(name));
  const TVector3 z{0, 0, 1};
  crystal::pointgroup::TSymOper2 ops;
  // The rotation subgroup of the cubic groups: twofold axes along x, y and z, threefold along
  // the cube's diagonal.
  const auto tetrahedral = [&] {
    ops.SetCn(z, 2);
    ops.SetCn({1, 0, 0}, 2);
    ops.SetCn(TVector3{1, 1, 1}.GetNormalized(), 3);
  };
  if (n == "c1") {
  } else if (n == "cs") {
    ops.SetMirror(z);
  } else if (n == "ci") {
    ops.SetInv();
  } else if (n == "t" || n == "th" || n == "td") {
    tetrahedral();
    if (n == "th") ops.SetInv();
    if (n == "td") ops.SetMirror(TVector3{1, -1, 0}.GetNormalized());
  } else if (n == "o" || n == "oh") {
    ops.SetCn(z, 4);
    ops.SetCn(TVector3{1, 1, 1}.GetNormalized(), 3);
    if (n == "oh") ops.SetInv();
  } else if (n == "i" || n == "ih") {
    // A fivefold axis along z and one in the xz plane, at the icosahedron's 63.4 degrees.
    const double tilt = std::atan(2.0);
    ops.SetCn(z, 5);
    ops.SetCn({-std::sin(tilt), 0, std::cos(tilt)}, 5);
    if (n == "ih") ops.SetInv();
  } else {
    // Cn, Cnv, Cnh, Dn, Dnh, Dnd and S2n, with the orders NWChem has.
    const char family = n.empty() ? ' ' : n[0];
    std::size_t digits = 1;
    while (digits < n.size() && std::isdigit(static_cast<unsigned char>(n[digits]))) ++digits;
    const std::string suffix = n.substr(digits);
    int order = 0;
    if (digits == 1 || !model::TryStrToInt(n.substr(1, digits - 1), order)) return {};
    const int highest = family == 'c'   ? (suffix.empty() ? 8 : 6)
                        : family == 'd' ? (suffix == "h" ? 8 : 6)
                        : family == 's' ? 8
                                        : 0;
    const bool known = (family == 'c' && (suffix.empty() || suffix == "v" || suffix == "h")) ||
                       (family == 'd' && (suffix.empty() || suffix == "h" || suffix == "d")) ||
                       (family == 's' && suffix.empty() && order % 2 == 0 && order >= 4);
    if (!known || order < 2 || order > highest) return {};
    const TVector3 axis = inPlane(secondaryAxis(family, order, suffix));
    if (family == 's') {
      ops.SetSn(z, order);
    } else {
      ops.SetCn(z, order);
      if (family == 'c' && suffix == "v") ops.SetMirror({-axis.y, axis.x, 0});
      if (suffix == "h") ops.SetMirror(z);
      if (family == 'd') ops.SetCn(axis, 2);
      if (family == 'd' && suffix == "d") ops.SetSn(z, 2 * order);
    }
  }
  ops.Update();
  return closure(ops.operations());
}

void expandBySymmetry(std::vector<fileio::MoleculeAtom>& atoms,
                      const std::vector<TMatrix33>& operations, double tolerance) {
  std::vector<fileio::MoleculeAtom> all;
  for (const fileio::MoleculeAtom& unique : atoms) {
    for (const TMatrix33& op : operations) {
      const TVector3 p = op * TVector3{unique.x, unique.y, unique.z};
      bool there = false;
      for (const fileio::MoleculeAtom& a : all)
        there = there || std::hypot(a.x - p.x, a.y - p.y, a.z - p.z) < tolerance;
      if (there) continue;
      fileio::MoleculeAtom image = unique;
      image.x = p.x;
      image.y = p.y;
      image.z = p.z;
      all.push_back(image);
    }
  }
  atoms = std::move(all);
}

}  // namespace qm
