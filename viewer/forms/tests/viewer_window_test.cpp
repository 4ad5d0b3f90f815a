/*
 * Drives the main window and the preferences window as a user would, by setting controls and
 * calling their event handlers and timer ticks directly. Each test that opens a file writes a
 * small scene or trajectory, passes it to the main window as its command line, and then checks the
 * model, the controls, the scene state or the files saved in the test folder. Message boxes and
 * file dialogs are answered from a script, so an answer has to be queued before the call that
 * raises the dialog. No real timer runs the animation: one call of Timer3Timer stands for one
 * tick.
 */
#include <gtest/gtest.h>

#include "ui/scripted_dialogs.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"
#include "viewer/forms/form_gl_main.h"
#include "viewer/forms/form_preference.h"
#include "viewer/tests/viewer_fixture.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// Ten frames of one carbon atom moving along x.
std::string animation(int frames, const std::string& head = "") {
  // The head goes in once, before frame 1. Frame f has its atom at x = f, so animation(3) gives x
  // = 1, 2 and 3.
  std::string s = head;
  for (int f = 1; f <= frames; ++f)
    s += "f\r\n1\r\n" + std::to_string(f) + ".0 0 0 6\r\n0\r\n@end\r\n";
  return s;
}

class ViewerWindowTest : public testing::ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    m_app.setDialogs(&m_dialogs);
    m_main = &m_app.CreateForm<TglFormMain>();
    m_preferences = &m_app.CreateForm<TFormPreference>(*m_main);
    // The two windows need each other: the preferences take the main window when constructed, and
    // the main window gets its pointer back here, before any test shows it.
    m_main->SetPreferences(m_preferences);
    m_cwd = fs::current_path();
    fs::current_path(m_dir);  // capture files land in the current folder
  }
  void TearDown() override {
    // The working directory belongs to the whole process, so it is put back before the base class
    // tears down and before another test starts.
    fs::current_path(m_cwd);
    ViewerTest::TearDown();
  }
  // Show opens the file named in the parameters, so they are set first. A test whose file raises a
  // message must queue its answer before calling this.
  void showWith(const std::string& name, const std::string& text) {
    m_main->SetParameters({write(name, text).string()});
    m_main->Show();
  }

  ui::Application m_app;
  ui::ScriptedDialogs m_dialogs;
  // Both forms are created through m_app, and these pointers only refer to them.
  TglFormMain* m_main = nullptr;
  TFormPreference* m_preferences = nullptr;
  fs::path m_cwd;
};

TEST_F(ViewerWindowTest, OpensTheCommandLineFileAtFrameOne) {
  showWith("anim.gld", animation(3, "@frame first\r\n"));
  EXPECT_EQ(m_main->model().frameCount, 3);
  EXPECT_TRUE(m_main->Panel1->Visible());
  EXPECT_TRUE(m_main->Animation->Checked());
  EXPECT_EQ(m_main->TrackBar1->Max(), 3);
  EXPECT_EQ(m_main->Label2->Caption(), "3");
  EXPECT_NE(m_main->Memo1->Lines().IndexOf("decimal point : dot"), -1);
}

// A cut file as the viewer is handed it and as Open takes it: inside its first frame it is
// refused with the file and the line where it ends and nothing is shown; a trajectory cut
// inside a later frame shows the whole frames before it, and the user is told where it ends.
TEST_F(ViewerWindowTest, ACutFileSaysWhereItEndsAndKeepsTheWholeFrames) {
  const std::string whole = animation(3);
  m_dialogs.answerMessage(ui::mrOk);
  const std::string cut = whole.substr(0, whole.find("1.0 0 0 6") + 4);
  showWith("cut.mld", cut);
  const std::string mld = (m_dir / "cut.mld").string();
  ASSERT_EQ(m_dialogs.messages().size(), 1u);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the wording free.
  EXPECT_EQ(m_dialogs.messages()[0].rfind(mld + ":3: ", 0), 0u) << m_dialogs.messages()[0];
  EXPECT_EQ(m_main->model().frameCount, 0);

  const std::string frame =
      "===== MD DATA PACKET =====\n NAT= 3\nTIME 0.1 FS\nunused\n"
      "----- QM PARTICLE COORDINATES\n O 8.0 0.0 0.0 0.12\n H 1.0 0.0 0.76 -0.47\n"
      " H 1.0 0.0 -0.76 -0.47\n";
  const std::string run = frame + frame + frame.substr(0, frame.find(" H 1.0"));
  const std::string trj = write("run.trj", run).string();
  m_dialogs.answerFile(trj);
  m_dialogs.answerMessage(ui::mrOk);
  m_main->OpenClick();
  ASSERT_EQ(m_dialogs.messages().size(), 2u);
  EXPECT_EQ(m_dialogs.messages()[1],
            trj +
                ":22: expected atom line 2 of 3, found the end of the file; the 2 frames "
                "before it are read");
  EXPECT_EQ(m_main->model().frameCount, 2);
  // Frames are stored from slot 1, so slot 2 is the last whole frame.
  EXPECT_EQ(m_main->model().frames[2].atomCount, 3);
  EXPECT_EQ(m_main->TrackBar1->Max(), 2);
  EXPECT_TRUE(m_main->Panel1->Visible());
  // No answer is left over, so every dialog the test expected did appear.
  EXPECT_EQ(m_dialogs.pending(), 0u);
}

TEST_F(ViewerWindowTest, RoundTripCaptureNumbersFramesInPlayingOrder) {
  showWith("run.gld", animation(10));
  m_main->RadioBut_3->SetChecked(true);
  m_main->jpegCheck->SetChecked(true);
  m_main->startClick();
  EXPECT_FALSE(m_main->Panel1->Visible());
  // Ten frames take 9 steps up and 9 steps back to frame 1, so 18 ticks make one round trip and 18
  // pictures.
  for (int tick = 0; tick < 18; ++tick) m_main->Timer3Timer();
  EXPECT_FALSE(m_main->jpegCheck->Checked());  // back at frame 1: the capture ended
  EXPECT_FALSE(m_main->Timer3->Enabled());
  for (int n = 1; n <= 18; ++n)
    EXPECT_TRUE(fs::exists(m_dir / ("run_" + std::to_string(n) + ".jpg"))) << n;
  EXPECT_FALSE(fs::exists(m_dir / "run_19.jpg"));
}

TEST_F(ViewerWindowTest, OnceWithGifStopsAtTheEndWithoutAFile) {
  showWith("once.gld", animation(4));
  m_main->RadioBut_1->SetChecked(true);
  m_main->gifCheck->SetChecked(true);
  m_main->startClick();
  // Three steps reach frame 4; the further ticks show that the run has ended by itself and stays
  // ended.
  for (int tick = 0; tick < 6; ++tick) m_main->Timer3Timer();
  EXPECT_FALSE(m_main->Timer3->Enabled());
  EXPECT_FALSE(m_main->gifCheck->Checked());
  EXPECT_FALSE(fs::exists(m_dir / "once.gif"));
  // "rew." with gif: the cycle back to frame 1 writes the animation.
  m_main->RadioBut_2->SetChecked(true);
  // The run before ended on the last frame, so the animation goes back to frame 1 before the next
  // capture.
  m_main->rewindClick();
  m_main->gifCheck->SetChecked(true);
  m_main->startClick();
  // Three ticks reach frame 4 and the fourth returns to frame 1, which completes the cycle.
  for (int tick = 0; tick < 4; ++tick) m_main->Timer3Timer();
  EXPECT_TRUE(fs::exists(m_dir / "once.gif"));
}

TEST_F(ViewerWindowTest, HeldStepsStopAtTheEnds) {
  showWith("held.gld", animation(2));
  m_main->nextMouseDown();
  EXPECT_EQ(m_main->TrackBar1->Position(), 2);
  // A tick with the button still held at the last frame must not step past it.
  m_main->Timer3Timer();
  EXPECT_EQ(m_main->TrackBar1->Position(), 2);
  EXPECT_EQ(m_main->back->Caption(), ">>");
  m_main->stepMouseUp();
  EXPECT_EQ(m_main->back->Caption(), "|<");
  EXPECT_FALSE(m_main->Timer3->Enabled());
}

TEST_F(ViewerWindowTest, MouseScalingAndWheel) {
  showWith("m.gld", animation(1));
  // A reference into the model, so the test sets and reads the very value the handlers change.
  float& look = m_main->model().display.lookdist;
  look = 2;
  m_main->FormMouseDown(ui::MouseButton::Left, 0, m_main->Width() - 10, 100);
  EXPECT_EQ(m_main->scene().Down, 2);  // near the right edge a left drag scales
  m_main->FormMouseMove(0, m_main->Width() - 10, 60);
  // Dragging up by 40 pixels takes the distance from 2 down to its lower limit, the same 0.000001
  // that GlScene::lookdist() falls back to.
  EXPECT_FLOAT_EQ(look, 0.000001f);
  m_main->FormMouseUp();
  look = 4;
  m_main->FormMouseWheel(-120);
  // One wheel notch of -120 enlarges the distance by 40/37, here from 4 to about 4.32.
  EXPECT_FLOAT_EQ(look, 4 * 40.0f / 37);
  m_main->FormMouseDown(ui::MouseButton::Left, ui::ssShift, 10, 10);
  EXPECT_EQ(m_main->scene().Down, 3);
  m_main->FormMouseUp();
  m_main->FormMouseDown(ui::MouseButton::Left, 0, 10, 10);
  EXPECT_EQ(m_main->scene().Down, 1);
  EXPECT_TRUE(m_main->Timer2->Enabled());
  m_main->FormMouseMove(0, 30, 10);
  m_main->Timer2Timer();  // held still past a tick: no spin
  m_main->FormMouseUp();
  EXPECT_FALSE(m_main->Timer1->Enabled());
}

TEST_F(ViewerWindowTest, FormsAreWellFormed) {
  ui::testing::ExpectWellFormed(*m_main);
  ui::testing::ExpectWellFormed(*m_preferences);
}

TEST_F(ViewerWindowTest, EachSetOfRadioButtonsKeepsItsOwnChoice) {
  // One button from each of four sets, all checked at the start. A choice in one set must leave
  // the others alone.
  ui::RadioButton* chosen[] = {m_preferences->rot_free, m_preferences->bc_mol,
                               m_preferences->RadioByTurn, m_preferences->RadioPara};
  for (ui::RadioButton* radio : chosen) EXPECT_TRUE(radio->Checked()) << radio->Name();
  EXPECT_TRUE(m_preferences->rot_y->userClick());
  EXPECT_TRUE(m_preferences->radioMolWeight->userClick());
  EXPECT_TRUE(m_preferences->rot_y->Checked());
  EXPECT_FALSE(m_preferences->rot_free->Checked());
  EXPECT_TRUE(m_preferences->bc_mol->Checked());
  EXPECT_TRUE(m_preferences->RadioPara->Checked());
  EXPECT_FALSE(m_preferences->RadioByTurn->Checked());
  EXPECT_EQ(m_main->boundary(), BoundaryCondition::Molecule);
}

TEST_F(ViewerWindowTest, PreferencesKeepTheirChoicesExclusive) {
  showWith("p.gld", animation(1, "@bs 1.3 1.0\r\n"));
  m_preferences->Show();
  // 1.3 / 0.04 is 32.5; the bar holds whole positions, and 32 × 0.04 gives 1.28.
  EXPECT_EQ(m_preferences->ball->Text(), "1.28");  // the bar's step of 0.04
  m_preferences->Rainbow->SetChecked(true);
  EXPECT_TRUE(m_preferences->colourBox[1]->Enabled());
  m_preferences->gold->SetChecked(true);
  EXPECT_FALSE(m_preferences->Rainbow->Checked());
  EXPECT_FALSE(m_preferences->colourBox[1]->Enabled());
  m_preferences->Stereo->SetChecked(true);
  m_preferences->RadioAnag->SetChecked(true);
  EXPECT_FALSE(m_preferences->ShiftBar->Enabled());
  // GlScene multiplies the sideways shift by this factor, so 0 draws the red and blue images about
  // the same centre, apart only by the eye offset.
  EXPECT_FLOAT_EQ(m_preferences->psfact(), 0);
  m_preferences->enantiomer->SetChecked(true);
  // DrawWithOpenGL tests stereo before the mirror image, so with both set the mirror image would
  // not be drawn.
  EXPECT_FALSE(m_preferences->Stereo->Checked());
  m_preferences->EditShift->SetText("-1");
  m_dialogs.answerMessage(ui::mrOk);
  m_preferences->EditShiftExit();
  EXPECT_EQ(m_dialogs.messages().back(), "Invalid shift value.");
  // The refused entry is replaced by a valid value instead of staying in the box.
  EXPECT_EQ(m_preferences->EditShift->Text(), "1.00");
}

TEST_F(ViewerWindowTest, SliceAxesAreExclusive) {
  showWith("s.gld", animation(1));
  m_preferences->sliceCheck[0]->SetChecked(true);
  m_main->model().grid.slice[0] = true;
  // The handler runs before the click toggles the box, so it clears the other axes and marks its
  // own in the model, but does not check box 1.
  m_preferences->sliceCheckMouseDown(1);
  EXPECT_FALSE(m_preferences->sliceCheck[0]->Checked());
  EXPECT_TRUE(m_main->model().grid.slice[1]);
  // Stands in for the toggle that follows a real press. The next press then finds the box checked
  // and switches the slice off.
  m_preferences->sliceCheck[1]->SetChecked(true);
  m_preferences->sliceCheckMouseDown(1);
  for (bool s : m_main->model().grid.slice) EXPECT_FALSE(s);
}

TEST_F(ViewerWindowTest, SavesPicturesAndFrames) {
  showWith("v.gld", animation(2));
  m_dialogs.answerFile((m_dir / "shot.bmp").string());
  m_main->SaveJpegClick();
  std::ifstream bmp(m_dir / "shot.bmp", std::ios::binary);
  char magic[2] = {};
  bmp.read(magic, 2);
  // Windows bitmaps begin with the bytes "BM", so the content is checked and not just the name.
  // The upper-case extension below must select the same format.
  EXPECT_EQ(std::string(magic, 2), "BM");
  m_dialogs.answerFile((m_dir / "upper.BMP").string());
  m_main->SaveJpegClick();
  std::ifstream upper(m_dir / "upper.BMP", std::ios::binary);
  upper.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  // A name without an extension is saved as a JPEG with .jpg added.
  m_dialogs.answerFile((m_dir / "pic").string());
  m_main->SaveJpegClick();
  EXPECT_TRUE(fs::exists(m_dir / "pic.jpg"));
  // An existing name: "No" asks again, then a new name saves.
  m_dialogs.answerFile((m_dir / "pic.jpg").string());
  m_dialogs.answerMessage(ui::mrNo);
  m_dialogs.answerFile((m_dir / "frame").string());
  std::ofstream(m_dir / "pic.mld") << "x";
  m_main->SaveasClick();
  EXPECT_TRUE(fs::exists(m_dir / "frame.mld"));
  m_dialogs.answerFile((m_dir / "left").string());
  // One chosen name yields two files, with _l and _r added to it.
  m_main->SaveJpegLRClick();
  EXPECT_TRUE(fs::exists(m_dir / "left_l.jpg"));
  EXPECT_TRUE(fs::exists(m_dir / "left_r.jpg"));
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

TEST_F(ViewerWindowTest, StereoPhotoMakerMissingIsSaid) {
  showWith("x.gld", animation(1));
  EXPECT_FALSE(m_main->StereoPhotoMaker->Enabled());
  m_dialogs.answerMessage(ui::mrOk);
  // The handler is called directly because the button is disabled. It must report the problem
  // before writing any temporary picture.
  m_main->StereoPhotoMakerClick();
  EXPECT_NE(m_dialogs.messages().back().find("not installed"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "temp_l.jpg"));
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

TEST_F(ViewerWindowTest, StereoPairLeavesTheOrientationAsItWas) {
  showWith("st.gld", animation(1));
  // Turn the view first, so the test would notice a pair that resets it.
  m_main->FormMouseDown(ui::MouseButton::Left, 0, 10, 10);
  m_main->FormMouseMove(0, 40, 25);
  m_main->FormMouseUp();
  const auto before = m_main->currentOrientation();
  m_dialogs.answerFile((m_dir / "pair").string());
  m_main->SaveJpegLRClick();
  const auto after = m_main->currentOrientation();
  // Compared within a small tolerance, since turning the view and back may leave rounding
  // differences.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-5) << i;
  EXPECT_TRUE(fs::exists(m_dir / "pair_l.jpg"));
}

TEST_F(ViewerWindowTest, LargeFramesTurnInTheWireModel) {
  // MakeDisplayList switches to wires while a button is down and there are more than 2000 atoms,
  // so 2001 is the smallest count that does it.
  std::string big = "big\r\n2001\r\n";
  for (int i = 0; i < 2001; ++i) big += std::to_string(i * 3) + " 0 0 6\r\n";
  big += "0\r\n@end\r\n";
  showWith("big.gld", big);
  m_main->FormMouseDown(ui::MouseButton::Left, 0, 10, 10);
  EXPECT_EQ(m_main->scene().pictureModel(), "WI");
  m_main->FormMouseUp();
  // MakeDisplayList sets the picture model, so this also shows that releasing the button builds
  // the lists again.
  EXPECT_EQ(m_main->scene().pictureModel(), "BS");
}

}  // namespace
}  // namespace viewer
