#include "model/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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
  EXPECT_TRUE(CheckFloat("1.5", "Temperature"));
  EXPECT_TRUE(CheckFloat(" -2e3 ", "Temperature"));
  EXPECT_FALSE(CheckFloat("1,5", "Temperature"));
  EXPECT_FALSE(CheckFloat("abc", ""));
  EXPECT_TRUE(CheckInteger("12", "Steps"));
  EXPECT_FALSE(CheckInteger("1.0", "Steps"));
  EXPECT_FALSE(CheckInteger("", ""));
  messageHandlers().remove(id);
  EXPECT_EQ(shown, (std::vector<std::string>{"Invalid Temperature", "Invalid Steps"}));
}

}  // namespace
}  // namespace model
