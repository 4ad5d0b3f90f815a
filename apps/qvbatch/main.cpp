// The suite's batch interpreter: runs the batch files the suite writes, as cmd would.
//   qvbatch FILE.bat [ARGUMENT...]   runs the batch file
//   qvbatch /c LINE...              runs one command line
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/batch_interpreter.h"
#include "platform/program_help.h"
#include "platform/spawn.h"
#include "platform/termination.h"

namespace {

const platform::ProgramHelp kHelp{
    "qvbatch",
    "FILE.bat [ARGUMENT]...  |  qvbatch /c LINE",
    "Runs the batch files the suite writes (for the engines and the job manager) as cmd\n"
    "would, or one command line.",
    "Arguments:\n"
    "  FILE.bat    the batch file; the ARGUMENTs are its %1, %2, ...\n"
    "  /c LINE     runs the one command line\n"
    "\n"
    "Exit status:\n"
    "  the error level the batch file or the line ends with; 1 when the batch file cannot be\n"
    "  read (the reason on standard error); 2 a wrong call",
    1,
    -1};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> given(argv + 1, argv + argc);
  if (const auto done = platform::answerCommandLine(given, kHelp)) return *done;
  const std::vector<std::string> args = platform::readCommandLine(given, kHelp).operands;
  // A job ended by the job manager or a terminal takes the programs of its lines along.
  platform::endChildrenOnSignal();
  try {
    if (args[0] == "/c" || args[0] == "/C") {
      std::string line;
      // The words were split from a command line; put quotes back around words with blanks.
      for (std::size_t i = 1; i < args.size(); ++i) {
        const bool blanks = args[i].find_first_of(" \t") != std::string::npos;
        line += (i > 1 ? " " : "") + (blanks ? "\"" + args[i] + "\"" : args[i]);
      }
      return platform::runBatchLine(line);
    }
    // %1... keep the quotes that cmd would see around an argument with blanks.
    std::vector<std::string> batchArgs;
    for (std::size_t i = 1; i < args.size(); ++i)
      batchArgs.push_back(
          args[i].find_first_of(" \t") == std::string::npos ? args[i] : "\"" + args[i] + "\"");
    return platform::runBatchFile(args[0], batchArgs);
  } catch (const std::exception& e) {
    // A fault of the interpreter ends the programs of its lines too, as a signal would.
    platform::endChildren();
    std::fprintf(stderr, "qvbatch: %s\n", e.what());
    return 1;
  }
}
