// The run of an engine on the current input, the same for every quantum-chemistry front end:
// program test, superimpose refusal, keyword dialog, extension switch, save prompt, the batch
// file beside the input and its work folder, then the job queue or a direct start.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/program_paths.h"

namespace qm {

// The names a batch file is written from, taken from the input's path when the run starts.
struct RunNames {
  std::string folder;      // no trailing "/"
  std::string fileName;    // extension included
  std::string baseName;    // fileName without its last extension
  std::string workFolder;  // fileName + "_temp"
  std::string batchFile;   // folder + "/" + fileName + ".bat"
};

// The names of the input at `path`.
RunNames namesOf(const std::string& path);

// In a batch mode (batchMode), the refusal when the keyword text reads as another engine's (`kind`,
// DetectInputType's word): the keyword dialog that would mend it has nobody to answer it and
// would wait unseen for ever. Outside a batch mode, empty. `path` is the input, named in the
// refusal.
[[nodiscard]] std::string keywordDialogRefusalInBatch(bool batchMode, const std::string& path,
                                                      const std::string& kind,
                                                      const std::string& engine);

// What an engine's keyword dialog leaves: the input its Set wrote under the engine's extension
// (which the window has made current), empty when it wrote none, and the keyword text as the
// dialog leaves it (as it was after Cancel).
struct KeywordDialogResult {
  std::string written;
  std::string keywords;
};
// Opens an engine's keyword dialog.
using KeywordDialog = std::function<KeywordDialogResult()>;

struct RunHost;

// What differs between engines.
struct EngineRun {
  std::string name;                     // "Gaussian": for the program-not-found message
  std::string inputType;                // DetectInputType's word: "gaussian"
  std::vector<std::string> extensions;  // the engine's own input extensions, lower case
  std::string inputMissing;             // "Gaussian File(*.gjf) not found"
  std::string programPath;              // the configured executable
  std::string consoleTitle;             // "Shellcmd gaussian"
  std::function<int()> cores;           // the queue's core count
  // Opens the engine's keyword dialog (when the keyword text is not the engine's).
  KeywordDialog keywordDialog;
  // Checks done on the input's path and the keyword text the run goes on with, before the names
  // are taken (Gaussian: network paths, the Link 0 lines); an empty text passes, any other text
  // is shown and stops the run.
  std::function<std::string(const std::string& path, const std::string& keywords)> precheck;
  // The batch lines (without line ends), for the host's program folder; throws
  // platform::UnsafeBatchNameError for a name that cannot stand in a batch line.
  std::function<std::vector<std::string>(const RunNames&, const RunHost&)> batchLines;
};

// What the windows above give the run.
struct RunHost {
  // The main window's keyword text (Text1) as the run starts: the engine's head, or another
  // engine's that its keyword dialog must replace first.
  std::string keywordText;
  std::function<void(const std::string& engine)> showProgramNotFound;
  std::function<bool()> superimposeOn;  // the superimpose view is on
  // The save prompt, proposing `proposed` (the input under the engine's extension): the path
  // Save As wrote, which the window makes the current file; nothing after No or Cancel.
  std::function<std::optional<std::string>(const std::string& proposed)> saveChangedMolecule;
  // Save As proposing `proposed`, without the question: the molecule was not edited and only
  // lies in another format than the engine reads. Unset: the save prompt above.
  std::function<std::optional<std::string>(const std::string& proposed)> saveInputAs;
  bool runWithJM = false;
  std::function<void(const std::string& folder)> noteWorkFolder;
  // The run is of a batch mode: nobody answers a dialog.
  bool batchMode = false;
  // The user's language is Japanese, for the refusals that have a Japanese text.
  bool japanese = false;
  // Whether the molecule was edited since it was read or saved, asked once the keyword dialog
  // (whose Set may mark it) is closed. Empty: not edited.
  std::function<bool()> moleculeEdited;
  // The user the job queue files the run under.
  std::string userName;
  // The program folder, with its closing separator: the engines shipped with the suite are
  // looked for there.
  std::string appPath;
  // The job queue's folder (the user's folder), with its closing separator.
  std::string queueFolder;
  // The computer's name, which batch lines hand to engines that ask for their host.
  std::string computerName;
  // The platform the batch lines are written for (model's PlatformId numbering).
  int platformId = 0;
  // A batch mode's arguments ask to save an input of another extension before the run ("-y").
  bool saveAsked = false;
  // The atomic numbers of the molecule the run gives the engine (the window's, which a save
  // before the run writes). Unset: they are read from the input on disk.
  std::function<std::vector<int>()> runElements;
  // The configured programs: each run takes its engine's path (and its launcher's) from here.
  model::ProgramPaths programPaths;
};

enum class RunOutcome {
  Started,         // started with ExecNoWait (or its failure to start in `failure`)
  Queued,          // handed to the job queue (or its refusal in `failure`)
  Stopped,         // a precondition failed; `failure` says which, unless the host was told
  NothingToStart,  // the keyword dialog left another engine's text, or the user said No
};

// What a run came to, and where it works.
struct RunStart {
  RunOutcome outcome = RunOutcome::Stopped;
  // The input's folder once the run passed its checks (also when it stopped later): the
  // window's later commands work there. Empty when it stopped before.
  std::string workFolder;
  // What the window shows, after entering workFolder: why the run stopped, or why its batch
  // could not be queued or started. Empty when there is nothing to tell.
  std::string failure;
};

// Runs the pattern on the input at `path` (the current file). Nothing is written or started
// when the run stops (also when the input's charge and multiplicity are impossible for its
// atoms: inputSpinStateRefusal). Returns what happened; a missing program goes to the host's
// showProgramNotFound, every other message comes back in the result.
RunStart startEngineRun(const std::string& path, const EngineRun& engine, const RunHost& host);

// Writes the molecule as the engine's input `proposed` before a run: through the save prompt
// when it was edited, else through Save As alone. The path written; nothing when the user
// declined or the host has no way to ask.
std::optional<std::string> saveForRun(const RunHost& host, const std::string& proposed,
                                      bool edited);

// The steps every engine's start shares, in the order the starts take them.
// "Cannot calculate" (in Japanese when the language is) while the superimposed view is on,
// else empty.
[[nodiscard]] std::string superimposedRefusal(const RunHost& host);
// When `engines` says the keyword text `keywords` is not the engine's, the keyword dialog: the
// text it leaves replaces `keywords`, and the input its Set wrote (under the engine's
// extension) replaces `input` and becomes `currentFile`. False when the text is still not the
// engine's afterwards.
[[nodiscard]] bool keywordsThroughDialog(const KeywordDialog& dialog,
                                         const std::function<bool(const std::string&)>& engines,
                                         std::string& keywords, std::string& input,
                                         std::string& currentFile);
// A molecule edited or to be renamed (`renamed`) is saved before the run through saveForRun:
// the path saved replaces `input` and becomes `currentFile`. False when nothing was saved.
[[nodiscard]] bool savedForRun(const RunHost& host, bool renamed, std::string& input,
                               std::string& currentFile);
// Why the input cannot run: `missing` when it is not on disk, else inputSpinStateRefusal.
// Empty when it can.
std::string inputRefusal(const std::string& input, const std::string& missing);

// The refusal of the job of `engine` (DetectInputType's word) on the molecule the run gives
// it, past the engine's limits or the memory budget (engineJobSizeRefusal), naming `input`;
// taken before anything of the job is saved, written or started. Empty when it may run.
[[nodiscard]] std::string jobSizeRefusal(const RunHost& host, const std::string& engine,
                                         const std::string& input, const std::string& keywords);

// Copies the user's input `input` to the scratch name `scratch` its engine (`engine`, as the
// user knows it: "MOPAC") reads in its work folder, without CR characters when `dropCR`. The
// refusal naming the input, the work folder and the system's reason when the copy fails (a full
// disk, a folder in the way), else empty; an older scratch file stays whole either way.
[[nodiscard]] std::string copyInputForRun(const std::string& input,
                                          const std::filesystem::path& scratch,
                                          const std::string& engine, bool dropCR);

// The batch text: the lines, each ended by CR LF.
std::string batchText(const std::vector<std::string>& lines);

}  // namespace qm
