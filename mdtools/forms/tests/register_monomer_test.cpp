/*
 * Drives RegisterMonomer through a MonomerHost whose callbacks read and fill the fixture's fields.
 * A test builds a molecule in the global store, sets head and tail, runs the writer, then compares
 * the backbone path, the atom marks, the saved text and the messages. The message handler and the
 * returned string feed one list, so texts are checked in the order they would be shown. Store,
 * backbone, hooks and monomer folder are process-wide, so they are set up anew for each test.
 */
#include "mdtools/forms/register_monomer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/central_io.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/hooks.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/tests/temp_dir.h"
#include "registry/registry.h"

namespace mdtools {
namespace {

class RegisterMonomerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry::installRegistry();
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::MonomerBackbone.clear();
    // The handler captures this fixture, so the id is kept for TearDown; left registered, it would
    // push into a destroyed object during a later test.
    m_messages = model::messageHandlers().add([this](const std::string& m) { shown.push_back(m); });
    // Only the path is set and the folder is not created, so tests can take its absence as proof
    // that nothing was written.
    fileio::MonomerFolder = dir.file("xjo");
    model::hooks().askYesNo = [this](const std::string& q) {
      asked.push_back(q);
      return overwrite;
    };
    // Both lambdas read the fields when called, so a test may set head and tail after SetUp.
    host.headAtom = [this] { return head; };
    host.tailAtom = [this] { return tail; };
    host.askName = [this](int h, int t) {
      named.push_back(std::to_string(h) + "-" + std::to_string(t));
      return name;
    };
    host.selectAtom = [this](int atom) { selected.push_back(atom); };
  }
  void TearDown() override {
    model::messageHandlers().remove(m_messages);
    model::hooks().askYesNo = nullptr;
    model::ResetStore();
    model::MonomerBackbone.clear();
  }
  // As the window does: what comes back is shown after what the writer said.
  void registerMonomer() {
    const std::string said = RegisterMonomer(host);
    if (!said.empty()) shown.push_back(said);
  }
  // A chain of carbons, bonds in the order given.
  static void chain(int atoms, const std::vector<std::pair<int, int>>& bonds) {
    // Bonds count atoms from 1 while i starts at 0: bond {1, 2} joins the atoms at x = 0 and x =
    // 1.5. All atoms lie on one line, so a ring exists only through its bonds.
    for (int i = 0; i < atoms; ++i) model::addAtom("C", 6, 1.5 * i, 0, 0);
    for (auto [a, b] : bonds) model::addBond(a, b, 1);
  }

  model::testing::TempDir dir;
  MonomerHost host;
  int head = 1, tail = 1;
  std::string name = "unit";
  bool overwrite = false;
  std::vector<std::string> shown, asked, named;
  std::vector<int> selected;
  int m_messages = 0;
};

TEST_F(RegisterMonomerTest, RefusesWhatIsNoMonomer) {
  struct Case {
    const char* label;
    int atoms;
    std::vector<std::pair<int, int>> bonds;
    int head, tail;
    const char* message;
  } const cases[] = {
      {"two molecules", 4, {{1, 2}, {3, 4}}, 1, 4, "Monomer must be a single molecule."},
      {"no head", 3, {{1, 2}, {2, 3}}, 0, 3, "Select head and tail atoms."},
      {"tail past the end", 3, {{1, 2}, {2, 3}}, 1, 4, "Select head and tail atoms."},
      {"head inside the chain", 3, {{1, 2}, {2, 3}}, 2, 3, "The head atom is not a terminal atom."},
      {"tail inside the chain", 3, {{1, 2}, {2, 3}}, 1, 2, "The tail atom is not a terminal atom."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // SetUp runs once for the whole table, so each case must empty the store itself or its atoms
    // would add to those of the case before.
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    chain(c.atoms, c.bonds);
    head = c.head;
    tail = c.tail;
    shown.clear();
    registerMonomer();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.message);
    // Unlike shown, this list is not cleared between cases; it stays empty only if no case so far
    // got as far as asking for a name.
    EXPECT_TRUE(named.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("xjo")));
  }
}

TEST_F(RegisterMonomerTest, SavesTheMonomerWithItsBackboneAndKeepsTheWindowsFile) {
  // A ring of four with tails 5 (on 1) and 6 (on 3): two paths of equal length, and the
  // bond 1-2 comes before 1-4 in the list, so the path runs through 2.
  chain(6, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {3, 6}});
  model::Store().MoleculeChanged = 1;
  head = 6;
  tail = 5;
  registerMonomer();
  // The other route, 6-3-4-1-5, also has five atoms. Atom 4 is therefore the one left unmarked
  // below, while atom 2 is marked.
  EXPECT_EQ(model::MonomerBackbone, (std::vector<int>{6, 3, 2, 1, 5}));
  EXPECT_EQ(named, std::vector<std::string>{"6-5"});
  EXPECT_EQ(selected, (std::vector<int>{6, 5}));
  EXPECT_EQ(model::Store().AtomMark[4], 0);
  EXPECT_EQ(model::Store().AtomMark[2], 1);
  const std::string file = dir.file("xjo/unit.xjo");
  ASSERT_EQ(shown, std::vector<std::string>{file + " saved successfully."});
  const std::string text = model::testing::TempDir::read(file);
  // Matches the count 5 and the first three path atoms, one to a line; atoms 1 and 5 are not
  // compared here.
  EXPECT_NE(text.find(" XJ_BACKBONE         5\n        6\n        3\n        2\n"),
            std::string::npos);
  EXPECT_EQ(model::Store().MoleculeChanged, 1);

  // Again: the file exists, and No keeps it.
  shown.clear();
  registerMonomer();
  EXPECT_EQ(asked, std::vector<std::string>{file + " already exists. Overwrite?"});
  EXPECT_TRUE(shown.empty());
}

// A save the writer cannot make comes back as the one text its box shows; no box of its own,
// and the molecule stays as changed as it was.
TEST_F(RegisterMonomerTest, AFailedSaveIsTheTextForTheWindow) {
  chain(3, {{1, 2}, {2, 3}});
  model::Store().MoleculeChanged = 1;
  head = 1;
  tail = 3;
  // Makes unit.xjo a directory with something in it, so no file can be written under that name.
  std::filesystem::create_directories(dir.file("xjo/unit.xjo/in the way"));
  overwrite = true;
  // Called directly, not through registerMonomer, which would add the returned text to shown and
  // hide whether the writer had shown a box itself.
  const std::string said = RegisterMonomer(host);
  // With start position 0, rfind can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(said.rfind("Failed to Save\n", 0), 0u) << said;
  EXPECT_GT(said.size(), std::string("Failed to Save\n").size()) << "the writer's reason";
  EXPECT_TRUE(shown.empty()) << shown.front();
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
}

TEST_F(RegisterMonomerTest, AOneAtomBackboneIsSavedWithoutTheRecord) {
  chain(2, {{1, 2}});
  head = tail = 2;
  registerMonomer();
  EXPECT_EQ(model::MonomerBackbone, std::vector<int>{2});
  const std::string text = model::testing::TempDir::read(dir.file("xjo/unit.xjo"));
  EXPECT_NE(text.find("@<TRIPOS>ATOM"), std::string::npos);
  EXPECT_EQ(text.find("XJ_BACKBONE"), std::string::npos);
}

TEST_F(RegisterMonomerTest, ACancelledNameKeepsTheMarksAndWritesNothing) {
  chain(3, {{1, 2}, {2, 3}});
  head = 1;
  tail = 3;
  // An empty name stands for the cancelled question. The path and marks are expected all the same,
  // so they must be set before the name is asked for.
  name.clear();
  registerMonomer();
  EXPECT_EQ(model::MonomerBackbone, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(model::Store().AtomMark[2], 1);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("xjo")));
}

TEST_F(RegisterMonomerTest, TheDipoleArrowIsNoPartOfTheMolecule) {
  chain(3, {{1, 2}, {2, 3}});
  // Atoms 4 and 5 have no bonds and would count as further molecules, which the writer refuses, if
  // the flag below did not set them apart. They must still be in the store afterwards, hence the
  // count of 5.
  model::addAtom("X", 0, 0, 0, 5);
  model::addAtom("X", 0, 0, 0, 6);
  model::Store().DipoleArrowShown = 1;
  head = 1;
  tail = 3;
  registerMonomer();
  EXPECT_EQ(model::MonomerBackbone, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(model::Store().AtomCount, 5);
}

}  // namespace
}  // namespace mdtools
