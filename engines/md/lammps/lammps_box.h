// The LAMMPS dialog's simulation box and per-type charges without windows: the texts of the
// nine box edits and of the charge rows made from the cell and the atoms given, and the cell
// and the charges the edited texts ask for, which the window then puts in place.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engines/md/cell/md_system.h"
#include "model/vector3.h"

namespace lammps {

// X Low, Y Low, Z Low, X High, Y High, Z High, XY, XZ, YZ (Å).
using BoxTexts = std::array<std::string, 9>;

// "%.4f" of the cell when it is set and is a tilt cell; nine empty texts otherwise.
BoxTexts boxTexts(const model::MoleculeCell& cell);
// The extent of the positions (the molecule's, in the cell's frame) widened by the distance
// text (0 when it does not read) on every side, tilts "0.0000".
BoxTexts autoBoxTexts(const std::vector<model::TVector3>& positions, const std::string& distance);
// The cell the texts and the boundary letters ("p" periodic, else "f") describe; none when a
// text is no number or the texts are those boxTexts shows for current.
std::optional<model::MoleculeCell> editedBox(const BoxTexts& texts,
                                             const std::array<std::string, 3>& boundaries,
                                             const model::MoleculeCell& current);

// The atoms as the charge list sees them: every atom's label, and the user charges the
// molecule carries (userChargeCount of them, the ones past the last atom left out).
struct ChargeAtoms {
  std::vector<std::string> symbols;
  std::vector<double> userCharges;
  int userChargeCount = 0;
};

// One row per distinct atom label (case ignored) in order of first appearance, with the
// label's user charge as "%.4f" when all its atoms carry the same one, else "".
using ChargeRows = std::vector<std::pair<std::string, std::string>>;
ChargeRows chargeRows(const ChargeAtoms& atoms);
// Every atom's new user charge, its row's (0 for a label without a row); none when a row's
// text is no number, or every atom already carries its row's charge.
std::optional<std::vector<double>> editedCharges(const ChargeRows& rows, const ChargeAtoms& atoms);

}  // namespace lammps
