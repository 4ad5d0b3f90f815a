// The MOPAC listing and input imports into the main molecule: the charges and dipole of a
// listing, the modes of a FORCE run and the parameters of another input. The readers
// (mopac_output.h) give their results; these put them into the store once a read succeeded.
#pragma once

#include <string>

#include "engines/qm/mopac/mopac_output.h"

namespace qm::mopac {

// The charges and dipole of a listing read on the main molecule's atoms, applied to the store
// (the dipole arrow stays hidden).
void readMopOut(const std::string& file);
// Puts a read's charges and dipole into the store, whose atoms are those the read was for.
void applyMopacCharges(const MopacCharges& charges);
// The commit of an archive's listing charges once its molecule is stored: the charges and the
// dipole, its arrow shown when the listing gave one.
void storeMopacListingCharges(const MopacListingCharges& listing);

// The frequency import: the listing read whole, then its atoms and modes into the main
// molecule. Returns VibCount. A listing without an orientation throws std::runtime_error
// ("IR data not found.") after the IR window closes; bad numbers throw as readMopacForce. The
// store is untouched either way.
int ImportMopacFrequencies(const std::string& file);

// Sets MolTitle and TailText from the input and returns its head for the keyword text. Giving
// the current file MOPAC's extension is the caller's.
std::string ImportMopacParameters(const std::string& file);

}  // namespace qm::mopac
