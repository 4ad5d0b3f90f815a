// The program's windows as a new user first meets them, for window tests on Qt's display-free
// platform: the hooks and message boxes the program's main installs, every form made through the
// Qt binding, a fresh HOME and a program folder with the shipped settings. Each test program
// that includes it makes its QApplication first.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "fileio/forms/recent_files.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/install.h"
#include "mainwindow/startup.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "platform/instance_lock.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace mainwindow::testing {

// Formaldehyde as RDKit writes it (MolToMolBlock after AddHs and EmbedMolecule).
inline constexpr const char* kFormaldehydeSdf = R"(formaldehyde
     RDKit          3D

  4  3  0  0  0  0  0  0  0  0999 V2000
   -0.5863    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.6186    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -1.1521    0.9410    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0
   -1.1521   -0.9410    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  2  0
  1  3  1  0
  1  4  1  0
M  END
$$$$
)";

// The real engine outputs beside the source tree, or beside the folder of a worktree.
inline std::filesystem::path corpusFolder() {
  const std::filesystem::path beside = qvSourcePath("../shared/engine-outputs");
  return std::filesystem::is_directory(beside)
             ? beside
             : std::filesystem::path(qvSourcePath("../../shared/engine-outputs"));
}

// The QAction the window shows for a menu item, found by its caption in its sub-menu's, as the
// user finds it.
inline QAction* actionFor(QWidget* window, const std::string& menu, const std::string& caption) {
  const auto plain = [](QString text) { return text.remove('&').split('\t').first(); };
  for (QAction* action : window->findChildren<QAction*>()) {
    auto* parent = qobject_cast<QMenu*>(action->parent());
    if (parent && plain(parent->title()) == plain(QString::fromStdString(menu)) &&
        plain(action->text()) == plain(QString::fromStdString(caption)))
      return action;
  }
  return nullptr;
}

class FreshHomeWindow : public ::testing::Test {
 protected:
  // `prefix` names the test's own folder under the temporary folder; `shipped` adds to the
  // program folder what a test needs shipped beside the program before the window starts.
  void startIn(const std::string& prefix,
               const std::function<void(const std::filesystem::path& prog)>& shipped = {}) {
    namespace fs = std::filesystem;
    mainwindow::installQuorvalen();
    messages = model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });
    root = fs::absolute(fs::temp_directory_path() / (prefix + std::to_string(::getpid())));
    fs::remove_all(root);
    fs::create_directories(root / "prog");
    fs::create_directories(root / "home");
    fs::create_directories(root / "work");
    fs::copy_file(fs::path(QV_SHIPPED_DATA_DIR) / "atoms.xjx", root / "prog" / "atoms.xjx");
    if (shipped) shipped(root / "prog");
    ::setenv("HOME", (root / "home").c_str(), 1);
    platform::InstanceLock::setFolder(root / "locks");
    model::ResetStore();
    mainwindow::windowState().langNo = 2;
    app.emplace();
    binding.emplace(*app);
    mainwindow::CreateForms(*app, mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    app->setDialogs(&dialogs);
    main = dynamic_cast<mainwindow::TFormMain*>(app->MainForm());
  }
  void TearDown() override {
    model::messageHandlers().remove(messages);
    app->setDialogs(nullptr);
    model::Store().MoleculeChanged = 0;
    app->Terminate();
    binding.reset();
    app.reset();
    model::ClearRecentFiles();
    model::ResetStore();
    std::filesystem::remove_all(root);
  }

  int messages = 0;
  std::filesystem::path root;
  std::optional<ui::Application> app;
  std::optional<ui::qt::QtBinding> binding;
  ui::ScriptedDialogs dialogs;
  mainwindow::TFormMain* main = nullptr;
};

}  // namespace mainwindow::testing
