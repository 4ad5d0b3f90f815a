// The LAMMPS front end's doors from the window: a data file and a run of the main molecule,
// which the window takes from the store only once the steps that may refuse them have passed.
#pragma once

#include <functional>
#include <string>

#include "engines/md/cell/run_context.h"

namespace lammps {

class LammpsKeywords;

// The data file of the main molecule beside its structure file, in the units, atom style and
// DPD potential of the keywords `k` (own writer for "metal" and "lj", Corvenal for "real",
// which first has a file other than .mol2 saved as one), after saving a changed molecule when
// the user agrees. Its molecules are numbered (bond style, kept in the store as the molecule
// list shows them) and it is turned into the cell's frame only once its atom types have
// masses, so a refused write leaves the store as it was. Its path, or "" when the user
// declined; a failure throws RunStopped. The DPD potential's warnings go to warnings.
std::string WriteDataFile(LammpsKeywords& k, const std::string& structure,
                          const md::RunContext& context,
                          const std::function<void(const std::string&)>& warnings = {});

// The run of the main window's file (path) under the keywords `k`: TLammps::CheckStart, the
// data file (WriteDataFile, unless the keywords name one) and TLammps::StartWithData, which
// say how each step ends.
void Start(const std::string& path, LammpsKeywords& k, const std::string& gromacsSuffix,
           const md::RunContext& context,
           const std::function<void(const std::string&)>& warnings = {});

}  // namespace lammps
