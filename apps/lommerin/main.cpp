// lommerin: standard input to standard output and to a log file, as tee does.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/program_help.h"
#include "tools/text/lommerin.h"

namespace {

// The closing "-a*" goes with the rule in the help text that a word such as -append counts as -a.
const platform::ProgramHelp kHelp{
    "lommerin",
    "[-a] [LOG]",
    "Copies standard input to standard output and, when LOG is given, to the log file LOG.",
    "Arguments:\n"
    "  LOG     the log file, written anew\n"
    "  -a LOG  appends to the log file instead (so does any first word whose second letter\n"
    "          is a: -append)\n"
    "\n"
    "Exit status:\n"
    "  0  the input copied\n"
    "  1  LOG could not be opened or written, or standard output not written (the reason on\n"
    "     standard error; standard output still gets the whole input)\n"
    "  2  a wrong call (an unknown option)",
    -1,
    -1,
    {},
    "-a*"};

}  // namespace

int main(int argc, char** argv) {
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  const platform::CommandLine line = platform::readCommandLine(argc, argv, kHelp);
  // After "--" the one word is the log's name, whatever it looks like.
  if (line.endOfOptions && line.options.empty()) {
    // There is one log at most, so "-- a b" leaves two operands and is refused, while a bare "--"
    // leaves none and goes on without a log.
    if (line.operands.size() > 1) return platform::refuseCall(kHelp, "too many arguments");
    return text::runLommerin(line.operands, stdin, stdout, stderr);
  }
  // The options go in first because runLommerin gets one flat list, and by the help text its first
  // word chooses appending: "-a run.log" becomes {"-a", "run.log"}.
  std::vector<std::string> args = line.options;
  args.insert(args.end(), line.operands.begin(), line.operands.end());
  return text::runLommerin(args, stdin, stdout, stderr);
}
