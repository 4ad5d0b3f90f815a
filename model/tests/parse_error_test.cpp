#include "model/parse_error.h"

#include <gtest/gtest.h>

namespace model {
namespace {

TEST(ParseErrorTest, ControlCharactersFromTheFileAreShownEscaped) {
  const struct {
    const char* label;
    std::string found;
    std::string shown;
  } cases[] = {
      {"escape sequence", "\x1b[2J\x1b]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
      {"line ends", "a\r\nb", "a\\x0D\\x0Ab"},
      {"delete and a tab", "x\x7f\ty", "x\\x7F\ty"},
      {"text beyond ASCII", "Å", "Å"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ParseError e = ParseError::expected("in\x1b.xyz", 3, "a number", c.found);
    EXPECT_EQ(std::string(e.what()), "in\\x1B.xyz:3: expected a number, found " + c.shown);
    // The path itself is kept as given, for callers that open it.
    EXPECT_EQ(e.path(), "in\x1b.xyz");
  }
}

}  // namespace
}  // namespace model
