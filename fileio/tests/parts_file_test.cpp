/*
 * Checks that a group from a parts file can replace a chosen end atom, that a saved group reads
 * back and extends a chain, and that refused or malformed input is reported by an exception. The
 * molecule store, undo stack, editHost fields and dialog hooks are global state, so the fixture
 * sets them up before a test and resets them afterwards. A test builds a molecule, sets
 * CurAtomIndex and the host fields, runs the command, then reads the store and those fields. Store
 * arrays number atoms from 1, while CurAtomIndex and the vectors in PartsGroup count from 0, hence
 * the recurring "- 1".
 */
#include "fileio/parts_file.h"
#include "fileio/forms/group_attach.h"
#include "fileio/forms/shown_file_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/central_io.h"
#include "fileio_fixture.h"
#include "model/edit_host.h"
#include "model/element_table.h"
#include "model/file_error.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/store_bonds.h"
#include "model/store_geometry.h"
#include "model/store_hydrogens.h"
#include "model/undo_redo.h"

namespace fileio {
namespace {

// bangle and CalcDihedral return radians; the expected angles below are in degrees.
constexpr double kToDegrees = 180.0 / 3.14159265358979323846;

class PartsFileTest : public testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    m_savedAppPath = model::AppPath;
    m_savedStack = model::StackPath;
    // The trailing slash matters: relative names such as "ferrunel/fragments" are appended to
    // AppPath directly.
    model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
    model::StackPath = m_dir.file("stack");
    // The store keeps its own copy of the undo folder, so it is set along with StackPath here and
    // again in TearDown.
    model::Store().UndoFolder = model::StackPath;
    std::filesystem::create_directory(model::StackPath);
    model::Store().UndoEnabled = true;
    model::ClearUndoRedo();
    model::editHost() = model::EditHost{};
    model::hooks() = model::Hooks{};
    model::Language = "EN";
  }
  // Hooks set by a test capture its locals by reference, so they must be dropped before another
  // test can call them.
  void TearDown() override {
    model::editHost() = model::EditHost{};
    model::hooks() = model::Hooks{};
    model::AppPath = m_savedAppPath;
    model::StackPath = m_savedStack;
    model::Store().UndoFolder = model::StackPath;
    model::Language = "EN";
    FileioTest::TearDown();
  }
  // Methane with atom `selected` chosen in the atom list.
  static void methane(int selected) {
    model::addAtom("C", 6, 0, 0, 0);
    // A failed ASSERT here returns from methane alone; the calling test carries on.
    ASSERT_EQ(model::AddHydrogensAll(), 4);
    // Building the molecule must not count as an edit, so that UndoCount and MoleculeChanged
    // afterwards reflect just the command under test.
    model::ClearUndoRedo();
    model::Store().MoleculeChanged = 0;
    model::Store().CurAtomIndex = selected - 1;
  }
  static std::vector<double> coordinates() {
    std::vector<double> out;
    const model::MoleculeStore& s = model::Store();
    for (int i = 1; i <= s.AtomCount; ++i)
      for (double v : {s.AtomX[i], s.AtomY[i], s.AtomZ[i]}) out.push_back(v);
    return out;
  }
  std::string m_savedAppPath, m_savedStack;
};

TEST_F(PartsFileTest, ShippedMethylMakesStaggeredEthaneInOneUndoStep) {
  methane(2);
  const std::vector<double> before = coordinates();
  model::editHost().groupComboText = "-CH3";
  ASSERT_TRUE(ReplaceWithPartsFile()) << lastMessage();
  const model::MoleculeStore& s = model::Store();
  // The group's first two atoms overlie the bond being replaced: its atom 2 takes the place of
  // hydrogen 2 and its atom 1 is dropped. The rest are appended, so 5 + 5 - 2 = 8 atoms, with the
  // new hydrogens at 6 to 8.
  ASSERT_EQ(s.AtomCount, 8);
  EXPECT_EQ(s.AtomSymbol[2], "C");
  EXPECT_EQ(s.BondCount, 7);
  EXPECT_NEAR(model::Distance3D(1, 1, 2), 2 * model::ElementCovRadius[6], 1e-9);
  int anti = 0;
  for (int h = 6; h <= 8; ++h) {
    SCOPED_TRACE(h);
    EXPECT_NE(model::FindBond(2, h), 0);
    EXPECT_NEAR(model::Distance3D(1, 2, h), 1.09, 1e-3);
    EXPECT_NEAR(model::bangle(1, 1, 2, h) * kToDegrees, 109.47, 0.1);
    // Seen from hydrogen 3, a staggered methyl has its hydrogens near 180, 60 and -60 degrees, so
    // one counts as anti. An eclipsed one, at 0, 120 and -120, would count none. The inner fabs
    // lets -180 pass as 180.
    anti += std::fabs(std::fabs(model::CalcDihedral(1, 3, 1, 2, h) * kToDegrees) - 180) < 0.5;
  }
  EXPECT_EQ(anti, 1);
  EXPECT_EQ(model::editHost().nend, "8");
  EXPECT_EQ(s.MoleculeChanged, 1);
  EXPECT_EQ(s.UndoCount, 1);
  // With UndoCount at 1, this single undo has to bring back all five atoms at their old places.
  ASSERT_TRUE(model::UndoOrRedo(0));
  EXPECT_EQ(model::Store().AtomCount, 5);
  const std::vector<double> back = coordinates();
  ASSERT_EQ(back.size(), before.size());
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], before[i], 1e-9);
}

TEST_F(PartsFileTest, RefusalsChangeNothing) {
  // Atom 1 is the carbon, which has four neighbours and so is no end atom.
  methane(1);
  const std::vector<double> before = coordinates();
  model::editHost().groupComboText = "-CH3";
  // Gives the exception's text, or "attached" if the command returns at all, whether true or
  // false.
  const auto refusal = [] {
    try {
      (void)ReplaceWithPartsFile();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("attached");
  };
  const std::string before_shown = lastMessage();
  EXPECT_EQ(refusal(), "Not Terminal Atom!");
  model::Language = "JP";
  EXPECT_EQ(refusal(), "末端原子ではありません");
  EXPECT_EQ(lastMessage(), before_shown) << "the refusals are the window's to show";

  // Selects atom 2, a hydrogen, so the command gets past the end-atom check and fails on the file
  // instead.
  model::Store().CurAtomIndex = 1;
  model::editHost().groupComboText = "NOSUCH";
  const std::string shown = lastMessage();
  try {
    (void)ReplaceWithPartsFile();
    ADD_FAILURE() << "a missing group file attached";
  } catch (const model::FileError& e) {
    // The name typed as "NOSUCH" is looked up in lower case with .xjy added.
    EXPECT_NE(std::string(e.what()).find("nosuch.xjy"), std::string::npos) << e.what();
  }
  EXPECT_EQ(lastMessage(), shown) << "the caller shows it, not the reader";
  // "_FERRUNEL" asks for the file; Cancel ends the command.
  std::string askedFolder;
  model::editHost().groupComboText = "_FERRUNEL";
  model::hooks().chooseOpenFile = [&](const std::string& folder, const std::string&,
                                      const std::string&) {
    askedFolder = folder;
    return std::string();
  };
  // Cancel, an empty name from the hook, gives false rather than an exception.
  EXPECT_FALSE(ReplaceWithPartsFile());
  EXPECT_EQ(askedFolder, model::AppPath + "ferrunel/fragments");
  // Covers all the refusals above at once: none may move an atom, leave an undo step or mark the
  // molecule changed.
  EXPECT_EQ(coordinates(), before);
  EXPECT_EQ(model::Store().UndoCount, 0);
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
}

TEST_F(PartsFileTest, SavedUnitReadsBackAndGrowsTheChainAtItsContinuation) {
  // Propane's end hydrogen and the far methyl's hydrogen: a repeating unit whose chain
  // continues at that hydrogen.
  model::addAtom("C", 6, 0, 0, 0);
  model::addAtom("C", 6, 1.52, 0, 0);
  model::addAtom("C", 6, 2.03, 1.43, 0);
  model::addBond(1, 2, 1);
  model::addBond(2, 3, 1);
  ASSERT_EQ(model::AddHydrogensAll(), 8);
  model::ClearUndoRedo();
  int head = 0, tail = 0;
  for (int k = 1; k <= model::Store().BondCount; ++k) {
    const int a = model::Store().BondAtom1[k], b = model::Store().BondAtom2[k];
    // Relies on the carbon being the bond's first atom; if the order were reversed, head or tail
    // would stay 0 and the checks after the loop would stop the test.
    if (a == 1 && model::Store().AtomElement[b] == 1 && head == 0) head = b;
    if (a == 3 && model::Store().AtomElement[b] == 1 && tail == 0) tail = b;
  }
  ASSERT_GT(head, 0);
  ASSERT_GT(tail, 0);
  model::Store().CurAtomIndex = head - 1;
  model::EditHost& host = model::editHost();
  host.polymerDialogShown = true;
  // no_z takes the atom's number counted from 1, unlike CurAtomIndex just above.
  host.no_z = tail;
  const std::string path = m_dir.file("propyl.xjy");
  // The chosen name has no extension; saving must add .xjy itself and also write a .mol2 beside
  // it.
  model::hooks().chooseSaveFile = [&](const std::string& folder, const std::string&,
                                      const std::string&) {
    EXPECT_EQ(folder, model::AppPath);
    return m_dir.file("propyl");
  };
  const std::vector<double> before = coordinates();
  ASSERT_TRUE(SavePartsFile()) << lastMessage();
  // The file holds the group turned into its own frame, but the molecule in the store must stay
  // where it was.
  EXPECT_EQ(coordinates(), before);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("propyl.mol2")));

  const PartsGroup group = readPartsFile(path);
  ASSERT_EQ(group.molecule.atoms.size(), 11u);
  // The selected hydrogen is written first and its carbon second, with that bond along the x axis;
  // attaching depends on this order.
  EXPECT_EQ(group.molecule.atoms[0].element, 1);
  EXPECT_EQ(group.molecule.atoms[1].element, 6);
  EXPECT_NEAR(group.molecule.atoms[1].y, 0, 1e-7);
  EXPECT_NEAR(group.molecule.atoms[1].z, 0, 1e-7);
  // Atoms 1 and 2 are the joining pair, so a chain can continue from atom 3 at the earliest.
  ASSERT_GE(group.continuation, 3);
  EXPECT_EQ(group.molecule.atoms[static_cast<std::size_t>(group.continuation - 1)].element, 1);

  // Read as a molecule, the continuation goes to the hidden field.
  ASSERT_TRUE(readFile(path)) << lastMessage();
  EXPECT_EQ(model::Store().AtomCount, 11);
  EXPECT_EQ(host.no_temp, std::to_string(group.continuation));
  EXPECT_EQ(model::Store().BondCount, 10);

  // Attached at an end hydrogen of methane the chain end moves to the unit's continuation.
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  // Needs the store emptied first: after the 11 atoms just read, the new carbon would not be atom
  // 1.
  methane(5);
  // 11 group atoms less the joining pair leave 9.
  EXPECT_EQ(AttachGroupFile(path), 9);
  // Group atom k, from 3 up, lands at 5 + k - 2. A continuation of 11, for example, becomes atom
  // 14, and CurAtomIndex is then 13.
  EXPECT_EQ(host.nend, std::to_string(5 + group.continuation - 2));
  EXPECT_EQ(model::Store().CurAtomIndex, 5 + group.continuation - 3);
  // Reading the file as a molecule had set this field; attaching must clear it.
  EXPECT_EQ(host.no_temp, "0");
  EXPECT_EQ(model::Store().AtomSymbol[5 + group.continuation - 2], "H");
  // Methane's four bonds stay, one now leading to the group's carbon, and the group brings its 10
  // less the joining bond.
  EXPECT_EQ(model::Store().BondCount, 4 + 9);
}

TEST_F(PartsFileTest, MalformedPartsFilesNameTheFileAndLine) {
  const struct {
    const char* label;
    const char* text;
    const char* found;
  } cases[] = {
      {"continuation outside the group",
       " PARTS NEXT=7\r\nG\r\n\r\n H 0 1 0 1 0 1\r\n C 1.1 1 0 1 0 1\r\n H 1.5 1 1 1 0 1\r\n",
       ":1:"},
      {"one atom", " PARTS\r\nG\r\n\r\n H 0 1 0 1 0 1\r\n", ":4:"},
      {"truncated head", " PARTS\r\n", ":1:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = m_dir.write("bad.xjy", c.text);
    try {
      (void)readPartsFile(path);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find("bad.xjy" + std::string(c.found)), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace fileio
