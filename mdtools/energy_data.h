// The energy terms of a finished run as the energy plot reads them: gmx energy's term
// listing, the thermo table of a LAMMPS log, a Quantum ESPRESSO .evp file and the summary
// files of an Amber run, and the Grace data file (energy.xvg) written from them.
#pragma once

#include <string>
#include <vector>

namespace mdtools {

// Values stay text as read. Row cell 0 is the x value, cell j (j >= 1) that of terms[j - 1].
struct EnergyTable {
  std::vector<std::string> terms;
  std::vector<std::vector<std::string>> rows;
};

// The terms gmx energy lists after "End your selection with an empty line or a zero." (and
// one skipped line), in order. A pair whose number is not a number throws model::ParseError
// naming the file and line; a file that cannot be read throws model::FileError.
std::vector<std::string> readGmxTermListing(const std::string& path);

struct LammpsThermo {
  EnergyTable table;
  std::string unit;   // "real", "metal", "lj" ...; empty when the log names none
  std::string xaxis;  // "Step" or "Time"
};
// The first thermo block of a LAMMPS log: the header line beginning "Step " and the rows
// after it, up to an empty line or a line that is no data row ("Loop time of ..."); LAMMPS
// warnings inside the block are passed over. The unit style comes from a "Unit style" line
// or from the echoed "units" command, whichever comes first. Throws model::ParseError for a
// header with neither Step nor Time ("ERROR: .log file must contain the \"Step\" or \"Time\"
// record.") and for a row with fewer values than the header names.
LammpsThermo readLammpsThermo(const std::string& path);

// A .evp file: the header names the x column and the terms; a "#" line inside it (a run
// appended) resets the step counter, and x is made continuous across such restarts. A row
// keeps at most as many cells as the header has fields.
EnergyTable readQeEvp(const std::string& path);

// The summary.* files of an Amber run folder (in name order): a file whose first line has at
// least two fields becomes the term named after "summary."; its first column is the time.
// Row 0 stays empty, as the plot expects. A file line with fewer than two fields throws
// model::ParseError naming it.
EnergyTable readAmberSummaries(const std::string& folder);

// energy.xvg for a non-GROMACS engine: title "<mdtype> Energies", the axis labels, the legend
// of each checked term, then one line per row with a blank before each value.
std::string energyXvgText(const std::string& mdtype, const EnergyTable& table,
                          const std::vector<bool>& checked, const std::string& xlabel,
                          const std::string& ylabel);

// The x and y labels of a LAMMPS plot of the checked terms (TLammps.GetUnit's texts).
std::string lammpsXLabel(const LammpsThermo& thermo);
std::string lammpsYLabel(const LammpsThermo& thermo, const std::vector<bool>& checked);

// The number of molecules for gmx energy's -nmol from a .gro file: the residue number of its
// last atom. 0 with `warning` set to the message to show when it cannot be had.
int nmolFromGro(const std::string& gro, std::string& warning);

// The shell line that makes <base>.csv of <base>.xvg in the work folder.
std::string csvCommand(const std::string& base);

}  // namespace mdtools
