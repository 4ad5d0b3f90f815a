#include "mdtools/ermod_setup.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "engines/md/cell/run_utilities.h"
#include "fileio/central_io.h"
#include "mdtools/text_lines.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/replacing_file.h"

namespace mdtools {

namespace fs = std::filesystem;

namespace {

// The front end scans the tools log for this line; bash's exit code does not reach it.
const char* const kErrorFlag = "[ERMOD INTERFACE ERROR FLAG]";
// A fixed seed makes a debug run repeatable.
constexpr int kDebugSeed = 67324816;

std::string bashPath(const std::string& path, const std::string& cygwinRoot) {
  return model::WinPathToCygwin(path, cygwinRoot);
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

void errorBlock(std::vector<std::string>& lines, const std::string& what) {
  // Each step sets ERR instead of stopping, so the message names the step that failed.
  lines.insert(lines.end(), {"if [ $ERR -eq 1 ]; then", "  echo \"" + what + "\"",
                             std::string("  echo \"") + kErrorFlag + "\"", "  exit 1", "fi"});
}

void banner(std::vector<std::string>& lines, const std::string& middle) {
  lines.insert(lines.end(),
               {"echo \"***************************************\"", "echo \"***" + middle + "***\"",
                "echo \"***************************************\""});
}

void waitFor(std::vector<std::string>& lines, const std::string& marker) {
  lines.insert(lines.end(), {"while [ 1 -eq 1 ]; do", "  sleep 3",
                             "  if [ -f " + marker + " ]; then", "    break", "  fi", "done"});
}

// ermod runs in the background beside the progress script; its own exit status, not the
// progress script's, decides the run.
void ermodRun(std::vector<std::string>& lines, const std::string& prefix, const std::string& ermod,
              const std::string& progress) {
  lines.push_back(prefix + ermod + " 2>&1 &");
  lines.push_back("export ERMOD_PID=$!");
  lines.push_back("python3 -u " + progress);
  lines.push_back("wait $ERMOD_PID || ERR=1");
}

// A solute of fixed coordinates: a .gro or .pdb spelled exactly so (a .GRO is not one).
bool rigidGromacsSolute(const std::string& suffix) {
  return fileio::IsPrimaryExtension("gromacs", suffix) || fileio::IsPrimaryExtension("pdb", suffix);
}

}  // namespace

std::string GetFileSuffix(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string GetSoluteType(md::TMDsolver solver, const std::string& soluteFile) {
  const std::string suffix = GetFileSuffix(soluteFile);
  if (solver == md::MDSolverLammps)
    return fileio::IsPrimaryExtension("lammps-data", suffix) ? "rigid" : "flexible";
  return rigidGromacsSolute(suffix) ? "rigid" : "flexible";
}

std::string GetSoluteSummary(md::TMDsolver solver, const std::string& soluteFile) {
  if (soluteFile.empty()) return "";
  return "File type: " + GetFileSuffix(soluteFile) +
         "\r\nSolute type: " + GetSoluteType(solver, soluteFile);
}

bool IsSoluteFile(const std::string& file) {
  const std::string suffix = GetFileSuffix(file);
  return rigidGromacsSolute(suffix) || suffix == "xtc";
}

bool hasGromacsRunFiles(const std::string& folder) {
  // What ERmod's tools read from a finished GROMACS run.
  for (const char* name :
       {"gmx_tmp_mdrun.xtc", "gmx_tmp_mdrun.gro", "gmx_tmp.top", "gmx_tmp_mdrun.log"})
    if (!model::FileExists(inFolder(folder, name))) return false;
  return true;
}

bool solventCountsMatch(const std::string& solutionCounts, const std::string& solventCounts) {
  std::vector<std::string> solution, solvent;
  std::istringstream a(solutionCounts), b(solventCounts);
  for (std::string word; a >> word;) solution.push_back(word);
  for (std::string word; b >> word;) solvent.push_back(word);
  if (solution.size() < 2 || solvent.empty()) return false;
  // The solution's second count (its solvent) must equal the pure solvent's first.
  return model::StrToIntDef(solution[1], 0) == model::StrToIntDef(solvent[0], 0);
}

std::string ermodFolder(const std::string& cygwinRoot) {
  // ERmod is installed under Cygwin's /usr/local.
  return cygwinRoot + "/usr/local/ermod";
}

bool ErmodProgramsPresent(const std::string& cygwinRoot) {
  return model::FileExists(ermodFolder(cygwinRoot) + "/bin/ermod") &&
         model::FileExists(ermodFolder(cygwinRoot) + "/bin/slvfe");
}

std::string freeEnergyFolder(const std::string& appPath) {
  return appPath + "FreeEnergy";
}

std::string lammpsRunFile(const std::string& input, const std::string& suffix) {
  // A LAMMPS run's files share the input's name, ".in" replaced.
  if (input.size() >= 3 && input.compare(input.size() - 3, 3, ".in") == 0)
    return input.substr(0, input.size() - 3) + suffix;
  return input + suffix;
}

std::string systemTrajectory(const ErmodSystems& systems, const std::string& system) {
  if (systems.solver == md::MDSolverLammps) return lammpsRunFile(system, ".xtc");
  return inFolder(system, "gmx_tmp_mdrun.xtc");
}

namespace {

// ERmod's folder as bash on this machine sees it. WinPathToCygwin drops a CygwinPath
// prefix because Cygwin's bash is rooted there; the system's bash is rooted at "/", so the
// whole path is kept and only escaped.
std::string ermodFolderForBash(const std::string& cygwinRoot) {
  return bashPath(ermodFolder(cygwinRoot), "");
}

}  // namespace

std::vector<std::string> ermodToolsScript(const ErmodSystems& s, const TERmodOption& options,
                                          const std::string& cygwinRoot) {
  const bool lammps = s.solver == md::MDSolverLammps;
  const std::string tools =
      std::string("${DIR_ERMOD}/share/ermod/tools/") + (lammps ? "LAMMPS" : "gromacs");
  std::vector<std::string> lines = {"#!/bin/bash", ""};
  banner(lines, "      ERmod tools START          ");
  lines.push_back("export DIR_ERMOD=" + ermodFolderForBash(cygwinRoot));
  lines.push_back("ERR=0");
  if (lammps)
    lines.push_back(tools + "/gen_structure -v --data " +
                    bashPath(lammpsRunFile(s.solution, ".data"), cygwinRoot) + " -s " +
                    bashPath(options.soluteName, cygwinRoot) + " || ERR=1");
  else
    lines.push_back(tools + "/gen_structure -v --top " +
                    bashPath(inFolder(s.solution, "gmx_tmp.top"), cygwinRoot) +
                    " -s gmx_tmp || ERR=1");
  errorBlock(lines, "Failed to exec gen_structure");
  // The solution system works in soln, the pure solvent reference in refs, as ERmod expects.
  lines.push_back("cd soln");
  const auto log = [&](const std::string& system) {
    return lammps ? lammpsRunFile(system, ".log") : inFolder(system, "gmx_tmp_mdrun.log");
  };
  std::string input = tools + "/gen_input -v --traj " +
                      bashPath(systemTrajectory(s, s.solution), cygwinRoot) + " --log " +
                      bashPath(log(s.solution), cygwinRoot);
  if (lammps) input += " --input " + bashPath(s.solution, cygwinRoot);
  lines.push_back(input + " || ERR=1");
  errorBlock(lines, "Failed to exec gen_input for solution system");
  lines.push_back("cd ../refs");
  // --rigid or --flexible tells gen_input how the solute is inserted into the reference.
  input = tools + "/gen_input -v --traj " + bashPath(systemTrajectory(s, s.solvent), cygwinRoot) +
          " --log " + bashPath(log(s.solvent), cygwinRoot) + " --" +
          GetSoluteType(s.solver, s.solute) + " " + bashPath(s.solute, cygwinRoot);
  if (lammps) input += " --input " + bashPath(s.solvent, cygwinRoot);
  lines.push_back(input + " || ERR=1");
  errorBlock(lines, "Failed to exec gen_input for solvent system");
  banner(lines, "      ERmod tools END            ");
  lines.push_back("exit 0");
  return lines;
}

std::vector<std::string> ermodRunScript(const ErmodSystems& s, const TERmodOption& options,
                                        bool isRemote, const std::string& appPath,
                                        const std::string& cygwinRoot) {
  const std::string bin = isRemote ? "" : "${DIR_ERMOD}/bin/";
  const std::string ermod = bin + "ermod", slvfe = bin + "slvfe";
  const std::string progress =
      isRemote ? "progress_ermod.py"
               : bashPath(freeEnergyFolder(appPath), cygwinRoot) + "/progress_ermod.py";
  // A remote host runs ermod from its PATH under MPI; here it runs with OpenMP threads.
  const std::string prefix = isRemote ? "mpirun -np " + std::to_string(options.NMPI) + " " : "";
  std::vector<std::string> lines = {"#!/bin/bash", ""};
  banner(lines, "          ERmod START            ");
  if (isRemote)
    // Grid Engine starts a job in the home folder unless told otherwise, where the script
    // would wait for its marker files for ever: it names the submit folder too.
    lines.insert(lines.end(),
                 {"if [ -n \"$PBS_O_WORKDIR\" ]; then", "  cd $PBS_O_WORKDIR",
                  "elif [ -n \"$SGE_O_WORKDIR\" ]; then", "  cd \"$SGE_O_WORKDIR\"", "fi"});
  lines.insert(lines.end(), {"pwd", "ls -sl *"});
  if (!isRemote) {
    lines.push_back("export DIR_ERMOD=" + ermodFolderForBash(cygwinRoot));
    lines.push_back("export PYTHONPATH=${PYTHONPATH}:" +
                    bashPath(freeEnergyFolder(appPath), cygwinRoot));
  }
  lines.insert(lines.end(), {"ERR=0", "cd soln"});
  if (isRemote) {
    // The job may start before its input files are in place, so it waits for them.
    lines.push_back("echo \"[ERMOD] waiting for solution file...\"");
    waitFor(lines, "MolPrm1");
    // ERmod reads the trajectory under the fixed name HISTORY.
    lines.insert(lines.end(), {"echo \"[ERMOD] done.\"", "ln -s sln.xtc HISTORY"});
  }
  lines.insert(lines.end(), {"date", "echo \"[Start(sln)] \" `date +\"%s\"`"});
  if (!isRemote) lines.push_back("export OMP_NUM_THREADS=" + std::to_string(options.NOMP));
  ermodRun(lines, prefix, ermod, progress);
  lines.insert(lines.end(), {"date", "echo \"[End(sln)] \" `date +\"%s\"`"});
  errorBlock(lines, "Failed to exec ermod for solution system");
  lines.insert(lines.end(), {"cd ..", "cd refs"});
  if (isRemote) {
    lines.push_back("echo \"[ERMOD] waiting for solvent file...\"");
    waitFor(lines, "MolPrm1");
    lines.insert(lines.end(), {"echo \"[ERMOD] done.\"", "ln -s slv.xtc HISTORY",
                               "echo \"[ERMOD] waiting for solute file...\""});
    waitFor(lines, "SltInfo");
    lines.insert(lines.end(),
                 {"echo \"[ERMOD] done.\"",
                  // ERmod reads the solute's structure under the fixed name SltConf.
                  "ln -s slt." + bashPath(GetFileSuffix(s.solute), cygwinRoot) + " SltConf"});
  }
  lines.insert(lines.end(), {"date", "echo \"[Start(slv)] \" `date +\"%s\"`"});
  ermodRun(lines, prefix, ermod, progress);
  lines.insert(lines.end(), {"date", "echo \"[End(slv)] \" `date +\"%s\"`"});
  errorBlock(lines, "Failed to exec ermod for solvent system");
  lines.insert(lines.end(),
               {"cd ..", "pwd", "ls -l *", "date", "echo \"[Start(slvfe)] \" `date +\"%s\"`"});
  // slvfe runs from the top folder, where it finds soln and refs.
  lines.push_back(slvfe + " > stdout.slvfe || ERR=1");
  lines.insert(lines.end(), {"date", "echo \"[End(slvfe)] \" `date +\"%s\"`"});
  errorBlock(lines, "Failed to exec slvfe");
  banner(lines, "          ERmod END              ");
  lines.push_back("exit 0");
  return lines;
}

ToolsLog ermodToolsLogState(const std::string& logFile) {
  std::vector<std::string> lines;
  if (!readTextLines(logFile, lines)) return ToolsLog::Unreadable;
  for (const std::string& line : lines)
    if (line == kErrorFlag) return ToolsLog::Flagged;
  return ToolsLog::Clean;
}

std::vector<std::string> rewrittenParametersEr(const std::vector<std::string>& lines, int engdiv,
                                               int maxins, int skpcnf, bool fixedSeed) {
  if (lines.size() < 6)
    throw std::invalid_argument("parameters_er has " + std::to_string(lines.size()) +
                                " lines, at least 6 expected");
  std::vector<std::string> out = lines;
  // Line 6 is the engdiv line of the namelist the tools write; the others go right after its
  // opening line, where Fortran takes namelist entries in any order.
  out[5] = "        engdiv = " + std::to_string(engdiv) + ",";
  out.insert(out.begin() + 1, "        maxins = " + std::to_string(maxins) + ",");
  out.insert(out.begin() + 1, "        skpcnf = " + std::to_string(skpcnf) + ",");
  if (fixedSeed) out.insert(out.begin() + 1, "        iseed = " + std::to_string(kDebugSeed) + ",");
  return out;
}

namespace {

bool rewriteOne(const std::string& folder, int engdiv, int maxins, int skpcnf, bool fixedSeed) {
  const std::string file = inFolder(folder, "parameters_er"), original = file + ".ori";
  std::vector<std::string> lines;
  if (!readTextLines(file, lines) || lines.size() < 6) return false;
  std::error_code ec;
  // The tools' own file stays beside it as parameters_er.ori.
  fs::rename(file, original, ec);
  const bool moved = !ec;
  std::string text;
  for (const std::string& line : rewrittenParametersEr(lines, engdiv, maxins, skpcnf, fixedSeed))
    text += line + "\r\n";
  try {
    model::WriteFileReplacing(file, text);
    return true;
  } catch (const model::FileError&) {
    // ermod cannot run without the file: the first version goes back in its place.
    if (moved) fs::rename(original, file, ec);
    return false;
  }
}

}  // namespace

std::optional<std::string> RewriteParametersEr(const std::string& workFolder,
                                               const TERmodOption& o) {
  // Only the reference run inserts the solute at random, so only it takes the fixed seed.
  if (rewriteOne(inFolder(workFolder, "soln"), o.engdiv_sln, o.maxins_sln, o.skpcnf_sln, false) &&
      rewriteOne(inFolder(workFolder, "refs"), o.engdiv_slv, o.maxins_slv, o.skpcnf_slv,
                 o.DebugMode))
    return std::nullopt;
  return "ERROR: failed to rewrite parameters_er";
}

std::vector<std::string> shortenedMDinfo(const std::vector<std::string>& lines) {
  std::vector<std::string> out(lines.begin(),
                               lines.begin() + std::min<std::size_t>(3, lines.size()));
  if (out.empty()) return out;
  std::istringstream fields(out[0]);
  std::vector<std::string> words;
  for (std::string word; fields >> word;) words.push_back(word);
  // A debug run uses only the first 10 frames; the first line holds the frame count.
  out[0] = "10 " + (words.size() == 2 ? words[1] : out[0]);
  return out;
}

std::optional<std::string> ShortenMDinfoForDebug(const std::string& workFolder) {
  for (const char* system : {"soln", "refs"}) {
    const std::string folder = inFolder(workFolder, system);
    const std::string mdinfo = inFolder(folder, "MDinfo"), debug = mdinfo + ".debug",
                      original = mdinfo + ".ori";
    std::vector<std::string> lines;
    bool ok = readTextLines(mdinfo, lines) && !lines.empty();
    if (ok) {
      std::string text;
      for (const std::string& line : shortenedMDinfo(lines)) text += line + "\n";
      std::error_code ec;
      try {
        model::WriteFileReplacing(debug, text);
        try {
          (void)md::DeleteFileChecked(original);
        } catch (const std::runtime_error& e) {
          return std::string(e.what());
        }
        // The full MDinfo stays beside it as MDinfo.ori.
        fs::rename(mdinfo, original, ec);
        if (!ec) model::CopyFileReplacing(debug, mdinfo);
        ok = !ec;
      } catch (const model::FileError&) {
        ok = false;
      }
    }
    if (!ok) return std::string("ERROR: failed to update MDinfo for ") + system;
  }
  return std::nullopt;
}

}  // namespace mdtools
