#include "analysis/orbitals/forms/form_ir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "analysis/orbitals/forms/tests/plot_folder.h"
#include "analysis/orbitals/tests/water_modes.h"
#include "fileio/forms/process_tables.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace orbitals {
namespace {

class IRFormTest : public ui::testing::FormFixture {
 protected:
  // The store and AppPath belong to the process and outlive a test, so both are set afresh here.
  // AppPath ends in a slash because file names are appended to it directly.
  void SetUp() override {
    model::ResetStore();
    model::AppPath = program.path().string() + "/";
    // The main window stands apart: closing the spectrum window must not end the program.
    app->CreateForm<ui::Form>("FormMain");
    ir = &app->CreateForm<TFormIR>();
    // The form asks for its file through this callback, which reads the fixture's work folder when
    // it is called, not now.
    ir->currentFile = [this] { return work.file("water.out"); };
  }
  static void water(bool raman, bool vcd) { testing::fillWaterModes(raman, vcd); }
  // Where the selected line of mode `mode` sits in the paint box.
  int modeX(int mode) const {
    // Uses the unscaled frequency, so the result matches the drawing only while the scale factor
    // is 1. Modes count from 1 but list rows from 0: mode 1 is row 0 of ListBox1.
    VibAxes a;
    a.width = ir->PaintBox1->Width();
    a.height = ir->PaintBox1->Height();
    return a.ipx(model::Store().VibFreq[mode]);
  }
  TFormIR* ir = nullptr;
};

TEST_F(IRFormTest, ShowingListsModesAndChoosesTheSecondSpectrum) {
  ui::testing::ExpectWellFormed(*ir);
  water(true, true);
  ir->ShowFormIR();
  ASSERT_TRUE(ir->Visible());
  EXPECT_EQ(ir->Caption(), "IR/Raman/VCD Spectrum");
  EXPECT_EQ(ir->ramvcd->Text(), "VCD Rot");
  EXPECT_EQ(ir->ramvcd->Items().Count(), 3);
  ASSERT_EQ(ir->ListBox1->Items().Count(), 3);
  // The frequency is rounded, 1612.9 to 1613. The last column belongs to the second spectrum and
  // is absent when there is only IR, as the list of the next test shows.
  EXPECT_EQ(ir->ListBox1->Items()[0], " 1613  70.000  10.000");
  EXPECT_TRUE(program.exists("xj_irscale.ref"));
  EXPECT_EQ(ir->ScaleFact->Items().Count(), 23);
  EXPECT_EQ(ir->ScaleFact->DropDownWidth(), ir->ScaleFact->Width() * 5 / 2);
  // Only IR: no second spectrum and the plain caption.
  water(false, false);
  // The window is still open from the first call, so this also checks that the old entries of
  // ramvcd are replaced and not added to.
  ir->ShowFormIR();
  EXPECT_EQ(ir->Caption(), "IR Spectrum");
  EXPECT_EQ(ir->ramvcd->Items().Count(), 1);
  // No modes: the window goes.
  model::Store().VibCount = 0;
  ir->ShowFormIR();
  EXPECT_FALSE(ir->Visible());
}

TEST_F(IRFormTest, ScaleFactorChoiceRescalesListAndCurves) {
  water(false, false);
  ir->ShowFormIR();
  ASSERT_TRUE(ir->ScaleFact->userDropDown());
  const int item = ir->ScaleFact->Items().IndexOf("0.961  B3LYP/6-31G**");
  ASSERT_GE(item, 0);
  ASSERT_TRUE(ir->ScaleFact->userSelect(item));
  // Only the factor at the start of the chosen item stays in the box; the method name after it is
  // dropped.
  EXPECT_EQ(ir->ScaleFact->Text(), "0.961");
  // 0.961 * 1612.9 = 1549.997, shown as 1550. The intensity does not scale.
  EXPECT_EQ(ir->ListBox1->Items()[0], " 1550  70.000");
  // The IR curve peaks where the scaled mode lies.
  const VibCurve& curve = ir->curve(VibKind::IR);
  const auto peak = std::max_element(curve.begin(), curve.end()) - curve.begin();
  // The highest value can only be found at a grid point, which need not coincide with the mode,
  // hence the tolerance.
  EXPECT_NEAR(ir->grid()[static_cast<std::size_t>(peak)], 0.961 * 1612.9, 4.2);
  // A typed factor that is no number leaves the window as drawn, with the run time's words.
  const ui::Bitmap before = ir->PaintBox1->bitmap();
  dialogs.answerMessage(ui::mrOk);
  ir->ScaleFact->SetText("abc");
  // 13 is the Enter key, which makes the form take up the typed factor.
  char32_t enter = 13;
  ir->ScaleFact->OnKeyPress(*ir->ScaleFact, enter);
  EXPECT_EQ(dialogs.messages().back(), "'abc' is not a valid floating point value");
  EXPECT_EQ(ir->PaintBox1->bitmap(), before);
}

TEST_F(IRFormTest, WidthZeroDrawsSticksAndKeepsTheCurves) {
  water(true, false);
  ir->ShowFormIR();
  // A copy, not a reference: it has to hold the curve as it was before the width changes.
  const VibCurve kept = ir->curve(VibKind::IR);
  ir->hwidth->SetText("0");
  // Width 0 changes only the drawing. The stored curve stays until a width above zero computes it
  // again, as the last check shows.
  EXPECT_EQ(ir->curve(VibKind::IR), kept);
  // A stick of the strongest mode reaches the bottom line at Y-Level 1 (Rev.: drawn down).
  ir->yfact->SetText("1");
  const int x = modeX(1);
  const ui::Bitmap& b = ir->PaintBox1->bitmap();
  // A stick that runs down to the bottom line must cross the middle row, so one pixel there is
  // enough to prove it.
  EXPECT_EQ(b.pixel(x, b.Height() / 2), ui::clBlack);
  ir->hwidth->SetText("10");
  EXPECT_NE(ir->curve(VibKind::IR), kept);
}

TEST_F(IRFormTest, PickingAPeakSelectsItsMode) {
  water(false, false);
  ir->ShowFormIR();
  ASSERT_TRUE(ir->ComboBox1->userSelect(1));
  const int middle = ir->PaintBox1->Height() / 2;
  // The click is 2 pixels beside the line on purpose: a near miss still picks the mode, while the
  // 30 pixels used below are too far.
  ASSERT_TRUE(ir->PaintBox1->userMouseDown(ui::MouseButton::Left, 0, modeX(1) + 2, middle));
  EXPECT_EQ(ir->ListBox1->ItemIndex(), 0);
  EXPECT_EQ(ir->intensity->Text(), "0.2000");
  EXPECT_EQ(ir->irtxt->Text(), "70.0000");
  // The picked line is redrawn in red.
  EXPECT_EQ(ir->PaintBox1->bitmap().pixel(modeX(1), middle), ui::clRed);
  // Changing the unit must refresh the intensity of the mode already selected, without another
  // click on the peak.
  ASSERT_TRUE(ir->ComboBox1->userSelect(2));
  EXPECT_EQ(ir->intensity->Text(), "6200");
  // Far from every line: the selection and the boxes are cleared.
  ASSERT_TRUE(ir->PaintBox1->userMouseDown(ui::MouseButton::Left, 0, modeX(1) + 30, middle));
  EXPECT_EQ(ir->ListBox1->ItemIndex(), -1);
  EXPECT_EQ(ir->intensity->Text(), "");
}

TEST_F(IRFormTest, VectorAndAnimationWriteScenesAndStartTheViewer) {
  testing::standIn(program, "sentrel", work.file("sentrel.args"));
  water(false, false);
  ir->ShowFormIR();
  dialogs.answerMessage(ui::mrOk);
  auto& vector = ir->find<ui::Control>("Vector");
  // No mode is selected yet, so this click only brings up the message and starts no viewer.
  ASSERT_TRUE(vector.userClick());
  EXPECT_EQ(dialogs.messages().back(), "Click Peak!");
  ASSERT_TRUE(ir->ListBox1->userSelect(1));
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(vector.userClick());
  const std::string scene = work.read("quorva_temp.gld");
  EXPECT_NE(scene.find("@position 300 10\n"), std::string::npos);
  EXPECT_NE(scene.find("@vibration vectors\n0.20000 0.10000 0.05000\n"), std::string::npos);
  EXPECT_TRUE(program.exists("atoms1.xjx"));
  // The decimal-comma locale's "0,5" is read as 0.5 too.
  ir->disfact->SetText("0,5");
  // The separator is a setting of the process, not of the form, so it is put back right after the
  // click.
  model::setUserDecimalSeparator(',');
  ASSERT_TRUE(vector.userClick());
  model::setUserDecimalSeparator('.');
  EXPECT_NE(work.read("quorva_temp.gld").find("@vibration vectors\n0.10000 0.05000 0.02500\n"),
            std::string::npos);
  // Despite its name this holds a Y coordinate. Writing the animation must leave the stored
  // geometry as it was, and this atom stands for the rest.
  const double x = model::Store().AtomY[2];
  ir->disfact->SetText("1");
  ASSERT_TRUE(ir->find<ui::Control>("Anim").userClick());
  const std::string anim = work.read("quorva_temp.gld");
  EXPECT_NE(anim.find("@round\n@speed 455\n@nopanel\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(model::Store().AtomY[2], x);
  const auto started = [this] {
    const std::string args = work.exists("sentrel.args") ? work.read("sentrel.args") : "";
    return std::count(args.begin(), args.end(), '\n');
  };
  // The viewer runs detached from the form, so its log is polled, for at most 6000 * 20 ms = 120
  // s.
  for (int i = 0; i < 6000 && started() < 10; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Eight vector clicks, one with the decimal comma and one animation make ten; the refused first
  // click adds none.
  EXPECT_EQ(started(), 10);
  EXPECT_EQ(work.read("sentrel.args").substr(0, work.file("quorva_temp.gld").size() + 1),
            work.file("quorva_temp.gld") + "\n");
}

TEST_F(IRFormTest, PicturesComeFromThePaintBox) {
  water(false, false);
  ir->ShowFormIR();
  ir->find<ui::Control>("copy").userClick();
  ASSERT_TRUE(app->clipboard().GetBitmap().has_value());
  EXPECT_EQ(*app->clipboard().GetBitmap(), ir->PaintBox1->bitmap());
  auto& save = ir->find<ui::Control>("Save");
  // The second argument picks the file type, 2 for JPEG and 1 for GIF, and the form adds the
  // matching extension to a name without one.
  dialogs.answerFile(work.file("picture"), 2);
  ASSERT_TRUE(save.userClick());
  const ui::Bitmap jpeg = ui::Bitmap::LoadFromJpeg(work.file("picture.jpg"));
  EXPECT_EQ(jpeg.Width(), ir->PaintBox1->Width());
  dialogs.answerFile(work.file("picture"), 1);
  ASSERT_TRUE(save.userClick());
  EXPECT_EQ(work.read("picture.gif").substr(0, 6), "GIF89a");
  // An existing file is kept unless the user agrees.
  const std::string gif = work.read("picture.gif");
  // This name already has its extension, which must not be added twice, as the message below
  // shows.
  dialogs.answerFile(work.file("picture.gif"), 1);
  dialogs.answerMessage(ui::mrNo);
  ASSERT_TRUE(save.userClick());
  EXPECT_EQ(dialogs.messages().back(), "picture.gif is already exist. Overwrite?");
}

TEST_F(IRFormTest, CsvGoesToTheFirstFreeTempFile) {
  water(false, false);
  ir->ShowFormIR();
  work.write("temp1.csv", "older");
  // The desktop's opener is a stand-in that notes the file.
  testing::standIn(program, "xdg-open", work.file("opened"));
  // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
  const std::string path = std::getenv("PATH");
  setenv("PATH", (program.path().string() + ":" + path).c_str(), 1);
  ir->find<ui::Control>("Excel").userClick();
  EXPECT_EQ(work.read("temp1.csv"), "older");
  ASSERT_TRUE(work.exists("temp2.csv"));
  const std::string csv = work.read("temp2.csv");
  // rfind with position 0 is a prefix test: it looks only at the start of the text.
  EXPECT_EQ(csv.rfind("1,1612.9,70,1612.9\r\n", 0), 0u);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1003);
  // The environment is shared by the whole process, so later tests need the old PATH back.
  setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace orbitals
