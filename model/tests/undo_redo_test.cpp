#include "model/undo_redo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/messages.h"
#include "model/molecule_arrival.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/recent_files.h"
#include "model/store_cell.h"
#include "model/store_clean.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_main_molecule.h"
#include "model/store_hydrogens.h"
#include "model/store_renumber.h"
#include "model/store_snapshot.h"
#include "store_fixture.h"
#include "temp_dir.h"

namespace model {
namespace {

namespace fs = std::filesystem;

using UndoRedoTest = testing::StoreWithUndoTest;

TEST_F(UndoRedoTest, SnapshotRoundTripIsExact) {
  addAtom("C\t1", 6, 0.1, 1.0 / 3.0, -2.5e-9);
  addAtom("O", 8, 1.2, 0, 0);
  Store().AtomFlagText[2][2] = "A_ALA\\A";
  // An undo after a deletion puts the formal charges back on their atoms.
  Store().AtomFormalCharge[2] = -1;
  Store().AtomPdbTag[2] = {"AB", "C", "A", 2, "0.50", "12.34", "SEG1"};
  addBond(1, 2, 2);
  Store().ViewAngleY = 33.3;
  storeCell({true, {-1.5, 0, 2}, {{{10, 0, 0}, {1.25, 9, 0}, {0, 0, 1.0 / 7.0}}}, {"p", "f", "s"}});
  // Shown corners turned away from the frame the cell is kept in.
  CellCorner[1][1][1] = {0.1, 1.0 / 3.0, -7};
  MonomerBackbone = {2, 1};
  const StoreSnapshot before = TakeStoreSnapshot();
  WriteStoreSnapshot(before, m_dir.file("snap.xjx"));
  const StoreSnapshot read = ReadStoreSnapshot(m_dir.file("snap.xjx"));
  EXPECT_EQ(read, before);
  EXPECT_EQ(read.arrival.value, before.arrival.value);
  storeCell({});
  MonomerBackbone.clear();
  m_dir.write("bad.xjx", "quorvalen store snapshot 5\nt\n0\n0\n0\n0\n0\n0\n1\nC\n6\nx\n");
  EXPECT_THROW(ReadStoreSnapshot(m_dir.file("bad.xjx")), ParseError);
}

TEST_F(UndoRedoTest, UndoAndRedoRestoreEveryStep) {
  MoleculeStore& s = Store();
  addAtom("C", 6, 0, 0, 0);
  PushUndo(0);
  addAtom("O", 8, 1.2, 0, 0);
  addBond(1, 2, 2);
  PushUndo(0);
  s.AtomX[2] = 5.0;
  EXPECT_EQ(s.UndoCount, 2);
  EXPECT_TRUE(fs::exists(Store().UndoFolder + "/undo_stack1.xjx"));
  EXPECT_TRUE(fs::exists(Store().UndoFolder + "/undo_stack2.xjx"));

  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(s.AtomCount, 2);
  EXPECT_DOUBLE_EQ(s.AtomX[2], 1.2);
  EXPECT_EQ(s.BondCount, 1);
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(s.AtomCount, 1);
  EXPECT_EQ(s.BondCount, 0);
  EXPECT_EQ(s.UndoCount, 0);
  EXPECT_EQ(s.RedoCount, 2);
  ASSERT_TRUE(UndoOrRedo(0));  // nothing left: no change
  EXPECT_EQ(s.AtomCount, 1);

  ASSERT_TRUE(UndoOrRedo(1));
  ASSERT_TRUE(UndoOrRedo(1));
  EXPECT_EQ(s.AtomCount, 2);
  EXPECT_DOUBLE_EQ(s.AtomX[2], 5.0);  // the edit made after the last push is back too
  EXPECT_EQ(s.RedoCount, 0);
  EXPECT_EQ(s.UndoCount, 2);

  // A new edit drops the redo states.
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(s.RedoCount, 1);
  PushUndo(0);
  EXPECT_EQ(s.RedoCount, 0);
  EXPECT_FALSE(fs::exists(Store().UndoFolder + "/redo_stack1.xjx"));
}

// Each kind of change to the cell between an undo state and the molecule after it: Undo must
// give back the atoms with the cell they were in, Redo the new ones with theirs.
TEST_F(UndoRedoTest, UndoAndRedoGiveBackTheCellWithItsMolecule) {
  const MoleculeCell box{true, {-5, -5, -5}, {{{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}}, {"p", "p", "p"}};
  const MoleculeCell tilted{true, {1, 2, 3}, {{{8, 0, 0}, {2, 8, 0}, {0.5, 1, 9}}}, {"p", "f", "p"}};
  auto moleculeIn = [](const MoleculeCell& cell, int atoms) {
    MoleculeData m;
    for (int i = 0; i < atoms; ++i) {
      MoleculeAtom a;
      a.symbol = "O";
      a.element = 8;
      a.x = 1.5 * i;
      m.atoms.push_back(a);
    }
    m.cell = cell;
    return m;
  };
  const struct {
    const char* name;
    MoleculeCell before;
    std::function<void()> change;
  } cases[] = {
      // A file with a cell read over a molecule without one; the reverse.
      {"a cell arrives", {}, [&] { storeMolecule(moleculeIn(box, 3)); }},
      {"the cell goes", box, [&] { storeMolecule(moleculeIn({}, 2)); }},
      // The cell dialog's Apply: the atoms stay, the cell changes.
      {"the cell is edited", box, [&] { storeCell(tilted); }},
      {"the cell is dropped", tilted, [] { MDCellSet = false; }},
      // The view turns the shown corners with the atoms.
      {"the view turns", tilted, [] { RotateAtoms(30, 20, 10); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storeMolecule(moleculeIn(c.before, 2));
    MonomerBackbone = {1, 2};
    const StoreSnapshot before = TakeStoreSnapshot();
    ASSERT_NO_THROW(PushUndo(0));
    c.change();
    MonomerBackbone = {2};
    const StoreSnapshot after = TakeStoreSnapshot();
    ASSERT_NE(after, before);
    ASSERT_TRUE(UndoOrRedo(0));
    EXPECT_EQ(TakeStoreSnapshot(), before);
    EXPECT_EQ(cellFromStore(), c.before);
    EXPECT_EQ(MonomerBackbone, (std::vector<int>{1, 2}));
    ASSERT_TRUE(UndoOrRedo(1));
    EXPECT_EQ(TakeStoreSnapshot(), after);
    EXPECT_EQ(MonomerBackbone, std::vector<int>{2});
    ClearUndoRedo();
  }
  storeCell({});
  MonomerBackbone.clear();
}

// The eight corner atoms a crystal appends go with their count: deleting them is undone whole,
// and the molecule's own atoms are again those before them.
TEST_F(UndoRedoTest, TheAppendedCornerAtomsComeBackWithTheirCount) {
  MoleculeStore& s = Store();
  addAtom("Na", 11, 0, 0, 0);
  addAtom("Cl", 17, 2.8, 2.8, 2.8);
  for (int i = 0; i < 8; ++i) addAtom("Tv", 0, 5.6 * (i & 1), 5.6 * ((i >> 1) & 1), 5.6 * (i >> 2));
  s.TranslationVectorCount = 3;
  ASSERT_EQ(moleculeAtomCount(), 2);
  PushUndo(0);
  s.AtomCount -= 8;
  s.TranslationVectorCount = 0;
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(s.AtomCount, 10);
  EXPECT_EQ(s.TranslationVectorCount, 3);
  EXPECT_EQ(moleculeAtomCount(), 2);
  EXPECT_DOUBLE_EQ(s.AtomZ[10], 5.6);
  ASSERT_TRUE(UndoOrRedo(1));
  EXPECT_EQ(s.AtomCount, 2);
  EXPECT_EQ(s.TranslationVectorCount, 0);
}

// A state taken before another molecule was read gives back that molecule's arrival, without
// counting as a new replacement (the window's finish of the molecule on show is not redone).
TEST_F(UndoRedoTest, AnUndoAcrossAReadGivesBackTheArrivalOfTheMoleculeItRestores) {
  MoleculeData m;
  m.atoms.resize(2);
  storeMolecule(m);
  const long long first = ShownMoleculeArrival();
  EXPECT_EQ(first, MoleculeReplacements());
  PushUndo(0);
  m.atoms.resize(3);
  storeMolecule(m);
  const long long second = ShownMoleculeArrival();
  ASSERT_NE(second, first);
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(ShownMoleculeArrival(), first);
  EXPECT_EQ(MoleculeReplacements(), second);
  ASSERT_TRUE(UndoOrRedo(1));
  EXPECT_EQ(ShownMoleculeArrival(), second);
}

TEST_F(UndoRedoTest, TheHistoryKeepsItsSettingsAcrossANewMoleculeAndNeedsNoGlobal) {
  EXPECT_EQ(Store().UndoDepth, 50);
  EXPECT_TRUE(UndoRecording());
  // The history's folder is the store's own: the process's scratch folder is not read.
  const std::string stack = StackPath;
  StackPath = m_dir.file("elsewhere");
  addAtom("C", 6, 0, 0, 0);
  PushUndo(0);
  EXPECT_TRUE(fs::exists(Store().UndoFolder + "/undo_stack1.xjx"));
  EXPECT_FALSE(fs::exists(StackPath));
  StackPath = stack;
  const std::string folder = Store().UndoFolder;
  Store().UndoDepth = 7;
  DisableUndo();
  ResetStore();
  EXPECT_EQ(Store().UndoFolder, folder);
  EXPECT_EQ(Store().UndoDepth, 7);
  EXPECT_FALSE(UndoRecording());
  EnableUndo();
  Store().UndoDepth = 50;
}

TEST_F(UndoRedoTest, DepthDisableAndFailures) {
  MoleculeStore& s = Store();
  Store().UndoDepth = 3;
  for (int i = 0; i < 5; ++i) {
    addAtom("C", 6, i, 0, 0);
    PushUndo(0);
  }
  EXPECT_EQ(s.UndoCount, 3);
  EXPECT_FALSE(fs::exists(Store().UndoFolder + "/undo_stack4.xjx"));
  DisableUndo();
  PushUndo(0);
  EXPECT_EQ(s.UndoCount, 3);
  EnableUndo();

  int notified = 0;
  const int id = undoStateHandlers().add([&] { ++notified; });
  std::vector<std::string> shown;
  const int mid = messageHandlers().add([&](const std::string& m) { shown.push_back(m); });
  const std::string goodStack = Store().UndoFolder;
  Store().UndoFolder = m_dir.file("missing_folder");
  try {
    PushUndo(0);
    ADD_FAILURE() << "a state that cannot be written must be reported";
  } catch (const UndoError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("ERROR: failed to save the undo state (", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(s.UndoCount, 3);
  Store().UndoFolder = goodStack;
  fs::remove(Store().UndoFolder + "/undo_stack1.xjx");
  const int atoms = s.AtomCount;
  // The state file is gone: molecule and counts kept, and the failure comes back to be shown.
  const UndoStep step = UndoOrRedo(0);
  EXPECT_FALSE(step);
  EXPECT_EQ(step.failure.rfind("ERROR: failed to read the undo state (", 0), 0u) << step.failure;
  EXPECT_EQ(s.AtomCount, atoms);
  EXPECT_EQ(s.UndoCount, 3);
  // Both failures come back to the caller; neither is shown from here.
  EXPECT_TRUE(shown.empty());
  messageHandlers().remove(mid);

  ClearUndoRedo();
  EXPECT_EQ(s.UndoCount, 0);
  EXPECT_TRUE(fs::is_empty(Store().UndoFolder));
  EXPECT_GE(notified, 1);
  undoStateHandlers().remove(id);
}

// Every edit of the store that takes its own undo step: with a scratch folder that cannot take
// the state, it throws the failure for its caller to show, shows nothing itself and leaves the
// molecule as it was.
TEST_F(UndoRedoTest, EditsStopWithTheUndoFailure) {
  const struct {
    const char* name;
    std::function<void()> edit;
  } edits[] = {
      {"AddOrCycleBond", [] { (void)AddOrCycleBond(1, 2); }},
      {"SetDihedralOfGroup", [] { (void)SetDihedralOfGroup(1, 2, 3, 30.0); }},
      {"ExchangeAtomNumbers", [] { (void)ExchangeAtomNumbers(0, 1, 3); }},
      {"InsertDummyAtom", [] { (void)InsertDummyAtom(); }},
      {"CleanMolecule", [] { (void)CleanMolecule(); }},
      {"CleanMoleculeTilted", [] { (void)CleanMoleculeTilted(); }},
      {"AddHydrogensAll", [] { (void)AddHydrogensAll(); }},
      {"DeleteHydrogens", [] { (void)DeleteHydrogens(); }},
      {"N1AtomH1_C", [] { (void)N1AtomH1_C(); }},
      {"AdjustStructure", [] { (void)AdjustStructure(); }},
  };
  addAtom("C", 6, 0, 0, 0);
  addAtom("C", 6, 1.6, 0, 0);
  addAtom("O", 8, 2.2, 1.1, 0);
  addAtom("H", 1, -0.5, 0.9, 0.2);
  addBond(1, 2, 1);
  addBond(2, 3, 1);
  addBond(1, 4, 1);
  Store().AtomWork[3] = 1;
  Store().CurAtomIndex = 0;
  std::vector<std::string> shown;
  const int mid = messageHandlers().add([&](const std::string& m) { shown.push_back(m); });
  Store().UndoFolder = m_dir.file("missing_folder");
  const StoreSnapshot before = TakeStoreSnapshot();
  for (const auto& e : edits) {
    EXPECT_THROW(e.edit(), UndoError) << e.name;
    EXPECT_EQ(TakeStoreSnapshot(), before) << e.name;
  }
  messageHandlers().remove(mid);
  EXPECT_TRUE(shown.empty());
}

TEST(RecentFilesTest, CaptionPrefixesNumberTheFirstTenForTheKeyboard) {
  EXPECT_EQ(RecentFileCaptionPrefix(1), "&1 ");
  EXPECT_EQ(RecentFileCaptionPrefix(10), "1&0 ");
  EXPECT_EQ(RecentFileCaptionPrefix(15), "15 ");
}

}  // namespace
}  // namespace model
