// Copy Group: the dialog's settings, their reading, and the copies of the AtomWork group on
// a grid of positions, each new atom with complete Z-matrix fields.
#pragma once

#include <cstdint>
#include <string>

namespace edit {

// The texts of the Copy Group dialog.
struct CopyGroupSettings {
  std::string strDiffX = "5.0";  // Å, step along x
  std::string strDiffY = "5.0";  // Å
  std::string strDiffZ = "5.0";  // Å
  std::string strNumberX = "2";  // positions along x, the group itself the first
  std::string strNumberY = "1";
  std::string strNumberZ = "1";
};

struct CopyGrid {
  double dx = 5.0, dy = 0.0, dz = 0.0;  // Å
  int nx = 2, ny = 1, nz = 1;
};

// A step in the locale's form or with a decimal point; fallback for any other text.
double ReadCopyStep(const std::string& text, double fallback);
// The settings as numbers: a step that is no number falls back to 5.0 for x and 0.0 for y
// and z, a count to 2, 1 and 1.
CopyGrid ReadCopyGrid(const CopyGroupSettings& settings);

// The atoms the copy would add to a group of groupSize atoms: 0 when a count is below 1.
std::int64_t CopiedAtomCount(const CopyGrid& grid, int groupSize);
// The most atoms the store takes from a copy (several kilobytes an atom across the per-atom
// arrays: beyond this the allocation would fail half-way).
inline constexpr std::int64_t kMaxCopyAtoms = 5'000'000;

// Appends the copies of the AtomWork atoms among 1 .. AtomCount at every grid position but
// the first, in x, y, z loop order and ascending atom order, along the axes of the frame the
// display coordinates are in. Each new atom refers to the
// nearest earlier atom whose symbol is neither "Z" nor begins with "H" (the lowest number of
// equally near ones; atom 1 when none), that atom's first two references (2 and 3 when
// unset) and a replacement for a third reference on one line with the first two. Complete
// charge sets are carried to the copies and stay complete. No undo state. Returns the number
// of atoms added.
int CopyMarkedGroup(const CopyGrid& grid);
// The same along the molecule's own axes while the view is turned (ViewAngleX..Z taken from
// the view frame, as CalcViewAngles takes them): the copies are laid out from the positions
// UnrotatedPositions gives and only they are turned into the view, so the atoms already there,
// the frames and the cell corners keep every bit. The Cartesian copy (AtomCoord) is left in
// the molecule's own frame.
int CopyMarkedGroupInView(const CopyGrid& grid);

}  // namespace edit
