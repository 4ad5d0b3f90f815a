#include "mainwindow/edit/atom_panel.h"

#include "model/field_checks.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/store_geometry.h"
#include "model/store_symbols.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace edit {

namespace {

// The store measures angles in radians; the fields show degrees.
constexpr double kDeg = 180.0 / 3.14159265358979323846;
// How near (Å) an atom rebuilt from the Z-matrix must come back to count as not moved: far
// above the rounding of a rebuild along a long chain, far below any change a value can make.
constexpr double kRebuiltInPlace = 1e-6;

// How many references atom i of the Z-matrix uses.
int referencesOf(int atom) {
  // Atom 1 has none, atom 2 a bond, atom 3 a bond and an angle, the others all three.
  return std::min(atom - 1, 3);
}

bool readReference(const std::string& text, int atom, int& ref) {
  // A reference must be an earlier atom.
  return model::TryStrToInt(text, ref) && ref >= 1 && ref < atom;
}

std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string AtomListLine(int i) {
  const model::MoleculeStore& s = model::Store();
  std::string line = rightAligned(std::to_string(i), 4) + " " + padded(s.AtomSymbol[i], 2);
  // Six decimals for the length, four for the angles, as the panel's fields show them.
  const char* masks[] = {"##0.######", "###0.####", "###0.####"};
  for (int k = 1; k <= 3; ++k) {
    line += " " + rightAligned(model::FormatFloatDot(masks[k - 1], s.AtomGeo[k][i]), 8);
    line += " " + rightAligned(model::Trim(s.AtomFlagText[k][i]), 2);
  }
  for (int ref : {s.AtomNA[i], s.AtomNB[i], s.AtomNC[i]})
    line += " " + rightAligned(std::to_string(ref), 4);
  return line;
}

std::string AtomListQuickLine(int i) {
  return rightAligned(std::to_string(i), 4) + " " + model::Store().AtomSymbol[i];
}

std::vector<std::string> AtomListLines() {
  // The appended dipole-arrow and cell-corner atoms are drawn, not edited.
  const int n = model::moleculeAtomCount();
  if (n > kFullListLimit) return AtomListQuickLines();
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) lines.push_back(AtomListLine(i));
  return lines;
}

std::vector<std::string> AtomListQuickLines() {
  const int n = model::moleculeAtomCount();
  // Past the limit even the short list would be too long: one line gives the count instead.
  if (n > kFullListLimit) return {std::to_string(n) + " atoms (too many to list)"};
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) lines.push_back(AtomListQuickLine(i));
  return lines;
}

int ShownAtomNumber(const std::string& no) {
  int atom = 0;
  if (!model::TryStrToInt(no, atom) || atom < 1) return 1;
  // One past the last atom: the fields that add an atom.
  return std::min(atom, model::Store().AtomCount + 1);
}

AtomFields ShowAtomFields(const std::string& no) {
  const model::MoleculeStore& s = model::Store();
  AtomFields f;
  const int atom = ShownAtomNumber(no);
  f.no = std::to_string(atom);
  // A new atom's fields start from the last atom's.
  const int from = std::min(atom, s.AtomCount);
  if (from < 1) return f;
  f.atomi = s.AtomSymbol[from];
  f.goed1 = model::FormatFloatDot("##0.######", s.AtomGeo[1][from]);
  f.goed2 = model::FormatFloatDot("###0.####", s.AtomGeo[2][from]);
  f.goed3 = model::FormatFloatDot("###0.####", s.AtomGeo[3][from]);
  f.lopt1 = model::Trim(s.AtomFlagText[1][from]);
  f.lopt2 = model::Trim(s.AtomFlagText[2][from]);
  f.lopt3 = model::Trim(s.AtomFlagText[3][from]);
  f.ina = std::to_string(s.AtomNA[from]);
  f.inb = std::to_string(s.AtomNB[from]);
  f.inc = std::to_string(s.AtomNC[from]);
  return f;
}

std::string CheckAtomFields(const AtomFields& f) {
  int atom = 0;
  if (!model::TryStrToInt(f.no, atom) || atom < 1 || atom > model::Store().AtomCount + 1)
    return "Invalid atom number: " + f.no;
  const std::string* values[] = {&f.goed1, &f.goed2, &f.goed3};
  const char* valueNames[] = {"bond length", "bond angle", "dihedral"};
  const std::string* refs[] = {&f.ina, &f.inb, &f.inc};
  const char* refNames[] = {"bond reference", "angle reference", "dihedral reference"};
  for (int k = 0; k < referencesOf(atom); ++k) {
    if (auto invalid =
            model::InvalidFloat(*values[k], std::string(valueNames[k]) + ": " + *values[k]))
      return *invalid;
  }
  for (int k = 0; k < referencesOf(atom); ++k) {
    int ref = 0;
    if (!readReference(*refs[k], atom, ref))
      return "Invalid " + std::string(refNames[k]) + ": " + *refs[k];
  }
  return {};
}

bool ApplyAtomFields(const AtomFields& f, int keepPositions) {
  // Checked again: a caller may apply fields it never checked, and bad text changes nothing.
  if (!CheckAtomFields(f).empty()) return false;
  model::MoleculeStore& s = model::Store();
  const int atom = model::StrToInt(f.no);
  // CurAtomIndex counts from 0.
  s.CurAtomIndex = atom - 1;
  if (atom > s.AtomCount) {
    const int last = s.AtomCount;
    // The new atom starts on the last one; the Z-matrix below puts it in place.
    model::addAtom("", 0, last >= 1 ? s.AtomX[last] : 0, last >= 1 ? s.AtomY[last] : 0,
                   last >= 1 ? s.AtomZ[last] : 0);
    // A slot past the old end may hold a mark or group flag left by a deleted atom.
    s.AtomWork[atom] = s.AtomMark[atom] = 0;
    s.AtomZmatTail[atom].clear();
  }
  std::string symbol = model::Trim(f.atomi);
  if (!symbol.empty()) {
    // First letter upper case, the second as typed, nothing past two.
    symbol = model::UpperCase(symbol.substr(0, 1)) + symbol.substr(1, 1);
  }
  s.AtomSymbol[atom] = symbol;
  const std::string* values[] = {&f.goed1, &f.goed2, &f.goed3};
  const std::string* flags[] = {&f.lopt1, &f.lopt2, &f.lopt3};
  for (int k = 1; k <= 3; ++k) {
    // Values an atom has no reference for are 0.
    s.AtomGeo[k][atom] = k <= referencesOf(atom) ? model::StrToFloatDot(*values[k - 1]) : 0;
    s.AtomFlagText[k][atom] = model::Trim(*flags[k - 1]);
  }
  int* refs[] = {&s.AtomNA[atom], &s.AtomNB[atom], &s.AtomNC[atom]};
  const std::string* refTexts[] = {&f.ina, &f.inb, &f.inc};
  for (int k = 0; k < 3; ++k) *refs[k] = k < referencesOf(atom) ? model::StrToInt(*refTexts[k]) : 0;
  model::AssignElementNumbers();
  // The Z-matrix rebuilds the coordinates in its own frame (atom 1 at the origin, 2 on x);
  // the angles taken first turn them back to where the user saw the molecule.
  if (keepPositions == 0) {
    const model::HeldView held = model::HoldView();
    if (s.AtomCount >= 2) {
      model::OrientByThreeAtoms(1, 2, 3);
    } else {
      s.ViewAngleX = s.ViewAngleY = s.ViewAngleZ = 0;
    }
    model::gmetry();
    model::LoadCartesianCopy();
    // Atoms 1, 2 and 3 at an angle under 0.1° give no plane to turn by: the frame starts afresh.
    if (s.AtomCount >= 3 && model::bangle(0, 1, 2, 3) * kDeg < 0.1) {
      model::ResetViewFrame();
    } else {
      model::RotateMoleculeToView(0);
      // Only the atoms the new values reach move: the others come back from the Z-matrix where
      // they stood, to rounding, and keep their bits, and the view frame and the cell, which
      // the turn back took along from where they already stood, are put back.
      model::PutBackWithin(held, kRebuiltInPlace);
    }
  }
  model::CenterMolecule(0);
  s.MoleculeChanged = 1;
  return true;
}

bool MeasureAtomFields(AtomFields& f) {
  int atom = 0;
  if (!model::TryStrToInt(f.no, atom) || atom < 1 || atom > model::Store().AtomCount) return false;
  int a = 0, b = 0, c = 0;
  const int needed = referencesOf(atom);
  if ((needed >= 1 && !readReference(f.ina, atom, a)) ||
      (needed >= 2 && !readReference(f.inb, atom, b)) ||
      (needed >= 3 && !readReference(f.inc, atom, c)))
    return false;
  if (needed >= 1) f.goed1 = model::FloatToStrDot(model::Distance3D(1, atom, a));
  if (needed >= 2) f.goed2 = model::FloatToStrDot(model::bangle(1, atom, a, b) * kDeg);
  if (needed >= 3) f.goed3 = model::FloatToStrDot(model::CalcDihedral(1, atom, a, b, c) * kDeg);
  return true;
}

}  // namespace edit
