// Copy Group played on the main window: the dialog, the copies and their undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/form_copy_group.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "model/molecule_store.h"
#include "model/store_molecules.h"
#include "model/store_snapshot.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace {

using edit::testing::distance;
using edit::testing::ZmatAtom;
using mainwindow::TFormMain;

const std::vector<ZmatAtom> kWater = {
    {"O", 0, 0, 0, 0, 0, 0}, {"H", 0.96, 0, 0, 1, 0, 0}, {"H", 0.96, 104.5, 0, 1, 2, 0}};

class CopyGroupMenuTest : public mainwindow::testing::EditFormFixture {
 protected:
  TFormMain& startWater() {
    TFormMain& form = start(kWater);
    app->CreateForm<mainwindow::TFormCopyGroup>();
    // The whole molecule from atom 1, nothing to stop at.
    form.no_z->SetText("0");
    return form;
  }
  // The dialog is answered with these texts (nothing: left as they are) and OK or Cancel.
  void answerDialog(std::vector<std::pair<const char*, const char*>> texts, bool ok = true) {
    app->headlessLoop().onModal([texts, ok](ui::Form& f) {
      auto& dialog = dynamic_cast<mainwindow::TFormCopyGroup&>(f);
      for (const auto& [name, text] : texts) {
        auto& edit = dialog.find<ui::Edit>(name);
        edit.userEnter();
        edit.userSetText(text);
        edit.userExit();
      }
      dialog.find<ui::Button>(ok ? "ButtonOK" : "ButtonCancel").userClick();
    });
  }
};

TEST_F(CopyGroupMenuTest, DefaultsCopyTheWaterOnce) {
  TFormMain& form = startWater();
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  answerDialog({});
  form.item("copyGroup").Click();
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 6);
  EXPECT_EQ(model::CountMolecules(), 2);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(distance(k, k + 3), 5.0, 1e-6);
  EXPECT_EQ(form.List1->Items().Count(), 6);
  expectOneUndoStep(form, before, 0);
}

TEST_F(CopyGroupMenuTest, CountsStepsAndRefusals) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, const char*>> texts;
    bool ok;
    int atoms;  // afterwards; 3 when nothing changed
    const char* message;
  };
  const Case cases[] = {
      {"two in each direction", {{"EditNumberY", "2"}, {"EditNumberZ", "2"}}, true, 24, ""},
      {"comma steps in a dot locale",
       {{"EditDiffX", "5,0"}, {"EditDiffY", "5,0"}, {"EditNumberY", "2"}, {"EditNumberZ", "1"}},
       true,
       12,
       ""},
      {"no positions", {{"EditNumberX", "0"}}, true, 3, ""},
      {"cancelled", {}, false, 3, ""},
      {"too many",
       {{"EditNumberX", "1000"}, {"EditNumberY", "1000"}, {"EditNumberZ", "1000"}},
       true,
       3,
       "Too many atoms: 3000000000 (at most 5000000)"},
  };
  TFormMain& form = startWater();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    loadMolecule(form, kWater);
    form.no_z->SetText("0");
    const int undoBefore = undoCount();
    answerDialog(c.texts, c.ok);
    if (*c.message) dialogs.answerMessage(ui::mrOk);
    form.item("copyGroup").Click();
    EXPECT_EQ(model::Store().AtomCount, c.atoms);
    EXPECT_EQ(undoCount(), undoBefore + (c.ok && !*c.message ? 1 : 0));
    if (*c.message) {
      EXPECT_EQ(dialogs.messages().back(), c.message);
    }
  }
  // "5,0" fell back to 5.0 along x and 0 along y: the second row sits on the first.
  loadMolecule(form, kWater);
  form.no_z->SetText("0");
  answerDialog({{"EditDiffX", "5.0"},
                {"EditDiffY", "5,0"},
                {"EditNumberX", "1"},
                {"EditNumberY", "2"},
                {"EditNumberZ", "1"}});
  form.item("copyGroup").Click();
  ASSERT_EQ(model::Store().AtomCount, 6);
  EXPECT_NEAR(distance(1, 4), 0.0, 1e-6);
}

TEST_F(CopyGroupMenuTest, ModesAndMarks) {
  TFormMain& form = startWater();
  // Another mode on: nothing, not even the dialog.
  form.item("movGroup").Click();
  const int undoBefore = undoCount();
  form.item("copyGroup").Click();
  EXPECT_EQ(undoCount(), undoBefore);
  form.item("movGroup").Click();
  // A marked hydrogen is the group: one hydrogen more, hanging on the oxygen.
  model::Store().AtomMark[3] = 1;
  answerDialog({{"EditDiffX", "0.5"}, {"EditNumberY", "1"}, {"EditNumberZ", "1"}});
  form.item("copyGroup").Click();
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 4);
  EXPECT_EQ(s.AtomSymbol[4], "H");
  EXPECT_EQ(s.AtomNA[4], 1);
}

}  // namespace
