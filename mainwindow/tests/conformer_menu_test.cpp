// Others > CONFLEX and the conformer generator, the SMILES imports, the NMR window's seams
// and the start-up's reference file, in the program.
#include <gtest/gtest.h>

#include "engines/qm/conformer/forms/form_conflex.h"
#include "engines/qm/conformer/forms/form_vorlune.h"
#include "engines/qm/hooks.h"
#include "engines/qm/nmr/forms/form_nmr.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/edit/edit_window_hooks.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mainwindow/window_file.h"
#include "model/molecule_store.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

// Builds the whole set of forms in a test program folder, then works menu items, hooks and file
// opening as the program would, and checks what the windows and the folder hold afterwards. Each
// test calls start() first or after preparing files, because start-up itself reads and writes that
// folder. The CONFLEX path is a global outside the fixture, so it is emptied before and after each
// test and one test's path can't reach the next.
class ConformerMenuTest : public testing::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    model::ConflexPath.clear();
  }
  void TearDown() override { model::ConflexPath.clear(); }
  TFormMain& start() {
    CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
    TFormMain* main = app->form<TFormMain>();
    main->Show();
    return *main;
  }
  static bool shown(ui::Form& form, const char* name) {
    return form.find<ui::Control>(name).Visible();
  }
};

TEST_F(ConformerMenuTest, StartUpWritesTheReferenceFileOnlyWhenMissing) {
  program.write("xj_nmr.ref", "# mine\nH 30 \"m\"\n");
  start();
  EXPECT_EQ(program.read("xj_nmr.ref"), "# mine\nH 30 \"m\"\n");
  std::filesystem::remove(program.file("xj_nmr.ref"));
  // The old application must go before the new one is built: make_unique alone would construct the
  // second while the first still existed. The forms of the first start are not used after this.
  app.reset();
  app = std::make_unique<ui::Application>();
  // The scripted dialogs were attached to the old application, so the new one needs them again.
  app->setDialogs(&dialogs);
  start();
  // rfind with position 0 matches only at the start of the text, so the result 0 means the file
  // begins with these lines.
  EXPECT_EQ(program.read("xj_nmr.ref").rfind("# NMR Shielding\r\nC   200.003", 0), 0u);
}

TEST_F(ConformerMenuTest, MenuItemsShowTheDialogsInTheirModes) {
  TFormMain& main = start();
  for (const char* name :
       {"conflex", "conflexprogloc", "ConformerSearch", "SMILES1", "importSMILES"})
    EXPECT_TRUE(main.item(name).Enabled()) << name;
  auto* vorlune = app->form<qm::conformer::TFormVorlune>();
  main.item("SMILES1").Click();
  ASSERT_TRUE(vorlune->Visible());
  EXPECT_TRUE(shown(*vorlune, "convert"));
  EXPECT_FALSE(shown(*vorlune, "Search"));
  vorlune->Close();
  main.item("ConformerSearch").Click();
  EXPECT_TRUE(shown(*vorlune, "Search"));
  EXPECT_FALSE(shown(*vorlune, "convert"));
  // The window is still open from ConformerSearch here, so this also covers a change of mode
  // without a Close in between.
  main.item("importSMILES").Click();
  EXPECT_TRUE(shown(*vorlune, "convert"));

  auto* conflex = app->form<qm::conformer::TFormConflex>();
  // The answer is queued before the click, since the message appears during it. The path is still
  // empty at this point.
  dialogs.answerMessage(ui::mrOk);
  main.item("conflex").Click();
  EXPECT_FALSE(conflex->Visible());
  EXPECT_EQ(dialogs.messages().back().rfind("CONFLEX not found", 0), 0u);
  model::ConflexPath = program.write("CONFLEX.exe", "");
  main.item("conflex").Click();
  EXPECT_TRUE(conflex->Visible());
  // An SD file read while the dialog shows brings its keyword line.
  work.write("pair.ini", "CONFLEX EMM2 TIME=4H\r\n\r\n");
  // The SD file shares its stem with pair.ini, and the box is expected to hold that file's first
  // line without its line end.
  const std::string pair =
      work.write("pair.sdf",
                 "pair\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                 "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "  1  2  1  0\nM  END\n$$$$\n");
  ASSERT_TRUE(openAsCurrentFile(pair));
  EXPECT_EQ(conflex->iniCB->Text(), "CONFLEX EMM2 TIME=4H");
  EXPECT_EQ(conflex->calctype->Text(), "Conformation Search");
}

TEST_F(ConformerMenuTest, ShieldingsShowTheNmrWindowAndPicksGoBothWays) {
  TFormMain& main = start();
  auto* nmr = app->form<qm::nmr::TFormNMR>();
  model::MoleculeStore& s = model::Store();
  for (int i = 0; i < 3; ++i) model::addAtom(i == 0 ? "O" : "H", i == 0 ? 8 : 1, i, 0.5 * i, 0);
  main.RefreshAtomList();
  s.NmrCount = 3;
  // Shieldings are indexed by atom number from 1: the oxygen is 1, the hydrogens 2 and 3.
  s.NmrShield[1] = 347.33;
  s.NmrShield[2] = s.NmrShield[3] = 32.82;
  // A selection left over from earlier; showing the window must reset it to 0.
  nmr->nselect = 2;
  ASSERT_TRUE(qm::hooks().ShowFormNMR);
  qm::hooks().ShowFormNMR();
  ASSERT_TRUE(nmr->Visible());
  EXPECT_EQ(nmr->nselect, 0);
  EXPECT_EQ(nmr->element->Text(), "All");
  // The main view's pick selects the stick ...
  ASSERT_TRUE(edit::nmrShowing());
  edit::nmrSelectAtom(3);
  EXPECT_EQ(nmr->nselect, 3);
  // Atoms 2 and 3 have equal shieldings, so only the leading number tells that the right one was
  // picked.
  EXPECT_EQ(nmr->select->Text().rfind("3H  32.8200 ppm", 0), 0u);
  // ... and a stick's pick selects the atom in the main window.
  nmr->selectAtom(1);
  EXPECT_EQ(main.editGroup.no->Text(), "1");
}

}  // namespace
}  // namespace mainwindow
