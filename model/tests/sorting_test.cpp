#include "model/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "model/field_checks.h"
#include "model/messages.h"
#include "model/range_error.h"

namespace model {
namespace {

TEST(SortingTest, IndexFollowsAscendingValues) {
  const std::vector<double> values0{3.5, -1.0, 2.0, 2.0, 10.0};
  std::vector<int> idx;
  SortIndexByValue(5, values0, idx);
  ASSERT_EQ(idx.size(), 5u);
  EXPECT_EQ(idx[0], 1);
  EXPECT_EQ(idx[4], 4);
  for (int i = 1; i < 5; ++i) EXPECT_LE(values0[idx[i - 1]], values0[idx[i]]);
  EXPECT_EQ(values0[0], 3.5);  // the values stay as they were

  std::vector<double> values1{0.0, 5.0, 4.0, 3.0};  // entry 0 unused
  std::vector<int> index;
  SortValuesWithIndex(3, values1, index);
  EXPECT_EQ(index, (std::vector<int>{0, 3, 2, 1}));

  SortIndexByValue(0, {}, idx);
  EXPECT_TRUE(idx.empty());
  EXPECT_THROW(SortValuesWithIndex(4, values1, index), RangeError);
}

TEST(SortingTest, LargeSortedAndShuffledInputs) {
  // Already sorted input is the worst case of a first-element pivot; it must not overflow
  // the stack, and the result must still be a permutation in order.
  for (bool shuffled : {false, true}) {
    SCOPED_TRACE(shuffled);
    std::vector<double> values(200000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 1000);
    std::sort(values.begin(), values.end());
    if (shuffled) std::shuffle(values.begin(), values.end(), std::mt19937(7));
    std::vector<int> idx;
    SortIndexByValue(static_cast<int>(values.size()), values, idx);
    std::vector<int> seen(idx);
    std::sort(seen.begin(), seen.end());
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int>(i));
    for (std::size_t i = 1; i < idx.size(); ++i) ASSERT_LE(values[idx[i - 1]], values[idx[i]]);
  }
}

TEST(FieldChecksTest, InvalidFieldsAreNamed) {
  std::vector<std::string> shown;
  const int id = messageHandlers().add([&](const std::string& m) { shown.push_back(m); });
  EXPECT_EQ(InvalidFloat("1.5", "Temperature"), std::nullopt);
  EXPECT_EQ(InvalidFloat(" -2e3 ", "Temperature"), std::nullopt);
  EXPECT_EQ(InvalidFloat("1,5", "Temperature"), "Invalid Temperature");
  EXPECT_EQ(InvalidInteger("12", "Steps"), std::nullopt);
  EXPECT_EQ(InvalidInteger("1.0", "Steps"), "Invalid Steps");
  EXPECT_EQ(InvalidInteger("", "Steps"), "Invalid Steps");
  messageHandlers().remove(id);
  // The words are the window's to show.
  EXPECT_TRUE(shown.empty());
}

// The rule the dialogs' field rows share with the hand-written checks: the program's decimal
// point, blanks around the number allowed, nothing C's readers would add.
TEST(FieldChecksTest, RowCheckersReadByTheProgramsRule) {
  struct Case {
    const char* label;
    std::optional<std::string> (*check)(std::string_view, std::string_view);
    const char* text;
    bool passes;
  };
  const Case cases[] = {
      {"float", InvalidFloat, "0.004", true},
      {"float with blanks and sign", InvalidFloat, " +2e-3 ", true},
      {"float with a tab", InvalidFloat, "\t1.5", true},
      {"float refuses a comma", InvalidFloat, "0,002", false},
      {"float refuses text", InvalidFloat, "fast", false},
      {"float refuses inf", InvalidFloat, "inf", false},
      {"float refuses an empty text", InvalidFloat, "", false},
      {"integer", InvalidInteger, "-1", true},
      {"integer refuses a fraction", InvalidInteger, "50.5", false},
      {"integer refuses an exponent", InvalidInteger, "1e3", false},
      {"integer refuses two signs", InvalidInteger, "+-5", false},
      {"integer refuses past 32 bits", InvalidInteger, "2147483648", false},
      {"count", InvalidCount, " 1", true},
      {"count refuses zero", InvalidCount, "0", false},
      {"count refuses a fraction", InvalidCount, "2.0", false},
      {"positive", InvalidPositive, "0.5", true},
      {"positive refuses zero", InvalidPositive, "0", false},
      {"positive refuses text", InvalidPositive, "dense", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto message = c.check(c.text, "dt");
    if (c.passes)
      EXPECT_FALSE(message) << *message;
    else
      EXPECT_EQ(message, std::optional<std::string>("Invalid dt"));
  }
}

}  // namespace
}  // namespace model
