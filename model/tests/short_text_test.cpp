#include "model/short_text.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace model {
namespace {

// Texts in place and on the heap, and the edge between them, each through every door in and out.
TEST(ShortTextTest, HoldsEveryTextWholeInPlaceOrNot) {
  const std::string cases[] = {"",
                               "A",
                               "CA",
                               "LYS",
                               "1.00",
                               "999.99",
                               "12345",
                               "abcdefg",
                               "HETATM record tail",
                               std::string("a\0b", 3),
                               std::string(300, 'x')};
  static_assert(sizeof(ShortText) == 8);
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const ShortText t(text);
    EXPECT_EQ(t, text);
    EXPECT_EQ(text, t);
    EXPECT_EQ(t.size(), text.size());
    EXPECT_EQ(t.empty(), text.empty());
    EXPECT_EQ(std::string(t), text);
    EXPECT_EQ(std::string_view(t), text);
    EXPECT_EQ(t.c_str()[text.size()], '\0');
    ShortText copy = t;
    EXPECT_EQ(copy, t);
    ShortText moved = std::move(copy);
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(copy.empty());
    // Assigned from a part of itself, the text is kept whole.
    moved = std::string_view(moved).substr(text.size() / 2);
    EXPECT_EQ(moved, text.substr(text.size() / 2));
    moved += "!";
    EXPECT_EQ(moved, text.substr(text.size() / 2) + "!");
    // Grown by itself: across the edge from in place to the heap, and from its own bytes.
    ShortText doubled = t;
    doubled += doubled.view();
    EXPECT_EQ(doubled, text + text);
    doubled += 'x';
    EXPECT_EQ(doubled, text + text + "x");
    std::ostringstream out;
    out << t << '|';
    EXPECT_EQ(out.str(), text + "|");
    EXPECT_EQ("<" + t + ">", "<" + text + ">");
    // Emptied as a store's slot is: `= {}` takes the pointer door with a null pointer.
    ShortText cleared = t;
    cleared = {};
    EXPECT_TRUE(cleared.empty());
    EXPECT_EQ(cleared, ShortText());
  }
}

TEST(ShortTextTest, OrdersAndComparesAsItsText) {
  std::map<ShortText, int> byName;
  for (const char* name : {"CB", "CA", "N", "a longer name", "C"}) byName[name] = 1;
  std::string order;
  for (const auto& [name, one] : byName) order += name.str() + ",";
  EXPECT_EQ(order, "C,CA,CB,N,a longer name,");
  const ShortText a = "GLY", b = "GLU";
  EXPECT_NE(a, b);
  EXPECT_LT(b, a);
  EXPECT_TRUE(a == "GLY");
  EXPECT_FALSE(a != std::string("GLY"));
}

}  // namespace
}  // namespace model
