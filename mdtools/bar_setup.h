// The Bennett acceptance ratio set-up without windows: the lambda path and its editing rules,
// the reference runs of the fully coupled system, the per-state bash script, barinfo.txt, the
// path graph, and the psftp lines and staging folder of a remote BAR job.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace model {
class MoleculeStore;
}

namespace mdtools {

// One lambda state: van der Waals and Coulomb coupling, each in [0, 1] (0 decoupled).
struct TBarPath {
  double lj = 0.0;
  double cl = 0.0;
  bool operator==(const TBarPath&) const = default;
};
using BarPath = std::vector<TBarPath>;

// The 17-state default path (vdW switched on first, then Coulomb) and the 5-state debug path.
BarPath defaultBarPath();
BarPath debugBarPath();

// Inserts (lj, cl) between the first pair of neighbours that brackets it in both values and
// sets `featured` to its index. A point within 1e-4 of an existing one changes nothing. The
// message of a refusal ("ERROR: Out of range [0,1]." or "ERROR: Delete conflicting states
// before insertion."), or "" when inserted or ignored; the path is unchanged on refusal.
std::string InsertLambdaPoint(BarPath& path, double lj, double cl, int& featured);
// Removes point i unless it is -1, the first or the last point (the ends always stay).
void DeleteLambdaPoint(BarPath& path, int i);

// The values in path order, each in shortest decimal form followed by one blank.
std::string GetLjLambdas(const BarPath& path);
std::string GetCoulLambdas(const BarPath& path);

// The Grace data file of the path graph (index, lj, cl per point).
std::vector<std::string> pathGraphLines(const BarPath& path);
// The bash command, run in the program folder, that draws it into FreeEnergy/xj_bar_path.png.
std::string pathGraphCommand(int points, int width, int height);

// A GROMACS run folder holds mdout.mdp and gmx_tmp.top.
bool IsGromacsRunFolder(const std::string& folder);
// The folder's last path element padded to 20 characters; a longer one as its first 7
// characters, "..." and its last 10.
std::string runDisplayName(const std::string& folder);
// A run's summary line and what could not be read for it, in the order found.
struct RunSummary {
  std::string line;
  std::vector<std::string> messages;  // each names the folder; the window shows them in turn
};
// The tab-separated summary: display name, temperature, pressure, simulation time and number
// of species of the run; "#### ERROR ####" when the run has no ensemble. Each missing value
// comes back as a message naming the folder.
RunSummary GetReferenceRunSummary(const std::string& folder);
// The reference runs below the search folder for a file base name: base_gmx_tmp1 ..
// base_gmx_tmpM (those that are run folders) in ascending order, then base_gmx_tmp, where M is
// the largest number of a subfolder named <anything>base_gmx_tmp<digits>. Empty when none
// matches.
std::vector<std::string> findReferenceRuns(const std::string& searchFolder,
                                           const std::string& base);

// What a state's script needs beside the path and the runs.
struct BarScriptOptions {
  int mode = 0;  // 0 local, 1 PBS, 2 LSF, 3 SGE
  int procs = 1;
  int threads = 1;
  bool debug = false;         // nsteps = 100 in every run
  std::string exeSuffix;      // "_d" for double precision mdrun
  std::string optMdrun;       // the mdrun options of the GROMACS settings
  std::string freeEnergyDir;  // the program's FreeEnergy folder (local scripts)
  std::string cygwinRoot;     // the Cygwin folder the local paths are seen from (CygwinPath)
};
// The script of lambda state jobId (0-based): every reference run repeated in its own folder
// <run>_<jobId> with the free-energy block merged into its parameters, structures chained
// from run to run, and the product run's dhdl output copied to dhdl_<jobId>.xvg beside the
// run folders. Local scripts name the runs by their full bash paths, remote ones by their
// last path element. Every name is one quoted bash word.
std::vector<std::string> barScriptLines(int jobId, const BarPath& path,
                                        const std::vector<std::string>& runs,
                                        const BarScriptOptions& options);

// barinfo.txt (CR LF when saved): "number of calculations: n", "Idx, LJ, Coulomb", then
// "k: lj cl" with two decimals.
std::vector<std::string> barInfoLines(const BarPath& path);
// The state count of barinfo.txt: the integer after the last colon of the first line (0 when
// there is none). Throws model::ParseError naming the file and line 1 for a first line whose
// count is no integer, model::FileError when the file cannot be read.
int readBarInfoCount(const std::string& file);

// psftp lines of a remote BAR job, every path in psftp's quotes: the support scripts, then per
// reference run its folder with the four run files.
std::vector<std::string> barSftpPutLines(const std::string& freeEnergyDir,
                                         const std::vector<std::string>& runs);
// The fetch of every state's dhdl file into the staging folder.
std::vector<std::string> barSftpGetLines(const std::string& stagingFolder);

// The atoms that would hold a ligand onto a protein (1-based): a1 and a2 the two ligand heavy
// atoms farthest apart (ligand: outside amino acids, not water "SOL", not hydrogen), a3 the
// one farthest from their line, p the backbone N, CA or C atom nearest a1 (within 100000 Å²).
// Empty when the ligand has fewer than three heavy atoms or no backbone atom is that near.
struct RestraintAtoms {
  int a1 = 0, a2 = 0, a3 = 0, p = 0;
};
std::optional<RestraintAtoms> pickRestraintAtoms(const model::MoleculeStore& store);

}  // namespace mdtools
