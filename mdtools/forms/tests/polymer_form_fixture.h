// The polymer dialogs' tests: a headless application with scripted dialogs, the shipped
// element table, monomer and polymer folders in the fixture's program folder, the core's
// messages shown as the program shows them, and the tools' monomer files at hand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mdtools/forms/register_monomer.h"
#include "model/hooks.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_cell.h"
#include "platform/process.h"
#include "registry/registry.h"
#include "ui/dialogs.h"
#include "ui/tests/form_fixture.h"

namespace mdtools::testing {

class PolymerFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::MonomerBackbone.clear();
    model::MDCellSet = false;
    m_savedAppPath = model::AppPath;
    model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    fileio::MonomerFolder = program.file("xjo");
    fileio::PolymerFolder = program.file("zpq");
    m_messages = model::messageHandlers().add([](const std::string& t) { ui::ShowMessage(t); });
    model::hooks().askYesNo = [](const std::string& q) {
      return ui::MessageDlg(q, ui::TMsgDlgType::Confirmation, ui::mbYesNo) == ui::mrYes;
    };
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    monomerHost() = {};
    monomerHost().redraw = [this] { ++redraws; };
  }
  void TearDown() override {
    model::messageHandlers().remove(m_messages);
    model::hooks().askYesNo = nullptr;
    platform::setBatchInterpreter({});
    model::AppPath = m_savedAppPath;
    monomerHost() = {};
    model::ResetStore();
    model::MonomerBackbone.clear();
    model::MDCellSet = false;
  }
  // A monomer file of the tools' tests copied into the monomer folder under the name.
  void addMonomer(const std::string& source, const std::string& name) const {
    std::filesystem::create_directories(program.file("xjo"));
    std::filesystem::copy_file(toolData(source), program.file("xjo/" + name + ".xjo"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  static std::string toolData(const std::string& name) {
    return (std::filesystem::path(QV_TEST_DATA_DIR)
                .parent_path()
                .parent_path()
                .parent_path()
                .parent_path() /
            "tools/polymer/tests/data" / name)
        .string();
  }
  // The message boxes asked since the last call.
  std::vector<std::string> newMessages() {
    std::vector<std::string> all = dialogs.messages();
    std::vector<std::string> fresh(all.begin() + static_cast<long>(m_seen), all.end());
    m_seen = all.size();
    return fresh;
  }

  int redraws = 0;

 private:
  int m_messages = 0;
  std::size_t m_seen = 0;
  std::string m_savedAppPath;
};

}  // namespace mdtools::testing
