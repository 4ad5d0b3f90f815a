#include "model/store_symbols.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace model {
namespace {

using StoreSymbolsTest = testing::StoreTest;

TEST_F(StoreSymbolsTest, ElementNumbersAndSpelling) {
  MoleculeStore& s = Store();
  for (const char* symbol : {"CL", "c12", "O1'", "CGA", "Xx", "h"}) addAtom(symbol, -5, 0, 0, 0);
  NormalizeAtomSymbols();
  EXPECT_EQ(s.AtomSymbol[1], "Cl");
  EXPECT_EQ(s.AtomSymbol[2], "C12");
  EXPECT_EQ(s.AtomSymbol[4], "CGA");
  EXPECT_EQ(s.AtomSymbol[6], "h");
  AssignElementNumbers();
  EXPECT_EQ(s.AtomElement[1], 17);
  EXPECT_EQ(s.AtomElement[2], 6);
  EXPECT_EQ(s.AtomElement[3], 8);
  EXPECT_EQ(s.AtomElement[5], 0);
  EXPECT_EQ(s.AtomElement[6], 1);
}

TEST_F(StoreSymbolsTest, PromptAndInitDat) {
  EXPECT_EQ(GetMoleculeChangedPrompt(),
            "The molecule has changed.\r\nDou you want to save the changes?");
  Language = "JP";
  EXPECT_EQ(GetMoleculeChangedPrompt().rfind("分子は変更されました.\r\n", 0), 0u);
  Language = "EN";
  testing::TempDir dir;
  const std::string saved = AppPath;
  AppPath = dir.path().string() + "/";
  EXPECT_EQ(ReadInitDatHeader(), "");
  dir.write("initdat.xjx", "PM7 XYZ\nwater\n\nO\n");
  EXPECT_EQ(ReadInitDatHeader(), "PM7 XYZ\r\nwater\r\n");
  AppPath = saved;
}

}  // namespace
}  // namespace model
