// The Amber runs: tLEaP, sander or both on the main window's PDB structure, the folders they
// work in, and the one way every Amber program is started.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engines/md/cell/run_context.h"

namespace amber {

struct AmberKeywords;
struct TAmberSanderSettings;

// <folder of file>/<base name of file>_amb_tmp: sander's work folder for the structure file.
std::string GetAmberWorkDir(const std::string& file);
// GetAmberWorkDir(file) + "/sander.log".
std::string GetSanderLogPath(const std::string& file);

// Throws std::runtime_error("Set path to Amber (AMBERHOME) appropriately") unless the folder
// amberHome exists.
void requireAmberHome(const std::string& amberHome);
// folder + "/" + name.
std::string inFolder(const std::string& folder, const std::string& name);

// Runs amberHome/bin/<program> with args as its argument vector in folder work, AMBERHOME set
// in the child's environment only. Standard input comes from the file input (empty: nothing),
// standard output goes to the file output and standard error to errors (empty: discarded);
// names are relative to work. Waits at most 600 s, keeping the main window's events going;
// a program still running then throws std::runtime_error("<program> is still running after
// 600 s: its output is not read."), and one that cannot be started "Failed to exec <program>:
// <why>".
void runAmberProgram(const std::string& amberHome, const std::string& work,
                     const std::string& program, const std::vector<std::string>& args,
                     const std::string& input, const std::string& output,
                     const std::string& errors);

// What the runs ask of the main window. Empty slots behave as written beside them.
struct AmberHooks {
  // A question with Yes and No (Yes and Cancel for an overwrite) shown as a warning; true for
  // Yes. Empty: No.
  std::function<bool(const std::string& text)> askYes;
  // An Amber structure was loaded: the main window empties its keyword boxes and refreshes
  // its atom list. Empty: nothing.
  std::function<void()> structureShown;
};
AmberHooks& amberHooks();

// True when the text can stand in a tLEaP command or a sander namelist string as it is: no
// blank, quote, control character or other character either program would act on.
bool IsSafeAmberWord(const std::string& text);

// Why sander cannot be given these settings (the QM mask goes into its namelist as typed), or
// nothing: the one check of the dialog's OK and of every run that writes sander's input.
std::optional<std::string> SanderSettingsProblem(const TAmberSanderSettings& settings);

// The runs stop where something is missing or fails by throwing the text the window shows
// (std::runtime_error, or model::FileError for a file that cannot be written); a declined
// question ends them quietly.
struct TAmber {
  // Each run takes the keyword record `k` it runs with (the one the keyword dialogs edit; a
  // run notes in it what it made: the first-run flag, the topology tLEaP built).
  // The context is the window's where the run was started (whether the molecule changed, the
  // messages' language, the job queue's user).
  // tLEaP then sander in <folder of file>/amb_tmp on the PDB file file (the main window's).
  // An earlier sander folder that cannot be set aside is told to warnings and the run goes on.
  static void StartAmber(const std::string& file, const AmberKeywords& k,
                         const md::RunContext& context,
                         const std::function<void(const std::string&)>& warnings = {});
  // tLEaP alone on the PDB file; its topology and coordinates are copied to files the user
  // chooses, and the topology becomes k's EditTopology. The coordinate file, for the window to
  // show with that topology (TAmberImport::LoadAmberStructure) and make current; none when the
  // user cancelled or a check of the cell library refused.
  static std::optional<std::string> StartLeap(const std::string& file, AmberKeywords& k,
                                              const md::RunContext& context);
  // sander alone on file (coordinates) and the dialog's topology, in GetAmberWorkDir(file); an
  // existing work folder is copied aside first.
  static void StartSander(const std::string& file, const AmberKeywords& k,
                          const md::RunContext& context);
};

}  // namespace amber
