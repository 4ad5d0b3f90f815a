// lunebrin: a copy of a file without the CR of each CR LF.
#include <cstdio>

#include "platform/program_help.h"
#include "tools/text/lunebrin.h"

namespace {

const platform::ProgramHelp kHelp{
    "lunebrin",
    "INPUT OUTPUT",
    "Copies INPUT to OUTPUT, leaving out each CR that stands right before an LF.",
    "Arguments:\n"
    "  INPUT   the file read\n"
    "  OUTPUT  the copy, written anew (it may not be INPUT itself)\n"
    "\n"
    "Exit status:\n"
    "  0  the copy written\n"
    "  1  INPUT could not be read, or OUTPUT not written (the reason on standard error)\n"
    "  2  a wrong call",
    2,
    2};

}  // namespace

int main(int argc, char** argv) {
  // A call answered here ends with its own status before runLunebrin is reached.
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  // The operands keep the order of the usage line, INPUT then OUTPUT; swapping them would make the
  // source the file that is written anew.
  return text::runLunebrin(platform::readCommandLine(argc, argv, kHelp).operands, stdout, stderr);
}
