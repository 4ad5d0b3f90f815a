#include "analysis/orbitals/fchk_reader.h"

#include <gtest/gtest.h>

#include "model/parse_error.h"
#include "model/tests/temp_dir.h"

namespace orbitals {
namespace {

using model::testing::TempDir;

// The head of a water B3LYP/STO-3G checkpoint, in formchk's layout.
constexpr const char* kWater =
    "water\n"
    "SP        RB3LYP                                                      STO-3G\n"
    "Number of atoms                            I                3\n"
    "Number of alpha electrons                  I                5\n"
    "Number of beta electrons                   I                5\n"
    "Number of basis functions                  I                7\n"
    "Atomic numbers                             I   N=           3\n"
    "           8           1           1\n"
    "Current cartesian coordinates              R   N=           9\n"
    "  0.00000000E+00  0.00000000E+00  2.21665235E-01  0.00000000E+00  1.43090093E+00\n"
    " -8.86660939E-01  0.00000000E+00 -1.43090093E+00 -8.86660939E-01\n"
    "Alpha Orbital Energies                     R   N=           7\n"
    " -1.90000000E+01 -1.00000000E+00 -5.00000000E-01 -4.00000000E-01 -3.00000000E-01\n"
    "  5.00000000E-01  6.00000000E-01\n"
    "Total Energy                               R     -7.50000000E+01\n";

TEST(FchkReaderTest, ReadsAtomsCountsAndEnergies) {
  TempDir dir;
  const FchkSummary f = readFchk(dir.write("w.fchk", kWater));
  ASSERT_EQ(f.atoms.size(), 3u);
  EXPECT_EQ(f.atoms[0].element, 8);
  EXPECT_NEAR(f.atoms[0].z, 0.1173, 1e-4);
  EXPECT_NEAR(f.atoms[1].y, 0.7572, 1e-4);
  EXPECT_EQ(f.alphaElectrons, 5);
  EXPECT_EQ(f.basisFunctions, 7);
  ASSERT_EQ(f.alphaEnergies.size(), 7u);
  EXPECT_DOUBLE_EQ(f.alphaEnergies[4], -0.3);
  EXPECT_TRUE(f.betaEnergies.empty());
}

TEST(FchkReaderTest, NamesTheLineOfABadSection) {
  const std::string text = kWater;
  const struct {
    const char* label;
    std::string text;
    const char* where;
  } cases[] = {
      {"letters among the coordinates",
       [&] {
         std::string t = text;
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
