#include "ui/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(StringsTest, TextSplitsAtEveryLineEndAndJoinsWithCrLf) {
  struct Case {
    const char* label;
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF", "a\nb", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"empty lines kept", "a\r\n\r\nb", {"a", "", "b"}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui::Strings s;
    s.SetText(c.text);
    EXPECT_EQ(s.lines(), c.lines);
  }
  ui::Strings s;
  s.Add("a");
  s.Add("b");
  EXPECT_EQ(s.Text(), "a\r\nb\r\n");
  EXPECT_EQ(s.CommaText(), "a,b");
}

TEST(StringsTest, LooksUpWithoutRegardToCaseAndTellsItsOwner) {
  ui::Strings s;
  int changes = 0;
  s.onChange = [&] { ++changes; };
  s.SetText("Method=RHF\r\nbasis=6-31G\r\n");
  EXPECT_EQ(s.IndexOf("METHOD=rhf"), 0);
  EXPECT_EQ(s.Values("BASIS"), "6-31G");
  EXPECT_EQ(s.Values("charge"), "");
  s.SetValues("Charge", "0");
  s.SetValues("method", "UHF");
  EXPECT_EQ(s[0], "method=UHF");
  EXPECT_EQ(s.Names(2), "Charge");
  s.Insert(0, "first");
  s.Delete(1);
  s.Clear();
  s.Clear();  // already empty: no change
  EXPECT_EQ(changes, 6);
  EXPECT_THROW(s[0], std::out_of_range);
  EXPECT_THROW(s.Insert(1, "x"), std::out_of_range);
}

}  // namespace
