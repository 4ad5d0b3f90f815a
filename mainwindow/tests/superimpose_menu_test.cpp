// File > Superimpose in the program: the set viewed from the main window, the edit lock that
// follows the view, and the scene writer laying the set out in entry order.
#include <gtest/gtest.h>

#include "fileio/forms/main_molecule_doors.h"
#include "fileio/scene_file.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/superimpose/forms/form_superimpose.h"
#include "mainwindow/superimpose/superimpose_set.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

class SuperimposeMenuTest : public testing::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    superimpose::superimposeSet() = superimpose::SuperimposeSet{};
    CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
    main = app->form<TFormMain>();
    main->Show();
  }
  void TearDown() override { superimpose::superimposeSet() = superimpose::SuperimposeSet{}; }
  void storeMolecule(int atoms, int element) {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    for (int i = 0; i < atoms; ++i)
      (void)model::addAtom(element == 8 ? "O" : "C", element, 1.5 * i, 0.7 * (i % 2), 0);
    for (int i = 1; i < atoms; ++i) (void)model::addBond(i, i + 1, 1);
    main->editGroup.no->SetText("3");
    main->editGroup.no_z->SetText("2");
    main->editGroup.no_z2->SetText("1");
  }
  TFormMain* main = nullptr;
};

TEST_F(SuperimposeMenuTest, AddViewAndCloseFollowTheViewCheck) {
  EXPECT_FALSE(main->IsSuperimposeLocked());
  EXPECT_TRUE(dialogs.messages().empty());
  for (int atoms : {3, 4}) {
    storeMolecule(atoms, atoms == 3 ? 8 : 6);
    main->item("superadd").userClick();
  }
  auto& window = *app->form<superimpose::TFormSuperimpose>();
  EXPECT_TRUE(window.Visible());
  EXPECT_TRUE(main->item("superview").Checked());
  EXPECT_EQ(model::Store().AtomCount, 7);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(main->IsSuperimposeLocked());
  EXPECT_EQ(dialogs.messages().back(), "Cannot change");

  // The scene file holds entry 1 first; the display goes back to entry 2 first.
  fileio::SaveMLD(work.file("set.gld"), "");
  const std::string scene = work.read("set.gld");
  const std::size_t count = scene.find("\n7\n");
  ASSERT_NE(count, std::string::npos) << scene;
  const std::size_t firstAtomEnd = scene.find("\n", count + 3);
  EXPECT_EQ(scene.substr(firstAtomEnd - 2, 2), " 8") << scene;
  EXPECT_EQ(model::Store().AtomElement[1], 6);
  EXPECT_EQ(model::Store().AtomElement[7], 8);

  main->item("superview").userClick();
  EXPECT_FALSE(window.Visible());
  EXPECT_FALSE(main->item("superview").Checked());
  // Back to the molecule shown when the view opened: the first one added.
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().AtomElement[1], 8);
  EXPECT_FALSE(main->IsSuperimposeLocked());

  main->item("superview").userClick();
  EXPECT_TRUE(window.Visible());
  window.Button1->userClick();
  EXPECT_FALSE(main->item("superview").Checked());
}

// The atom panel keeps its atoms across the view; Delete and One Mol. bring them into the
// molecule that is left.
TEST_F(SuperimposeMenuTest, ThePanelFieldsFollowTheShownAtoms) {
  storeMolecule(5, 6);
  main->editGroup.no->SetText("5");
  main->item("superadd").userClick();
  // Opening the view refills the atom list and puts the panel's atoms back.
  EXPECT_EQ(main->editGroup.no->Text(), "5");
  EXPECT_EQ(main->editGroup.no_z->Text(), "2");
  storeMolecule(3, 8);
  main->item("superadd").userClick();
  auto& window = *app->form<superimpose::TFormSuperimpose>();
  ASSERT_EQ(model::Store().AtomCount, 8);

  // Deleting the five-atom entry leaves three atoms: the selected atom is held to the last.
  main->editGroup.no->SetText("5");
  window.ComboBox1->SetItemIndex(1);
  window.Button2->userClick();
  ASSERT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(main->editGroup.no->Text(), "3");
  EXPECT_EQ(main->editGroup.no_z->Text(), "2");

  // One Mol. (closing) brings back the molecule shown before the view, fields in range.
  window.Button1->userClick();
  EXPECT_FALSE(main->item("superview").Checked());
  ASSERT_EQ(model::Store().AtomCount, 5);
  EXPECT_EQ(main->editGroup.no->Text(), "3");
  EXPECT_EQ(main->editGroup.no_z2->Text(), "1");
}

TEST_F(SuperimposeMenuTest, AddRefusesTwoEqualAtoms) {
  storeMolecule(3, 6);
  main->editGroup.no->SetText("2");
  dialogs.answerMessage(ui::mrOk);
  main->item("superadd").userClick();
  EXPECT_EQ(dialogs.messages().back(), "3points Error");
  EXPECT_EQ(superimpose::superimposeSet().SuperimposeCount(), 0);
  EXPECT_FALSE(main->item("superview").Checked());
}

}  // namespace
}  // namespace mainwindow
