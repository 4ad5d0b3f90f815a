#include "platform/program_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += "[" + word + "]";
  return text;
}

// How the arguments split into options and operands, and which calls are wrong, for a program
// of two operands and one with options (one of them every word that begins "-a").
TEST(ProgramHelpTest, DoubleDashEndsTheOptionsAndIsNoOperand) {
  const ProgramHelp two{"two", "INPUT OUTPUT", "", "", 2, 2};
  const ProgramHelp tee{"tee", "[-a] [LOG]", "", "", -1, -1, {}, "-a* -s"};
  const struct {
    const char* label;
    const ProgramHelp& help;
    std::vector<std::string> args;
    std::string options, operands;
    int refused;  // the status answerCommandLine ends with; -1 when the program goes on
  } cases[] = {
      {"operands", two, {"in", "out"}, "", "[in][out]", -1},
      {"-- before them", two, {"--", "in", "out"}, "", "[in][out]", -1},
      {"a file named -x", two, {"--", "-x", "out"}, "", "[-x][out]", -1},
      {"-x without --", two, {"-x", "out"}, "[-x]", "[out]", 2},
      {"a second -- is an operand", two, {"--", "--", "out"}, "", "[--][out]", -1},
      {"too many after --", two, {"--", "a", "b", "c"}, "", "[a][b][c]", 2},
      {"--help after -- is a file", two, {"--", "--help", "out"}, "", "[--help][out]", -1},
      {"an option", tee, {"-a", "log"}, "[-a]", "[log]", -1},
      {"an option by its head", tee, {"-append", "log"}, "[-append]", "[log]", -1},
      {"an option word of its own", tee, {"-s"}, "[-s]", "", -1},
      {"not an option by its head", tee, {"-sx"}, "[-sx]", "", 2},
      {"an option after --", tee, {"--", "-a"}, "", "[-a]", -1},
      {"- is standard input", tee, {"-", "-a"}, "", "[-][-a]", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const CommandLine line = readCommandLine(c.args, c.help);
    EXPECT_EQ(joined(line.options), c.options);
    EXPECT_EQ(joined(line.operands), c.operands);
    testing::internal::CaptureStderr();
    const std::optional<int> done = answerCommandLine(c.args, c.help);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(done.value_or(-1), c.refused);
  }
}

}  // namespace
}  // namespace platform
