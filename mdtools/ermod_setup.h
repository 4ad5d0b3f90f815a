// The ERmod set-up without a window: its options, the checks of the three selected systems,
// the preparation and run scripts, and the edits of the parameter files that ERmod's own
// preparation tools leave in a work folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engines/md/cell/md_cell.h"

namespace mdtools {

struct TERmodOption {
  bool DebugMode = false;  // 10 frames only, fixed seed of the solvent system
  int NMPI = 1;            // "mpirun -np" of a remote run; cores of a queued local run
  int NOMP = 1;            // OMP_NUM_THREADS of a local run
  int engdiv_sln = 10;
  int maxins_sln = 1000;
  int skpcnf_sln = 1;
  int engdiv_slv = 5;
  int maxins_slv = 1000;
  int skpcnf_slv = 1;
  // The solute's name for LAMMPS' gen_structure ("-s"); GROMACS runs always use gmx_tmp.
  std::string soluteName = "ETHANOL";
};

// What the preparation and run scripts are written from: the engine and the three systems
// (a GROMACS run folder or a LAMMPS input file each, and the solute file).
struct ErmodSystems {
  md::TMDsolver solver = md::MDSolverGromacs;
  std::string solution;
  std::string solvent;
  std::string solute;
};

// The text after the last "."; a name without "." is returned whole.
std::string GetFileSuffix(const std::string& name);
// GROMACS: "rigid" for gro and pdb, else "flexible"; LAMMPS: "rigid" for data only.
std::string GetSoluteType(md::TMDsolver solver, const std::string& soluteFile);
// Empty without a file; else "File type: <suffix>" CR LF "Solute type: <type>".
std::string GetSoluteSummary(md::TMDsolver solver, const std::string& soluteFile);
// The suffix is gro, pdb or xtc, in lower case.
bool IsSoluteFile(const std::string& file);
// The folder holds gmx_tmp_mdrun.xtc, gmx_tmp_mdrun.gro, gmx_tmp.top and gmx_tmp_mdrun.log.
bool hasGromacsRunFiles(const std::string& folder);
// The "number of molecules" values of the two summaries: the solution's second count must
// equal the solvent's first (text that is no integer counts 0, a missing count fails).
bool solventCountsMatch(const std::string& solutionCounts, const std::string& solventCounts);

// ERmod's folder: the Cygwin folder `cygwinRoot` (the settings' CygwinPath) +
// "/usr/local/ermod" (/usr/local/ermod here).
std::string ermodFolder(const std::string& cygwinRoot);
// Both ermod and slvfe are in its bin folder.
bool ErmodProgramsPresent(const std::string& cygwinRoot);
// The installed support scripts of the program folder appPath (with its trailing "/"):
// appPath + "FreeEnergy".
std::string freeEnergyFolder(const std::string& appPath);

// LAMMPS names of a run: the input path with only its final ".in" replaced by `suffix`.
std::string lammpsRunFile(const std::string& input, const std::string& suffix);
// The trajectory of a system as ERmod reads it (gmx_tmp_mdrun.xtc of a GROMACS folder).
std::string systemTrajectory(const ErmodSystems& systems, const std::string& system);

// ermodtools.sh: gen_structure in the work folder, gen_input in soln and in refs, each
// followed by the error flag on failure. Every path is in its escaped bash form
// (model::WinPathToCygwin with the Cygwin folder `cygwinRoot`).
std::vector<std::string> ermodToolsScript(const ErmodSystems& systems, const TERmodOption& options,
                                          const std::string& cygwinRoot);
// ermod.sh: ermod in soln and in refs, each beside the progress script, then slvfe into
// stdout.slvfe. The remote form waits for the uploaded marker files and links the data; the
// local one takes the progress script from the program folder appPath.
std::vector<std::string> ermodRunScript(const ErmodSystems& systems, const TERmodOption& options,
                                        bool isRemote, const std::string& appPath,
                                        const std::string& cygwinRoot);

enum class ToolsLog { Clean, Flagged, Unreadable };
// Flagged when a line equals "[ERMOD INTERFACE ERROR FLAG]" (a CR before the line end is
// ignored).
ToolsLog ermodToolsLogState(const std::string& logFile);

// parameters_er with the options put in: the first line, "skpcnf", "maxins", ("iseed" with
// 67324816 when `fixedSeed`), then the lines read from the second on, the sixth read line
// made the "engdiv" line. Throws std::invalid_argument for fewer than six lines.
std::vector<std::string> rewrittenParametersEr(const std::vector<std::string>& lines, int engdiv,
                                               int maxins, int skpcnf, bool fixedSeed);
// Rewrites soln/parameters_er and refs/parameters_er of the work folder (the first versions
// kept as parameters_er.ori, the new files with CR LF). On a failure it puts a moved file back
// and returns "ERROR: failed to rewrite parameters_er"; nothing when both are rewritten.
[[nodiscard]] std::optional<std::string> RewriteParametersEr(const std::string& workFolder,
                                                             const TERmodOption& options);

// The first three lines of MDinfo with the frame count made 10.
std::vector<std::string> shortenedMDinfo(const std::vector<std::string>& lines);
// MDinfo.debug in soln and refs, and MDinfo replaced by it (the first kept as MDinfo.ori).
// Returns "ERROR: failed to update MDinfo for soln" (refs is then skipped) or "… for refs";
// nothing when both are done.
[[nodiscard]] std::optional<std::string> ShortenMDinfoForDebug(const std::string& workFolder);

}  // namespace mdtools
