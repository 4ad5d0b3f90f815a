// The checks across fields that the GROMACS dialog makes before it stores a record.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engines/md/gromacs/gromacs_settings.h"

namespace gromacs {

// What of the dialog is in use as it stores: each solvent slot's list, and the ions (their
// check box enabled and ticked).
struct SettingsInUse {
  std::array<bool, 4> slots{};
  bool ions = false;
};

// The first problem of a record about to be stored, in the words the dialog shows ("Invalid
// ref-t", "ERROR: nstxout must be less than nsteps"); nothing when the record can be stored.
// Texts are read by the program's number rule.
std::optional<std::string> SettingsProblem(const GromacsSettings& s, const SettingsInUse& use);

}  // namespace gromacs
