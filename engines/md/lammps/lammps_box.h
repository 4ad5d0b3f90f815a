// The LAMMPS dialog's simulation box and per-type charges without windows: the texts of the
// nine box edits and of the charge rows, and applying them to the MD cell and the molecule.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace lammps {

// X Low, Y Low, Z Low, X High, Y High, Z High, XY, XZ, YZ (Å).
using BoxTexts = std::array<std::string, 9>;

// "%.4f" of the MD cell when it exists and is a tilt cell; nine empty texts otherwise.
BoxTexts CurrentBoxTexts();
// The molecule's extent in the cell's frame widened by the distance text (0 when it does not
// read) on every side, tilts "0.0000"; the molecule and the cell stay as they are.
BoxTexts AutoBoxTexts(const std::string& distance);
// Sets the MD cell from the texts and the boundary letters ("p" periodic, else "f"), the
// molecule marked changed. Nothing happens, and false comes back, when a text is no number
// or the texts are those CurrentBoxTexts shows.
bool ApplyBox(const BoxTexts& texts, const std::array<std::string, 3>& boundaries);

// One row per distinct atom label (case ignored) in order of first appearance, with the
// label's user charge as "%.4f" when all its atoms carry the same one, else "".
using ChargeRows = std::vector<std::pair<std::string, std::string>>;
ChargeRows ChargeListRows();
// Every atom takes its row's charge as its user charge. Nothing happens, and false comes back,
// when a row's text is no number, or every atom already carries its row's charge.
bool ApplyCharges(const ChargeRows& rows);

}  // namespace lammps
