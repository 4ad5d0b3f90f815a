/*
 * Checks a list of text lines: how a text is split and joined, how name=value lines are looked up,
 * when the owner is told of a change, and which range of lines takeChanges reports. Except in the
 * table of line ends, the steps of a test work on one list, so the expected indices and counts
 * depend on the order of the calls.
 */
#include "ui/strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
  // Joining ends each line with CR LF, the last one too.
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
  // The six are SetText, two SetValues, Insert, Delete and the first Clear.
  EXPECT_EQ(changes, 6);
  EXPECT_THROW(s[0], std::out_of_range);
  EXPECT_THROW(s.Insert(1, "x"), std::out_of_range);
}

}  // namespace

namespace {

TEST(StringsTest, UpdatesTellTheOwnerOnceAndKeepWhatChanged) {
  ui::Strings lines;
  int told = 0;
  lines.onChange = [&] { ++told; };
  lines.BeginUpdate();
  lines.BeginUpdate();
  for (int i = 0; i < 100; ++i) lines.Add("line " + std::to_string(i));
  lines.EndUpdate();
  // The inner EndUpdate only closes its own level; the owner is told when the outer one ends.
  EXPECT_EQ(told, 0);
  lines.EndUpdate();
  EXPECT_EQ(told, 1);
  lines.EndUpdate();  // unmatched: nothing
  EXPECT_EQ(told, 1);

  struct Case {
    const char* label;
    std::function<void()> change;
    int first, last;
  };
  // The cases run in this order on the same list. From 100 lines, add puts one at index 100,
  // insert makes 102 and delete 101; dropping two then leaves 99, so the change starts at index
  // 99.
  const Case cases[] = {
      {"set one line", [&] { lines.Set(40, "x"); }, 40, 40},
      {"add", [&] { lines.Add("y"); }, 100, 100},
      {"insert moves the rest", [&] { lines.Insert(10, "z"); }, 10, ui::ChangedRange::kToEnd},
      {"delete moves the rest", [&] { lines.Delete(5); }, 5, ui::ChangedRange::kToEnd},
      {"assign of equal lines but two",
       [&] {
         std::vector<std::string> next = lines.lines();
         next[3] = "a";
         next[60] = "b";
         lines.Assign(next);
       },
       3, 60},
      {"assign of another length",
       [&] {
         lines.Assign(std::vector<std::string>(lines.lines().begin(), lines.lines().end() - 2));
       },
       99, ui::ChangedRange::kToEnd},
      {"text", [&] { lines.SetText("a\r\nb\r\n"); }, 0, ui::ChangedRange::kToEnd},
  };
  (void)lines.takeChanges();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.change();
    const ui::ChangedRange changed = lines.takeChanges();
    EXPECT_EQ(changed.first, c.first);
    EXPECT_EQ(changed.last, c.last);
    // Taking the changes also resets them, so each case starts with an empty range.
    EXPECT_TRUE(lines.takeChanges().empty());
  }
}

}  // namespace
