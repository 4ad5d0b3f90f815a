// The window's side of the LAMMPS dialog's box and charges: the main molecule's cell and
// atoms taken for the texts, and the edited cell and charges put into the store.
#pragma once

#include <array>
#include <string>

#include "engines/md/lammps/lammps_box.h"

namespace lammps {

// The box texts of the MD cell as it stands.
BoxTexts CurrentBoxTexts();
// The main molecule's extent in the cell's frame widened by the distance text; the molecule and
// the cell stay as they are.
BoxTexts AutoBoxTexts(const std::string& distance);
// Sets the MD cell from the texts and the boundary letters, the molecule marked changed; false,
// and nothing happens, when editedBox gives no cell.
bool ApplyBox(const BoxTexts& texts, const std::array<std::string, 3>& boundaries);

// The charge rows of the main molecule's atoms.
ChargeRows ChargeListRows();
// Every atom takes its row's charge as its user charge, the molecule marked changed; false, and
// nothing happens, when editedCharges gives none.
bool ApplyCharges(const ChargeRows& rows);

}  // namespace lammps
