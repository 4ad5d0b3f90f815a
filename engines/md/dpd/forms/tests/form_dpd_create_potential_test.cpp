/*
 * Plays whole sessions of the potential editor, from opening the dialog to OK or Cancel, and
 * checks which files are left in the DPDPotentials folder. Edits pass from the controls into the
 * shared holder, from there to a .tmp copy, and on OK into the .dpdpot file. The program path and
 * the holder belong to the whole process, so the fixture sets them before the form exists and puts
 * them back after it is gone.
 */
#include "engines/md/dpd/forms/form_dpd_create_potential.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/dpd/forms/dpd_potential_record.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "ui/application.h"
#include "ui/grid_controls.h"
#include "ui/headless_event_loop.h"
#include "ui/list_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace dpd {
namespace {

namespace fs = std::filesystem;

// The editor over a program folder of its own, for a molecule of two bead species.
class FormDPDCreatePotentialTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    app = std::make_unique<ui::Application>();
    app->setDialogs(&dialogs);
    m_savedApp = model::AppPath;
    // Joining an empty name ends the path in a separator, as a folder path.
    model::AppPath = (m_dir.path() / "").string();
    // The form keeps a reference to this one holder, so its contents are reset by assignment.
    dpdPotentialHolder() = DPDPotentialHolder{};
    // A new potential takes its species from the molecule's atom types, so these two give the pair
    // rows A A, A B and B B.
    model::addAtom("CGA", 201, 0, 0, 0);
    model::addAtom("CGB", 202, 1, 0, 0);
    form = std::make_unique<TFormDPDCreatePotential>();
  }
  void TearDown() override {
    form.reset();
    app.reset();
    dpdPotentialHolder() = DPDPotentialHolder{};
    model::AppPath = m_savedApp;
    CellTest::TearDown();
  }
  void click(const std::string& name) { form->find<ui::Control>(name).userClick(); }
  bool exists(const std::string& name) const {
    return fs::exists(m_dir.path() / "DPDPotentials" / name);
  }
  // Setup runs the dialog modally; `steps` play the user inside it.
  void open(std::function<void()> steps) {
    // The steps are registered before Setup, which shows the dialog modally and returns only once
    // it has closed.
    app->headlessLoop().onModal([steps](ui::Form&) { steps(); });
    form->Setup();
  }

  ui::ScriptedDialogs dialogs;
  std::unique_ptr<ui::Application> app;
  std::unique_ptr<TFormDPDCreatePotential> form;
  std::string m_savedApp;
};

TEST_F(FormDPDCreatePotentialTest, NewEditCommitOnOk) {
  ui::testing::ExpectWellFormed(*form);
  open([this] {
    dialogs.answerInput(std::nullopt);
    click("ButtonNew");
    EXPECT_EQ(form->iPotFileActive, -1) << "Cancel creates nothing";
    dialogs.answerInput("ab");
    click("ButtonNew");
    ASSERT_EQ(form->ListBoxPotFile->Items().Count(), 1);
    EXPECT_EQ(form->ListBoxPotFile->Items()[0], "ab");
    EXPECT_EQ(form->ValueListEditorMass->Values("A"), "1");
    EXPECT_EQ(form->ListBoxNonbond->Items()[1], " A  B    15.00   1.000");
    // Row 2 is B. The new mass stays in the grid until the click on the pair list takes it into
    // the potential, ahead of the refresh that rewrites the grid.
    form->ValueListEditorMass->userEditValue(2, "1.1");
    // Row 2 is the pair (1, 1), as the rows run (0, 0), (0, 1), (1, 1).
    form->ListBoxNonbond->userSelect(2);
    form->EditNonbondAij->userSetText("25");
    click("ButtonSet");
    EXPECT_EQ(form->ListBoxNonbond->Items()[2], " B  B    25.00   1.000");
    click("ButtonOK");
  });
  EXPECT_TRUE(exists("ab.dpdpot"));
  EXPECT_FALSE(exists("ab.dpdpot.tmp"));
  const std::string text = m_dir.read(m_dir.file("DPDPotentials/ab.dpdpot"));
  // The mass 1.1 is held as the nearest 32-bit float and written with 15 significant digits.
  EXPECT_NE(text.find("[1]\r\n1.10000002384186\r\n"), std::string::npos) << text;
  // The LAMMPS writer reads the committed file through the same holder.
  dpdPotentialHolder().LoadPotFile(DPDPotentialFolder(model::AppPath), "ab.dpdpot");
  // Reading 15 digits back is off by about 2e-15, within the tolerance; an unrounded 1.1 would be
  // off by 2.4e-8.
  EXPECT_NEAR(dpdPotentialHolder().GetMass("CGB"), singlePrecision(1.1), 1e-14);
}

TEST_F(FormDPDCreatePotentialTest, InvalidBondValueKeepsTheDialogOpen) {
  open([this] {
    dialogs.answerInput("ab");
    click("ButtonNew");
    // This is no number, so OK stops before the commit and the dialog stays open for a better
    // value.
    form->EditBondK->userSetText("stiff");
    click("ButtonOK");
    EXPECT_TRUE(form->Visible()) << "nothing committed";
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "WARNING: Found invalid value for K.");
    EXPECT_FALSE(exists("ab.dpdpot"));
    form->EditBondK->userSetText("4");
    click("ButtonOK");
  });
  EXPECT_TRUE(exists("ab.dpdpot"));
  dpdPotentialHolder().LoadPotFile(DPDPotentialFolder(model::AppPath), "ab.dpdpot");
  EXPECT_EQ(dpdPotentialHolder().potential.Bond.K, 4.0);
}

TEST_F(FormDPDCreatePotentialTest, DeleteThenCancelKeepsTheFile) {
  fs::create_directories(m_dir.path() / "DPDPotentials");
  m_dir.write("DPDPotentials/old.dpdpot", DPDPotentialText(defaultPotential({"CGA", "CGB"})));
  open([this] {
    form->ListBoxPotFile->userSelect(0);
    // The answer is queued ahead of the click, because the question is asked while the click is
    // handled.
    dialogs.answerMessage(ui::mrYes);
    click("ButtonDelete");
    EXPECT_TRUE(exists("old.dpdpot.del"));
    dialogs.answerInput("old");
    click("ButtonNew");
    EXPECT_FALSE(exists("old.dpdpot.del")) << "creating it again removes the mark";
    // The new file's .tmp copy is a staged change, so Cancel asks before dropping it.
    dialogs.answerMessage(ui::mrYes);
    click("ButtonCancel");
  });
  EXPECT_EQ(dialogs.messages().back(), "Discard changes?");
  EXPECT_TRUE(exists("old.dpdpot"));
  EXPECT_FALSE(exists("old.dpdpot.tmp"));
}

}  // namespace
}  // namespace dpd
