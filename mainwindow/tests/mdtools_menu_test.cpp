// Edit > Create/Edit Cell... in the program: the dialog without waiting, and the cell it
// applies drawn in the main view.
#include <gtest/gtest.h>

#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mdtools/forms/form_create_expand_box.h"
#include "mdtools/forms/form_interface_builder.h"
#include "mdtools/forms/form_issue_cygwin_command.h"
#include "mdtools/forms/form_rdock.h"
#include "mdtools/forms/form_vuziveve_ro.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/view_frame.h"
#include "ui/headless_event_loop.h"
#include "ui/menu.h"
#include "ui/std_controls.h"
#include "ui/strings.h"

namespace mainwindow {
namespace {

using CellToolsMenuTest = testing::ShellFixture;

// Two atoms go into a freshly reset store, the dialog builds a cell around them, and the result is
// read from the model's globals. The RDock window is then opened to check which menu check its
// host follows.
TEST_F(CellToolsMenuTest, CreateEditCellMakesTheMoleculesCell) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  TFormMain* main = app->form<TFormMain>();
  main->Show();
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
  // Cleared first, so that a true value after Apply can only come from the dialog.
  model::MDCellSet = false;
  model::addAtom("C", 6, 0, 0, 0);
  model::addAtom("O", 8, 1.2, 0, 0);
  main->item("CreateExpandBox").Click();
  auto* dialog = app->form<mdtools::TFormCreateExpandBox>();
  ASSERT_TRUE(dialog->Visible());
  EXPECT_FALSE(dialog->modal());
  ASSERT_TRUE(dialog->ButtonCreate->userClick());
  ASSERT_TRUE(dialog->ButtonApply->userClick());
  EXPECT_TRUE(model::MDCellSet);
  // The atoms lie at x = 0 and x = 1.2, so the expected 11.2 is their span of 1.2 plus 10.
  EXPECT_NEAR(model::MDCellVectors[0][0], 11.2, 1e-9);
  EXPECT_FALSE(dialog->Visible());
  // The cell flag is global too, and is cleared so the cell does not carry over into what follows.
  model::MDCellSet = false;
  main->item("MenuItemRDock").Click();
  auto* rdock = app->form<mdtools::TFormRDock>();
  ASSERT_TRUE(rdock->Visible());
  EXPECT_FALSE(rdock->modal());
  // rDock queues by the main window's "Run with JM", not by MOPAC's check of the same name.
  for (const bool runWithJM : {false, true}) {
    main->item("RunWithJM").SetChecked(runWithJM);
    // The two checks are kept opposite: with runWithJM false, runMopacJM is true, so a host that
    // read the wrong one would fail in both rounds.
    main->item("runMopacJM").SetChecked(!runWithJM);
    EXPECT_EQ(rdock->host.runWithJM(), runWithJM);
  }
}

// The interface builder without waiting; the four command items open the command dialog
// modally with their job's caption and template.
TEST_F(CellToolsMenuTest, InterfaceBuilderAndTheCommandItems) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  TFormMain* main = app->form<TFormMain>();
  main->Show();
  main->item("InterfaceBuilder").Click();
  auto* builder = app->form<mdtools::TFormInterfaceBuilder>();
  ASSERT_TRUE(builder->Visible());
  EXPECT_FALSE(builder->modal());
  main->item("MenuItemVuziveveRO").Click();
  auto* ligand = app->form<mdtools::TFormVuziveveRO>();
  ASSERT_TRUE(ligand->Visible());
  EXPECT_FALSE(ligand->modal());
  const struct {
    const char* item;
    const char* caption;
    const char* program;
  } items[] = {{"FileExportStructuralFormula", "Export SVG", "obabel"},
               {"FileExportSMILES", "Export SMILES", "obabel"},
               {"EditAddHPdb2gmx", "Protonate with pdb2gmx", "pdb2gmx"},
               {"MDGenerateIons", "Generate Ions", "genion"}};
  for (const auto& c : items) {
    SCOPED_TRACE(c.item);
    // Fresh strings for each item: if no dialog opens, the caption stays empty and the comparison
    // below fails instead of passing on the previous item's text.
    std::string caption, memo;
    // The handler has to be set before the click, since a modal dialog holds up Click until it
    // closes. It copies the texts while the dialog is open, then presses Cancel to let the click
    // return.
    app->headlessLoop().onModal([&](ui::Form& f) {
      // A cast to a reference throws std::bad_cast if some other form opens, so a wrong dialog
      // cannot pass unnoticed.
      auto& dialog = dynamic_cast<mdtools::TFormIssueCygwinCommand&>(f);
      caption = dialog.Caption();
      memo = dialog.MemoCommands->Lines().Text();
      f.find<ui::Button>("ButtonCancel").userClick();
    });
    main->item(c.item).Click();
    EXPECT_EQ(caption, c.caption);
    // Only the program's name is looked for, such as genion for MDGenerateIons, so the rest of the
    // template may change freely.
    EXPECT_NE(memo.find(c.program), std::string::npos) << memo;
  }
}

}  // namespace
}  // namespace mainwindow
