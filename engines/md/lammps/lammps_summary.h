// What an input script runs (ensemble, time, steps, snapshots) and the unit labels of the
// thermodynamic columns, for the MD analysis windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lammps {

// Five lines joined by CR LF: "ensemble : ", "simulation time : <ps> ps", "number of steps : ",
// "number of snapshots : " (left out when the script dumps no xtc trajectory) and "delta t :
// <ps> ps"; the time step is taken in fs.
std::string summaryOfInput(std::string_view text);
// The same of a file; an unreadable file gives the summary of an empty script.
std::string GetSummaryInFile(const std::string& infile);
// The labels of the terms for the units style ("real", "metal", "lj") joined by ", ".
std::string GetUnit(const std::vector<std::string>& terms, const std::string& lmp_unit);

}  // namespace lammps
