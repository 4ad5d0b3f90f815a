// A silicon model saved as si.pwin in the test's folder, ready for TQE::Start: the keyword
// texts in the memos, the species tables built, and the start's questions answered by the
// test.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/qe_run.h"
#include "engines/solid/tests/si_models.h"
#include "engines/solid/tests/solid_fixture.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/user_folder.h"

namespace solid::testing {

// What the main window tells a start, read from the process as it stands when asked, so a
// test that edits the molecule or moves the program folder is seen by the run.
inline qm::RunHost qeTestEnvironment() {
  qm::RunHost host;
  host.japanese = model::Language == "JP";
  host.appPath = model::AppPath;
  host.queueFolder = model::UserFolder();
  host.userName = model::UserName;
  host.moleculeEdited = [] { return model::Store().MoleculeChanged > 0; };
  host.programPaths = model::ProgramPathsInUse;
  return host;
}

class QERunTest : public SolidTest {
 protected:
  void SetUp() override {
    SolidTest::SetUp();
    m_savedApp = model::AppPath;
    model::AppPath = m_dir.string() + "/";  // queue files and lommerin live here
    storePrimitiveSilicon();
    QEKeywords& k = qeKeywords();
    k.Saved.CutoffWaveFunc = "12.";
    k.Saved.CutoffChargeDensity = "48.";
    k.Saved.Ktype = "Automatic";
    k.Saved.Kpoints = {"2 2 2 0 0 0"};
    qeStartHooks() = QEStartHooks{};
    qeStartHooks().askYesNo = [this](const std::string& text) {
      m_questions.push_back(text);
      return m_answer;
    };
    qeStartHooks().askYesCancel = qeStartHooks().askYesNo;
    // The window's Save As, taking the name offered.
    qeStartHooks().saveAs = [this](const std::string& proposed) -> std::optional<std::string> {
      if (!m_saveAccepted) return std::nullopt;
      SavePwin(proposed, qeKeywords());
      model::Store().MoleculeChanged = 0;
      return std::optional<std::string>(proposed);
    };
    qeStartHooks().environment = [this] { return environment(); };
    setQETestReadAndSave();
  }
  void TearDown() override {
    qeStartHooks() = QEStartHooks{};
    model::AppPath = m_savedApp;
    SolidTest::TearDown();
  }
  // The model as si.pwin, written and current, the keyword texts in the memos.
  void saveSilicon(const std::string& base = "si") {
    testing::chooseSiliconLda();
    WriteKeywordsToMainWindow(qeKeywords());
    current = (m_dir / (base + ".pwin")).string();
    SavePwin(current, qeKeywords());
    model::Store().MoleculeChanged = 0;
  }
  // The run on the window's file, which then holds what the run hands back; m_notes gets what
  // the start told as it went, then its failure.
  void start() {
    const QEStart started = TQE::Start(current, mainWindowStartModel(), qeKeywords(), note());
    if (!started.failure.empty()) m_notes.push_back(started.failure);
    if (started.currentFile) current = *started.currentFile;
  }
  std::string file(const std::string& name) const { return (m_dir / name).string(); }
  // The names below the test folder, sorted, with their sub-folders' contents.
  std::vector<std::string> tree() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_dir))
      names.push_back(std::filesystem::relative(e.path(), m_dir).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string current;  // the main window's file
  std::string m_savedApp;
  std::string m_mpiexec;  // the configured mpiexec the window would hand the run
  std::vector<std::string> m_questions;
  bool m_answer = true;
  bool m_saveAccepted = true;  // Save As is confirmed (else cancelled)
  bool m_runWithJM = true;
  // The main window's superimpose view.
  bool m_superimposed = false;
  // What the window tells a start: its "Run with JM" check and superimpose view, and the
  // configured mpiexec (here the test's own).
  qm::RunHost environment() const {
    qm::RunHost host = qeTestEnvironment();
    host.programPaths.MpiexecPath = m_mpiexec;
    host.runWithJM = m_runWithJM;
    host.superimposeOn = [this] { return m_superimposed; };
    return host;
  }
};

}  // namespace solid::testing
