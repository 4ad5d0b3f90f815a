// Others > Sterimol Parameters in the program: the group from the main window's atom fields,
// and the marks drawn while the window is in front.
#include <gtest/gtest.h>

#include "analysis/sterimol/forms/form_sterimol_param.h"
#include "fileio/forms/process_tables.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

using SterimolMenuTest = testing::ShellFixture;

TEST_F(SterimolMenuTest, TheSelectedAtomsBondGivesTheGroup) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  TFormMain* main = app->form<TFormMain>();
  main->Show();
  auto* window = app->form<sterimol::TFormSterimolParam>();
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
  model::ElementEntries.radius[17] = 1.75;
  const int c = model::addAtom("C", 6, 0, 0, 0);
  const int cl = model::addAtom("Cl", 17, 0, 1.77, 0);
  model::addBond(c, cl, 1);
  // The chlorine selected after the carbon: the flood from it stops at the carbon.
  main->editGroup.no_z->SetText(std::to_string(c));
  main->editGroup.no->SetText(std::to_string(cl));
  main->item("sterimolparam").Click();
  ASSERT_TRUE(window->Visible());
  ASSERT_TRUE(window->ButtonCalc->userClick());
  EXPECT_EQ(window->EditL->Text(), " 3.5200");
  EXPECT_EQ(window->EditNatom->Text(), "1");
  EXPECT_TRUE(main->viewGroup.Mark2Draw->Checked());
  window->FormDeactivate();
  EXPECT_FALSE(main->viewGroup.Mark2Draw->Checked());
}

}  // namespace
}  // namespace mainwindow
