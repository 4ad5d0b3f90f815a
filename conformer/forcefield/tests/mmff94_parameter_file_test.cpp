/*
 * Checks that the MMFF94 parameter file is read, written, looked up and matched to the published
 * tables as the force field expects. Parameters come in through MMFF94::create, either from the
 * shipped file or from a short text in a string, and a message callback collects complaints so
 * that a test can demand silence or one exact message. The published tables are parsed separately
 * into rows of numbers and compared with the values the mmff94 functions return. Each test loads
 * what it needs itself, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/mmff94_rules.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"
#include "conformer/model/element_data.h"

namespace conformer::forcefield {
namespace {

using testing::shippedMMFF94;
using testing::shippedParameterFile;

// The rows of one of the published tables: comment lines start with "*", "$" ends it.
std::vector<std::vector<double>> publishedRows(const std::string& name) {
  std::ifstream in(std::string(QV_MMFF94_TABLES) + "/" + name);
  // A failed open does not stop the helper; it returns no rows, and the callers' ASSERT_FALSE on
  // empty() ends the test there.
  EXPECT_TRUE(in) << name;
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    // A blank line has to be skipped, since it would become a row without numbers and the callers'
    // row.at(0) would throw.
    if (line.empty() || line[0] == '*') continue;
    if (line[0] == '$') break;
    std::istringstream fields(line);
    rows.push_back(testing::readNumbers(fields));
  }
  return rows;
}

TEST(MMFF94ParameterFileTest, ShippedFileReadsWithoutMessages) {
  std::ifstream in(shippedParameterFile(), std::ios::binary);
  ASSERT_TRUE(in) << shippedParameterFile();
  std::vector<std::string> messages;
  const auto ff = MMFF94::create(in, [&](const std::string& m) { messages.push_back(m); });
  ASSERT_TRUE(ff);
  // The streamed front() is evaluated only when the expectation fails, so it is not called on an
  // empty vector.
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(ff->getTitle(), "MMFF94");
  // "*" is type 0 and MMFF's types follow in MMFF's order, the alkyl carbon as number 1.
  EXPECT_EQ(ff->getAtomType(0)->name, "*");
  EXPECT_EQ(ff->getAtomType(1)->name, "CR");
  EXPECT_EQ(testing::mmffNumber(ff->getAtomTypes().back()), 99);
  EXPECT_NE(ff->getVersionId().find("$Id"), std::string::npos);
  // Every type but the wild card has its four equivalence levels; the last is the wild card
  // except for the free ions, which the tables give only themselves.
  for (const AtomTypePtr& type : ff->getAtomTypes()) {
    if (type->number == 0) continue;
    SCOPED_TRACE(type->name);
    ASSERT_EQ(ff->getEquivalences().at(type->number).size(), 4u);
  }
  std::string levels;
  for (const AtomTypePtr& type : ff->getEquivalences().at(2)) levels += type->name + " ";
  // The loop puts a space after every name, hence the one at the end.
  EXPECT_EQ(levels, "C=C C=C CR * ");
  // The registry knows the kind by the file's title.
  std::ifstream again(shippedParameterFile(), std::ios::binary);
  // The first stream has already been read by create, so the file is opened afresh.
  EXPECT_TRUE(std::dynamic_pointer_cast<MMFF94>(ForceField::create(again)));
}

TEST(MMFF94ParameterFileTest, WrittenParametersReadBackToTheSameText) {
  const auto ff = shippedMMFF94();
  ASSERT_TRUE(ff);
  std::stringstream first;
  ff->writeParameters(first);
  std::vector<std::string> messages;
  const auto copy = MMFF94::create(first, [&](const std::string& m) { messages.push_back(m); });
  ASSERT_TRUE(copy);
  EXPECT_TRUE(messages.empty()) << messages.front();
  std::stringstream second;
  copy->writeParameters(second);
  // Reading from the stream does not shorten str(), so this compares the full texts. Something the
  // writer left out would be absent from both, which is why the sizes below are compared with the
  // original force field.
  EXPECT_EQ(first.str(), second.str());
  EXPECT_EQ(copy->getStretchParameters().size(), ff->getStretchParameters().size());
  EXPECT_EQ(copy->getTorsionParameters().size(), ff->getTorsionParameters().size());
  EXPECT_EQ(copy->getBondChargeIncrements().size(), ff->getBondChargeIncrements().size());
  EXPECT_EQ(copy->clone()->getAtomTypes().size(), ff->getAtomTypes().size());
}

TEST(MMFF94ParameterFileTest, EmbeddedTablesMatchThePublishedOnes) {
  const auto bonds = publishedRows("mmffbndk.par");
  ASSERT_FALSE(bonds.empty());
  for (const auto& row : bonds) {
    SCOPED_TRACE(std::to_string(row.at(0)) + "-" + std::to_string(row.at(1)));
    double length = 0.0, constant = 0.0;
    ASSERT_TRUE(mmff94::getReferenceBond(static_cast<int>(row[0]), static_cast<int>(row[1]), length,
                                         constant));
    EXPECT_DOUBLE_EQ(length, row.at(2));
    EXPECT_DOUBLE_EQ(constant, row.at(3));
  }
  const auto defaults = publishedRows("mmffdfsb.par");
  ASSERT_FALSE(defaults.empty());
  for (const auto& row : defaults) {
    const int i = static_cast<int>(row.at(0)), j = static_cast<int>(row.at(1)),
              k = static_cast<int>(row.at(2));
    SCOPED_TRACE(std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(k));
    const auto f = mmff94::getDefaultStretchBend(i, j, k);
    // The expected value is a product computed here, so a small tolerance stands in for the exact
    // comparison used for bonds.
    EXPECT_NEAR(f[0], mmff94::kStretchBendFactor * row.at(3), 1e-12);
    EXPECT_NEAR(f[1], mmff94::kStretchBendFactor * row.at(4), 1e-12);
    // Read the other way round the two constants change places.
    const auto reversed = mmff94::getDefaultStretchBend(k, j, i);
    // For a row with equal outer numbers (i == k) both calls are the same, so this also demands
    // that its two constants are equal.
    EXPECT_DOUBLE_EQ(reversed[0], f[1]);
    EXPECT_DOUBLE_EQ(reversed[1], f[0]);
  }
}

TEST(MMFF94ParameterFileTest, MissingWildcardTypeIsMadeOnceAndReported) {
  // The text defines CR but no "*", which forces the wild card to be generated.
  std::istringstream text(
      "title MMFF94\ntype CR C \"alkyl carbon\"\n[rules]\nCR \"[#6X4]\"\n[property]\n"
      "CR 0 0 0 0 0\n");
  const auto ff = std::dynamic_pointer_cast<MMFF94>(MMFF94::create(text));
  ASSERT_TRUE(ff);
  std::vector<std::string> messages;
  // The sink is set after create, so only messages from the two assignments below are counted.
  ff->setMessageSink([&](const std::string& m) { messages.push_back(m); });
  AtomRecord first, second;
  ff->assignWildcardType(first);
  // The second atom must get the type made for the first: the same pointer, and still one message.
  ff->assignWildcardType(second);
  ASSERT_EQ(first.types.size(), 1u);
  EXPECT_EQ(first.getType(), second.getType());
  EXPECT_EQ(first.getType()->name, "*");
  // Five values, as many as the CR row in the text carries.
  EXPECT_EQ(first.getType()->propertyValues.size(), 5u);
  EXPECT_EQ(first.getType()->nonbondedValues.size(), 16u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "MMFF94: Missing wild-card atom type '*' in the parameter file! Type generated "
            "on-the-fly.");
}

// Each table of the shipped file, through the look-up the set-up of every molecule makes:
// every key finds the record its table files under it, and keys beside them find none where
// the table holds none.
TEST(MMFF94ParameterFileTest, EveryFiledKeyIsFoundAsItsTableHoldsIt) {
  const auto ff = shippedMMFF94();
  ASSERT_TRUE(ff);
  // The lambda is generic because each table has its own record type.
  const auto check = [](const char* kind, const auto& table, const auto& find) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(table.empty());
    for (const auto& [key, record] : table) {
      EXPECT_EQ(find(key), record) << key;
      // Neighbours catch a look-up that settles for the nearest key. With keys 10 and 11 filed, 9
      // and 12 must find nothing, while 11 is skipped as a neighbour of 10 because it has its own
      // record.
      for (const ParameterKey beside : {key - 1, key + 1})
        if (!table.count(beside)) {
          EXPECT_FALSE(find(beside)) << beside;
        }
    }
    EXPECT_FALSE(find(-1));
  };
  check("stretch", ff->getStretchParameters(), [&](ParameterKey k) { return ff->findBondType(k); });
  check("angle", ff->getAngleParameters(), [&](ParameterKey k) { return ff->findAngleType(k); });
  check("stretch-bend", ff->getStretchBendParameters(),
        [&](ParameterKey k) { return ff->findStretchBendType(k); });
  check("torsion", ff->getTorsionParameters(),
        [&](ParameterKey k) { return ff->findTorsionType(k); });
  check("out of plane", ff->getOutOfPlaneParameters(),
        [&](ParameterKey k) { return ff->findOutOfPlaneType(k); });
  const auto& increments = ff->getBondChargeIncrements();
  EXPECT_FALSE(increments.empty());
  // The look-up returns the address of the entry inside the map, so the binding must be a
  // reference; a copy would have another address and fail the comparison.
  for (const auto& [key, increment] : increments)
    EXPECT_EQ(ff->findBondChargeIncrement(key), &increment) << key;
}

}  // namespace
}  // namespace conformer::forcefield
