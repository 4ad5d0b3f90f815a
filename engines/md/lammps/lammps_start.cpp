#include <exception>
#include <filesystem>
#include <functional>
#include <optional>

#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/md/gromacs/gromacs_run.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_data.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "engines/md/lammps/lammps_run.h"
#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "model/file_error.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "platform/batch_name.h"
#include "platform/process.h"
#include "platform/run_captured.h"

namespace lammps {

namespace fs = std::filesystem;

namespace {

// The main window's answers are those every MD run asks for.
gromacs::StartHooks& hooks() {
  return gromacs::startHooks();
}

bool ask(const std::string& text) {
  // With no window to ask, the answer is No; Cancel counts as No.
  return hooks().askYesCancel && hooks().askYesCancel(text);
}

std::string path(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

void removeIfPresent(const std::string& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// The structure file is saved before a data file is made from it, when the user agrees; a
// failed save throws its box's text (RunStopped).
bool saveChangedFirst(const std::string& file, const md::RunContext& context) {
  if (context.moleculeChanged != 1) return true;
  const std::string name = model::ExtractFileName(file);
  const std::string text = context.japanese() ? name + "を上書き保存しますか?"
                                              : "Are you sure you want to overwrite " + name + "?";
  if (!ask(text)) return false;
  try {
    md::SaveMoleculeForRun(context, file);
  } catch (const md::RunError& e) {
    throw RunStopped(e.what());
  }
  return true;
}

// Corvenal converts a .mol2 only: another file is first saved as one (Save As proposes the
// .mol2 beside it), which the run then takes as its file. The data file never goes over the
// file the user opened.
std::string corvenalRoute(const std::string& opened, bool rigid, const md::RunContext& context) {
  std::string file = opened;
  if (!fileio::IsPrimaryExtension("mol2", model::LowerCase(model::GetExtension(file)))) {
    if (!ask(context.japanese() ? "LAMMPS実行前にmol2で保存してください"
                                : "Save as mol2 before LAMMPS run."))
      return "";
    std::string folder, name;
    model::SplitDirName(file, folder, name);
    const std::string proposed = path(folder, model::GetBaseName(file) + ".mol2");
    const std::optional<std::string> saved =
        hooks().saveAs ? hooks().saveAs(proposed) : std::nullopt;
    if (!saved) {
      // A cancelled Save As leaves the molecule as changed as it was.
      context.restoreChanged(context.moleculeChanged);
      return "";
    }
    file = *saved;
  } else if (!saveChangedFirst(file, context)) {
    return "";
  }
  std::string D, fileName;
  model::SplitDirName(file, D, fileName);
  const std::string B = model::GetBaseName(file);
  // All beside the .mol2 and named after it; the run then works in that folder, under that name.
  const std::string data = md::RunCopyPath(path(D, B + ".data"), opened, "_lmp_run"),
                    batch = path(D, model::GetBaseName(data) + ".bat"),
                    log = path(D, B + "_corvenal.log");
  // A stale data file would pass the check below after a failed conversion.
  for (const std::string& stale : {data, batch, log}) removeIfPresent(stale);
  std::string command;
  try {
    const auto q = [](const std::string& name) {
      return "\"" + platform::batchName(name, platform::BatchQuoting::Quoted) + "\"";
    };
    command = q(context.appPath + "polymer/Corvenal") + (rigid ? " -rigid" : "") + " " + q(file) +
              " " + q(data);
    const std::string redirect = " >> " + q(log);
    // The echo shows the command without its own redirections, which would otherwise act.
    fileio::writeFileAtomically(batch, "echo ### Convert the mol2 file to the data file ###" +
                                           redirect + "\r\n" + "echo." + redirect + "\r\n" +
                                           "echo " + command + redirect + "\r\n" + "echo." +
                                           redirect + "\r\n" + command + redirect + " 2>&1\r\n");
  } catch (const platform::UnsafeBatchNameError& e) {
    throw RunStopped(e.what());
  }
  try {
    model::ExecAndWait("\"" + batch + "\"", 0, 1000);
  } catch (const platform::StartError&) {
    // Why the converter did not start, then what it leaves undone.
    std::throw_with_nested(RunStopped("Failed to convert the mol2 file to the data file."));
  }
  if (!model::FileExists(data))
    throw RunStopped("Failed to convert the mol2 file to the data file.");
  return data;
}

// A step of the data file's writing, its failures as the window shows them.
template <class Step>
auto dataFileStep(const std::string& file, Step step) -> decltype(step()) {
  try {
    return step();
  } catch (const UnknownAtomError& e) {
    throw RunStopped(e.what());
  } catch (const model::FileError& e) {
    throw RunStopped(std::string("ERROR: failed to save ") + file + "\r\n" + e.what());
  }
}

// The program's help, read once per program path.
const std::string& programHelp(const std::string& program) {
  static std::string helpOf, help;
  if (helpOf != program) {
    helpOf = program;
    help.clear();
    try {
      // "-h" lists the styles and packages this build of LAMMPS holds.
      help = platform::runCaptured(program, {"-h"}).out;
    } catch (const std::exception&) {
      // A program that cannot be run prints no lists, and MissingStyles checks none it lacks.
      help.clear();
    }
  }
  return help;
}

const char* const kNoMpiexec = "mpiexec.exe not found.\r\nPlease set MPICH2 path.";

std::string mpiexecProgram(const std::string& configured) {
  if (model::FileExists(configured)) return configured;
  if (auto found = platform::findProgram("mpiexec")) return found->string();
  return "";
}

std::optional<std::string> checkStart(const std::string& file, LammpsKeywords& k,
                                      const md::RunContext& context) {
  if (context.superimposed)
    throw RunStopped(context.japanese() ? "重ね合わせ中は計算できません" : "Cannot calculate");
  // A batch file cannot make a network (UNC) path its working folder.
  if (file.rfind("\\\\", 0) == 0)
    throw RunStopped("The file must be in local disk. (" + file + ")");
  if (const std::string refusal = platform::batchPathRefusal(file); !refusal.empty())
    throw RunStopped(refusal);
  // A queue without a place refuses the job before the first question, so no data file, .gro
  // or input is written, and no earlier run's log removed, for a job that cannot be queued.
  if (context.jobManager)
    if (const auto place = model::QueuePlaceFor({context.queueFolder, context.appPath}); !place)
      throw RunStopped(place.failure);
  // The settings the dialog refuses are refused here too, before anything is written.
  if (const std::optional<std::string> problem = ProcessCountProblem(k.IsMPI(), k.GetProcs()))
    throw RunStopped(*problem);
  const std::string program = LammpsProgram(context.programPaths.LammpsPath);
  // What the template asks of the program is checked before anything is written.
  const std::string& help = programHelp(program);
  const std::vector<std::string> missing =
      MissingStyles(ParseHelpStyles(help), k.settings.strsInContests);
  if (!missing.empty()) {
    std::string text;
    for (const std::string& line : missing) text += line + "\r\n";
    throw RunStopped(text +
                     "Change the input in LAMMPS Keyword Setup or install a LAMMPS "
                     "program that has it.");
  }
  // Nor is anything written for a run whose mpiexec is missing, or whose index groups have
  // no bash to make them.
  if (k.IsMPI() && mpiexecProgram(context.programPaths.MpiexecPath).empty())
    throw RunStopped(kNoMpiexec);
  if (k.IsGeneratingXTC()) md::CheckCygwinBash(context.programPaths.CygwinPath);
  if (k.templateFromFile) {
    const std::vector<std::string> outside = OutsideCommandLines(k.settings.strsInContests);
    if (!outside.empty()) {
      std::string text = "The input loaded from a settings file runs commands outside LAMMPS:";
      for (const std::string& line : outside) text += "\r\n  " + line;
      if (!ask(text + "\r\nRun it anyway?")) return std::nullopt;
    }
    // Asked once per loaded file, not before every run.
    k.templateFromFile = false;
  }
  if (k.IsSpecifyData()) return k.GetDataFile();
  const std::string second = "\r\nSet the simulation box in LAMMPS Keyword Setup before run.";
  const model::MoleculeCell& cell = context.molecule.cell;
  if (!cell.set) throw RunStopped("No available simulation box found." + second);
  // LAMMPS takes the restricted triclinic form only: a along x, b in the xy plane.
  if (!md::TMD::IsTiltCell(cell))
    throw RunStopped("The simulation box is not available for LAMMPS." + second);
  return std::string();
}

void startWithData(const std::string& dataFile, LammpsKeywords& k, const std::string& gromacsSuffix,
                   const std::vector<std::string>& atomTypes, const md::RunContext& context,
                   const std::function<void(const std::string&)>& warnings) {
  const std::string program = LammpsProgram(context.programPaths.LammpsPath);
  const std::string& help = programHelp(program);
  const std::string D = fs::path(dataFile).parent_path().string();
  const std::string B = fs::path(dataFile).stem().string();
  const std::string log = path(D, B + ".log");
  // The log is named after the data file; a run over it would replace the earlier run's.
  if (model::FileExists(log) &&
      !ask(context.japanese() ? log + " は既に存在します。再計算しますか？"
                              : log + " already exists. Re-run LAMMPS ?"))
    return;
  RunBatchInput run;
  run.folder = D;
  run.base = B;
  run.appPath = context.appPath;
  run.potentials = LammpsPotentialsFolder(context.programPaths.LammpsPath);
  // Newer LAMMPS programs refuse "-restart"; the help says which option this one takes.
  run.restartOption = RestartConversionOption(help);
  run.xtc = k.IsGeneratingXTC();
  try {
    std::string mpiexec;
    if (k.IsMPI()) {
      mpiexec = mpiexecProgram(context.programPaths.MpiexecPath);
      if (mpiexec.empty()) throw RunStopped(kNoMpiexec);
    }
    run.exe = ProgramPart(k.IsMPI(), k.GetProcs(), program, mpiexec);
  } catch (const UnsafeRunSettingError& e) {
    throw RunStopped(e.what());
  }
  // Names a batch line cannot hold refuse the run before the .gro, the input or a script is
  // written, or the last run's log removed.
  try {
    (void)RunBatchLines(run);
  } catch (const UnsafeRunSettingError& e) {
    throw RunStopped(e.what());
  }
  const bool xtc = run.xtc;
  const std::string gro = path(D, B + ".gro"), ndx = path(D, B + ".ndx");
  if (xtc) {
    // The .gro is the structure the xtc trajectory is read against.
    if (model::FileExists(gro) && !ask("Are you sure you want to overwrite " + B + ".gro?")) return;
    bool saved = false;
    if (k.IsSpecifyData()) {
      TLammpsData data;
      try {
        data = TLammpsData::Create(dataFile);
      } catch (const std::runtime_error& e) {
        throw RunStopped(e.what());
      }
      // A data file the user gave is its own structure; otherwise the data file was just made from
      // the molecule shown, which is saved as the .gro.
      // Its own reason first, then the run's failure, as two boxes.
      const gromacs::Outcome written = data.SaveGro(gro);
      if (!written && warnings) warnings(written.failure);
      saved = static_cast<bool>(written);
    } else {
      try {
        md::SaveMoleculeForRun(context, gro);
      } catch (const md::RunError&) {
        // The save's own box first, then the run's.
        std::throw_with_nested(RunStopped("ERROR: failed to save gro file."));
      }
      saved = true;
    }
    if (!saved) throw RunStopped("ERROR: failed to save gro file.");
  }
  const std::string in = path(D, B + ".in"), batch = path(D, B + ".bat");
  // Old outputs would be taken for this run's.
  for (const std::string& stale : {in, batch, log}) removeIfPresent(stale);
  try {
    TLammps::WriteInFile(k, in, dataFile, atomTypes);
  } catch (const model::FileError& e) {
    // Why, then what: the file's own error comes first.
    if (warnings) warnings(e.what());
    throw RunStopped("Failed to make the input file.");
  }
  // The final data file loses the Coeffs sections LAMMPS would refuse on reading it back.
  const std::string restartScript = path(D, B + ".restart.sh");
  TLammps::GenScriptModifyData(restartScript, path(D, B + "_final.data"),
                               context.programPaths.CygwinPath, warnings);
  // Without the script the run still goes, without the clean-up step; the check says why.
  try {
    run.restartScriptCommand = md::GetCygwinBashCommand(D, restartScript, restartScript + ".log",
                                                        context.programPaths.CygwinPath);
  } catch (const md::RunError& e) {
    if (warnings) warnings(e.what());
  }
  // The index groups of the system, for the GROMACS tools that read the xtc trajectory.
  if (xtc) {
    // The scripts run under bash, so their paths are given in its form.
    const std::string ndxScript = path(D, B + ".ndx.sh");
    const std::vector<std::string> script = {
        "#!/bin/sh",
        NdxScriptLine(gromacsSuffix, model::WinPathToCygwin(gro, context.programPaths.CygwinPath),
                      model::WinPathToCygwin(ndx, context.programPaths.CygwinPath))};
    try {
      model::WriteStringListLf(script, ndxScript);
    } catch (const std::runtime_error&) {
      // Why the list was not written, then what the run misses.
      std::throw_with_nested(RunStopped("ERROR: failed to save " + ndxScript));
    }
    run.ndxScriptCommand =
        md::GetCygwinBashCommand(D, ndxScript, ndxScript + ".log", context.programPaths.CygwinPath);
  }
  std::vector<std::string> lines;
  try {
    lines = RunBatchLines(run);
  } catch (const UnsafeRunSettingError& e) {
    throw RunStopped(e.what());
  }
  std::string text;
  // CR LF, as a batch file's lines end.
  for (const std::string& line : lines) text += line + "\r\n";
  // A place taken since the first look still refuses the job before its batch is written.
  if (context.jobManager)
    if (const auto place = model::QueuePlaceFor({context.queueFolder, context.appPath}); !place)
      throw RunStopped(place.failure);
  fileio::writeFileAtomically(batch, text);
  if (context.jobManager) {
    if (const auto queued = model::SubmitJobToQueue(5, 1, context.userName, batch,
                                                    {context.queueFolder, context.appPath});
        !queued)
      throw RunStopped(queued.failure);
    return;
  }
  try {
    model::ExecNoWait("LAMMPS", "\"" + batch + "\"", 1);
  } catch (const platform::StartError& e) {
    throw RunStopped(e.what());
  }
}

}  // namespace

DataFilePlan planDataFile(LammpsKeywords& k, dpd::DPDPotentialHolder& potentials,
                          const std::string& structure, const std::vector<std::string>& atomTypes,
                          const md::RunContext& context,
                          const std::function<void(const std::string&)>& warnings) {
  DataFilePlan plan;
  const std::string units = k.GetUnits();
  // Real units need force-field types, which Corvenal assigns from a .mol2.
  if (units != "metal" && units != "lj") {
    plan.path = corvenalRoute(structure, k.IsRigid(), context);
    return plan;
  }
  if (!saveChangedFirst(structure, context)) return plan;
  std::string folder, name;
  model::SplitDirName(structure, folder, name);
  // Beside the structure file and named after it; a .data file the user opened keeps its bytes.
  plan.path =
      md::RunCopyPath(path(folder, model::GetBaseName(structure) + ".data"), structure, "_lmp_run");
  plan.ownWriter = true;
  plan.units = units;
  plan.atomStyle = k.GetAtomStyle();
  dataFileStep(plan.path, [&] {
    // In lj units the bead masses and pair coefficients come from the chosen DPD potential.
    plan.potential =
        units == "lj" ? &k.dpdPotential(potentials, context.appPath, warnings) : nullptr;
    // A label without a mass stops the write here, before the caller numbers the molecules or
    // turns them into the cell's frame, so a refused write leaves the molecule as it was.
    plan.types = dataFileTypes(atomTypes, units, plan.potential, warnings);
  });
  return plan;
}

std::string writePlannedDataFile(const DataFilePlan& plan, const md::MdSystem& system,
                                 const std::function<void(const std::string&)>& warnings) {
  if (!plan.ownWriter) return plan.path;
  return dataFileStep(plan.path, [&] {
    return writeOwnDataFile(system, plan.types, plan.path, plan.units, plan.atomStyle,
                            plan.potential, warnings);
  });
}

void TLammps::WriteInFile(const LammpsKeywords& k, const std::string& infile,
                          const std::string& /*datafile*/,
                          const std::vector<std::string>& atomTypes) {
  // The template names the data file by the input's stem, which the input and the data file
  // share, so the data file's own path is not needed here.
  const std::string text =
      InFileText(k.GetInString(), fs::path(infile).stem().string(), k.GetUnits(), atomTypes);
  fileio::writeFileAtomically(infile, text);
}

void TLammps::GenScriptModifyData(const std::string& sFileSh, const std::string& sFileData,
                                  const std::string& cygwinRoot,
                                  const std::function<void(const std::string&)>& warnings) {
  // The script runs under bash, so the data file is named in its form.
  const std::string F = model::WinPathToCygwin(sFileData, cygwinRoot);
  // Without it the run still goes; only the final data file keeps its Coeffs sections.
  const std::vector<std::string> lines = ModifyDataScriptLines(F, F + ".bak");
  try {
    model::WriteStringListLf(lines, sFileSh);
  } catch (const std::runtime_error& e) {
    if (warnings) {
      warnings(e.what());
      warnings("ERROR: failed to save " + sFileSh);
    }
  }
}

std::optional<std::string> TLammps::CheckStart(const std::string& path, LammpsKeywords& k,
                                               const md::RunContext& context) {
  try {
    return checkStart(path, k, context);
  } catch (...) {
    rethrowAsRunStopped();
  }
}

void TLammps::StartWithData(const std::string& dataFile, LammpsKeywords& k,
                            const std::string& gromacsSuffix,
                            const std::vector<std::string>& atomTypes,
                            const md::RunContext& context,
                            const std::function<void(const std::string&)>& warnings) {
  try {
    startWithData(dataFile, k, gromacsSuffix, atomTypes, context, warnings);
  } catch (...) {
    rethrowAsRunStopped();
  }
}

void rethrowAsRunStopped() {
  try {
    throw;
  } catch (const RunStopped&) {
    throw;
  } catch (const md::RunError&) {
    throw;  // a check's own report, for the window to show
  } catch (const std::exception&) {
    // Anything else the run met gets the one failure text.
    throw RunStopped("Error: Failed to excecute LAMMPS.");
  }
}

}  // namespace lammps
