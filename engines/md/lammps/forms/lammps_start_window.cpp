/*
 * Gets a LAMMPS data file for the main molecule and starts the run on it. Start checks first, then
 * settles the data file, then launches; an empty result at either earlier step ends it quietly.
 */
#include "engines/md/lammps/forms/lammps_start_window.h"

#include <optional>
#include <vector>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/dpd/forms/dpd_potential_record.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_keywords.h"

namespace lammps {

std::string WriteDataFile(LammpsKeywords& k, const std::string& structure,
                          const md::RunContext& context,
                          const std::function<void(const std::string&)>& warnings) {
  const DataFilePlan plan = planDataFile(k, dpd::dpdPotentialHolder(), structure,
                                         md::moleculeAtomTypes(), context, warnings);
  // Without ownWriter the plan's path is already the answer, and an empty path means there is
  // nothing to write.
  if (!plan.ownWriter || plan.path.empty()) return plan.path;
  // The cell's frame is taken on copies of the coordinates (mdSystemFromStore does not turn
  // the molecule): a data file refused after this leaves every coordinate as it was.
  return writePlannedDataFile(plan, md::mdSystemFromStore(dataFileSystem(plan.atomStyle)),
                              warnings);
}

void Start(const std::string& path, LammpsKeywords& k, const std::string& gromacsSuffix,
           const md::RunContext& context, const std::function<void(const std::string&)>& warnings) {
  try {
    const std::optional<std::string> named = TLammps::CheckStart(path, k, context);
    if (!named) return;
    // A data file named in the settings is used instead of writing one.
    const std::string data = k.IsSpecifyData() ? *named : WriteDataFile(k, path, context, warnings);
    if (data.empty()) return;
    TLammps::StartWithData(data, k, gromacsSuffix, md::moleculeAtomTypes(), context, warnings);
  } catch (...) {
    // Must be called inside the handler, while the caught exception is still the current one.
    rethrowAsRunStopped();
  }
}

}  // namespace lammps
