/*
 * Checks the integer keys under which a force field files its parameters, and the table that
 * stores them. A key combines atom type numbers, as digits in a radix one larger than the number
 * of types, with a context where the section has one; -1 stands for a refused key. Adding a type
 * changes the radix and with it the keys, so types have to be complete, or the radix frozen,
 * before keys are relied upon. The later tests cover the records that compute their own keys, the
 * rules for replacing rows, and the hashed lookup of KeyedTable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "conformer/forcefield/keyed_table.h"
#include "conformer/forcefield/parameter_records.h"
#include "conformer/forcefield/tests/test_force_field.h"

namespace conformer::forcefield {
namespace {

// Four types numbered 0..3 (radix 5).
struct Types {
  // Declared first because the initialisers of the types below use it; members are initialised in
  // the order of declaration.
  std::shared_ptr<TestForceField> ff = TestForceField::create();
  AtomTypePtr a = ff->addAtomType("A", 6, "");
  AtomTypePtr b = ff->addAtomType("B", 6, "");
  AtomTypePtr c = ff->addAtomType("C", 7, "");
  AtomTypePtr d = ff->addAtomType("D", 8, "");
};

TEST(ParameterKeysTest, ComputesTheWorkedStretchKey) {
  auto ff = TestForceField::create();
  const auto x = ff->addAtomType("X", 6, "");
  const auto y = ff->addAtomType("Y", 1, "");
  // X is number 0 and Y is number 1, and two types plus one give the radix 3. The literal 6 pins
  // the layout of the key: a change in how digits and context are combined shows here, while tests
  // that compare two computed keys could still pass.
  ASSERT_EQ(ff->getKeyRadix(), 3);
  EXPECT_EQ(ff->getBondKey(1, y, x), 6);
  EXPECT_EQ(ff->getBondKey(1, x, y), 6);
}

// A bond, angle, stretch-bend or torsion read backwards is the same one, and so is an out-of-plane
// centre with its three neighbours permuted. Swapping a central atom with an outer one gives a
// different key.
TEST(ParameterKeysTest, FoldsSymmetricOrdersTogether) {
  Types t;
  const auto& ff = *t.ff;
  struct Case {
    const char* label;
    ParameterKey first, second;
    bool same;
  } cases[] = {
      {"stretch a-b / b-a", ff.getBondKey(0, t.a, t.b), ff.getBondKey(0, t.b, t.a), true},
      {"angle a-b-c / c-b-a", ff.getAngleKey(3, t.a, t.b, t.c), ff.getAngleKey(3, t.c, t.b, t.a),
       true},
      {"angle centre matters", ff.getAngleKey(3, t.a, t.b, t.c), ff.getAngleKey(3, t.b, t.a, t.c),
       false},
      {"stb a-b-c / c-b-a", ff.getStretchBendKey(11, t.a, t.b, t.c),
       ff.getStretchBendKey(11, t.c, t.b, t.a), true},
      {"torsion reversed", ff.getTorsionKey(2, t.a, t.c, t.b, t.d),
       ff.getTorsionKey(2, t.d, t.b, t.c, t.a), true},
      {"torsion inner order matters", ff.getTorsionKey(2, t.a, t.c, t.b, t.d),
       ff.getTorsionKey(2, t.a, t.b, t.c, t.d), false},
      {"oop neighbours permuted", ff.getOutOfPlaneKey(t.a, t.b, t.c, t.d),
       ff.getOutOfPlaneKey(t.d, t.b, t.a, t.c), true},
      {"oop centre matters", ff.getOutOfPlaneKey(t.a, t.b, t.c, t.d),
       ff.getOutOfPlaneKey(t.b, t.a, t.c, t.d), false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    // Without this, two refused keys would both be -1 and pass as equal.
    EXPECT_GE(row.first, 0);
    EXPECT_EQ(row.first == row.second, row.same);
  }
}

TEST(ParameterKeysTest, RefusesContextsAndTypesOutOfRange) {
  Types t;
  const auto& ff = *t.ff;
  const AtomTypePtr none;
  // One past the last context in each section: bonds take 0 to 4, angles 0 to 8 and stretch-bends
  // 0 to 11.
  EXPECT_EQ(ff.getBondKey(5, t.a, t.b), -1);
  EXPECT_EQ(ff.getBondKey(-1, t.a, t.b), -1);
  EXPECT_EQ(ff.getAngleKey(9, t.a, t.b, t.c), -1);
  EXPECT_EQ(ff.getStretchBendKey(12, t.a, t.b, t.c), -1);
  EXPECT_EQ(ff.getBondKey(0, t.a, none), -1);
  EXPECT_EQ(ff.getOutOfPlaneKey(t.a, none, t.c, t.d), -1);
  // A type of another, larger force field would reach past the radix.
  Types other;
  // Seven types in the other force field give its last one the number 6. In radix 5 that is no
  // single digit: 6 = 1 * 5 + 1 would carry into the next digit and could match the key of quite
  // different types.
  for (int k = 0; k < 3; ++k) other.ff->addAtomType("E" + std::to_string(k), 6, "");
  EXPECT_EQ(ff.getBondKey(0, t.a, other.ff->getAtomType(6)), -1);
}

TEST(ParameterKeysTest, ExpandsTheWildCardContextToEverySectionContext) {
  Types t;
  auto stretch = BondType::create(t.ff, -1, t.b, t.a);
  auto angle = AngleType::create(t.ff, -1, t.a, t.b, t.c);
  auto stb = StretchBendType::create(t.ff, -1, t.a, t.b, t.c);
  auto torsion = TorsionType::create(t.ff, -1, t.a, t.b, t.c, t.d);
  struct Case {
    const char* label;
    std::vector<ParameterKey> keys, expected;
  } cases[] = {
      {"stretch", stretch->getKeys(), {}},
      {"angle", angle->getKeys(), {}},
      {"stb", stb->getKeys(), {}},
      {"torsion", torsion->getKeys(), {}},
  };
  // The wild card covers only contexts 0 and 1 for a stretch, although getBondKey() accepts up to
  // 4. The other sections expand to their full range. The vectors are compared as they are, so the
  // keys must come in ascending context order.
  for (int c = 0; c < 2; ++c) cases[0].expected.push_back(t.ff->getBondKey(c, t.a, t.b));
  for (int c = 0; c < 9; ++c) cases[1].expected.push_back(t.ff->getAngleKey(c, t.a, t.b, t.c));
  for (int c = 0; c < 12; ++c)
    cases[2].expected.push_back(t.ff->getStretchBendKey(c, t.a, t.b, t.c));
  for (int c = 0; c < 6; ++c)
    cases[3].expected.push_back(t.ff->getTorsionKey(c, t.a, t.b, t.c, t.d));
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.keys, row.expected);
  }
}

// A bond puts the lower type number first. A torsion is turned round as a whole when its inner
// pair is out of order: a-c-b-d has the inner numbers 2 and 1, so it becomes d-b-c-a. An angle
// keeps the order it was given; its key is folded all the same.
TEST(ParameterKeysTest, FactoriesOrderTheirTypes) {
  Types t;
  const auto bond = BondType::create(t.ff, 0, t.c, t.a);
  EXPECT_EQ(bond->type1, t.a);
  EXPECT_EQ(bond->type2, t.c);
  const auto reversed = TorsionType::create(t.ff, 0, t.a, t.c, t.b, t.d);
  EXPECT_EQ(reversed->type1, t.d);
  EXPECT_EQ(reversed->type2, t.b);
  EXPECT_EQ(reversed->type3, t.c);
  EXPECT_EQ(reversed->type4, t.a);
  EXPECT_EQ(reversed->getKeys(), TorsionType::create(t.ff, 0, t.d, t.b, t.c, t.a)->getKeys());
  const auto angle = AngleType::create(t.ff, 0, t.c, t.b, t.a);
  EXPECT_EQ(angle->type1, t.c);
  // The factories answer a missing force field or type with a null pointer instead of a record.
  EXPECT_FALSE(BondType::create(nullptr, 0, t.a, t.b));
  EXPECT_FALSE(AngleType::create(t.ff, 0, t.a, nullptr, t.b));
  EXPECT_FALSE(OutOfPlaneType::create(t.ff, t.a, t.b, t.c, nullptr));
  EXPECT_FALSE(AtomType::create(t.ff, -1));
}

TEST(ParameterKeysTest, LaterRowsReplaceEarlierOnesPerKey) {
  Types t;
  auto wild = BondType::create(t.ff, -1, t.a, t.b);
  auto specific = BondType::create(t.ff, 1, t.b, t.a);
  t.ff->fileBondType(wild);
  t.ff->fileBondType(specific);
  // The wild-card row was filed under contexts 0 and 1; the later row replaced it under 1 only.
  EXPECT_EQ(t.ff->findBondType(t.ff->getBondKey(0, t.a, t.b)), wild);
  EXPECT_EQ(t.ff->findBondType(t.ff->getBondKey(1, t.a, t.b)), specific);

  auto first = AngleType::create(t.ff, 2, t.a, t.b, t.c);
  // The same angle written backwards has the same key, so filing it replaces the first.
  auto second = AngleType::create(t.ff, 2, t.c, t.b, t.a);
  t.ff->fileAngleType(first);
  t.ff->fileAngleType(second);
  EXPECT_EQ(t.ff->findAngleType(t.ff->getAngleKey(2, t.a, t.b, t.c)), second);

  auto oop = OutOfPlaneType::create(t.ff, t.a, t.b, t.c, t.d);
  t.ff->fileOutOfPlaneType(oop);
  EXPECT_EQ(t.ff->findOutOfPlaneType(t.ff->getOutOfPlaneKey(t.d, t.b, t.a, t.c)), oop);
  EXPECT_FALSE(t.ff->findOutOfPlaneType(t.ff->getOutOfPlaneKey(t.b, t.a, t.c, t.d)));
  EXPECT_FALSE(t.ff->findBondType(-1));
}

// Unlike the other tables, where the later row wins, increments are first come, first kept.
TEST(ParameterKeysTest, KeepsTheFirstBondChargeIncrementAndExpandsItsWildCard) {
  Types t;
  EXPECT_TRUE(t.ff->fileBondChargeIncrement({-1, t.b, t.a, {0.25}}));
  const auto* zero = t.ff->findBondChargeIncrement(t.ff->getBondKey(0, t.a, t.b));
  const auto* one = t.ff->findBondChargeIncrement(t.ff->getBondKey(1, t.a, t.b));
  ASSERT_TRUE(zero && one);
  // The row was given as b, a and is stored as a, b. The value stays 0.25: reordering the types
  // does not change its sign.
  EXPECT_EQ(zero->type1, t.a);
  EXPECT_EQ(one->context, 1);
  EXPECT_EQ(one->values, std::vector<double>{0.25});
  EXPECT_FALSE(t.ff->fileBondChargeIncrement({0, t.a, t.b, {9.0}}));
  EXPECT_EQ(t.ff->findBondChargeIncrement(t.ff->getBondKey(0, t.a, t.b))->values[0], 0.25);
  // Context 4 is the last one that has a key; with 5 the key is refused, and so is the row.
  EXPECT_TRUE(t.ff->fileBondChargeIncrement({4, t.a, t.b, {1.0}}));
  EXPECT_FALSE(t.ff->fileBondChargeIncrement({5, t.a, t.b, {1.0}}));
}

TEST(ParameterKeysTest, KeepsKeysWhenTheWildCardTypeIsAddedAfterFreezing) {
  Types t;
  auto record = BondType::create(t.ff, 0, t.a, t.d);
  const auto keys = record->getKeys();
  // Four types give radix 5, digits 0 to 4. Freezing keeps that radix and leaves exactly the digit
  // 4 free for one more type. Without it the new type would raise the radix to 6 and the keys
  // already handed out would no longer match.
  t.ff->freezeKeyRadix();
  const auto wildCard = t.ff->addAtomType("*", 0, "");
  ASSERT_TRUE(wildCard);
  EXPECT_EQ(wildCard->number, 4);
  EXPECT_EQ(t.ff->getBondKey(0, t.a, t.d), keys[0]);
  EXPECT_GE(t.ff->getBondKey(0, wildCard, t.d), 0);
  EXPECT_FALSE(t.ff->addAtomType("**", 0, "")) << "no digit left in the frozen radix";
}

TEST(ParameterKeysTest, CachesKeyListsAndDropsThemWithTheForceField) {
  Types t;
  auto record = BondType::create(t.ff, 1, t.c, t.d);
  const auto keys = record->getKeys();
  // The fifth type raises the radix from 5 to 6. The record goes on answering with the list it
  // computed first, while the force field now computes another key for the same bond.
  t.ff->addAtomType("E", 6, "");
  EXPECT_EQ(record->getKeys(), keys);
  EXPECT_NE(t.ff->getBondKey(1, t.c, t.d), keys[0]);

  // Neither record has been asked for its keys yet, so nothing is cached. The records do not keep
  // the force field alive, and once it is gone they answer with an empty list and -1.
  auto orphan = BondType::create(t.ff, 0, t.a, t.b);
  auto oop = OutOfPlaneType::create(t.ff, t.a, t.b, t.c, t.d);
  t.ff.reset();
  EXPECT_TRUE(orphan->getKeys().empty());
  EXPECT_EQ(oop->getKey(), -1);
}

TEST(ParameterKeysTest, CapsTheTypeCountSoTheLargestKeyFits) {
  auto ff = TestForceField::create();
  for (int k = 0; k < kMaxAtomTypes; ++k) ASSERT_TRUE(ff->addAtomType(std::to_string(k), 6, ""));
  EXPECT_FALSE(ff->addAtomType("one too many", 6, ""));
  ff->freezeKeyRadix();
  const auto wildCard = ff->addAtomType("*", 0, "");
  ASSERT_TRUE(wildCard);
  // The highest digit in all four places and the last torsion context give the largest torsion key
  // there is.
  const ParameterKey largest = ff->getTorsionKey(5, wildCard, wildCard, wildCard, wildCard);
  EXPECT_GT(largest, 0);
  // An overflowing key could wrap round to a positive number, so it must also exceed the key with
  // a lower last digit.
  EXPECT_GT(largest, ff->getTorsionKey(5, wildCard, wildCard, wildCard, ff->getAtomType(0)));
}

// The hashed index must answer every key exactly as the ordered table does: after
// replacements, first-come additions, growth past many sizes, keys alike in their low or
// high digits, and in a copy, whose answers must be its own nodes.
TEST(KeyedTableTest, IndexAnswersEveryKeyAsTheOrderedTableDoes) {
  struct Case {
    const char* label;
    std::vector<ParameterKey> keys;
  };
  std::vector<ParameterKey> low, high, dense;
  for (ParameterKey k = 0; k < 3000; ++k) dense.push_back(k);
  // These keys share their lowest 20 bits, all zero; the next set shares the lowest 40 bits and
  // differs only above them. A hash that looked at one end of the key alone would put a whole set
  // in one place.
  for (ParameterKey k = 0; k < 500; ++k) low.push_back(k << 20);
  for (ParameterKey k = 0; k < 500; ++k) high.push_back(k << 40 | 7);
  const Case cases[] = {
      {"none", {}},
      {"one", {42}},
      {"dense, through every growth", dense},
      {"alike in the low digits", low},
      {"alike in the high digits", high},
      {"largest", {INT64_MAX, INT64_MAX - 1, 0}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    KeyedTable<int> table;
    std::map<ParameterKey, int> expected;
    int value = 0;
    for (const ParameterKey key : row.keys) {
      // Filed, replaced, then a first-come addition that must be refused.
      table.assign(key, ++value);
      table.assign(key, ++value);
      expected[key] = value;
      // The refused -1 must leave the stored value alone, which the comparison of the whole tables
      // below confirms.
      EXPECT_FALSE(table.add(key, -1));
    }
    // A first-come addition under a free key is taken.
    if (!expected.count(5)) {
      // In the first case the table is still empty here, so this is its very first entry. The
      // dense case already holds 5 and skips the step.
      EXPECT_TRUE(table.add(5, 555));
      expected[5] = 555;
    }
    const KeyedTable<int> copy = table;
    ASSERT_EQ(table.ordered(), expected);
    ASSERT_EQ(copy.ordered(), expected);
    for (const auto& [key, stored] : expected) {
      const int* found = table.find(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(*found, stored) << key;
      EXPECT_EQ(found, &table.ordered().at(key)) << key;
      const int* copied = copy.find(key);
      ASSERT_NE(copied, nullptr) << key;
      // The address matters, not just the value: an index copied as it is would still point into
      // the nodes of `table`, give equal values, and dangle once that table is gone.
      EXPECT_EQ(copied, &copy.ordered().at(key)) << key;
    }
    // Keys never filed, the invalid -1 and the smallest among them, are not found.
    for (const ParameterKey key :
         {ParameterKey{-1}, INT64_MIN, ParameterKey{3000} << 20, ParameterKey{1} << 41})
      if (!expected.count(key)) {
        // Two of these are near misses: 3000 << 20 has the same low bits as one set, and 1 << 41
        // equals 2 << 40, a key of the other set without its final 7.
        EXPECT_EQ(table.find(key), nullptr) << key;
        EXPECT_EQ(copy.find(key), nullptr) << key;
      }
  }
}

}  // namespace
}  // namespace conformer::forcefield
