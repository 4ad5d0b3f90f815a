// The job scripts an upload puts beside the input: the built-in script of each program entry
// and queue, the user's templates, and the method text's two halves.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "remote/site_settings.h"

namespace remote {

// An upload that cannot go on; what() is the message the user sees.
class SendRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kProcessCountError = "ERROR: failed to recongnize number of processes";

// The part of the method text before its first ";" (empty without one), and the part after it
// (the whole trimmed text without one).
std::string ScriptArgs(const std::string& method);
std::string SubmitOptions(const std::string& method);

// The text cut into words as sh would without expanding anything: blanks separate, single
// and double quotes group, a backslash keeps the next character. Throws RefusedValue for a
// quote left open.
std::vector<std::string> ShellWords(const std::string& text);
// Each word of the text quoted by ShellQuote, joined by blanks; "" for no words. Throws
// RefusedValue (naming `what`) for a word with a control character.
std::string QuotedWords(const std::string& text, const std::string& what);

// Throws RefusedValue naming the value and its first character outside A-Z a-z 0-9 . _ + -:
// the values a template or the site client places as they stand.
void RequirePlainValue(const std::string& value, const std::string& what);
// A job's file or input name as a send takes it: any bytes a file name may hold, which every
// remote line quotes (ShellQuote, PsftpQuote); a control character is refused, naming `what`.
// A template's lines and a COSMO list take the name verbatim, so for those entries the name is
// held to RequirePlainValue.
void RequireSendableName(const std::string& entry, const std::string& value,
                         const std::string& what);
// As RequirePlainValue, and neither empty, "." nor "..": a name within the job folder.
void RequirePlainName(const std::string& value, const std::string& what);

// The header lines of a job script for the queue and process count, and the MPI launcher in
// front of the program. A count below 1 throws SendRefused(kProcessCountError): a script
// without them would run on the wrong number of processes.
std::vector<std::string> QueueHeaderLines(const std::string& queue, int n);
std::string MpiRunPrefix(const std::string& queue, int n);

// Every job upload's values. `name`, `base`, `ext` are those of the current file.
struct JobSpec {
  std::string entry;   // the program entry (ComboBoxProgram)
  std::string kind;    // the program kind (ComboBoxProgramB)
  std::string queue;   // the queue kind text
  std::string method;  // the method text as typed
  std::string name, base, ext;
  std::string in;  // the input's remote name
  int np = 1;
  std::string userNameAscii;
  int jobIndex = 0;
  // LAMMPS: the process count text and the MPI switch.
  std::string lammpsProcs;
  bool lammpsMpi = false;
  // Quantum ESPRESSO: process count text, MPI switch, output folder name, whether the output
  // folder goes up zipped, and the executable's file name.
  std::string qeProcs;
  bool qeMpi = false;
  std::string qeOutdir;
  bool qeContinue = false;
  std::string qeExec;
};

struct JobScript {
  std::vector<std::string> lines;
  std::string localFile = "quorva_script.txt";  // written with CR LF, uploaded as .unix
  std::string remoteName;                       // empty: no script for this entry and queue
  bool chmod = false;
  std::vector<std::string> notices;  // lines for the terminal
};

// True when the two-character start of the kind is "g0" or "g1", or the kind is "g98".
bool IsGaussianKind(const std::string& kind);
// True when the entry's extension begins with "txt".
bool IsTemplateEntry(const std::string& entry);
// The entry when it is a path ("~", "/" or "." first), else the kind.
std::string ProgramCommand(const std::string& entry, const std::string& kind);
// Every "$0", "$1", "$2", "$np", "$id" replaced in that order. Refuses (RequirePlainValue)
// a file name, base, extension or user name outside the plain set.
std::string ReplacePlaceholders(const std::string& line, const JobSpec& job);
// The method cut at each ";" into script lines, placeholders replaced; the first empty piece
// ends the script.
std::vector<std::string> LlsubmitScript(const JobSpec& job);

// The script name and the GROMACS script mode for the queue; {"", 0} when the queue has
// none (GROMACS, LAMMPS, Quantum ESPRESSO and ERmod jobs cannot use it).
struct QueueScriptName {
  std::string name;
  int mode = 0;
};
QueueScriptName ScriptNameForQueue(const std::string& queue);
// The name with the job number before each ".": job 3 of "script.pbs" is "script3.pbs".
std::string NumberedScriptName(const std::string& name, int job);

// A template's script; `templateLines` empty when the file does not exist (a notice and the
// default script).
JobScript TemplateScript(const JobSpec& job,
                         const std::optional<std::vector<std::string>>& templateLines);
// The built-in script of the entry for the queue. GROMACS scripts are written by the GROMACS
// front end: this gives their name and chmod only. Throws SendRefused for a queue an entry
// cannot use, a process count below 1, and an output folder that is not a plain name.
JobScript BuiltInScript(const JobSpec& job, const SiteSettings& site);
// Refuses (SendRefused) a queue the entry's built-in script has no name for, as BuiltInScript
// would; reads only the entry and the queue, so it can come before the input is prepared.
void RequireQueueScript(const JobSpec& job);

}  // namespace remote
