// The LAMMPS run without windows: what the installed program offers (from "lmp -h"), the
// input script, the final data file's clean-up script and the run batch.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace lammps {

// A text of the settings that would change what a batch line does.
class UnsafeRunSettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The style lists of "lmp -h" by their heading word ("Atom", "Pair", "Fix", "Dump", ...).
using StyleTable = std::map<std::string, std::set<std::string>>;
StyleTable ParseHelpStyles(const std::string& help);
// One message per style the template names that the program lacks, e.g. "The input uses
// pair_style dpd, which this LAMMPS program does not have." Lists the program does not
// print are not checked.
std::vector<std::string> MissingStyles(const StyleTable& styles,
                                       const std::vector<std::string>& lines);
// The option that turns a restart file into a data file: "-restart2data" when the help lists
// it (newer programs refuse "-restart"), else "-restart".
std::string RestartConversionOption(const std::string& help);

// The input script: the template with %DATAFILE%, %DUMPFILE%, %XTCFILE% and %RESTFILE% as
// base + ".data", ".dump", ".xtc", ".restart", and for "metal" %ATOMTYPES% as the atom types
// joined by blanks; one more CR LF at the end.
std::string InFileText(const std::string& inString, const std::string& base,
                       const std::string& units, const std::vector<std::string>& atomTypes);

// The lines of the script that drops the coefficient headers of kinds without types from
// the final data file (its bash paths: dataFile and dataFile + ".bak").
std::vector<std::string> ModifyDataScriptLines(const std::string& dataFile,
                                               const std::string& backupFile);

// The index-group script line: make_ndx of the GROMACS programs with the suffix ("_d" or "")
// on the structure, quoted for the shell.
std::string NdxScriptLine(const std::string& suffix, const std::string& gro,
                          const std::string& ndx);

// Why a run cannot be given this process choice, or nothing: with MPI the count goes into the
// run line, so it must be a positive whole number. The one check of the keyword dialog's OK and
// Apply, of Start before anything is written, and of ProgramPart.
std::optional<std::string> ProcessCountProblem(bool mpi, const std::string& procs);

// The program part of the run lines: the LAMMPS program, or with MPI the mpiexec program with
// "-n" and the process count before it, each path quoted. Throws UnsafeRunSettingError when
// the count is no positive whole number or a path holds a character a batch line acts on.
std::string ProgramPart(bool mpi, const std::string& procs, const std::string& program,
                        const std::string& mpiexec);

struct RunBatchInput {
  std::string folder, base;  // D and B
  std::string exe;           // ProgramPart
  std::string appPath;       // where lommerin lies, with a trailing "/"
  std::string potentials;    // the LAMMPS_POTENTIALS folder
  std::string restartOption;
  std::string restartScriptCommand;  // the bash line of B.restart.sh ("" when it failed)
  bool xtc = false;
  std::string ndxScriptCommand;  // the bash line of B.ndx.sh, with xtc
};
// The batch lines (without line ends). Throws UnsafeRunSettingError when a name holds a
// character a batch line acts on.
std::vector<std::string> RunBatchLines(const RunBatchInput& in);

}  // namespace lammps
