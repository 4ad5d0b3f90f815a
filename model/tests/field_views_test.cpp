#include "model/field_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace model {
namespace {

TEST(FieldViewsTest, EveryBlankSeparatesAndCommasOnRequest) {
  using Fields = std::vector<std::string_view>;
  const struct {
    const char* label;
    std::string line;
    bool commas;
    Fields fields;
  } cases[] = {
      {"runs of blanks and tabs", "  1.0\t\t-2  x ", false, {"1.0", "-2", "x"}},
      // A line read from a CR LF file on its own keeps the CR; it is no part of the last field.
      {"CR LF end", "Step Temp\r\n", false, {"Step", "Temp"}},
      {"form feed and vertical tab", "a\fb\vc", false, {"a", "b", "c"}},
      {"commas kept as text", "1,2 3", false, {"1,2", "3"}},
      {"commas separate", "1,,2 ,3", true, {"1", "2", "3"}},
      {"blank line", " \t\r", false, {}},
  };
  // One list kept over every line, as the large-file readers keep it: each line's fields
  // replace the last line's, none left over from a longer line before.
  Fields kept = {"left", "from", "before", "this", "table"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(splitFieldViews(c.line, c.commas), c.fields);
    splitFieldViews(c.line, kept, c.commas);
    EXPECT_EQ(kept, c.fields);
  }
}

// Every byte value: only the six blanks (and, when asked, the comma) separate, bytes above 127
// (UTF-8 text in a name) never do.
TEST(FieldViewsTest, OnlyBlanksAndCommasSeparateOfEveryByte) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char c = static_cast<char>(byte);
    const std::string line = std::string("a") + c + "b";
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    for (const bool commas : {false, true}) {
      const bool separates = blank || (commas && c == ',');
      const std::vector<std::string_view> expected =
          separates ? std::vector<std::string_view>{"a", "b"} : std::vector<std::string_view>{line};
      EXPECT_EQ(splitFieldViews(line, commas), expected);
    }
  }
}

}  // namespace
}  // namespace model
