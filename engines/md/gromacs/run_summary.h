// The summary of a finished GROMACS run folder (its gmx_tmp.top and grompp's mdout.mdp).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace gromacs {

// A run folder's summary, and what kept it from being read, in the order the window shows it.
struct GromacsRunSummary {
  std::string text;
  std::vector<std::string> failures;
};

// "key : value" lines ended by CR LF: species, molecule names and counts, ensemble,
// temperature, pressure, simulation time, steps, snapshots, time step and integrator. The text
// is empty when the folder is empty (no failure), a file is missing (the check's message) or
// the files lack what it needs (a reader's message, if any, then "ERROR: failed to obtain
// data of GROMACS folder.").
GromacsRunSummary GetGromacsRunSummary(const std::string& folder);
// The summary's keys (text before the first colon) to their trimmed values; the summary's
// failures are added to `failures`. Throws std::invalid_argument for a key given twice.
std::map<std::string, std::string> GetGromacsRunSummaryDict(const std::string& folder,
                                                            std::vector<std::string>& failures);

}  // namespace gromacs
