// gemmi reads the PDB file saved after the PDB editor deleted one alternate location: every
// atom site is there once, none with an alternate location left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/peer_script.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mainwindow/tools/forms/form_pdb_editor.h"
#include "model/molecule_store.h"
#include "ui/std_controls.h"

namespace {

std::string gemmiSites(const std::string& file) {
  return mainwindow::testing::peerScriptOutput("gemmi_sites.py", file);
}

class PdbEditorGemmiPeerTest : public mainwindow::testing::ShellFixture {};

TEST_F(PdbEditorGemmiPeerTest, SavedFileAfterDeletingLocationBHasNoAlternates) {
  auto& form = app->CreateForm<mainwindow::TFormMain>(
      mainwindow::StartOptions{{}, program.path().string(), 1033});
  auto& editor = app->CreateForm<mainwindow::tools::TFormPDBEditor>();
  form.Show();
  const std::string input = work.file("serine.pdb");
  std::filesystem::copy_file(std::string(QV_TEST_DATA_DIR) + "/serine_altloc.pdb", input);
  ASSERT_EQ(gemmiSites(input), "8 4");
  ASSERT_TRUE(form.OpenMoleculeFile(input));
  ASSERT_EQ(model::Store().AtomCount, 8);
  // Saved as read, both locations are there again.
  ASSERT_TRUE(fileio::saveFile(work.file("serine_ab.pdb")));
  EXPECT_EQ(gemmiSites(work.file("serine_ab.pdb")), "8 4");
  form.editGroup.no_z->SetText("1");
  form.editGroup.no->SetText("8");
  form.item("PDBEdit").Click();
  ASSERT_TRUE(editor.Visible());
  ASSERT_TRUE(editor.selAB_1->userClick());
  EXPECT_EQ(editor.Memo1->Lines().Count(), 2);
  ASSERT_TRUE(editor.find<ui::Button>("Del").userClick());
  EXPECT_EQ(model::Store().AtomCount, 6);
  ASSERT_TRUE(fileio::saveFile(work.file("serine_a.pdb")));
  EXPECT_EQ(gemmiSites(work.file("serine_a.pdb")), "6 0");
}

}  // namespace
