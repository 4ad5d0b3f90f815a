#include "engines/md/forcefield/forms/form_md_cell_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engines/md/forcefield/tests/forcefield_fixture.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/list_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace forcefield {
namespace {

class FormMDCellBuilderTest : public testing::ForceFieldTest {
 protected:
  void SetUp() override {
    registry::installRegistry();
    ForceFieldTest::SetUp();
    app = std::make_unique<ui::Application>();
    app->setDialogs(&dialogs);
    m_savedAppPath = model::AppPath;
    model::AppPath = m_dir.file("prog") + "/";
    addWater(0);
    form = &app->CreateForm<TFormMDCellBuilder>();
    form->Show();
  }
  void TearDown() override {
    app.reset();
    model::AppPath = m_savedAppPath;
    ForceFieldTest::TearDown();
  }
  std::vector<std::string> row(int i) const {
    const ui::TListItem& item = form->ListViewSelected->Item(i);
    std::vector<std::string> out = {item.Caption};
    out.insert(out.end(), item.SubItems.begin(), item.SubItems.end());
    return out;
  }
  void addWaters(const std::string& count) {
    dialogs.answerInput(count);
    ASSERT_TRUE(form->tryFind<ui::Control>("ButtonAddWater") != nullptr);
    form->find<ui::Button>("ButtonAddWater").userClick();
  }
  void click(const char* name) { form->find<ui::Control>(name).userClick(); }

  ui::ScriptedDialogs dialogs;
  std::unique_ptr<ui::Application> app;
  TFormMDCellBuilder* form = nullptr;

 private:
  std::string m_savedAppPath;
};

TEST_F(FormMDCellBuilderTest, ShowsTheSoluteInACubeOfTheDefaultDensity) {
  ASSERT_EQ(form->ListViewSelected->ItemCount(), 1);
  EXPECT_EQ(row(0)[0], "[SOLUTE]");
  EXPECT_EQ(row(0)[1], "1");
  EXPECT_EQ(row(0)[2], "Fixed");
  EXPECT_EQ(form->EditDensity->Text(), "0.9");
  const double edge = std::cbrt(18.015 / (0.9 * 0.60221413)) * 0.1;
  EXPECT_EQ(form->EditBoxA->Text(), model::FormatFloat("#,###,##0.####", edge));
  EXPECT_EQ(form->EditBoxC->Text(), form->EditBoxA->Text());
  EXPECT_EQ(form->LabelNatom->Caption(), "Total Number of  Atoms: 3");
  EXPECT_TRUE(std::filesystem::is_directory(m_dir.file("prog/GmxMolecules")));
}

TEST_F(FormMDCellBuilderTest, BoxSizeGivesTheDensityAndConcentrations) {
  form->RadioButtonBoxSize->userClick();
  form->EditBoxA->userSetText("3");
  EXPECT_EQ(form->EditBoxB->Text(), "3");
  EXPECT_EQ(form->EditBoxC->Text(), "3");
  EXPECT_EQ(form->EditDensity->Text(), "0.0011");
  EXPECT_FALSE(form->EditBoxB->Enabled());
  addWaters("999");
  form->ComboBoxDensity->userSelect(2);
  ASSERT_EQ(form->ListViewSelected->ItemCount(), 2);
  EXPECT_EQ(row(0)[3], "0.001");
  EXPECT_EQ(row(1)[3], "0.999");
  EXPECT_EQ(row(1)[2], "Random");
  EXPECT_EQ(form->LabelNatom->Caption(), "Total Number of  Atoms: 3000");
}

TEST_F(FormMDCellBuilderTest, AddsMol2SpeciesRandomOrAsAsked) {
  const std::string mol2 =
      m_dir.write("eth.mol2",
                  "@<TRIPOS>ATOM\n 1 CA1 0 0 0 C.3 1 ETH -0.1\n 2 O1 1.4 0 0 O.3 1 ETH -0.6\n"
                  " 3 HO 1.8 0.9 0 H 1 ETH 0.4\n@<TRIPOS>BOND\n");
  dialogs.answerFile(mol2);
  dialogs.answerInput("5");
  click("ButtonAdd");
  dialogs.answerFile(mol2);
  dialogs.answerInput("1");
  dialogs.answerMessage(ui::mrNo);
  click("ButtonAdd");
  EXPECT_EQ(dialogs.pending(), 0u);
  ASSERT_EQ(form->ListViewSelected->ItemCount(), 3);
  EXPECT_EQ(row(1)[0], "eth.mol2");
  EXPECT_EQ(row(1)[2], "Random");
  EXPECT_EQ(row(2)[2], "Fixed");
  EXPECT_EQ(form->MDmol[1].Composition, model::GetMolFormulaOfList({"C", "O", "H"}));
  EXPECT_EQ(form->LabelNatom->Caption(), "Total Number of  Atoms: 21");
}

TEST_F(FormMDCellBuilderTest, RefusesBadCountsAndDeletingTheSolute) {
  const struct { const char* count; } counts[] = {{"abc"}, {"0"}, {"-3"}, {"2.5"}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c.count);
    dialogs.answerInput(c.count);
    dialogs.answerMessage(ui::mrOk);
    click("ButtonAddWater");
  }
  for (const std::string& m : dialogs.messages())
    EXPECT_EQ(m, "ERROR: invalid number of molecules");
  EXPECT_EQ(form->ListViewSelected->ItemCount(), 1);
  form->ListViewSelected->userSelect(0);
  dialogs.answerMessage(ui::mrOk);
  click("ButtonDel");
  EXPECT_EQ(dialogs.messages().back(),
            "WARNING: Molecules at the main window cannot be deleted. Change the method to "
            "\"Build from scratch\".");
  EXPECT_EQ(form->ListViewSelected->ItemCount(), 1);
  form->RadioButtonDistance->userClick();
  form->RadioGroupMethod->userSelect(1);
  EXPECT_EQ(form->ListViewSelected->ItemCount(), 0);
  EXPECT_FALSE(form->RadioButtonDistance->Enabled());
  EXPECT_TRUE(form->RadioButtonBoxSize->Checked());
  dialogs.answerMessage(ui::mrOk);
  click("ButtonGenerate");
  EXPECT_EQ(dialogs.messages().back(), "ERROR: at least one molecule must be specified.");
}

TEST_F(FormMDCellBuilderTest, BuildChecksTheEnabledBoxEdits) {
  form->RadioButtonBoxSize->userClick();
  form->ComboBoxBoxType->userSelect(0);
  form->EditBoxA->userSetText("3");
  form->EditBoxB->userSetText("3");
  form->EditBoxC->userSetText("3");
  form->EditAnglesAB->userSetText("ninety");
  EXPECT_TRUE(form->EditAnglesAB->Enabled());
  // The field's own box first, then the build's.
  dialogs.answerMessage(ui::mrOk);
  dialogs.answerMessage(ui::mrOk);
  click("ButtonGenerate");
  ASSERT_GE(dialogs.messages().size(), 2u);
  EXPECT_EQ(dialogs.messages()[dialogs.messages().size() - 2], "Invalid Box Angles");
  EXPECT_EQ(dialogs.messages().back(), "ERROR: Found invalid settings.");
  // A distance with a triclinic box is refused before anything is read.
  form->RadioButtonDistance->userClick();
  dialogs.answerMessage(ui::mrOk);
  click("ButtonGenerate");
  EXPECT_EQ(dialogs.messages().back(),
            "ERROR: Triclinic box can not be used with distance option. Set box size or density.");
}

TEST_F(FormMDCellBuilderTest, ListsRegisteredMolecules) {
  for (const char* f : {"urea.gro", "urea.itp", "urea.smi", "half.gro", "half.itp"})
    m_dir.write("prog/GmxMolecules/" + std::string(f), "x");
  EXPECT_EQ(TFormMDCellBuilder::GetMolList(), (std::vector<std::string>{"WATER", "urea"}));
}

}  // namespace
}  // namespace forcefield
