#include "mainwindow/edit/partial_commands.h"

#include <cmath>

#include "model/molecule_store.h"
#include "model/store_geometry.h"
#include "model/store_symbols.h"
#include "model/vector3.h"
#include "model/zmatrix.h"

namespace edit {

namespace {

constexpr double kPi = 3.14159265358979323846;

model::TVector3 positionOf(int atom) {
  const model::MoleculeStore& s = model::Store();
  return {s.AtomX[atom], s.AtomY[atom], s.AtomZ[atom]};
}

void placeAtom(int atom, const model::TVector3& p) {
  model::MoleculeStore& s = model::Store();
  s.AtomX[atom] = p.x;
  s.AtomY[atom] = p.y;
  s.AtomZ[atom] = p.z;
}

// The Set values keep every reference and take the new internal coordinates from the moved
// atoms, so the Z-matrix the user built stays readable.
void recomputeInternals() {
  model::StoreCartesianCopy();
  model::xyzint();
  model::CenterMolecule(0);
}

}  // namespace

int CountReferencesIntoGroup() {
  const model::MoleculeStore& s = model::Store();
  const auto marked = [&s](int atom) {
    return atom >= 1 && atom <= s.AtomCount && s.AtomWork[atom] == 1;
  };
  int count = 0;
  for (int i = 1; i <= s.AtomCount; ++i) {
    if (s.AtomWork[i] == 1) continue;
    // A reference to a later atom is no valid one and does not count.
    if ((marked(s.AtomNA[i]) && s.AtomNA[i] < i) || (marked(s.AtomNB[i]) && s.AtomNB[i] < i) ||
        (marked(s.AtomNC[i]) && s.AtomNC[i] < i))
      ++count;
  }
  return count;
}

void SetGroupOptimisationFlags(const std::string& flag) {
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i)
    if (s.AtomWork[i] == 1)
      for (int k = 1; k <= 3; ++k) s.AtomFlagText[k][i] = flag;
}

int AddDummyAtGroupCentre() {
  model::MoleculeStore& s = model::Store();
  model::CalcGroupCentre();
  const int previous = s.AtomCount;
  // "X": a dummy atom, element 0.
  const int atom = model::addAtom("X", 0, s.CentreX, s.CentreY, s.CentreZ);
  model::AssignElementNumbers();
  model::StoreCartesianCopy();
  if (previous >= 1) {
    // The dummy takes the last atom's references; any left open are filled after.
    s.AtomNA[atom] = s.AtomNA[previous];
    s.AtomNB[atom] = s.AtomNB[previous];
    s.AtomNC[atom] = s.AtomNC[previous];
  }
  model::completeReferences(atom);
  for (int k = 1; k <= 3; ++k) s.AtomFlagText[k][atom] = "1";
  // 1 on atom 2 makes xyzint keep every reference.
  if (s.AtomCount >= 2) s.AtomNA[2] = 1;
  model::xyzint();
  return atom;
}

void SetGroupBondLength(int a, int b, double length) {
  model::MoleculeStore& s = model::Store();
  const model::TVector3 bond = positionOf(a) - positionOf(b);
  const double current = bond.Norm();
  // Two atoms on one spot have no bond direction: x, as the oriented frame would take.
  const model::TVector3 direction = current > 0 ? bond * (1.0 / current) : model::TVector3{1, 0, 0};
  const model::TVector3 shift = direction * (length - current);
  for (int i = 1; i <= s.AtomCount; ++i)
    if (s.AtomWork[i] == 1) placeAtom(i, positionOf(i) + shift);
  recomputeInternals();
}

void SetGroupBondAngle(int a, int b, int c, double angle) {
  model::MoleculeStore& s = model::Store();
  const model::TVector3 vertex = positionOf(b);
  const model::TVector3 ba = positionOf(a) - vertex, bc = positionOf(c) - vertex;
  model::TVector3 axis = model::TVector3::OuterProd(ba, bc);
  if (axis.Norm() < 1e-9) {
    // On one line any normal of the line will do; x unless the line runs near it.
    const model::TVector3 line = ba.Norm() > 1e-9 ? ba : bc;
    axis = model::TVector3::OuterProd(line, std::fabs(line.x) < 0.9 * line.Norm()
                                                ? model::TVector3{1, 0, 0}
                                                : model::TVector3{0, 1, 0});
  }
  if (axis.Norm() < 1e-9) return;
  axis = axis.GetNormalized();
  const double current =
      (ba.Norm() < 1e-9 || bc.Norm() < 1e-9) ? 0 : model::bangle(1, a, b, c) * 180 / kPi;
  // Turning a about the normal of (a - b) × (c - b) by a positive angle takes it towards c.
  const double turn = (current - angle) * kPi / 180;
  for (int i = 1; i <= s.AtomCount; ++i)
    if (s.AtomWork[i] == 1) placeAtom(i, (positionOf(i) - vertex).Rotate(axis, turn) + vertex);
  recomputeInternals();
}

}  // namespace edit
