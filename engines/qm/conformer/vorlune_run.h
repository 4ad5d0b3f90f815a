// The conformer generator's runs on a saved input: the one-line batch file with the log pipe,
// the search in passes that keep the lowest-energy conformers, SMILES to 3D and the help text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm::conformer {

// The option presets of the first search pass, the fixed options and the SMILES examples.
const std::vector<std::string>& vorluneParamPresets();
const std::vector<std::string>& vorluneSmilesExamples();
inline constexpr const char* kPreOptimisationOptions =
    "-v 1 -c 10 --noGA -i 300 --randomSeed 51277";
inline constexpr const char* kSmilesOptions = "-v 1 -c 20 --noGA -i 300 --randomSeed 51277";
// The generator's banner: the version line and two more, each ended by CR LF.
std::string vorluneBanner();

// The line of "quorva_conf.bat": the quoted generator of the program folder, the options
// (word by word), the quoted input and output and, with the log, "2>&1 |" into lommerin with
// the quoted log path. Throws platform::UnsafeBatchNameError for a name or option word that
// cannot stand in the line.
std::string vorluneBatchLine(const std::string& appPath, const std::string& options,
                             const std::string& input, const std::string& output,
                             const std::string& logPath, bool withLog);

// Writes the first record of `source` into `target` with "C" as its first line, up to and
// including its "$$$$" line (or the end of the source); CR LF line ends. Throws
// model::FileError.
void writeFirstRecordAsMol(const std::string& source, const std::string& target);

enum class SaveAnswer { Yes, No, Cancel };

// What the windows above give the runs.
struct VorluneHost {
  std::function<bool()> superimposeLocked;  // true stops the search (shows its own message)
  // The Yes/No save prompt and Save As of the search, proposing `proposed` (the input as a
  // .mol): the path saved, which the window makes current; nothing when it was not saved.
  std::function<std::optional<std::string>(const std::string& proposed)> saveChangedMolecule;
  // The Yes/No/Cancel prompt of Convert and Open.
  std::function<SaveAnswer()> askSave;
  std::function<bool()> saveAs;          // Save As; true when saved
  std::function<void()> disableUndo;     // the main window's Undo item
  std::function<void()> closeAnimation;  // results are loaded into the animation window
  std::function<bool()> debugMode;       // the main window's debug memo is visible
  std::function<void(const std::string& path)> openInEditor;
  // The structure file of Open also loads its CONFLEX keyword line.
  std::function<void(const std::string& iniPath)> loadConflexIni;
  // The window's current file, which the front ends' buttons start from.
  std::function<std::string()> currentFile;
  // A file a run or Open has read into the molecule: the window makes it the current file.
  std::function<void(const std::string& path)> makeCurrent;
  // The program folder, with its closing separator, where the generator and lommerin lie.
  std::string appPath;
  // The user's folder, with its closing separator, where the help text is written.
  std::string userFolder;
  // The configured editor, which opens a file when openInEditor is empty.
  std::string editorPath;
};

// The option texts of a search.
struct VorluneOptions {
  std::string paramText;      // ParamCombo: the first pass's options
  std::string iterationText;  // Iteration: the number of passes
};

// Empty when the generator is in the program folder `appPath`; otherwise the words that say it
// is not.
[[nodiscard]] std::string vorluneMissing(const std::string& appPath);

// One generator run of pass p (RunVorlunePass): options from the combo for pass 1, else preset
// item 1; the batch file in the output's folder; the output deleted first; waits for the end.
// Returns why the batch line could not be written; empty when the generator ran. Throws
// platform::StartError when the batch cannot be started.
[[nodiscard]] std::string RunVorlunePass(int pass, const std::string& input,
                                         const std::string& output, const VorluneOptions& options,
                                         const VorluneHost& host);

// What a search or conversion came to.
struct VorluneRun {
  bool read = false;  // a result was read (and handed to host.makeCurrent)
  // The generator's result, for the window to read into the molecule; empty when none came.
  std::string result;
  // The folder the generator ran in, once it ran: the window's later commands work there.
  std::string workFolder;
  // Why it stopped, for the window to show (the generator missing, a SMILES it cannot take, a
  // name that cannot stand in the batch line, the reader's error on a result it could not
  // read); empty otherwise.
  std::string failure;
};

// The search's passes (SearchClick) on the saved input `input`. Its `result` is the file of the
// lowest-energy conformers, empty when the search left none. A bad Iteration text throws
// model::ConvertError; a selection whose input is missing or bad throws model::FileError or
// model::ParseError; a batch that cannot be started throws platform::StartError.
VorluneRun SearchFromInput(const std::string& input, const VorluneOptions& options,
                           const VorluneHost& host);
// SMILES to 3D (convertClick): the SMILES goes through "xjsmiles.smi" in the folder of `path`
// (the working folder when it has none), never through the batch line. Its `result` is
// "xjsmiles.mol", the lowest-energy conformer, when the generator made one.
VorluneRun ConvertSmilesToFile(const std::string& path, const std::string& smiles,
                               const VorluneHost& host);
// The generator's help text into the user's folder's "vorlune_help.txt", then opened in the
// editor.
// Returns why it could not be made (as VorluneRun's failure); empty when it was.
[[nodiscard]] std::string ShowVorluneHelp(const VorluneHost& host);
}  // namespace qm::conformer
