// What the window does with an engine output read headless (output_import.h): the main
// molecule made ready for it, the dipole, vibrations and orbital energies put into the store,
// and the windows the stored results open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/qm/output_import.h"

namespace qm {

// Clears the translation vectors, charges, dipole arrow, archive buffers, backbone marks and
// Z-matrix tails, resets the view frame, and makes the output MoLogFile and (through
// noteMoleculeReadFrom) the current file. Called once the output was read.
void prepareOutputImport(const std::string& file);

// Sets the store's dipole (x, y, z, total in Debye) and its reference copy; DipoleSet 1.
void storeDipole(const double dipole[4]);

// Into NmrLabel, NmrCount and NmrShield (1-based): the shieldings by nucleus from index 0.
void storeShieldings(const std::string& label, const std::vector<double>& shield);

// Into the store's Vib* fields, the displacements for its atoms.
void storeVibrations(const VibrationResults& v);

// Into MoHomo, homob, nbasis, betaflag, neigen*, MoEnergy and MoEnergyBeta.
void storeOrbitals(const OrbitalResults& o);

// After a frequency import: the vibration window when VibCount is above 0, else its closing.
// Throws as showEngineWindow.
void showVibrationWindow();

// An engine's orbital import of `file` (its status): shieldings it read (NmrCount above 0)
// then open the NMR window (hooks().ShowFormNMR), whichever engine's listing gave them.
// Throws what the import throws.
int importOrbitalListing(const std::function<int(const std::string& file)>& import,
                         const std::string& file);

}  // namespace qm
