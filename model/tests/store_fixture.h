// A fresh molecule store and a small element table for one test.
#pragma once

#include <gtest/gtest.h>

#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/undo_redo.h"
#include "temp_dir.h"

namespace model::testing {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStore();
    AllocAtomArrays();
    AllocBondArrays();
    // Only the small table below, whatever an earlier test of the process loaded.
    m_savedTable = ElementEntries;
    ElementEntries = ElementTableEntries{};
    ElementEntries.count = 113;
    const struct {
      int index;
      const char* symbol;
      double mass;
      double covalent;
    } elements[] = {{1, "H", 1.008, 0.31},
                    {6, "C", 12.011, 0.76},
                    {7, "N", 14.007, 0.71},
                    {8, "O", 15.999, 0.66},
                    {17, "Cl", 35.453, 1.02}};
    for (const auto& e : elements) {
      ElementEntries.symbol[e.index] = e.symbol;
      ElementEntries.mass[e.index] = e.mass;
      ElementEntries.covRadius[e.index] = e.covalent;
    }
    BondFactor = 1.15;
    SuspendUpdates = 0;
  }
  void TearDown() override {
    ResetStore();
    ElementEntries = m_savedTable;
  }
  ElementTableEntries m_savedTable;
};

// The same with a scratch folder of its own for the undo and redo files.
class StoreWithUndoTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    m_savedStack = StackPath;
    m_savedUndoFolder = Store().UndoFolder;
    StackPath = m_dir.file("xj_stack_1");
    Store().UndoFolder = StackPath;
    std::filesystem::create_directory(StackPath);
    Store().UndoEnabled = true;
    Store().UndoDepth = 50;
    ClearUndoRedo();
  }
  void TearDown() override {
    StackPath = m_savedStack;
    Store().UndoFolder = m_savedUndoFolder;
    Store().UndoEnabled = true;
    Store().UndoDepth = 50;
    StoreTest::TearDown();
  }
  TempDir m_dir;
  std::string m_savedStack, m_savedUndoFolder;
};

}  // namespace model::testing
