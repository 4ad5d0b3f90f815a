// What every importer of an engine output does before it reads.
#pragma once

#include <string>

namespace qm {

// Clears the translation vectors, charges, dipole arrow, archive buffers, backbone marks and
// Z-matrix tails, resets the view frame, and makes the output CurrentFile and MoLogFile.
void prepareOutputImport(const std::string& file);

// Sets the store's dipole (x, y, z, total in Debye) and its reference copy; DipoleSet 1.
void storeDipole(const double dipole[4]);

}  // namespace qm
