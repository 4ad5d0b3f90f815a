// The summary of a finished GROMACS run folder (its gmx_tmp.top and grompp's mdout.mdp).
#pragma once

#include <map>
#include <string>

namespace gromacs {

// "key : value" lines ended by CR LF: species, molecule names and counts, ensemble,
// temperature, pressure, simulation time, steps, snapshots, time step and integrator. Empty
// when the folder is empty or a file is missing (the check's message shown) or the files
// lack what it needs ("ERROR: failed to obtain data of GROMACS folder." shown).
std::string GetGromacsRunSummary(const std::string& folder);
// The summary's keys (text before the first colon) to their trimmed values. Throws
// std::invalid_argument for a key given twice.
std::map<std::string, std::string> GetGromacsRunSummaryDict(const std::string& folder);

}  // namespace gromacs
