/*
 * Plays the way from the main window to the crystal builder and back. The fixture creates the
 * program's forms and keeps pointers to the two windows, which take turns being visible. One test
 * opens and closes the builder by hand, and the other lets it finish with a saved CIF file, which
 * then becomes the current file. The results are read from the global store, cell and current file
 * name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crystal/builder/forms/form_crystal_builder.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace {

class CrystalMenuTest : public mainwindow::testing::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The forms are created first and then looked up by type; the application owns them, so the
    // two pointers are merely borrowed.
    mainwindow::CreateForms(*app, mainwindow::StartOptions{{}, program.path().string(), 1033});
    main = app->form<mainwindow::TFormMain>();
    builder = app->form<crystal::builder::TFormCrystalBuilder>();
    main->Show();
  }
  mainwindow::TFormMain* main = nullptr;
  crystal::builder::TFormCrystalBuilder* builder = nullptr;
};

TEST_F(CrystalMenuTest, OpensTheBuilderInPlaceOfTheMainWindow) {
  ASSERT_NE(builder, nullptr);
  // Taken before the first switch, as the size that each return is compared with.
  const int width = main->Width(), height = main->Height();
  EXPECT_TRUE(main->item("CrystalBuilder").userClick());
  EXPECT_TRUE(builder->Visible());
  EXPECT_FALSE(builder->modal());
  EXPECT_FALSE(main->Visible());
  EXPECT_FALSE(builder->find<ui::MenuItem>("MenuDebug").Visible());
  EXPECT_TRUE(builder->userClose());
  EXPECT_TRUE(main->Visible());
  // The main window comes back as it was, however often.
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(main->Width(), width);
    EXPECT_EQ(main->Height(), height);
    main->item("CrystalBuilder").userClick();
    builder->userClose();
  }

  // The hidden Debug button switches the builder's debug menu on and off.
  main->crystalGroup.Button1->Click();
  main->item("CrystalBuilder").userClick();
  EXPECT_TRUE(builder->find<ui::MenuItem>("MenuDebug").Visible());
  builder->userClose();
  main->crystalGroup.Button1->Click();
  main->item("CrystalBuilder").userClick();
  EXPECT_FALSE(builder->find<ui::MenuItem>("MenuDebug").Visible());
}

TEST_F(CrystalMenuTest, FinishOpensTheSavedFileInTheMainWindow) {
  main->item("CrystalBuilder").userClick();
  const std::string saved = work.write(
      "saved.cif",
      "data_p1\n_cell_length_a 4\n_cell_length_b 4\n_cell_length_c 4\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
      "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\nloop_\n_atom_site_label\n"
      "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "Na1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n");
  // Finish takes the file to open from this field and leaves it empty afterwards.
  builder->m_Model.m_strSavedPath = saved;
  // The reader makes the file's folder the current one; the folder goes with the test.
  const std::filesystem::path before = std::filesystem::current_path();
  builder->Finish();
  std::filesystem::current_path(before);
  EXPECT_FALSE(builder->Visible());
  EXPECT_TRUE(main->Visible());
  EXPECT_EQ(model::CurrentFile, saved);
  EXPECT_EQ(model::Store().AtomCount, 2);
  EXPECT_TRUE(model::MDCellSet);
  // A cell read from the CIF file is periodic along all three axes.
  EXPECT_EQ(model::MDCellPeriodic, (std::array<std::string, 3>{"p", "p", "p"}));
  EXPECT_TRUE(builder->m_Model.m_strSavedPath.empty());
  // The information line gives the cell's volume and density (58.44 g/mol in 64 cubic A).
  const std::vector<std::string> lines = main->mainView.MoleculeInfoLines();
  ASSERT_EQ(lines.size(), 4u);
  // 4 x 4 x 4 gives the volume 64, and 58.44 / (64 x 0.602214) gives 1.5163 g/cm3.
  EXPECT_EQ(lines[3], "Vol=64 Rho=1.5163");
}

}  // namespace
