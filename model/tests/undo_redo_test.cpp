#include "model/undo_redo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/recent_files.h"
#include "model/store_clean.h"
#include "model/store_editing.h"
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
  const StoreSnapshot before = TakeStoreSnapshot();
  WriteStoreSnapshot(before, m_dir.file("snap.xjx"));
  EXPECT_EQ(ReadStoreSnapshot(m_dir.file("snap.xjx")), before);
  m_dir.write("bad.xjx", "quorvalen store snapshot 4\nt\n0\n0\n0\n0\n0\n0\n1\nC\n6\nx\n");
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
