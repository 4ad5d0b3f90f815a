// MD > Polymer and Edit > "Polymer" in the program: each dialog opens from its item, and the
// main window's atom clicks reach the fragment-joining dialog while it is shown.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mdtools/forms/form_add_polymer.h"
#include "mdtools/forms/form_copolymer_builders.h"
#include "mdtools/forms/form_homo_polymer_builder.h"
#include "mdtools/forms/form_kestrovans.h"
#include "mdtools/forms/form_polymer_cell_builder.h"
#include "mdtools/forms/form_polymer_setting.h"
#include "model/edit_host.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "ui/headless_event_loop.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

// Shares one way of setting up a small carbon model, so that each test states just its bonds and
// the two picked ends.
class PolymerMenuTest : public testing::ShellFixture {
 protected:
  // The main window on show with a row of carbons bonded as given, and head and tail in the
  // atom fields as the user picks them (0: the fields as the list left them).
  TFormMain* showCarbons(int atoms, const std::vector<std::pair<int, int>>& bonds, int head = 0,
                         int tail = 0) {
    CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
    TFormMain* main = app->form<TFormMain>();
    main->Show();
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    // Atoms lie 1.5 apart along x, so three atoms sit at 0, 1.5 and 3.0. The loop counts from 0,
    // but atoms are numbered from 1, and the bond pairs use those numbers.
    for (int i = 0; i < atoms; ++i) model::addAtom("C", 6, 1.5 * i, 0, 0);
    for (auto [a, b] : bonds) model::addBond(a, b, 1);
    // The list is refreshed before the fields are filled, because refreshing can itself set them
    // and would then replace the picked head and tail.
    main->RefreshAtomList();
    if (head > 0) main->editGroup.no_z->SetText(std::to_string(head));
    if (tail > 0) main->editGroup.no->SetText(std::to_string(tail));
    return main;
  }
};

TEST_F(PolymerMenuTest, EachItemOpensItsDialog) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  TFormMain* main = app->form<TFormMain>();
  main->Show();
  // The ASSERT leaves just this lambda, so a form that was not created fails its own item and the
  // remaining items are still tried.
  const auto opens = [&](const char* item, ui::Form* form) {
    SCOPED_TRACE(item);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(main->item(item).Enabled());
    main->item(item).Click();
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->modal());
    form->Close();
  };
  opens("HomoPolymerBuilder", app->form<mdtools::TFormHomoPolymerBuilder>());
  opens("BlockPolymerBuilder", app->form<mdtools::TFormBlockPolymerBuilder>());
  opens("RandomPolymerBuilder", app->form<mdtools::TFormRandomPolymerBuilder>());
  opens("PolymerCellBuilder", app->form<mdtools::TFormPolymerCellBuilder>());
  opens("Kestrovans", app->form<mdtools::TFormKestrovans>());
  opens("Polymer", app->form<mdtools::TFormAddPolymer>());
  auto* setting = app->form<mdtools::TFormPolymerSetting>();
  // The handler is queued before the click because the dialog is modal: it has to be answered,
  // here with Cancel, while it is being shown.
  app->headlessLoop().onModal([&](ui::Form& shown) {
    EXPECT_EQ(&shown, setting);
    EXPECT_EQ(setting->EditMonomerFolder->Text(), fileio::MonomerFolder);
    ASSERT_TRUE(setting->find<ui::Button>("ButtonCancel").userClick());
  });
  main->item("PolymerSetting").Click();
  // Nothing left in the queue proves that the handler ran; otherwise its checks would have been
  // skipped without a failure.
  EXPECT_EQ(app->headlessLoop().pendingModalActions(), 0u);
}

TEST_F(PolymerMenuTest, RegisterMonomerNamesTheSelectedEnds) {
  // The chain 1-2-3 with head 1 and tail 3 has one path between its ends, which gives the backbone
  // {1, 2, 3} checked below.
  TFormMain* main = showCarbons(3, {{1, 2}, {2, 3}}, 1, 3);
  auto* name = app->form<mdtools::TFormRegisterMonomer>();
  app->headlessLoop().onModal([&](ui::Form&) {
    EXPECT_EQ(name->LabelHead->Caption(), "Head : 1");
    EXPECT_EQ(name->LabelTail->Caption(), "Tail : 3");
    ASSERT_TRUE(name->find<ui::Button>("ButtonCancel").userClick());
  });
  main->item("RegisterMonomer").Click();
  // The backbone is filled even though the name dialog was cancelled. It is global, so the test
  // empties it at the end; the refusal test expects it empty.
  EXPECT_EQ(model::MonomerBackbone, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(main->editGroup.no->Text(), "3");
  EXPECT_EQ(main->editGroup.no_z->Text(), "1");
  model::MonomerBackbone.clear();
}

// What the registration refuses reaches the user in the window's message box, before any name
// is asked.
TEST_F(PolymerMenuTest, RegisterMonomerShowsItsRefusal) {
  // Bonds 1-2 and 3-4 without 2-3 make two molecules, and head 1 and tail 4 lie in different ones.
  TFormMain* main = showCarbons(4, {{1, 2}, {3, 4}}, 1, 4);
  dialogs.answerMessage(ui::mrOk);
  main->item("RegisterMonomer").Click();
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"Monomer must be a single molecule."});
  EXPECT_EQ(app->headlessLoop().pendingModalActions(), 0u);
  EXPECT_TRUE(model::MonomerBackbone.empty());
}

TEST_F(PolymerMenuTest, AtomListClicksReachTheChainEnd) {
  TFormMain* main = showCarbons(3, {});
  main->item("Polymer").Click();
  auto* chain = app->form<mdtools::TFormAddPolymer>();
  // List rows count from 0, so row 1 is atom 2 and the dialog shows "2".
  ASSERT_TRUE(main->editGroup.List1->userSelect(1));
  EXPECT_EQ(chain->nend->Text(), "2");
  chain->Close();
  // Row 2 would give "3" if clicks still reached the closed dialog; the text staying at "2" shows
  // that they no longer do.
  ASSERT_TRUE(main->editGroup.List1->userSelect(2));
  EXPECT_EQ(chain->nend->Text(), "2");
  EXPECT_FALSE(model::editHost().polymerDialogShown);
}

}  // namespace
}  // namespace mainwindow
