/*
 * Checks the PDB editor's range, listing and delete functions on a row of 24 atoms in the global
 * molecule store. Some neighbouring atoms are A/B alternatives, marked by a prefix in the residue
 * text. A listing marks atoms and the deletion removes the marked ones, so the tests list before
 * they delete. The undo folder points to a temporary folder during each test.
 */
#include "mainwindow/tools/pdb_editor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "model/molecule_store.h"
#include "model/process_globals.h"

namespace fs = std::filesystem;
using mainwindow::tools::DeletePdbListed;
using mainwindow::tools::ListPdbAtoms;
using mainwindow::tools::PdbEditRange;
using mainwindow::tools::PdbListMode;
using mainwindow::tools::ResidueNumberOf;

namespace {

class PdbEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv_pdbedit_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // StackPath belongs to the whole process, so the old value is kept for TearDown to put back.
    m_saved = model::StackPath;
    model::StackPath = pattern;
    model::Store().UndoFolder = model::StackPath;
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::Store().PdbMode = true;
    // 24 atoms, two per residue 1 .. 12; atoms 10 and 11, 20 and 21 are A/B pairs.
    for (int i = 1; i <= 24; ++i) {
      model::addAtom("C", 6, i * 1.5, 0, 0);
      model::MoleculeStore& s = model::Store();
      // Atoms 1 and 2 get residue 1, atoms 11 and 12 residue 6, atom 21 residue 11. Each pair set
      // below therefore spans two residues.
      s.AtomFlagText[1][i] = std::to_string((i + 1) / 2);
      s.AtomFlagText[2][i] = "ALA A";
      s.AtomFlagText[3][i] = i % 2 ? "CA" : "N";
    }
    setField(10, "A_SER A");
    setField(11, "B_SER A");
    setField(20, "A_LYS A");
    setField(21, "B_LYS A");
  }
  void TearDown() override {
    fs::remove_all(model::StackPath);
    model::StackPath = m_saved;
    model::Store().UndoFolder = model::StackPath;
  }
  static void setField(int atom, const char* field) {
    model::Store().AtomFlagText[2][atom] = field;
  }
  std::string m_saved;
};

TEST_F(PdbEditorTest, RangeTakesSplitPairsWholeAndStaysInTheMolecule) {
  const struct {
    const char* label;
    int first, last, lo, hi;
  } cases[] = {
      {"pairs at both ends", 11, 20, 10, 21},
      {"reversed", 20, 11, 10, 21},
      {"beyond the molecule", 0, 99, 1, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto r = PdbEditRange(c.first, c.last);
    EXPECT_EQ(r.lo, c.lo);
    EXPECT_EQ(r.hi, c.hi);
  }
  // A B atom first in the molecule, an A atom last: nothing outside 1 .. AtomCount.
  setField(1, "B_GLY A");
  setField(24, "A_GLY A");
  EXPECT_EQ(PdbEditRange(1, 24).lo, 1);
  EXPECT_EQ(PdbEditRange(1, 24).hi, 24);
  // The leading number counts, after blanks and without an insertion letter; text without a number
  // gives 0.
  EXPECT_EQ(ResidueNumberOf("12A"), 12);
  EXPECT_EQ(ResidueNumberOf(" 7"), 7);
  EXPECT_EQ(ResidueNumberOf("x"), 0);
}

TEST_F(PdbEditorTest, ListingsAndNearAtoms) {
  // Residue mode goes by the residue number and not by the range: {1, 1} is passed, yet atoms 11
  // and 12 are listed. It marks nothing for deletion.
  auto lines = ListPdbAtoms(PdbListMode::Residue, "6", {1, 1});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "11 6 CA  B_SER A");
  EXPECT_EQ(model::Store().MarkedCount, 0);

  lines = ListPdbAtoms(PdbListMode::AltB, "", PdbEditRange(11, 20));
  ASSERT_EQ(lines.size(), 2u);
  // The first number counts the listed lines, the second is the atom. Both atoms are marked.
  EXPECT_EQ(lines[0], "1 11 6 CA  B_SER A");
  EXPECT_EQ(lines[1], "2 21 11 CA  B_LYS A");
  EXPECT_EQ(model::Store().MarkedCount, 2);

  // Atoms otherwise stand 1.5 Å apart, so this is the one close pair. It is reported although atom
  // 3 lies outside the range 1 .. 2, which holds no A atom.
  model::Store().AtomX[3] = model::Store().AtomX[2] + 0.005;
  model::addBond(2, 3, 1);
  lines = ListPdbAtoms(PdbListMode::AltA, "", PdbEditRange(1, 2));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Near Atoms 2 3 0.00", 0), 0u);
}

TEST_F(PdbEditorTest, DeleteRemovesTheListedSetAndNeverTheLastAtom) {
  (void)ListPdbAtoms(PdbListMode::AltB, "", PdbEditRange(11, 20));
  EXPECT_TRUE(DeletePdbListed(PdbEditRange(11, 20)).empty());
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 22);
  // With atoms 11 and 21 gone, atom 10 keeps its number and old atom 20 becomes 19. Each A atom
  // left without its partner loses the prefix.
  EXPECT_EQ(s.AtomFlagText[2][10], "SER");
  EXPECT_EQ(s.AtomFlagText[2][19], "LYS");
  EXPECT_EQ(s.MoleculeChanged, 1);
  EXPECT_EQ(s.UndoCount, 1);

  (void)ListPdbAtoms(PdbListMode::All, "", PdbEditRange(1, s.AtomCount));
  EXPECT_TRUE(DeletePdbListed(PdbEditRange(1, s.AtomCount)).empty());
  // All 22 atoms were listed, but one must remain. The reference s shows the store as it is after
  // each deletion.
  EXPECT_EQ(s.AtomCount, 1);
}

}  // namespace
