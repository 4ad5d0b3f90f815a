// The FDMNES dialog, the XAFS window and the post-processing window played as a user would:
// settings kept or refused by Set, Default and Cancel; a spectrum and an ESM difference
// drawn into the windows' pictures (by Grace's gracebat and ImageMagick's mogrify).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engines/solid/fdmnes.h"
#include "engines/solid/forms/form_fdmnes_keywords.h"
#include "engines/solid/forms/form_fdmnes_xafs.h"
#include "engines/solid/forms/form_qe_band_structure.h"
#include "engines/solid/tests/solid_fixture.h"
#include "model/molecule_store.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/list_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace solid {
namespace {

namespace fs = std::filesystem;

class FormSolidResultsTest : public testing::SolidTest {
 protected:
  void SetUp() override {
    SolidTest::SetUp();
    app = std::make_unique<ui::Application>();
    app->setDialogs(&dialogs);
    fdmnesKeywords() = FDMNESKeywords{};
    model::addAtom("Cu", 29, 0, 0, 0);
    model::addAtom("O", 8, 1.8, 0, 0);
    current = (m_dir / "cu.xyz").string();
  }
  void TearDown() override {
    app.reset();
    fdmnesKeywords() = FDMNESKeywords{};
    SolidTest::TearDown();
  }
  std::unique_ptr<ui::Application> app;
  std::string current;  // the main window's file
  ui::ScriptedDialogs dialogs;
};

TEST_F(FormSolidResultsTest, FdmnesSetupKeepsOnlySettingsThatPassTheChecks) {
  TFormFDMNESKeywords form;
  ui::testing::ExpectWellFormed(form);
  form.selectedAtomText = [] { return "2"; };
  form.Setup();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.Caption(), "FDMNES Setup");
  EXPECT_EQ(form.EditTargetAtom->Text(), "1 (Cu)");
  EXPECT_EQ(form.ComboBoxEdge->Text(), "K");
  EXPECT_EQ(form.EditRangeLow->Text(), "-10.0");
  EXPECT_EQ(form.EditRangeHigh->Text(), "40.0");
  EXPECT_EQ(form.EditRadius->Text(), "3.0");
  EXPECT_TRUE(form.CheckBoxConvolution->Checked());
  EXPECT_FALSE(form.CheckBoxLDOS->Checked());
  EXPECT_EQ(form.RadioGroupMethod->ItemIndex(), 0);
  EXPECT_EQ(form.RadioGroupDefinition->ItemIndex(), 0);

  form.ButtonSetAtom->userClick();
  EXPECT_EQ(form.EditTargetAtom->Text(), "2 (O)");
  form.ComboBoxEdge->userSelect(1);
  form.CheckBoxConvolution->userClick();
  form.RadioGroupMethod->userSelect(1);
  form.EditRangeLow->userSetText("low");
  dialogs.answerMessage(ui::mrOk);
  form.ButtonSet->userClick();
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"ERROR: invalid range."});
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(fdmnesKeywords().ParamSave, TFDMNESParam{}) << "nothing kept";

  form.EditRangeLow->userSetText("-5");
  form.ButtonSet->userClick();
  EXPECT_FALSE(form.Visible());
  const TFDMNESParam& saved = fdmnesKeywords().ParamSave;
  EXPECT_EQ(saved.TargetAtom, 2);
  EXPECT_EQ(saved.Edge, "L");
  EXPECT_FALSE(saved.Convolution);
  EXPECT_EQ(saved.Method, 1);
  EXPECT_EQ(saved.RangeLow, "-5");

  // Default resets at once; a later Cancel does not bring the old settings back.
  form.Setup();
  EXPECT_EQ(form.EditTargetAtom->Text(), "2 (O)");
  dialogs.answerMessage(ui::mrYes);
  form.ButtonDefault->userClick();
  EXPECT_EQ(dialogs.messages().back(), "Reset settings?");
  EXPECT_EQ(form.ComboBoxEdge->Text(), "K");
  form.ButtonCancel->userClick();
  EXPECT_EQ(fdmnesKeywords().ParamSave, TFDMNESParam{});

  // An atom outside the model is shown without a symbol and refused by Set.
  form.selectedAtomText = [] { return "7"; };
  form.Setup();
  form.ButtonSetAtom->userClick();
  EXPECT_EQ(form.EditTargetAtom->Text(), "7 (?)");
  dialogs.answerMessage(ui::mrOk);
  form.ButtonSet->userClick();
  EXPECT_EQ(dialogs.messages().back(), "ERROR: invalid target atom.");
}

TEST_F(FormSolidResultsTest, XafsWindowShowsTheSpectrumAndItsEnergies) {
  // The fixtures of the headless library beside this folder.
  const std::string data =
      (fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "tests" / "data")
          .string();
  for (const char* name : {"cu_conv.txt", "cu_bav.txt"})
    fs::copy_file(data + "/" + name, m_dir / name);
  TFormFDMNESxafs form;
  ui::testing::ExpectWellFormed(form);
  dialogs.answerFile((m_dir / "cu_conv.txt").string());
  form.Setup(current);
  ASSERT_EQ(dialogs.asked().size(), 1u);
  EXPECT_EQ(dialogs.asked()[0].file.fileName, "cu_conv.txt");
  EXPECT_EQ(dialogs.asked()[0].file.filter, "FDMNES output file(*.txt)|*.txt|All(*.*)|*.*");
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.EditFermi->Text(), "-5.471");
  EXPECT_EQ(form.EditEdge->Text(), "8979");
  EXPECT_EQ(form.xmin, -10);
  EXPECT_EQ(form.ImageGraph->Picture().Width(), 601);
  EXPECT_TRUE(fs::exists(m_dir / "cu_conv.xvg"));
  EXPECT_EQ(m_messages, std::vector<std::string>{});

  // Without its companion both energies read "(not found)".
  fs::remove(m_dir / "cu_bav.txt");
  form.Close();
  dialogs.answerFile((m_dir / "cu_conv.txt").string());
  dialogs.answerMessage(ui::mrOk);
  dialogs.answerMessage(ui::mrOk);
  form.Setup(current);
  EXPECT_EQ(form.EditFermi->Text(), "(not found)");
  EXPECT_EQ(form.EditEdge->Text(), "(not found)");
  const std::string unread = "ERROR: unable to load " + (m_dir / "cu_bav.txt").string();
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{unread, unread}));
  EXPECT_EQ(m_messages, std::vector<std::string>{}) << "the window shows them, not the reader";
}

// A file a window's step cannot write: a folder of the name the list goes to first
// (<file>.dos) keeps it from being written.
TEST_F(FormSolidResultsTest, AFileTheStepCannotWriteIsShownAndNothingDrawn) {
  writeFile(m_dir / "x_conv.txt", "  Energy    <xanes>\n -1.0 0.5\n 1.0 0.7\n");
  writeFile(m_dir / "x_conv.xvg.dos" / "held", "");
  TFormFDMNESxafs xafs;
  dialogs.answerFile((m_dir / "x_conv.txt").string());
  for (int i = 0; i < 3; ++i) dialogs.answerMessage(ui::mrOk);
  xafs.Setup(current);
  // The two energies of a missing listing, then the Grace file not saved.
  ASSERT_EQ(dialogs.messages().size(), 3u);
  EXPECT_EQ(dialogs.messages()[2], "ERROR: failed to save " + (m_dir / "x_conv.xvg.dos").string());
  EXPECT_FALSE(xafs.Visible());
  EXPECT_FALSE(fs::exists(m_dir / "x_conv.png"));

  // pp.x's input: the step that failed, then the input the run went without.
  writeFile(m_dir / "run" / "xj.save" / "data-file-schema.xml", "<qes/>");
  writeFile(m_dir / "run" / "3dpot.ppin.dos" / "held", "");
  TFormQEBandStructure bands;
  dialogs.answerFolder((m_dir / "run").string());
  dialogs.answerFile(std::nullopt);
  for (int i = 0; i < 2; ++i) dialogs.answerMessage(ui::mrOk);
  bands.Setup(QEAnalysisPotential, current);
  const std::vector<std::string> messages = dialogs.messages();
  ASSERT_EQ(messages.size(), 5u);
  const std::string input = (m_dir / "run" / "3dpot.ppin").string();
  EXPECT_EQ(std::vector<std::string>(messages.begin() + 3, messages.end()),
            (std::vector<std::string>{"ERROR: failed to save " + input + ".dos",
                                      "ERROR: failed to save " + input}));
  EXPECT_FALSE(bands.Visible());
  EXPECT_EQ(m_messages, std::vector<std::string>{}) << "the windows show them, not the steps";
}

TEST_F(FormSolidResultsTest, EsmDifferenceOfTwoFiles) {
  writeFile(m_dir / "a" / "xj.esm1", "#z\n -1.0 0.1 0 0 0.5\n 0.0 0.2 0 0 0.5\n 1.0 0.1 0 0 0.5\n");
  writeFile(m_dir / "b" / "xj.esm1", "#z\n -1.0 0.3 0 0 1.5\n 0.0 0.2 0 0 0.5\n 1.0 0.0 0 0 0.0\n");
  TFormQEBandStructure form;
  ui::testing::ExpectWellFormed(form);
  dialogs.answerFile((m_dir / "a" / "xj.esm1").string());
  dialogs.answerFile((m_dir / "b" / "xj.esm1").string());
  form.Setup(QEAnalysisESM1, current);
  ASSERT_EQ(dialogs.asked().size(), 2u);
  EXPECT_EQ(dialogs.asked()[0].file.title,
            "Select the esm1 file for the run without external voltage");
  EXPECT_EQ(dialogs.asked()[1].file.title,
            "Select the esm1 file for the run with external voltage");
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.Caption(), "Difference Density/Energy");
  EXPECT_FALSE(form.EditBandGap->Visible());
  EXPECT_TRUE(fs::exists(m_dir / "b" / "esm1.png"));
  EXPECT_EQ(form.ImageGraph->Picture().Width(), 601);
  EXPECT_EQ(form.xmin, -1);
  EXPECT_EQ(form.xmax, 1);

  // Files of different lengths: the message, no new picture, the window as it was.
  form.Close();
  writeFile(m_dir / "c" / "xj.esm1", "#z\n -1.0 0.3 0 0 1.5\n");
  dialogs.answerFile((m_dir / "a" / "xj.esm1").string());
  dialogs.answerFile((m_dir / "c" / "xj.esm1").string());
  dialogs.answerMessage(ui::mrOk);
  form.Setup(QEAnalysisESM1, current);
  EXPECT_FALSE(form.Visible());
  ASSERT_FALSE(dialogs.messages().empty());
  EXPECT_NE(dialogs.messages().back().find("must be the same."), std::string::npos);
  EXPECT_FALSE(fs::exists(m_dir / "c" / "esm1.dat"));

  // Cancelling the first file ends at once.
  dialogs.answerFile(std::nullopt);
  form.Setup(QEAnalysisESM1, current);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(dialogs.pending(), 0u);
}

}  // namespace
}  // namespace solid
