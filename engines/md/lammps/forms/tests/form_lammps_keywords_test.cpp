/*
 * Drives the dialog the way a user does, with clicks, typed text and scripted answers, and checks
 * the controls against the program's shared settings record. Each test calls make() once the
 * record, files and molecule it needs are in place, because the dialog starts from what it finds
 * there. Answers to message, file and input boxes are queued before the action that opens them.
 */
#include "engines/md/lammps/forms/form_lammps_keywords.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/lammps/forms/lammps_record.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/view_frame.h"
#include "ui/application.h"
#include "ui/list_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace lammps {
namespace {

// The dialog on the program's record, with a program folder of its own.
class FormLammpsKeywordsTest : public md::testing::CellTest {
 public:
  // The application and its scripted dialogs exist before any form does. AppPath points into the
  // test's own folder before the defaults are loaded, so a default file in a real program folder
  // cannot affect the result.
  void SetUp() override {
    CellTest::SetUp();
    model::ResetViewFrame();
    app = std::make_unique<ui::Application>();
    app->setDialogs(&dialogs);
    m_savedApp = model::AppPath;
    // Joining with an empty name adds the trailing separator to the folder path.
    model::AppPath = (m_dir.path() / "").string();
    LoadDefaultSettings(lammpsKeywords(), model::AppPath, model::AppPath, "");
  }
  // The form goes before the application it runs under. The settings record is a static that
  // outlives the fixture, so it is reset here, or one test's choices would reach the next.
  void TearDown() override {
    form.reset();
    app.reset();
    lammpsKeywords() = LammpsKeywords{};
    model::AppPath = m_savedApp;
    CellTest::TearDown();
  }
  // Kept out of SetUp so that a test can first write a default file or build a molecule.
  void make() {
    form = std::make_unique<TFormLammpsKeywords>();
    form->SetCurrentFile(m_dir.file("mol.mol2"));
  }
  ui::Control& control(const std::string& name) { return form->find<ui::Control>(name); }
  std::string text(const std::string& name) { return control(name).Text(); }
  void click(const std::string& name) { control(name).userClick(); }
  void type(const std::string& name, const std::string& value) {
    static_cast<ui::Edit&>(control(name)).userSetText(value);
  }
  void choose(const std::string& name, const std::string& item) {
    auto& combo = static_cast<ui::ComboBox&>(control(name));
    const int index = combo.Items().IndexOf(item);
    // A failed ASSERT leaves only this helper, not the calling test, but it does stop an index of
    // -1 from being selected.
    ASSERT_GE(index, 0) << name << " has no " << item;
    combo.userSelect(index);
  }
  std::vector<std::string> memo() { return form->MemoInContents->Lines().lines(); }

  ui::ScriptedDialogs dialogs;
  std::unique_ptr<ui::Application> app;
  std::unique_ptr<TFormLammpsKeywords> form;
  std::string m_savedApp;
};

TEST_F(FormLammpsKeywordsTest, DefaultsAndTheTemplate) {
  make();
  ui::testing::ExpectWellFormed(*form);
  EXPECT_EQ(lammpsKeywords().settings.strsInContests, GenerateInContents(LammpsSettings{}));
  EXPECT_EQ(memo(), lammpsKeywords().settings.strsInContests);
  // Keywords are padded to 16 columns, so the first line is 16 + 4 for "real" + 2 for the line end
  // = 22 characters.
  EXPECT_EQ(lammpsKeywords().GetInString().substr(0, 22), "units           real\r\n");
  EXPECT_FALSE(lammpsKeywords().IsGeneratingXTC()) << "a text dump, which every LAMMPS writes";
  // Under the defaults these fields have no effect: nvt holds no pressure, and neither MPI nor a
  // data file of the user's is switched on.
  EXPECT_FALSE(control("EditPressure").Enabled());
  EXPECT_FALSE(control("EditProcs").Enabled());
  EXPECT_FALSE(control("ComboBoxPotentialFile").Enabled());
  EXPECT_FALSE(control("EditDataFile").Enabled());
  choose("ComboBoxEnsemble", "minimize");
  EXPECT_EQ(memo()[memo().size() - 2], "minimize        1e-4 1e-6 100000 1000000");
  EXPECT_FALSE(control("EditTimeStep").Enabled());
  // Fields change only on Apply.
  EXPECT_EQ(lammpsKeywords().settings.strEnsemble, "nvt");
  click("ButtonApply");
  EXPECT_EQ(lammpsKeywords().settings.strEnsemble, "minimize");
  EXPECT_EQ(lammpsKeywords().settings.strsInContests, memo());
}

TEST_F(FormLammpsKeywordsTest, UnitsChangeConvertsAndRelabels) {
  make();
  choose("ComboBoxUnits", "metal");
  // The same physical values in new units: 2 fs is 0.002 ps, and 1 atm is 1.01325 bar, shown to
  // four decimals.
  EXPECT_EQ(text("EditTimeStep"), "0.002");
  EXPECT_EQ(text("EditPressure"), "1.0133");
  EXPECT_EQ(form->LabelTimeStep->Caption(), "Time Step [ps]");
  EXPECT_EQ(form->LabelPressure->Caption(), "Pressure [bar]");
  EXPECT_EQ(form->ComboBoxAtomStyle->Items().lines(),
            (std::vector<std::string>{"atomic", "charge"}));
  EXPECT_EQ(form->ComboBoxAtomStyle->Text(), "atomic");
  EXPECT_EQ(memo()[0], "units           metal");
  choose("ComboBoxUnits", "lj");
  EXPECT_EQ(text("EditTemperature"), "1");
  EXPECT_EQ(text("EditTimeStep"), "0.04");
  EXPECT_EQ(form->LabelTemperature->Caption(), "Temperature");
}

// The exclusion is checked in both directions: ticking either box must clear the other.
TEST_F(FormLammpsKeywordsTest, RigidAndConstrainHydrogenExcludeEachOther) {
  make();
  click("CheckBoxConstrainH");
  click("CheckBoxRigid");
  EXPECT_FALSE(form->CheckBoxConstrainH->Checked());
  EXPECT_TRUE(lammpsKeywords().IsRigid());
  click("CheckBoxConstrainH");
  EXPECT_FALSE(form->CheckBoxRigid->Checked());
  EXPECT_NE(
      std::find(memo().begin(), memo().end(), "fix             2 all shake 0.0001 20 0 m 1.0"),
      memo().end());
}

TEST_F(FormLammpsKeywordsTest, EditedTemplateIsRegeneratedOnlyWhenConfirmed) {
  make();
  form->MemoInContents->userSetText("units real\r\nrun 1");
  EXPECT_TRUE(form->bInContentsEdited);
  // With No the typed lines stay although the interval changed; with Yes the template is rebuilt
  // and the edited mark cleared.
  dialogs.answerMessage(ui::mrNo);
  type("EditThermo", "20");
  EXPECT_EQ(memo(), (std::vector<std::string>{"units real", "run 1"}));
  dialogs.answerMessage(ui::mrYes);
  type("EditThermo", "30");
  EXPECT_EQ(dialogs.messages().back(),
            "The input text has been modified.\r\nRegenerate the input text?");
  EXPECT_NE(std::find(memo().begin(), memo().end(), "thermo          30"), memo().end());
  EXPECT_FALSE(form->bInContentsEdited);
}

TEST_F(FormLammpsKeywordsTest, SettingFilesThroughTheButtons) {
  make();
  choose("ComboBoxEnsemble", "npt");
  click("CheckBoxMPI");
  type("EditProcs", "4");
  // The name is given without an extension, and the file is then read back as run.lmp_set.
  dialogs.answerFile(m_dir.file("run"), 1);
  click("ButtonSaveSetting");
  const std::string saved = m_dir.read(m_dir.file("run.lmp_set"));
  EXPECT_EQ(saved.substr(0, 22), "#UNITS          = real");
  EXPECT_NE(saved.find("#ENSEMBLE       = npt\r\n"), std::string::npos);
  // Overwriting asks; Cancel leaves the file.
  type("EditProcs", "8");
  dialogs.answerFile(m_dir.file("run.lmp_set"), 1);
  dialogs.answerMessage(ui::mrCancel);
  click("ButtonSaveSetting");
  EXPECT_EQ(m_dir.read(m_dir.file("run.lmp_set")), saved);

  // Tests the reader's tolerance: a lower-case key, a line without an equals sign and an
  // upper-case FALSE. The file holds no template, so the memo is generated from the loaded units.
  m_dir.write("lower.lmp_set", "#units = metal\r\n#ENSEMBLE npt\r\n#MPI = FALSE\r\n");
  dialogs.answerFile(m_dir.file("lower.lmp_set"), 1);
  click("ButtonLoadSetting");
  EXPECT_EQ(form->ComboBoxUnits->Text(), "metal");
  EXPECT_EQ(form->ComboBoxEnsemble->Text(), "npt");
  EXPECT_FALSE(form->CheckBoxMPI->Checked());
  EXPECT_EQ(memo()[0], "units           metal");

  dialogs.answerFile(m_dir.file("run.lmp_set"), 1);
  click("ButtonLoadSetting");
  EXPECT_EQ(form->ComboBoxUnits->Text(), "real");
  // 4 rather than 8 shows again that the cancelled save wrote nothing.
  EXPECT_EQ(text("EditProcs"), "4");
  // A template loaded by the button counts as edited.
  EXPECT_TRUE(form->bInContentsEdited);
  click("ButtonOK");
  EXPECT_TRUE(lammpsKeywords().templateFromFile);
  EXPECT_EQ(lammpsKeywords().GetProcs(), "4");
}

TEST_F(FormLammpsKeywordsTest, DefaultFileIsLoadedAtStart) {
  LammpsSettings s;
  s.strUnits = "metal";
  s.strAtomStyle = "atomic";
  s.strPairStyle = "eam";
  s.strsInContests = {"units metal", "shell rm -f x"};
  SaveSettingFile(m_dir.file("lammps_default.lmp_set"), s);
  // SetUp loaded the defaults before this file existed, so they are loaded again.
  LoadDefaultSettings(lammpsKeywords(), model::AppPath, model::AppPath, "");
  make();
  EXPECT_EQ(lammpsKeywords().GetUnits(), "metal");
  EXPECT_EQ(lammpsKeywords().settings.strsInContests, s.strsInContests);
  EXPECT_TRUE(lammpsKeywords().templateFromFile);
  EXPECT_FALSE(form->bInContentsEdited);
}

// A default file that cannot be read is the caller's to say; the defaults stand.
TEST_F(FormLammpsKeywordsTest, UnreadableDefaultFileThrowsAndKeepsTheDefaults) {
  // A folder with the default file's name makes the path exist but impossible to read as a file.
  std::filesystem::create_directories(m_dir.file("lammps_default.lmp_set"));
  // Changed first, so the later check shows that a failed load resets the record instead of
  // leaving it alone.
  lammpsKeywords().settings.strUnits = "metal";
  EXPECT_THROW(LoadDefaultSettings(lammpsKeywords(), model::AppPath, model::AppPath, ""),
               model::FileError);
  EXPECT_EQ(lammpsKeywords().GetUnits(), LammpsSettings{}.strUnits);
  EXPECT_FALSE(lammpsKeywords().templateFromFile);
  // The streamed text is evaluated only on failure, so messages[0] is not touched while the list
  // is empty.
  EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(FormLammpsKeywordsTest, BoxAndChargesOnApply) {
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 1, 0, 0);
  setCell({10, 0, 0}, {0, 10, 0}, {0, 0, 10});
  make();
  form->Show();
  EXPECT_EQ(text("EditXhi"), "10.0000");
  ASSERT_EQ(form->ListViewCharge->ItemCount(), 2);
  click("ButtonApply");
  EXPECT_EQ(model::Store().MoleculeChanged, 0) << "unchanged box and empty charges";
  type("EditXhi", "11.0000");
  // A click on a row asks for its charge.
  dialogs.answerInput("0.5");
  // List rows count from 0 and stored atoms from 1, so row 1 is atom 2, the H that must end with
  // 0.5.
  form->ListViewCharge->userSelect(1);
  dialogs.answerInput("-0.5");
  form->ListViewCharge->userSelect(0);
  click("ButtonApply");
  EXPECT_EQ(md::CellA().x, 11.0);
  EXPECT_EQ(model::Store().UserCharge[2], 0.5);
  EXPECT_EQ(model::Store().UserChargeCount, 2);
  // Box and charges both changed, yet the mark is 1, because each sets it and neither adds to it.
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
}

}  // namespace
}  // namespace lammps
