/*
 * Checks how atom symbols are respelled and turned into element numbers, how the head of
 * initdat.xjx is written and read back, and how pdbCheck sorts atoms and residues from their text
 * fields. The tests fill the shared store through addAtom, which counts atoms from 1, then run a
 * routine and look at the store's arrays. The file tests aim the global AppPath at a temporary
 * folder. Where a routine should report rather than show a message, a handler is registered to
 * prove that nothing reaches it.
 */
#include "model/store_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/messages.h"
#include "store_fixture.h"

namespace model {
namespace {

using StoreSymbolsTest = testing::StoreTest;

TEST_F(StoreSymbolsTest, ElementNumbersAndSpelling) {
  MoleculeStore& s = Store();
  // The -5 is none of the element numbers expected below, so a pass needs AssignElementNumbers to
  // set them.
  for (const char* symbol : {"CL", "c12", "O1'", "CGA", "Xx", "h"}) addAtom(symbol, -5, 0, 0, 0);
  NormalizeAtomSymbols();
  EXPECT_EQ(s.AtomSymbol[1], "Cl");
  EXPECT_EQ(s.AtomSymbol[2], "C12");
  EXPECT_EQ(s.AtomSymbol[4], "CGA");
  // The respelling leaves a lone "h" in lower case, yet it still gets element number 1 below.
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
            "The molecule has changed.\r\nDo you want to save the changes?");
  Language = "JP";
  // rfind from position 0 is a test for "starts with", so only the first line of the Japanese
  // prompt is checked.
  EXPECT_EQ(GetMoleculeChangedPrompt().rfind("分子は変更されました.\r\n", 0), 0u);
  Language = "EN";
  testing::TempDir dir;
  const std::string saved = AppPath;
  // The file name is appended to AppPath as it stands, so the path must end in a slash.
  AppPath = dir.path().string() + "/";
  // With no file in the folder yet, the header is an empty string and not an error.
  EXPECT_EQ(ReadInitDatHeader(AppPath), "");
  dir.write("initdat.xjx", "PM7 XYZ\nwater\n\nO\n");
  // Only the first two lines come back, each ended by CR LF although the file holds LF alone.
  EXPECT_EQ(ReadInitDatHeader(AppPath), "PM7 XYZ\r\nwater\r\n");
  AppPath = saved;
}

TEST_F(StoreSymbolsTest, WriteInitDatKeepsTheHeadAfterComments) {
  testing::TempDir dir;
  const std::string saved = AppPath;
  AppPath = dir.path().string() + "/";
  const struct {
    const char* label;
    const char* keywords;
    const char* head;
  } cases[] = {
      {"comments skipped, CR LF", "* old run\r\n*\r\nPM7 PRECISE\r\ntitle\r\ncomment\r\nC 0 0\r\n",
       "PM7 PRECISE\ntitle\ncomment\n"},
      {"short text padded", "AM1", "AM1\n\n\n"},
      {"a later * line is kept", "PM6\n* not a comment here\nlast\n",
       "PM6\n* not a comment here\nlast\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(WriteInitDat(c.keywords, AppPath), std::nullopt);
    const std::string text = testing::TempDir::read(dir.file("initdat.xjx"));
    // The head is written with LF alone, whatever line ends the keywords came with.
    EXPECT_EQ(text.rfind(c.head, 0), 0u) << text;
    // Two Z-matrix atoms follow the three head lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
  }
  // Each case overwrites the same file, so this reads what the last one wrote; its third line,
  // "last", is not part of the header.
  EXPECT_EQ(ReadInitDatHeader(AppPath), "PM6\r\n* not a comment here\r\n");

  std::vector<std::string> shown;
  const int id = messageHandlers().add([&](const std::string& m) { shown.push_back(m); });
  AppPath = dir.file("missing") + "/";
  const auto failure = WriteInitDat("PM7\n", AppPath);
  // The handler refers to the local list, so it is removed before an assertion can leave the test.
  messageHandlers().remove(id);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->rfind("ERROR: failed to save " + AppPath + "initdat.xjx", 0), 0u) << *failure;
  EXPECT_TRUE(shown.empty());
  AppPath = saved;
}

}  // namespace
}  // namespace model

#include "model/messages.h"
#include "model/store_residues.h"

namespace model {
namespace {

using ResidueTablesTest = testing::StoreTest;

TEST_F(ResidueTablesTest, BackboneClassesAndResidueLists) {
  MoleculeStore& s = Store();
  const struct {
    const char* number;
    const char* residue;
    const char* atom;
    int backbone;
  } atoms[] = {
      {"1", "ASP A", "N", 1},   {"1", "ASP A", "CA", 2},   {"1", "ASP A", "C", 3},
      {"1", "ASP A", "OD1", 0}, {"2", "A_HIP", " CA ", 2}, {"3", "CYX", "SG", 0},
      {"4", "GLY", "N", 1},     {"5", "HOH", "O", 9},      {"6", "ASP", "N", 1},
  };
  // Every atom is a carbon here, so the differing backbone classes can come only from the text
  // fields.
  for (const auto& a : atoms) {
    const int i = addAtom("C", 6, 0, 0, 0);
    s.AtomFlagText[1][i] = a.number;
    s.AtomFlagText[2][i] = a.residue;
    s.AtomFlagText[3][i] = a.atom;
  }
  EXPECT_TRUE(pdbCheck().empty());
  for (int i = 1; i <= s.AtomCount; ++i) EXPECT_EQ(s.AtomBackbone[i], atoms[i - 1].backbone) << i;
  // Residue 1 has four ASP atoms but is listed once; the second entry is 6, the residue, not 9,
  // the atom's index.
  EXPECT_EQ(s.AspResCount, 2);
  EXPECT_EQ(s.AspResList[1], 1);
  EXPECT_EQ(s.AspResList[2], 6);
  // HIP counts as histidine and CYX as cysteine; the chain prefix in "A_HIP" does not get in the
  // way.
  EXPECT_EQ(s.HisResCount, 1);
  EXPECT_EQ(s.HisResList[1], 2);
  EXPECT_EQ(s.CysResCount, 1);
  EXPECT_EQ(s.GlyResCount, 1);
  EXPECT_EQ(s.GluResCount, 0);
  EXPECT_EQ(ResidueNameOf("B_ALA"), "ALA");
  // The tables are the molecule's: the next molecule (a reader's commit resets the store)
  // starts without the last one's residues.
  ResetStore();
  EXPECT_EQ(Store().AspResCount, 0);
  EXPECT_EQ(Store().HisResCount, 0);
  EXPECT_EQ(Store().CysResCount, 0);
  EXPECT_EQ(Store().GlyResCount, 0);
}

TEST_F(ResidueTablesTest, ListsStopAt2000WithAWarning) {
  MoleculeStore& s = Store();
  for (int r = 1; r <= 2001; ++r) {
    const int i = addAtom("N", 7, 0, 0, 0);
    s.AtomFlagText[1][i] = std::to_string(r);
    s.AtomFlagText[2][i] = "GLU";
    s.AtomFlagText[3][i] = "N";
  }
  // The warning is the caller's to show: no box opens from here.
  std::vector<std::string> shown;
  const int id = messageHandlers().add([&](const std::string& m) { shown.push_back(m); });
  const std::vector<std::string> notes = pdbCheck();
  messageHandlers().remove(id);
  EXPECT_TRUE(shown.empty());
  // Residue 2001 is dropped while the lists keep counting from 1, so index 2000 holds the last
  // entry.
  EXPECT_EQ(s.GluResCount, 2000);
  EXPECT_EQ(s.GluResList[2000], 2000);
  EXPECT_EQ(notes, std::vector<std::string>{
                       "WARNING: more than 2000 GLU residues; only the first 2000 are listed."});
}

}  // namespace
}  // namespace model
