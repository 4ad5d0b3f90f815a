// QM1 > PIO and QM1 > FMO > FMOutil in the program: the dialogs open from the menu, take the
// fragments from the main window's atom fields, and FMOutil waits for the debug button.
#include <gtest/gtest.h>

#include "analysis/fmo/forms/form_fmoutil.h"
#include "analysis/paired_orbitals/forms/form_pio.h"
#include "analysis/paired_orbitals/forms/form_pio_summary.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/molecule_store.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

using PioMenuTest = testing::ShellFixture;

// One continuous run: each step relies on the state the previous one left, so the order of the
// clicks matters.
TEST_F(PioMenuTest, DialogsOpenFromTheMenuAndFmoutilWaitsForTheDebugButton) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  TFormMain* main = app->form<TFormMain>();
  main->Show();
  for (const char* name : {"pioGaus", "pioGAMESS"}) EXPECT_TRUE(main->item(name).Enabled()) << name;
  EXPECT_FALSE(main->item("FMOutil").Enabled());
  // The arrays are allocated after the reset and before the first atom is added. The only bond
  // joins atoms 1 and 2, which leaves atom 3 as a fragment of its own.
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 0.96, 0, 0);
  model::addAtom("N", 7, 0, 0, 3);
  model::addBond(1, 2, 1);
  // One atom number from each fragment is entered before the dialog opens: 3 in no, 1 in no_z.
  main->editGroup.no->SetText("3");
  main->editGroup.no_z->SetText("1");
  main->item("pioGaus").Click();
  auto* gaussian = app->form<pio::TFormPIOGaussian>();
  ASSERT_TRUE(gaussian->Visible());
  EXPECT_TRUE(app->form<pio::TFormPIOSummary>()->Visible());
  ASSERT_TRUE(gaussian->find<ui::Button>("setFrag").userClick());
  EXPECT_TRUE(main->viewGroup.Mark2Draw->Checked());
  // AtomWork is indexed from 1, like the atom numbers. Atom 3, named in no, gets 1; atom 1, named
  // in no_z, and its bonded partner 2 get 0.
  const auto& s = model::Store();
  EXPECT_EQ((std::vector<int>{s.AtomWork[1], s.AtomWork[2], s.AtomWork[3]}),
            (std::vector<int>{0, 0, 1}));
  // Closing the dialog has to undo what it switched on: the marks in the main view and the summary
  // window.
  gaussian->Close();
  EXPECT_FALSE(main->viewGroup.Mark2Draw->Checked());
  EXPECT_FALSE(app->form<pio::TFormPIOSummary>()->Visible());
  main->item("pioGAMESS").Click();
  auto* gamess = app->form<pio::TFormPIOGamess>();
  ASSERT_TRUE(gamess->Visible());
  EXPECT_EQ(gamess->gamprog->Items().Count(), 2);
  EXPECT_EQ(gamess->gamprog->Items()[1], "(2)");
  EXPECT_TRUE(main->item("gamessprogLoc2").Enabled());
  ASSERT_TRUE(main->find<ui::Button>("Button1").userClick());
  // The item was disabled at the start, so this shows the change; it is an ASSERT because the next
  // step clicks the item.
  ASSERT_TRUE(main->item("FMOutil").Enabled());
  main->item("FMOutil").Click();
  EXPECT_TRUE(app->form<fmo::TFormFMOUtil>()->Visible());
}

}  // namespace
}  // namespace mainwindow
