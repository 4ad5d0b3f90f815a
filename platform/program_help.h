// The command-line conventions every program of the suite keeps: "--help" and "--version"
// answered on standard output with status 0 before anything else, a wrong call (an unknown
// option among them) told on standard error with status 2, and a windowed program without a display
// ended with one line and status 1 rather than by the toolkit's abort.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What "--help" tells of a program. Fewer operands than minOperands or more than maxOperands
// is a wrong call; maxOperands -1 leaves the upper bound to the program (one with options of
// its own).
struct ProgramHelp {
  std::string_view name;      // "dastrel"
  std::string_view synopsis;  // after the name in the usage line: "INPUT OUTPUT"
  std::string_view summary;   // what it does, one or more lines
  std::string_view details;   // its arguments, files and exit statuses, ready to print
  int minOperands = 0;
  int maxOperands = 0;
  // A program with a usage text of its own shows that for --help instead.
  std::string_view ownText = {};
  // The options the program takes, blank-separated ("-a"; "-a*" for every word that begins
  // so): options come before the first operand, and a word there that starts with "-" and is
  // none of them is a wrong call. A program that reads its options itself (with values, long
  // names) says so instead.
  std::string_view options = {};
  bool readsOwnOptions = false;
};

// The suite's version, as "--version" prints it.
std::string_view suiteVersion();

// The help text: "Usage: name synopsis", the summary, the details and where to report.
std::string helpText(const ProgramHelp& help);

// Looks at the arguments after the program name before the program does anything: "--help"
// or "--version" (before a "--") prints its text to standard output, a wrong number of
// operands (for a program that counts them) prints the error and a pointer to --help to
// standard error. The operands are counted as readCommandLine splits them. Returns the status
// to end with then (0 or 2); nothing when the program goes on with its work.
std::optional<int> answerCommandLine(const std::vector<std::string>& args, const ProgramHelp& help);
std::optional<int> answerCommandLine(int argc, char** argv, const ProgramHelp& help);

// The arguments after the program's name as answerCommandLine reads them: the options before
// the first operand (a word that starts with "-" and is not "-" alone), then the operands. A
// "--" ends the options and is in neither list, so that a file named "-x" after it is an
// operand. For a program that reads its options itself (readsOwnOptions) every argument is
// an operand as given, "--" included: its own reader must take "--" as the end of options.
struct CommandLine {
  std::vector<std::string> options;
  std::vector<std::string> operands;
  bool endOfOptions = false;  // a "--" ended the options
};
CommandLine readCommandLine(const std::vector<std::string>& args, const ProgramHelp& help);
CommandLine readCommandLine(int argc, char** argv, const ProgramHelp& help);

// "name: message" and "Try 'name --help' for more information." on standard error; returns 2,
// the status of a wrong call.
int refuseCall(const ProgramHelp& help, std::string_view message);

// The Qt platform a window is shown on: the first name of QT_QPA_PLATFORM (a list split by
// ";") whose display answers, xcb needing an X server at DISPLAY and wayland a compositor at
// WAYLAND_DISPLAY; any other name (offscreen, minimal, vnc, ...) is taken as it stands. Where
// QT_QPA_PLATFORM is unset or empty, xcb and then wayland (wayland first in a Wayland
// session, as Qt has it). Empty when no display answers: a stale DISPLAY left by an ssh
// session whose forwarding is gone is no display.
std::string windowPlatform();
// True when windowPlatform() names one.
bool canShowWindows();
// True when an X server answers at DISPLAY or a Wayland compositor at WAYLAND_DISPLAY,
// whatever Qt platform the program itself runs on: where another program's window (a
// terminal) can open.
bool displayAnswers();
// Puts windowPlatform() into QT_QPA_PLATFORM, so that Qt starts on the platform found to
// answer rather than on its own guess; false, and nothing changed, when there is none.
bool selectWindowPlatform();
// A run that shows no window (a batch mode) draws on Qt's offscreen platform, whatever the
// environment names: a display it does not need must not end it.
void selectWindowlessPlatform();
// Why no window can be shown, for the line that says so: "DISPLAY and WAYLAND_DISPLAY are not
// set", "the display :987 does not answer", ...
std::string whyNoWindow();
// The one line a windowed program ends with where it cannot show its window, saying why;
// returns 1.
int refuseWithoutDisplay(std::string_view program);

}  // namespace platform
