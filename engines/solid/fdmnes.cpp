// The FDMNES input written from the model and its cell, and the start of a run.
#include "engines/solid/fdmnes.h"

#include <exception>
#include <filesystem>
#include <stdexcept>

#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/solid/qe_run.h"
#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "model/debug_log.h"
#include "model/job_queue.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace solid {

namespace fs = std::filesystem;

void SetDefaultParams(TFDMNESParam& param) {
  param = TFDMNESParam{};
}

namespace {

bool readNumber(const std::string& text, double& value) {
  try {
    value = model::StrToFloatDot(model::Trim(text));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string general(double v) {
  return model::FloatToStrDot(v);
}

std::string joined(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

void saveLines(const std::vector<std::string>& lines, const std::string& path) {
  std::string text;
  // CR LF: the same writer saves the Windows batch file.
  for (const std::string& line : lines) text += line + "\r\n";
  fileio::writeFileAtomically(path, text);
}

}  // namespace

std::vector<std::string> FDMNESParamErrors(const TFDMNESParam& p, int atomCount) {
  std::vector<std::string> errors;
  double low = 0, high = 0, radius = 0;
  // A bound that is no number would pass as 0 and stop the writer later.
  const bool bounds = readNumber(p.RangeLow, low) && readNumber(p.RangeHigh, high);
  if (!bounds || low >= high) errors.push_back("ERROR: invalid range.");
  if (!readNumber(p.Radius, radius) || radius <= 0) errors.push_back("ERROR: invalid radius.");
  // The absorber is an atom's place in the list, from 1.
  if (p.TargetAtom < 1 || p.TargetAtom > atomCount) {
    errors.push_back("ERROR: invalid target atom.");
  }
  return errors;
}

std::string FDMNESRangeLine(const TFDMNESParam& p) {
  double low = 0, high = 0;
  if (!readNumber(p.RangeLow, low) || !readNumber(p.RangeHigh, high)) {
    throw std::runtime_error("ERROR: invalid range.");
  }
  // Across the edge the grid is finer: 0.2 eV steps up to 0, 0.5 up to 10 eV, then 1 eV.
  if (low < 0 && high > 10) return p.RangeLow + " 0.2 0.0 0.5 10. 1. " + p.RangeHigh;
  return p.RangeLow + " 0.5 " + p.RangeHigh;
}

std::vector<std::string> FDMNESInputLines(const TFDMNESParam& p, const std::string& base,
                                          const FDMNESCrystal& crystal) {
  // Absorber names the absorbing atom by its place, Filout the base name of the results.
  std::vector<std::string> lines = {
      "Absorber", std::to_string(p.TargetAtom), "Filout", base, "Range", FDMNESRangeLine(p)};
  // Energies given as photon energies rather than relative to the edge.
  if (p.Definition == 1) lines.push_back("Energpho");
  for (const std::string& text : {std::string("Edge"), p.Edge, std::string("Radius"), p.Radius})
    lines.push_back(text);
  if (p.LDOS) {
    lines.push_back("Density");
    lines.push_back(" state_all");
  }
  // The multiple-scattering (Green function) method instead of finite differences.
  if (p.Method == 0) lines.push_back("Green");
  lines.push_back("Crystal");
  if (p.Debug) {
    // Debug mode writes fcc copper (a = 3.61 Å, Z = 29), so a run can be checked apart from the
    // model.
    for (const char* text : {"3.61 3.61 3.61 90 90 90", "29 0.0 0.0 0.0", "29 0.5 0.5 0.0",
                             "29 0.0 0.5 0.5", "29 0.5 0.0 0.5"}) {
      lines.push_back(text);
    }
  } else {
    if (!crystal.failure.empty()) throw std::runtime_error(crystal.failure);
    lines.push_back(general(crystal.a) + " " + general(crystal.b) + " " + general(crystal.c) + " " +
                    general(crystal.alpha) + " " + general(crystal.beta) + " " +
                    general(crystal.gamma));
    for (const FDMNESCrystal::Site& site : crystal.sites) {
      // FDMNES wants the atomic number and fractional coordinates.
      lines.push_back(std::to_string(site.element) + " " + general(site.x) + " " + general(site.y) +
                      " " + general(site.z));
    }
  }
  // The broadened spectrum, which FDMNES writes as _conv.txt.
  if (p.Convolution) lines.push_back("Convolution");
  lines.push_back("End");
  return lines;
}

std::string MakeInputFile(FDMNESKeywords& keywords, const FDMNESCrystal& crystal,
                          const std::string& path) {
  if (keywords.bFirstTime) {
    keywords.bFirstTime = false;
    SetDefaultParams(keywords.ParamSave);
  }
  std::vector<std::string> lines;
  try {
    lines = FDMNESInputLines(keywords.ParamSave, model::GetBaseName(path), crystal);
  } catch (const std::exception& e) {
    return e.what();
  }
  try {
    saveLines(lines, path);
  } catch (const std::exception&) {
    return "ERROR: failed to generate " + path;
  }
  return "";
}

std::vector<std::string> FDMNESBatchLines(const std::string& folder, const std::string& program,
                                          const std::string& appPath, const std::string& log) {
  const auto quoted = [](const std::string& name) {
    return "\"" + platform::batchName(name, platform::BatchQuoting::Quoted) + "\"";
  };
  const std::string programFolder = fs::path(program).parent_path().string();
  // FDMNES looks for its space-group and cross-section tables in the working folder, hence
  // the two copies.
  return {"@echo off", "echo ******************************", "echo **  FDMNES Start            **",
          "echo ******************************", "@echo on", "cd " + quoted(folder),
          "copy " + quoted(joined(programFolder, "spacegroup.txt")) + " .",
          "copy " + quoted(joined(programFolder, "xsect.dat")) + " .",
          quoted(program) + " | " + quoted(appPath + "lommerin") + " " + quoted(log), "@echo off",
          "echo ******************************", "echo **  FDMNES End              **",
          "echo ******************************", "echo Exit in 10 seconds.",
          // cmd has no plain sleep; ten pings to localhost wait about the ten seconds.
          "ping -n 10 localhost > nul"};
}

namespace {

bool askOverwrite(const QEStartHooks& hooks, bool jp, const std::string& name) {
  const std::string text =
      jp ? name + "を上書きしますか ? " : "Are you sure you want to overwrite " + name + "?";
  return hooks.askYesNo && hooks.askYesNo(text);
}

FDMNESStart prepareStart(const std::string& file, FDMNESKeywords& k, const std::string& program,
                         bool cellSet, const QENote& note) {
  FDMNESStart start;
  const QEStartHooks& hooks = qeStartHooks();
  const qm::RunHost env = hooks.environment ? hooks.environment() : qm::RunHost{};
  const bool jp = env.japanese;
  start.userName = env.userName;
  start.queue = {env.queueFolder, env.appPath};
  start.toJobManager = env.runWithJM;
  const auto refused = [&start](std::string failure) {
    start.failure = std::move(failure);
    return start;
  };
  if (env.superimposeOn && env.superimposeOn())
    return refused(jp ? "重ね合わせ中は計算できません" : "Cannot calculate");
  if (std::string refusal = platform::batchPathRefusal(file); !refusal.empty())
    return refused(std::move(refusal));
  if (!cellSet) return refused("ERROR: simulation cell is not set.");
  // A queue without a place refuses the job before the molecule is saved or an overwrite asked.
  if (start.toJobManager)
    if (const auto place = model::QueuePlaceFor(start.queue); !place) return refused(place.failure);
  if (k.ParamSave.Debug) tell(note, "WARNING: Run with debug mode.");
  if (env.moleculeEdited && env.moleculeEdited()) {
    if (!hooks.askYesCancel || !hooks.askYesCancel(model::GetMoleculeChangedPrompt()))
      return refused("");
    if (!hooks.saveMainMolecule) return refused("Failed to Save\n" + file);
    try {
      hooks.saveMainMolecule(file);
    } catch (const std::exception& e) {
      return refused(e.what());
    }
  }
  std::string name;
  model::SplitDirName(file, start.folder, name);
  start.base = model::GetBaseName(file);
  start.input = joined(start.folder, start.base + ".fdmnes");
  start.batch = joined(start.folder, start.base + ".bat");
  const std::string log = joined(start.folder, start.base + ".fdmnes.log");
  // The names are checked before anything is asked or written.
  try {
    start.batchLines = FDMNESBatchLines(start.folder, program, env.appPath, log);
  } catch (const platform::UnsafeBatchNameError& e) {
    return refused(e.what());
  }
  if (model::FileExists(start.input) && !askOverwrite(hooks, jp, start.base + ".fdmnes"))
    return refused("");
  if (model::FileExists(joined(start.folder, start.base + "_conv.txt")) &&
      !askOverwrite(hooks, jp, start.base + "_conv.txt")) {
    return refused("");
  }
  start.ready = true;
  return start;
}

std::string finishStart(const FDMNESStart& start, FDMNESKeywords& k, const FDMNESCrystal& crystal,
                        const QENote& note) {
  const bool toQueue = start.toJobManager;
  // A place taken since the first look still refuses the job before its input is replaced or
  // its batch written.
  if (toQueue)
    if (const auto place = model::QueuePlaceFor(start.queue); !place) return place.failure;
  std::error_code ec;
  // Removed first, so the existence check below proves that this run wrote it.
  fs::remove(start.input, ec);
  // Its reason comes first; the check below then names the file it did not write.
  if (const std::string failure = MakeInputFile(k, crystal, start.input); !failure.empty())
    tell(note, failure);
  if (!md::CheckFileExistence(start.input, false)) return "";
  const std::string list = joined(start.folder, "fdmfile.txt");
  try {
    // FDMNES reads the number of jobs and their input names from fdmfile.txt.
    saveLines({" 1", start.base + ".fdmnes"}, list);
  } catch (const std::exception&) {
    tell(note, "ERROR: failed to generate fdmfile.txt.");
  }
  if (!md::CheckFileExistence(list, false)) return "";
  try {
    saveLines(start.batchLines, start.batch);
  } catch (const std::exception&) {
    // A batch left from an earlier run would start with other names.
    return "Error: Failed to save batch file for FDMNES.";
  }
  if (toQueue) {
    if (const auto submitted =
            model::SubmitJobToQueue(5, 1, start.userName, start.batch, start.queue);
        !submitted)
      return submitted.failure;
    return "";
  }
  try {
    model::ExecNoWait("", "\"" + start.batch + "\"", 1);
  } catch (const platform::StartError& e) {
    return e.what();
  }
  return "";
}

// A check's own report goes to the window; anything else unforeseen is the start's failure.
template <class Step>
auto guarded(Step step, decltype(step()) failed) {
  try {
    return step();
  } catch (const md::RunError&) {
    throw;
  } catch (const std::exception&) {
    return failed;
  }
}

}  // namespace

FDMNESStart PrepareFDMNESStart(const std::string& path, FDMNESKeywords& k,
                               const std::string& program, bool cellSet, const QENote& note) {
  FDMNESStart failed;
  failed.failure = "ERROR: failed to start FDMNES.";
  return guarded([&] { return prepareStart(path, k, program, cellSet, note); }, failed);
}

std::string FinishFDMNESStart(const FDMNESStart& start, FDMNESKeywords& k,
                              const FDMNESCrystal& crystal, const QENote& note) {
  return guarded([&] { return finishStart(start, k, crystal, note); },
                 std::string("ERROR: failed to start FDMNES."));
}

}  // namespace solid
