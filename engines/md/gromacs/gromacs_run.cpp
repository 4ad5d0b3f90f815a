#include "engines/md/gromacs/gromacs_run.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "engines/md/cell/run_utilities.h"
#include "engines/md/gromacs/chain_links.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_script.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "fileio/molecule_data.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace gromacs {

namespace fs = std::filesystem;

StartHooks& startHooks() {
  static StartHooks hooks;
  return hooks;
}

std::string GromacsTopFolder() {
  // GMXLIB before GMXDATA, as GROMACS looks; Debian's package keeps them in /usr/share.
  if (const char* lib = std::getenv("GMXLIB"); lib && *lib) return lib;
  if (const char* data = std::getenv("GMXDATA"); data && *data)
    return (fs::path(data) / "top").string();
  return "/usr/share/gromacs/top";
}

std::string MissingForceFieldMessage(const std::string& ff) {
  const fs::path folder = fs::path(GromacsTopFolder()) / (ff + ".ff");
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return "";
  return "ERROR: the force field " + ff + " is not installed: " + folder.string() +
         " was not found.";
}

namespace {

// The links between the chains of `m` that pdb2gmx is to make; throws the refusal of one it
// cannot make (RunError) before anything runs. No links without pdb2gmx.
ChainLinks pdb2gmxChainLinks(const fileio::MoleculeData& m, const GromacsKeywords& k,
                             const std::vector<std::string>& ssbond) {
  if (k.DoExtend() || k.UseFrameForceField() || !(k.DoPdb2gmx() || k.DoLigandCalc())) return {};
  const std::string specbond = SpecialBondFile(GromacsTopFolder(), k.GetForceField());
  std::vector<SpecialBond> special;
  try {
    if (!specbond.empty()) special = ReadSpecialBonds(specbond);
  } catch (const model::ParseError& e) {
    throw md::RunError(e.what());
  }
  ChainLinks links = FindChainLinks(m, special, ssbond);
  if (!links.refusal.empty()) throw md::RunError(links.refusal);
  return links;
}

bool ask(const std::string& text) {
  return startHooks().askYesCancel && startHooks().askYesCancel(text);
}

// The run's copy of the molecule, written through the central writer without marking the
// molecule saved: the user's own file is still the one with unsaved changes. `changed` is the
// mark as it stands before the copy. A failed save throws its box's text (RunError), which
// stops the run.
void writeRunCopy(const std::string& path, const md::RunContext& context, int changed) {
  md::SaveMoleculeForRun(context, path);
  context.restoreChanged(changed);
  if (startHooks().redraw) startHooks().redraw();
}

// Saves a changed molecule as its file type asks; false (the user declined) stops the run, as
// does a failed save, which throws its box's text. A .pdb is saved under a new name, which the
// run then takes as its file. `changed` follows the molecule's mark: a save through the central
// writer (the mol2 here, Save As for the PDB) marks it saved.
bool saveChangedMolecule(std::string& file, int& changed, const md::RunContext& context) {
  if (changed <= 0) return true;
  const std::string extension = model::GetExtension(file);
  if (fileio::IsPrimaryExtension("mol2", extension)) {
    if (!ask(model::GetMoleculeChangedPrompt())) return false;
    md::SaveMoleculeForRun(context, file);
    changed = 0;
    return true;
  }
  if (fileio::IsPrimaryExtension("pdb", extension)) {
    const std::optional<std::string> saved =
        startHooks().saveAs ? startHooks().saveAs(file) : std::nullopt;
    if (!saved) return false;
    file = *saved;
    changed = 0;
  }
  return true;
}

// Moves an earlier log aside to the first free #<log>.n#.
void rotateLog(const std::string& folder, const std::string& log) {
  std::error_code ec;
  const fs::path current = fs::path(folder) / log;
  if (!fs::exists(current, ec)) return;
  for (int n = 1;; ++n) {
    const fs::path aside = fs::path(folder) / ("#" + log + "." + std::to_string(n) + "#");
    if (fs::exists(aside, ec)) continue;
    fs::rename(current, aside, ec);
    return;
  }
}

void startRun(std::string file, const GromacsKeywords& k, const md::RunContext& context) {
  if (context.superimposed) {
    throw md::RunError(context.japanese() ? "重ね合わせ中は計算できません" : "Cannot calculate");
  }
  // A UNC path (\\server\share) cannot be the working folder of a bash run.
  if (file.rfind("\\\\", 0) == 0) throw md::RunError("invalid(" + file + ")");
  if (const std::string refusal = platform::batchPathRefusal(file); !refusal.empty())
    throw md::RunError(refusal);
  // What refuses the run whatever the user answers refuses it before the first question, so
  // neither the user's file nor the run's copy of it is written for a run that cannot go: a
  // queue without a place, no bash to run the script, settings the script cannot take, a link
  // pdb2gmx cannot make, a force field that is not installed.
  if (context.jobManager)
    if (const auto place = model::QueuePlaceFor({context.queueFolder, context.appPath}); !place)
      throw md::RunError(place.failure);
  md::CheckCygwinBash(context.programPaths.CygwinPath);
  try {
    CheckScriptWords(k);
  } catch (const UnsafeSettingError& e) {
    throw md::RunError(e.what());
  }
  std::string input = file;
  if (!k.DoExtend() && !k.UseFrameForceField()) {
    // The SSBOND records of the user's PDB name the disulfides the structure is to have.
    (void)pdb2gmxChainLinks(context.molecule, k,
                            fileio::IsPrimaryExtension("pdb", model::GetExtension(file))
                                ? ReadSsbondRecords(file)
                                : std::vector<std::string>{});
    const std::string ff = k.GetForceField();
    if (const std::string missing = MissingForceFieldMessage(ff); !ff.empty() && !missing.empty())
      throw md::RunError(missing);
    int changed = context.moleculeChanged;
    if (!saveChangedMolecule(file, changed, context)) return;
    std::string folder, name;
    model::SplitDirName(file, folder, name);
    // acpype builds the topology from a mol2; pdb2gmx reads the PDB. The copy never goes over
    // the file the user opened (its TER and REMARK lines would be lost unasked), nor over another
    // file of theirs of that name (water.pdb beside an opened water.mol2), as nothing asks
    // before it is written: then it gets a name of the run's own.
    const std::string extension = k.DoAcpype() ? ".mol2" : ".pdb";
    const std::string wanted = (fs::path(folder) / (model::GetBaseName(file) + extension)).string();
    std::error_code there;
    input = md::RunCopyPath(wanted, fs::exists(wanted, there) ? wanted : file, "_gmx_run");
    // A folder or name the command line cannot hold refuses the run before its copy is written.
    const std::string base = model::GetBaseName(file);
    for (const std::string& named : {folder, (fs::path(folder) / (base + ".sh")).string(),
                                     (fs::path(folder) / (base + ".out")).string()})
      try {
        (void)md::batchBashPath(named, context.programPaths.CygwinPath);
      } catch (const platform::UnsafeBatchNameError& e) {
        throw md::RunError(e.what());
      }
    writeRunCopy(input, context, changed);
  }
  // The frame's force field comes as a .top and a .gro the window saves; the run starts from
  // that .gro.
  if (!k.DoExtend() && k.UseFrameForceField()) {
    const std::optional<std::string> gro =
        startHooks().saveTopAndGro ? startHooks().saveTopAndGro() : std::nullopt;
    if (!gro) return;
    file = input = *gro;
  }
  std::string folder, fileName;
  model::SplitDirName(file, folder, fileName);
  const std::string base = model::GetBaseName(file);
  const std::string work = (fs::path(folder) / (base + "_gmx_tmp")).string();
  std::error_code ec;
  // A work folder whose run has not finished may still be in use by it.
  if (fs::exists(work, ec) && !TGromacs::IsGromacsRunFinished(work)) {
    const std::string text =
        context.japanese()
            ? "WARNING: " + base +
                  "_gmx_tmpにおけるGromacsの計算が正常終了していない可能性があります。" +
                  "無視して新しい計算を始めますか?"
            : "WARNING: The previous Gromacs run at " + base + "_gmx_tmp" +
                  " may not be normally finished yet. Are you sure you want to start a new job "
                  "anyway?";
    if (!ask(text)) return;
  }
  // A place taken since the first look still refuses the job before its script is written or
  // the last log moved.
  if (context.jobManager)
    if (const auto place = model::QueuePlaceFor({context.queueFolder, context.appPath}); !place)
      throw md::RunError(place.failure);
  const std::string script = (fs::path(folder) / (base + ".sh")).string();
  try {
    // The work folder is named after the user's file, not the run's copy of it: the check
    // above, an extending run and the imports and analyses look for it there.
    TGromacs::MakeScript(context.molecule, k, script, input, 0, context.queueFolder,
                         context.programPaths.CygwinPath, base);
  } catch (const UnsafeSettingError& e) {
    throw md::RunError(e.what());
  }
  // bash stops on the CR of CR LF lines.
  model::ConvertFileToLf(script);
  // The old log is kept the way GROMACS keeps a file it would overwrite.
  rotateLog(folder, base + ".out");
  const std::string command =
      md::GetCygwinBashCommand(folder, script, (fs::path(folder) / (base + ".out")).string(),
                               context.programPaths.CygwinPath);
  if (context.jobManager) {
    const std::string batch = (fs::path(folder) / (fileName + ".bat")).string();
    fileio::writeFileAtomically(batch, command + "\r\n");
    int cores = 1;
    // A thread count that is no number asks the queue for one core.
    if (!model::TryStrToInt(model::Trim(k.GetThreads()), cores)) cores = 1;
    if (const auto queued = model::SubmitJobToQueue(5, cores, context.userName, batch,
                                                    {context.queueFolder, context.appPath});
        !queued)
      throw md::RunError(queued.failure);
    return;
  }
  try {
    model::ExecNoWait("Gromacs Run", command, 1);
  } catch (const platform::StartError& e) {
    throw md::RunError(e.what());
  }
}

}  // namespace

void TGromacs::Start(const std::string& path, const GromacsKeywords& k,
                     const md::RunContext& context) {
  try {
    startRun(path, k, context);
  } catch (const md::RunError&) {
    throw;
  } catch (const std::exception&) {
    // What no step expected to meet (a batch file that cannot be written, a start refused).
    throw md::RunError("Error: Failed to excecute Gromacs.");
  }
}

void TGromacs::MakeScript(const fileio::MoleculeData& m, const GromacsKeywords& k,
                          const std::string& shfile, const std::string& inputfile, int mode,
                          const std::string& userFolder, const std::string& cygwinRoot,
                          const std::string& runName) {
  // Every script (a local run, a remote job) merges the chains the molecule links.
  const bool merge = pdb2gmxChainLinks(m, k, {}).merge();
  std::string text;
  for (const std::string& line :
       MakeScriptLines(k, inputfile, mode, userFolder, cygwinRoot, merge, runName))
    // CR LF here; a local run converts the script to LF before bash reads it.
    text += line + "\r\n";
  fileio::writeFileAtomically(shfile, text);
}

std::vector<std::string> TGromacs::GetRemoteScriptHeader(int mode, int procs, int threads) {
  return gromacs::GetRemoteScriptHeader(mode, procs, threads);
}

bool TGromacs::IsGromacsRunFinished(const std::string& folder) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) return true;
  const fs::path tpr = fs::path(folder) / "gmx_tmp_mdrun.tpr",
                 gro = fs::path(folder) / "gmx_tmp_mdrun.gro";
  const auto tprTime = fs::last_write_time(tpr, ec);
  if (ec) return false;
  const auto groTime = fs::last_write_time(gro, ec);
  if (ec) return false;
  // grompp writes the .tpr first and mdrun the final .gro last: a .gro no older than the .tpr
  // means that run came to its end.
  return tprTime <= groTime;
}

}  // namespace gromacs
