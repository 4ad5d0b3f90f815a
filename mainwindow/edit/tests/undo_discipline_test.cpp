#include "mainwindow/edit/undo_discipline.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "mainwindow/edit/tests/edit_fixture.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/undo_redo.h"

namespace fs = std::filesystem;

namespace {

TEST(UndoDisciplineTest, OneStateForTheCommandAndNoneForTheRoutinesItCalls) {
  std::string folder = (fs::temp_directory_path() / "qv_undo_XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  model::StackPath = folder;
  model::Store().UndoFolder = model::StackPath;
  model::Store().UndoDepth = 50;
  edit::testing::buildMolecule(edit::testing::kChain);
  edit::BeginEditCommand();
  EXPECT_EQ(model::Store().UndoCount, 1);
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  {
    const edit::UndoRecordingPause pause;
    model::PushUndo(0);
    { const edit::UndoRecordingPause nested; }
    EXPECT_FALSE(model::Store().UndoEnabled);  // an inner pause leaves the outer one in force
  }
  EXPECT_TRUE(model::Store().UndoEnabled);
  EXPECT_EQ(model::Store().UndoCount, 1);
  // A state that cannot be written stops the command.
  model::StackPath = (fs::path(folder) / "gone" / "deeper").string();
  model::Store().UndoFolder = model::StackPath;
  EXPECT_THROW(edit::BeginEditCommand(), model::UndoError);
  EXPECT_EQ(model::Store().UndoCount, 1);
  fs::remove_all(folder);
}

}  // namespace
