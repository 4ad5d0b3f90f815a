// The conformer dialogs' test setting: the form fixture with the registry and the element
// table, ethanol saved as the current file in the work folder, the program folder as AppPath
// and the store's messages collected.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engines/qm/conformer/vorlune_run.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "model/hooks.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "platform/process.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"

namespace qm::conformer::testing {

class ConformerFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    m_workDir = std::filesystem::current_path();
    registry::installRegistry();
    // Save As of the SD file below is the window's writer, installed as the window's start does.
    registry::installOutputCommits();
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    m_savedApp = model::AppPath;
    model::AppPath = program.path().string() + "/";
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    m_handler =
        model::messageHandlers().add([this](const std::string& t) { messages.push_back(t); });
    const double x[] = {0, 1.5, 2.0, -0.4, -0.4, -0.4, 1.9, 1.9, 2.9};
    const char* symbols[] = {"C", "C", "O", "H", "H", "H", "H", "H", "H"};
    const int elements[] = {6, 6, 8, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 9; ++i) model::addAtom(symbols[i], elements[i], x[i], 0.3 * i, 0.1 * i);
    current = work.file("ethanol.mol");
    ASSERT_TRUE(fileio::saveFile(current));
  }
  void TearDown() override {
    model::messageHandlers().remove(m_handler);
    model::hooks().chooseOpenFile = nullptr;
    platform::setBatchInterpreter({});
    model::AppPath = m_savedApp;
    model::ResetStore();
    std::filesystem::current_path(m_workDir);
  }
  template <class Form>
  static ui::Control& control(Form& form, const char* name) {
    return form.template find<ui::Control>(name);
  }
  // The main window's current file, as the forms see and change it.
  void connectCurrentFile(VorluneHost& host) {
    host.currentFile = [this] { return current; };
    host.appPath = model::AppPath;
    host.userFolder = model::AppPath;
    host.makeCurrent = [this](const std::string& path) { current = path; };
  }
  void chooseFile(const std::string& file) {
    model::hooks().chooseOpenFile = [file](const std::string&, const std::string&,
                                           const std::string&) { return file; };
  }

  std::vector<std::string> messages;
  std::string m_savedApp;
  std::filesystem::path m_workDir;
  std::string current;  // the window's current file
  int m_handler = 0;
};

}  // namespace qm::conformer::testing
