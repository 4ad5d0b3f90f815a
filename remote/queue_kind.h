// The batch systems the dialog serves: the captions and visibility of its buttons for each
// queue kind, and the command each monitoring button sends.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace remote {

// In the order of the Queue box, which is also their number.
inline constexpr const char* kQueueKinds[] = {"PBS",   "LSF",      "ST",    "SGE",
                                              "T2SUB", "llsubmit", "SLURM", "NQS"};
// The number of a queue-kind text, -1 for none of them.
int QueueKindNumber(const std::string& kind);

inline constexpr const char* kAccountingCommand = "/home1/share/bin/uacct";
inline constexpr const char* kMonthlyAccountingCommand = "/home1/share/bin/thismonth";
// A site's host-name fragment that shows the accounting buttons; none by default, so only
// "localhost" does.
inline constexpr const char* kAccountingHostMarker = "";

struct QueueKindInputs {
  bool advance = false;          // the "Advance" box
  bool setButtonVisible = true;  // "SET" hidden means the preset profile set is in use
  std::string hostName;          // the host field
  std::string accountingMarker = kAccountingHostMarker;
};

// One change to a control: its visibility, its caption (or, for an edit, its text), or both.
struct ControlChange {
  std::string name;
  std::optional<bool> visible;
  std::optional<std::string> caption;
};

// The changes ApplyQueueKind makes, in order; returns the kind's number (-1 when the text is
// none of the eight, which leaves the captions alone).
int QueueKindChanges(const std::string& kind, const QueueKindInputs& inputs,
                     std::vector<ControlChange>& changes);

// How a monitoring button's command goes out.
enum class CommandRoute {
  None,         // no command for this kind
  Remote,       // plink, capture 1
  RemoteRaw,    // plink, capture 1, the user's own text: confirm before sending
  RemotePlain,  // plink, capture 0 (only standard output)
  Site,         // the site client of queue kind ST
  Message,      // nothing is sent; the text is shown
};

struct MonitorCommand {
  CommandRoute route = CommandRoute::None;
  std::string text;
};

struct MonitorInputs {
  std::string kind;  // the Queue text
  bool admin = false;
  bool advance = false;
  std::string submitPath;   // P, put in front of batch-system commands as typed
  std::string userFilter;   // U: the profile's login, else the local name, 8 characters
  std::string jobNo;        // J
  std::string login;        // for ps
  std::string programBase;  // ComboBoxProgramB
  std::string jobName;      // getfn
  std::string catFile;      // catfn
  std::vector<std::string> remoteDirParts;  // SplitRemoteDir
  // The site's accounting scripts (site settings), sent as they stand.
  std::string accountingCommand = kAccountingCommand;
  std::string monthlyAccountingCommand = kMonthlyAccountingCommand;
};

// The command of a button (its control name) for the inputs. Throws RefusedValue for a value
// the remote shell cannot take, a job number that is no job id, or names no shell may see.
MonitorCommand MonitorCommandFor(const std::string& button, const MonitorInputs& inputs);

// The user filter: the profile's login when set ("*" and empty are not), else the local
// ASCII-safe user name; cut to 8 characters.
std::string UserFilter(const std::string& login, const std::string& userNameAscii);

}  // namespace remote
