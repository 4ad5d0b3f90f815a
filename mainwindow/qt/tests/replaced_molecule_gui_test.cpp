// The window's doors that replace the molecule on show with the atoms of an engine output, run
// after a bigger molecule with every per-atom field set: afterwards no field of that molecule
// stands on the new atoms, in the store or in what Save As writes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/forms/main_molecule_io.h"
#include "mainwindow/form_main.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "model/molecule_store.h"
#include "model/tests/stale_molecule.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::corpusFolder;

class ReplacedMoleculeGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    startIn("qv_replaced_", [](const fs::path& prog) {
      // The MO plot the import ends with hands the orbitals to the program folder's programs.
      for (const char* program : {"jorumbek", "welvish"})
        if (fs::exists(fs::path(QV_PROGRAM_DIR) / program))
          fs::copy_file(fs::path(QV_PROGRAM_DIR) / program, prog / program);
    });
    main->Show();
    QApplication::processEvents();
  }

  // The menu item as the user reaches it: the menu bar's menu, then each sub-menu down to it.
  QAction* actionOfItem(const std::string& name) {
    std::vector<int> path;
    for (const ui::MenuItem* item = &main->item(name); item->ParentItem();
         item = item->ParentItem()) {
      const ui::MenuItem& parent = *item->ParentItem();
      for (int k = 0; k < parent.Count(); ++k)
        if (&parent.Items(k) == item) path.insert(path.begin(), k);
    }
    auto* window = qobject_cast<QMainWindow*>(binding->windowOf(*main));
    if (!window || path.empty()) return nullptr;
    QList<QAction*> actions = window->menuBar()->actions();
    QAction* action = nullptr;
    for (const int k : path) {
      if (k >= actions.size()) return nullptr;
      action = actions[k];
      if (action->menu()) actions = action->menu()->actions();
    }
    return action;
  }
};

std::string textOf(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// QM1 > Import > Archive with real Gaussian outputs: Cartesian entries of the orientation's
// atoms, one with ghost atoms, a counterpoise job's, a Z-matrix entry, which has no Cartesian
// geometry ("no Archives": the last orientation stays on show), and two jobs in one file whose
// second stopped before its entry: the entry is the first job's water, the last orientation the
// second's 20 atoms.
TEST_F(ReplacedMoleculeGui, ArchiveImportLeavesNothingOfTheMoleculeBefore) {
  const struct {
    const char* log;
    int atoms;
    bool entry;
    const char* then = nullptr;      // a second job's output appended
    const char* elements = nullptr;  // the atoms' symbols, when checked
  } cases[] = {
      {"regression/Gaussian/Gaussian09/water_gaussian.inp.log", 3, true},
      {"Gaussian/basicGaussian09/dvb_gopt.out", 20, true},
      {"regression/Gaussian/Gaussian09/issue1150.log", 64, true},
      {"regression/Gaussian/Gaussian03/H2FAs--AsH2F.opt-mp2-cp.log", 8, true},
      {"regression/Gaussian/Gaussian09/BSL_opt_freq_DFT.out", 13, true},
      {"Gaussian/basicGaussian09/dvb_sp.out", 20, false},
      {"regression/Gaussian/Gaussian09/water_gaussian.inp.log", 3, true,
       "regression/Gaussian/Gaussian09/dvb_gopt_unconverged.log", "H O H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    const fs::path from = corpusFolder() / c.log;
    if (!fs::exists(from)) GTEST_SKIP() << from << " is not on this machine";
    const fs::path folder = root / "work" / from.stem();
    fs::create_directories(folder);
    const fs::path log = folder / from.filename();
    fs::copy_file(from, log, fs::copy_options::overwrite_existing);
    if (c.then) std::ofstream(log, std::ios::app) << textOf(corpusFolder() / c.then);
    model::testing::showStaleMolecule(70);
    // A listing names no title: the one shown stays, and is no field of the atoms.
    model::Store().MolTitle = "shown";
    model::Store().MoleculeChanged = 0;
    dialogs = ui::ScriptedDialogs();
    dialogs.answerFile(log.string());
    if (!c.entry) dialogs.answerMessage(ui::mrOk);
    QAction* action = actionOfItem("Archive");
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.pending(), 0u);
    if (!c.entry) {
      EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"no Archives"});
    } else {
      EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
    }
    const model::MoleculeStore& s = model::Store();
    EXPECT_EQ(s.AtomCount, c.atoms);
    EXPECT_GT(s.BondCount, 0);
    if (c.elements) {
      std::string symbols;
      for (int i = 1; i <= s.AtomCount; ++i) symbols += (i > 1 ? " " : "") + s.AtomSymbol[i];
      EXPECT_EQ(symbols, c.elements);
    }
    EXPECT_EQ(model::testing::staleFields(), std::vector<std::string>{});
    // What Save As writes holds none of the molecule before either.
    for (const char* ext : {"mol2", "pdb"}) {
      const fs::path saved = folder / (std::string("saved.") + ext);
      fileio::saveMolecule(saved.string());
      const std::string text = textOf(saved);
      for (const char* stale : {"stale", "STAL", "7777", "99.99"})
        EXPECT_EQ(text.find(stale), std::string::npos) << ext << " holds " << stale;
    }
    for (const auto& form : app->forms())
      if (form.get() != main && form->Visible()) form->Close();
    QApplication::processEvents();
  }
}

}  // namespace
