// The main program's test start: the shared form fixture with the shipped settings in the
// program folder, a lock folder of its own and a fresh store.
#pragma once

#include <filesystem>

#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/install.h"
#include "mainwindow/startup.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/program_paths.h"
#include "model/store_cell.h"
#include "platform/instance_lock.h"
#include "ui/tests/form_fixture.h"

namespace mainwindow::testing {

// The shipped element and settings file of the source tree.
inline const std::filesystem::path kShippedSettings =
    std::filesystem::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "fileio" /
    "data" / "atoms.xjx";

class ShellFixture : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    // Engine runs change the working folder to their job folder, which the previous test's
    // fixture has removed since; commands that write into "." would then fail.
    static const std::filesystem::path startFolder = std::filesystem::current_path();
    std::filesystem::current_path(startFolder);
    std::filesystem::copy_file(kShippedSettings, program.path() / "atoms.xjx");
    platform::InstanceLock::setFolder(root / "locks");
    installQuorvalen();
    model::ResetStore();
    // The MD cell lives beside the store: a cell an earlier test opened would be drawn, and
    // fitted into the view, with the next test's molecule.
    model::MDCellSet = false;
    model::MDCellOrigin = {};
    model::MDCellVectors = {};
    model::MDCellPeriodic = {"p", "p", "p"};
    model::CellCorner = {};
    model::MonomerBackbone.clear();
    mainwindow::windowState().langNo = 2;
    ClearWorkFolders();
  }
};

}  // namespace mainwindow::testing
