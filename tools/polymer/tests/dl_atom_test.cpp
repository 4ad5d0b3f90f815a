/*
 * Checks the tables that translate atom and bond codes to Tripos names and back, and the
 * properties looked up by atom code. Several codes may share one name, so going from code to name
 * and back need not give the same code. An unknown atom name yields -1, while a code outside the
 * table, or an unknown bond text, is fatal.
 */
#include "tools/polymer/dl_atom.h"

#include <gtest/gtest.h>

#include <functional>

#include "tools/polymer/console.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

TEST(DLAtomTest, MapsTypeCodesAndTriposNames) {
  for (int code = 3; code <= 7; ++code) EXPECT_EQ(TDLAtom::Type2TriposStr(code), "C.3");
  // Codes 3 to 7 all print as C.3, and reading the name gives the highest of them.
  EXPECT_EQ(TDLAtom::TriposStr2Type("C.3"), 7);
  EXPECT_EQ(TDLAtom::TriposStr2Type("H.hb"), 1);
  EXPECT_EQ(TDLAtom::TriposStr2Type("S.O"), 27);
  EXPECT_EQ(TDLAtom::TriposStr2Type("S.O2"), 28);
  // Names are matched with their case: S.O is known and S.o is not, just as Na is and NA is not.
  EXPECT_EQ(TDLAtom::TriposStr2Type("S.o"), -1);
  EXPECT_EQ(TDLAtom::TriposStr2Type("Na"), 29);
  EXPECT_EQ(TDLAtom::TriposStr2Type("NA"), -1);
  for (const char* unknown : {"X", "C.cat", "O.co2", "Du", ""})
    EXPECT_EQ(TDLAtom::TriposStr2Type(unknown), -1) << unknown;
  EXPECT_EQ(TDLAtom::Type2TriposStr(-1), "X");
  EXPECT_EQ(TDLAtom::GetSymbolFromType(37), "Si");
  EXPECT_EQ(TDLAtom::GetSymbolFromType(34), "Cl");
  TDLAtom atom;
  atom.type = 20;
  EXPECT_EQ(atom.Type2TriposStr(), "N.am");

  // Every Tripos name reads back as one code that prints the same name.
  for (int code = 0; code <= kLastAtomType; ++code) {
    // Names are compared and not codes, since code 3 prints C.3, which reads back as 7.
    const std::string name = TDLAtom::Type2TriposStr(code);
    EXPECT_EQ(TDLAtom::Type2TriposStr(TDLAtom::TriposStr2Type(name)), name);
  }
  int planar = 0;
  // IsPlanar yields a bool, so the sum counts the planar codes.
  for (int code = 0; code <= kLastAtomType; ++code) planar += TDLAtom::IsPlanar(code);
  EXPECT_EQ(planar, 13);
  EXPECT_TRUE(TDLAtom::IsPlanar(27));
  EXPECT_FALSE(TDLAtom::IsPlanar(28));
  EXPECT_EQ(TDLAtom::GetBondNum(22), 4);
  EXPECT_EQ(TDLAtom::GetBondNum(12), 2);
}

TEST(DLAtomTest, BondTexts) {
  EXPECT_EQ(TDLBond::TriposStr2Type("ar"), 4);
  EXPECT_EQ(TDLBond::Type2TriposStr(4), "ar");
  EXPECT_EQ(TDLBond::TriposStr2Type("am"), 3);
  // Bond codes start at 0, so the text "1" is code 0 and code 1 prints "2".
  EXPECT_EQ(TDLBond::TriposStr2Type("1"), 0);
  TDLBond bond{0, 1, 1};
  EXPECT_EQ(bond.Type2TriposStr(), "2");
}

TEST(DLAtomTest, InvalidCodesAreFatal) {
  testing::expectFatal({
      {"tripos name of 38", [] { TDLAtom::Type2TriposStr(38); },
       "Error : Invalid atom type in TDLAtom::Type2TriposStr()."},
      {"symbol of -1", [] { TDLAtom::GetSymbolFromType(-1); },
       "Error : Invalid atom type in TDLAtom::GetSymbolFromType()."},
      {"planarity of -1", [] { TDLAtom::IsPlanar(-1); },
       "Error : Invalid atom type in TDLAtom::IsPlanar()."},
      {"bond count of 38", [] { TDLAtom::GetBondNum(38); },
       "Error : Invalid atom type in TDLAtom::GetBondNum()."},
      {"bond code 5", [] { TDLBond::Type2TriposStr(5); }, "Error : Invalid bond type."},
      {"bond text AR", [] { TDLBond::TriposStr2Type("AR"); }, "Error : Invalid bond type."},
      {"bond text du", [] { TDLBond::TriposStr2Type("du"); }, "Error : Invalid bond type."},
  });
}

}  // namespace
}  // namespace polymer
