/*
 * Checks readFchk on a small water file written to a temporary folder: first the values it
 * gathers, then the place named in the ParseError for damaged copies of the same text.
 */
#include "analysis/orbitals/fchk_reader.h"

#include <gtest/gtest.h>

#include "analysis/orbitals/tests/water_fchk.h"
#include "model/parse_error.h"
#include "model/tests/temp_dir.h"

namespace orbitals {
namespace {

using model::testing::TempDir;

TEST(FchkReaderTest, ReadsAtomsCountsAndEnergies) {
  TempDir dir;
  const FchkSummary f = readFchk(dir.write("w.fchk", testing::kWaterFchk));
  ASSERT_EQ(f.atoms.size(), 3u);
  EXPECT_EQ(f.atoms[0].element, 8);
  EXPECT_NEAR(f.atoms[0].z, 0.1173, 1e-4);
  // The file holds bohr: 1.43090093 × 0.529177 = 0.7572 Å.
  EXPECT_NEAR(f.atoms[1].y, 0.7572, 1e-4);
  EXPECT_EQ(f.alphaElectrons, 5);
  EXPECT_EQ(f.basisFunctions, 7);
  ASSERT_EQ(f.alphaEnergies.size(), 7u);
  // Index 4 is the fifth orbital, the highest occupied one with five alpha electrons.
  EXPECT_DOUBLE_EQ(f.alphaEnergies[4], -0.3);
  EXPECT_TRUE(f.betaEnergies.empty());
}

TEST(FchkReaderTest, NamesTheLineOfABadSection) {
  const std::string text = testing::kWaterFchk;
  const struct {
    const char* label;
    std::string text;
    const char* where;
  } cases[] = {
      {"letters among the coordinates",
       [&] {
         std::string t = text;
         // The replacement has the same 14 characters, so only the content of that line changes.
         // replace throws if the fixture loses this number.
         t.replace(t.find("1.43090093E+00\n"), 14, "one point four");
         return t;
       }(),
       "w.fchk:10:"},
      {"coordinates cut short", text.substr(0, text.find(" -8.8666")), "w.fchk:10:"},
      {"no atoms", "water\nSP\n", "w.fchk:2:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    try {
      (void)readFchk(dir.write("w.fchk", c.text));
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace orbitals
