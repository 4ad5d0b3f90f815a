#include "mainwindow/tools/pdb_editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_editing.h"
#include "model/store_residues.h"
#include "model/text_routines.h"
#include "model/undo_redo.h"

namespace mainwindow::tools {
namespace {

const model::ShortText& residueField(int atom) {
  // In PDB mode the flag rows hold the residue number (1), the residue field (2) and the atom
  // name (3).
  return model::Store().AtomFlagText[2][atom];
}

bool alternate(int atom, char which) {
  const model::ShortText& field = residueField(atom);
  // An alternate location is marked in the residue field, "A_" or "B_" before the residue name.
  return field.size() >= 2 && field[0] == which && field[1] == '_';
}

std::string atomLine(int atom) {
  const model::MoleculeStore& s = model::Store();
  return std::to_string(atom) + " " + s.AtomFlagText[1][atom] + " " +
         model::AlignLeft(s.AtomFlagText[3][atom], 3) + " " + residueField(atom);
}

}  // namespace

PdbRange PdbEditRange(int first, int last) {
  const int n = model::Store().AtomCount;
  PdbRange r{std::min(first, last), std::max(first, last)};
  r.lo = std::clamp(r.lo, 1, std::max(n, 1));
  r.hi = std::clamp(r.hi, 1, std::max(n, 1));
  if (n == 0) return r;
  // An A/B pair split by the range is taken whole, as far as the molecule reaches.
  if (alternate(r.lo, 'B') && r.lo > 1) --r.lo;
  if (alternate(r.hi, 'A') && r.hi < n) ++r.hi;
  return r;
}

int ResidueNumberOf(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  std::size_t end = at;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  return model::StrToIntDef(text.substr(at, end - at), 0);
}

int LargestResidueNumber() {
  const model::MoleculeStore& s = model::Store();
  int largest = 0;
  for (int i = 1; i <= s.AtomCount; ++i)
    largest = std::max(largest, ResidueNumberOf(s.AtomFlagText[1][i]));
  return largest;
}

std::vector<std::string> ListPdbAtoms(PdbListMode mode, const std::string& residueNumber,
                                      const PdbRange& range) {
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
  s.MarkedCount = 0;
  std::vector<std::string> lines;
  if (mode == PdbListMode::Residue) {
    for (int j = 1; j <= s.AtomCount; ++j) {
      // Compared as text: "12A" and "12" are different residues.
      if (s.AtomFlagText[1][j] != residueNumber) continue;
      lines.push_back(atomLine(j));
      s.AtomWork[j] = 1;
    }
  } else {
    for (int j = range.lo; j <= range.hi && j <= s.AtomCount; ++j) {
      if (mode == PdbListMode::AltA && !alternate(j, 'A')) continue;
      if (mode == PdbListMode::AltB && !alternate(j, 'B')) continue;
      ++s.MarkedCount;
      // Numbered within the listing, then the atom's own number.
      lines.push_back(std::to_string(s.MarkedCount) + " " + atomLine(j));
      s.AtomWork[j] = 1;
    }
  }
  for (int b = 1; b <= s.BondCount; ++b) {
    const int i = s.BondAtom1[b], j = s.BondAtom2[b];
    const double d =
        std::sqrt(std::pow(s.AtomX[i] - s.AtomX[j], 2) + std::pow(s.AtomY[i] - s.AtomY[j], 2) +
                  std::pow(s.AtomZ[i] - s.AtomZ[j], 2));
    // A bond this short joins two atoms on one spot, which the user should see.
    if (d < 0.01)
      lines.push_back("Near Atoms " + std::to_string(i) + " " + std::to_string(j) + " " +
                      model::FloatToStr(d));
  }
  return lines;
}

std::vector<std::string> DeletePdbListed(const PdbRange& range) {
  model::PushUndo(0);
  // One undo step for the whole deletion: the steps inside record none.
  model::DisableUndo();
  model::MoleculeStore& s = model::Store();
  for (int j = range.lo; j <= range.hi && j <= s.AtomCount; ++j)
    // The set that stays loses its mark and reads as a plain residue.
    if (alternate(j, 'A') || alternate(j, 'B')) s.AtomFlagText[2][j] = residueField(j).substr(2, 3);
  if (s.MarkedCount >= s.AtomCount && s.AtomCount > 0) s.AtomWork[1] = 0;
  (void)model::DeleteMarkedAtoms(0);
  model::EnableUndo();
  s.MoleculeChanged = 1;
  return model::pdbCheck();
}

}  // namespace mainwindow::tools
