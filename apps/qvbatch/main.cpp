// The suite's batch interpreter: runs the batch files the suite writes, as cmd would.
//   qvbatch FILE.bat [ARGUMENT...]   runs the batch file
//   qvbatch /c LINE...              runs one command line
#include <cstdio>
#include <string>
#include <vector>

#include "platform/batch_interpreter.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs("usage: qvbatch FILE.bat [ARGUMENT...] | qvbatch /c LINE\n", stderr);
    return 1;
  }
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
    batchArgs.push_back(args[i].find_first_of(" \t") == std::string::npos ? args[i]
                                                                          : "\"" + args[i] + "\"");
  return platform::runBatchFile(args[0], batchArgs);
}
