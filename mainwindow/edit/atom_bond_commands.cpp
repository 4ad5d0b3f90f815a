#include "mainwindow/edit/atom_bond_commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "mainwindow/edit/undo_discipline.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/store_geometry.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace edit {

namespace {

// Old atom number to new, d left out (0), as compactAtoms takes it.
std::vector<int> mapWithout(int d) {
  const model::MoleculeStore& s = model::Store();
  std::vector<int> map(static_cast<std::size_t>(s.AtomCount) + 1, 0);
  int next = 0;
  for (int i = 1; i <= s.AtomCount; ++i)
    if (i != d) map[static_cast<std::size_t>(i)] = ++next;
  return map;
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

BondLowering LowerBond(int a, int b, bool multiBonds) {
  model::MoleculeStore& s = model::Store();
  const int k = model::FindBond(a, b);
  if (k == 0) return BondLowering::NoBond;
  BeginEditCommand();
  // Without multiple bonds the bond is taken as single, and a single bond goes.
  if (!multiBonds) s.BondType[k] = 1;
  // Aromatic (4) sits between double and single, so a lowered double bond passes through it.
  switch (s.BondType[k]) {
    case 3:
      s.BondType[k] = 2;
      return BondLowering::Lowered;
    case 2:
      s.BondType[k] = 4;
      return BondLowering::Lowered;
    case 4:
      s.BondType[k] = 1;
      return BondLowering::Lowered;
    default:
      break;
  }
  // Single and ignored (5) bonds fall through to here: later bonds move down over this one.
  for (int i = k; i < s.BondCount; ++i) {
    s.BondAtom1[i] = s.BondAtom1[i + 1];
    s.BondAtom2[i] = s.BondAtom2[i + 1];
    s.BondType[i] = s.BondType[i + 1];
  }
  --s.BondCount;
  return BondLowering::Removed;
}

std::vector<int> AtomsReferringTo(int d) {
  const model::MoleculeStore& s = model::Store();
  std::vector<int> atoms;
  // Only later atoms can refer to d: a Z-matrix atom refers to earlier ones.
  for (int i = d + 1; i <= s.AtomCount; ++i)
    if (s.AtomNA[i] == d || s.AtomNB[i] == d || s.AtomNC[i] == d) atoms.push_back(i);
  return atoms;
}

std::vector<std::string> ReferringAtomLines(int d) {
  const model::MoleculeStore& s = model::Store();
  std::vector<std::string> lines;
  for (int i : AtomsReferringTo(d))
    lines.push_back(std::to_string(i) + " " + s.AtomSymbol[i] + " " + std::to_string(s.AtomNA[i]) +
                    " " + std::to_string(s.AtomNB[i]) + " " + std::to_string(s.AtomNC[i]));
  return lines;
}

void RemoveAtomKeepingZmatrix(int d) {
  model::MoleculeStore& s = model::Store();
  model::compactAtoms(mapWithout(d));
  // References past d move down with the atoms they name.
  for (auto* refs : {&s.AtomNA, &s.AtomNB, &s.AtomNC})
    for (int i = 1; i <= s.AtomCount; ++i)
      if ((*refs)[i] > d) --(*refs)[i];
  model::StoreCartesianCopy();
}

void RemoveAtomRegenerating(int d) {
  model::MoleculeStore& s = model::Store();
  if (s.AtomCount >= 3) model::OrientByThreeAtoms(1, 2, 3);
  model::compactAtoms(mapWithout(d));
  model::StoreCartesianCopy();
  // -1 on atom 2 makes xyzint choose new references for every atom.
  if (s.AtomCount >= 2) s.AtomNA[2] = -1;
  model::xyzint();
  model::CenterMolecule(0);
}

Neighbours NeighboursOf(int atom) {
  const model::MoleculeStore& s = model::Store();
  Neighbours result;
  for (int k = 1; k <= s.BondCount; ++k) {
    int other = 0;
    if (s.BondAtom1[k] == atom)
      other = s.BondAtom2[k];
    else if (s.BondAtom2[k] == atom)
      other = s.BondAtom1[k];
    else
      continue;
    ++result.bonds;
    if (lowered(trimmed(s.AtomSymbol[other])) == "h")
      result.hydrogens.push_back(other);
    else
      result.heavy.push_back(other);
  }
  return result;
}

int ElementIndexOfSymbol(const std::string& text) {
  const std::string wanted = lowered(trimmed(text.substr(0, 2)));
  for (int i = model::nel - 1; i >= 0; --i)
    if (lowered(model::ElementSymbol[i]) == wanted) return i;
  return 0;
}

int ReorderStartAtom() {
  const model::MoleculeStore& s = model::Store();
  model::CountAtomBonds();
  int start = 0;
  double best = 0;
  // AtomWork now holds each atom's bond count, ignored (type 5) bonds left out.
  // The atom nearest the origin with two bonds or more: the order starts inside the molecule,
  // not at a chain end.
  for (int i = 1; i <= s.AtomCount; ++i) {
    if (s.AtomWork[i] < 2) continue;
    const double r =
        std::sqrt(s.AtomX[i] * s.AtomX[i] + s.AtomY[i] * s.AtomY[i] + s.AtomZ[i] * s.AtomZ[i]);
    if (start == 0 || r < best) {
      start = i;
      best = r;
    }
  }
  return start;
}

}  // namespace edit
