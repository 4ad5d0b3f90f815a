#include "mdtools/rdock.h"

#include <filesystem>

#include "engines/md/cell/run_utilities.h"
#include "model/process_routines.h"
#include "platform/batch_name.h"

namespace mdtools {

namespace fs = std::filesystem;

RDockRun rdockRun(const std::string& prmPath, const std::string& ligandPath,
                  const std::string& cygwinRoot) {
  RDockRun run;
  run.cygwinRoot = cygwinRoot;
  const fs::path prm(prmPath);
  run.folder = prm.parent_path().string();
  run.prm = prm.filename().string();
  run.base = prm.stem().string();
  run.script = (prm.parent_path() / (run.base + ".sh")).string();
  const fs::path ligand(ligandPath);
  // The script runs in the prm file's folder, so a ligand beside it goes in by name alone.
  run.ligand = ligand.parent_path() == prm.parent_path() ? ligand.filename().string() : ligandPath;
  return run;
}

std::string rdockScript(const RDockRun& run) {
  // Names from the user's files go into bash lines: each becomes one escaped word.
  const std::string prm = model::WinPathToCygwin(run.prm, run.cygwinRoot);
  const std::string lig = model::WinPathToCygwin(run.ligand, run.cygwinRoot);
  const std::string base = model::WinPathToCygwin(run.base, run.cygwinRoot);
  return "#!/bin/bash\n"
         "\n"
         "rbcavity -r " +
         prm + " -was | tee " + base +
         "_cavity.log\n"
         // -p dock.prm is rDock's standard docking protocol; -n 100 runs it a hundred times.
         "rbdock -r " +
         prm + " -p dock.prm -n 100 -i " + lig + " -o " + base + "_docking_out | tee " + base +
         "_docking_out.log\n"
         // The poses sorted by SCORE, best (lowest) first.
         "sdsort -n -f'SCORE' " +
         base + "_docking_out.sd | tee " + base +
         "_docking_out_sorted.sd\n"
         // Each pose's RMSD from the input ligand.
         "sdrmsd " +
         lig + " " + base + "_docking_out_sorted.sd | tee " + base +
         "_sdrmdsd.log\n"
         // The terminal stays open a moment so the last lines can be read.
         "sleep 10\n";
}

std::string rdockCommandLine(const RDockRun& run) {
  // --login sets up Cygwin's PATH, where the rDock programs are found.
  return "\"" + platform::batchName(run.cygwinRoot, platform::BatchQuoting::Quoted) +
         "/bin/bash\" --login -c \"cd " + md::batchBashPath(run.folder, run.cygwinRoot) + ";bash " +
         md::batchBashPath(fs::path(run.script).filename().string(), run.cygwinRoot) + "\"";
}

}  // namespace mdtools
