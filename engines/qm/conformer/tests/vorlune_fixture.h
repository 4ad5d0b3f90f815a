// The conformer front end's test setting: a program folder with the batch interpreter and the
// log tee, a work folder holding ethanol as the current file, and a host that records what
// the runs ask of the windows.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engines/qm/conformer/vorlune_run.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/hooks.h"
#include "model/process_globals.h"
#include "platform/process.h"

namespace qm::conformer::testing {

class VorluneTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    FileioTest::SetUp();
    m_savedApp = model::AppPath;
    m_prog = m_dir.path() / "prog";
    m_work = m_dir.path() / "work";
    fs::create_directories(m_prog);
    fs::create_directories(m_work);
    model::AppPath = m_prog.string() + "/";
    host.appPath = model::AppPath;
    host.userFolder = model::AppPath;
    fs::copy_file(fs::path(QV_PROGRAM_DIR) / "lommerin", m_prog / "lommerin");
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    storeEthanol();
    current = (m_work / "ethanol.mol").string();
    ASSERT_TRUE(fileio::saveFile(current));
    host.saveChangedMolecule = [this](const std::string&) {
      ++prompts;
      return std::optional<std::string>();
    };
    // The window's current file, as the runs see and change it.
    host.currentFile = [this] { return current; };
    host.makeCurrent = [this](const std::string& path) { current = path; };
    host.openInEditor = [this](const std::string& path) { edited.push_back(path); };
  }
  void TearDown() override {
    platform::setBatchInterpreter({});
    model::AppPath = m_savedApp;
    model::hooks().chooseOpenFile = nullptr;
    FileioTest::TearDown();
  }
  static void storeEthanol() {
    const struct {
      const char* symbol;
      int element;
      double x, y, z;
    } atoms[] = {{"C", 6, -0.0014, -0.0106, 0.0021}, {"C", 6, 1.5121, 0.0116, 0.0007},
                 {"O", 8, 1.9776, 1.3396, -0.0165},  {"H", 1, -0.3769, -1.0344, 0.0154},
                 {"H", 1, -0.3894, 0.5004, 0.8819},  {"H", 1, -0.3867, 0.4818, -0.8912},
                 {"H", 1, 1.8987, -0.4817, 0.8955},  {"H", 1, 1.9006, -0.5020, -0.8799},
                 {"H", 1, 2.9497, 1.3331, -0.0174}};
    for (const auto& a : atoms) model::addAtom(a.symbol, a.element, a.x, a.y, a.z);
    for (const auto& [a, b] :
         {std::pair{1, 2}, {2, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 7}, {2, 8}, {3, 9}})
      model::addBond(a, b, 1);
    model::Store().MolTitle = "ethanol";
  }
  std::string work(const std::string& name) const { return (m_work / name).string(); }

  std::filesystem::path m_prog, m_work;
  std::string m_savedApp;
  VorluneHost host;
  std::string current;  // the window's current file
  int prompts = 0;
  std::vector<std::string> edited;
};

}  // namespace qm::conformer::testing
