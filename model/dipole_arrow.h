// The dipole arrow of the molecule store: two pseudo atoms behind the molecule.
#pragma once

namespace model {

// While DipoleArrowShown is 1, puts the arrow's two atoms ("X", the dummy element) at the end
// of the molecule, appending them the first time and moving them afterwards: the tail at the
// centre of mass, the head 1 Å per Debye of DipoleRef away. DipoleRef is in the molecule's own
// frame; the view frame turns it into display coordinates.
void UpdateDipoleArrow();

}  // namespace model
