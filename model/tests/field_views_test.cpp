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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(splitFieldViews(c.line, c.commas), c.fields);
  }
}

}  // namespace
}  // namespace model
