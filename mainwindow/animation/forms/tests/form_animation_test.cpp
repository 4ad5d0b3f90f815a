/*
 * Drives the animation window without a display: a test imports an SD file or stores a trajectory,
 * sets the controls, calls a handler, then checks the window's state and the files in the work
 * folder. Playback and saves have finished when their handler returns, so a step in the middle of
 * one is arranged beforehand with whenPlaying, which posts it to the event loop from a redraw.
 * Answers to dialogs are likewise queued before the click that asks. The fixture's teardown resets
 * the animation source and host; a test that sets the keyword text, a MOPAC path or the cell seam
 * puts it back itself.
 */
#include "mainwindow/animation/forms/form_animation.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sstream>
#include <vector>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/forms/main_cell.h"
#include "engines/qm/forms/keyword_texts.h"
#include "mainwindow/animation/forms/tests/animation_fixture.h"
#include "mainwindow/view/md_cell_seam.h"
#include "model/number_text.h"
#include "model/store_cell.h"
#include "ui/events.h"

namespace animation {
namespace {

using testing::AnimationFormTest;
using testing::recordsIn;

TEST_F(AnimationFormTest, AnImportShowsTheFirstFrameAndTheSdfTools) {
  ui::testing::ExpectWellFormed(*form);
  EXPECT_EQ(form->Caption(), "Animation");
  importThree();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->LabelProg->Caption(), "SDF");
  EXPECT_EQ(form->List1->Items().Count(), 3);
  EXPECT_EQ(form->List1->ItemIndex(), 0);
  // Positions count from 0 but the names made by sdffn count records from 1: position 0 gives
  // "1-A1" and position 2 gives "3-C3".
  EXPECT_EQ(form->ScrollBar->Max(), 2);
  EXPECT_EQ(model::Store().AtomCount, 2);
  EXPECT_TRUE(form->gjfsave->Visible());
  EXPECT_FALSE(form->sdfsave->Visible());
  EXPECT_EQ(form->sdffn(), "1-A1");
  // sdfsave is hidden until debugShown answers true; the scroll then shows another frame, after
  // which the tool is visible.
  form->host.debugShown = [] { return true; };
  form->ScrollBar->userSetPosition(2);
  EXPECT_TRUE(form->sdfsave->Visible());
  EXPECT_EQ(form->sdffn(), "3-C3");
}

TEST_F(AnimationFormTest, PlaybackRunsToTheLastFrameOrCyclesWithAutorew) {
  importThree();
  form->StartC();
  EXPECT_EQ(form->Start->Caption(), "|>");
  EXPECT_EQ(form->List1->ItemIndex(), 2);
  EXPECT_EQ(form->ScrollBar->Position(), 2);

  // Started on the last frame: one step, then it stops.
  redraws = 0;
  form->StartC();
  EXPECT_EQ(form->List1->ItemIndex(), 2);
  EXPECT_EQ(redraws, 0);

  form->CheckBoxAutorew->SetChecked(true);
  // With Autorew the playback starts over after the last record, so only the posted click ends it
  // and lets StartC return. Seven redraws over three records mean that it went round more than
  // twice.
  whenPlaying([&] { return redraws >= 7; }, [&] { form->Start->userClick(); });
  form->StartC();
  EXPECT_GE(redraws, 7);
  EXPECT_EQ(form->Start->Caption(), "|>");
}

TEST_F(AnimationFormTest, QuitDuringPlaybackClosesAfterTheLoopHasLeft) {
  importThree();
  form->rewindC();
  form->CheckBoxAutorew->SetChecked(true);
  for (const char* how : {"Quit", "close box"}) {
    SCOPED_TRACE(how);
    // The first pass leaves the window closed and its source released, so the second needs a new
    // import.
    if (!form->Visible()) importThree();
    bool closedWhilePlaying = false;
    // Taken at the moment of hiding: the state after StartC has returned would not tell whether
    // the window closed too early.
    ui::OnHide(*form, [&] { closedWhilePlaying = form->playing(); });
    // The redraw count is not reset between the passes, so in the second one the condition holds
    // from the first redraw.
    whenPlaying([&] { return redraws >= 4; },
                [&] {
                  if (std::string(how) == "Quit")
                    EXPECT_TRUE(form->Quit->userClick());
                  else
                    EXPECT_TRUE(form->userClose());
                  // Still open: the loop is reading a frame's worth of the source.
                  EXPECT_TRUE(form->Visible());
                  EXPECT_NE(fileio::animationSource().fr_read, nullptr);
                });
    form->StartC();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(closedWhilePlaying);
    // The reader that was still open during the click is released once the window has closed.
    EXPECT_EQ(fileio::animationSource().fr_read, nullptr);
  }
}

TEST_F(AnimationFormTest, GifAndPicturesOfEveryFrame) {
  importThree();
  form->rewindC();
  form->Edit1->SetText("movie");
  (void)work.write("movie_7.jpg", "old");
  (void)work.write("movie_x.jpg", "mine");
  // Checking the box clears pictures left by an earlier run: movie_7.jpg has the stem and a number
  // and goes, while movie_x.jpg has no number and stays.
  form->CheckBoxJpeg->userClick();
  EXPECT_FALSE(work.exists("movie_7.jpg"));
  EXPECT_TRUE(work.exists("movie_x.jpg"));
  form->CheckBoxGif->userClick();
  form->TrackBar1->SetPosition(990);
  form->StartC();
  for (const char* name : {"movie_1.jpg", "movie_2.jpg", "movie_3.jpg", "movie.gif"})
    EXPECT_TRUE(work.exists(name)) << name;
  EXPECT_FALSE(form->CheckBoxGif->Checked());
  const std::string gif = work.read("movie.gif");
  ASSERT_GT(gif.size(), 20u);
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  // Each frame's control extension: delay 11 hundredths at the slider's 990.
  const std::string delay11("\x21\xF9\x04\x00\x0B\x00", 6);
  // The delay is stored low byte first, so 11 is the pair 0B 00. The string is built with its
  // length, as it would otherwise end at the first zero byte.
  EXPECT_NE(gif.find(delay11), std::string::npos);

  form->CheckBoxJpeg->SetChecked(false);
  // Stems that lead to another folder, hold a wildcard or are empty are refused with a message.
  // The refusal unchecks the box, so the next click checks it again with the next stem.
  for (const char* stem : {"../out", "a/b", "*", ""}) {
    SCOPED_TRACE(stem);
    form->Edit1->SetText(stem);
    dialogs.answerMessage(ui::mrOk);
    form->CheckBoxJpeg->userClick();
    EXPECT_FALSE(form->CheckBoxJpeg->Checked());
  }
  // The "*" was not taken as a pattern that matches other pictures.
  EXPECT_TRUE(work.exists("movie_x.jpg"));
}

TEST_F(AnimationFormTest, SceneFileRecordsEveryPlayedFrame) {
  importThree();
  form->rewindC();
  dialogs.answerMessage(ui::mrOk);  // no viewer in the test's program folder
  form->v3dClick();
  const std::string scene = work.read("quorva_temp.gld");
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // scene begins with the source's path.
  EXPECT_EQ(scene.rfind("@com " + work.file("three.sdf") + "\n", 0), 0u) << scene;
  int frames = 0;
  for (std::size_t at = scene.find("@frame "); at != std::string::npos;
       at = scene.find("@frame ", at + 1))
    ++frames;
  EXPECT_EQ(frames, 3);
  // The slider stands where the fixture put it, and the scene box is off after the recording.
  EXPECT_EQ(form->TrackBar1->Position(), 1000);
  EXPECT_FALSE(form->CheckBox3D->Checked());
}

// An MD trajectory's scene gives each frame the cell shown with it, its corners in the order
// the viewer reads them back: line n is corner [n div 4][(n div 2) mod 2][n mod 2].
TEST_F(AnimationFormTest, MdSceneListsEachFramesCellCornersInTheViewersOrder) {
  model::addAtom("C", 6, 0, 0, 0);
  model::addAtom("O", 8, 1.2, 0, 0);
  std::vector<md::TrajectoryFrame> frames(2);
  // Atoms count from 1, so entry 0 of the positions is a filler. The first edge is 6 long in x in
  // frame 0 and 9 in frame 1, and the skewed edges give each corner its own coordinates, so a
  // wrong order shows.
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const double grow = 1.0 + 0.5 * static_cast<double>(f);
    frames[f].position = {{}, {0.5, 0.5, 0.5}, {1.7, 0.5, 0.5}};
    frames[f].cell = {model::TVector3{6 * grow, 0.25, 0}, {1.5, 7, -0.5}, {-0.75, 1, 8}};
    frames[f].origin = {-1.25, 0.5, 2};
  }
  md::storeTrajectory(frames, 0);
  // No title lines are set, so the loader takes the frame number itself as the index into the
  // trajectory.
  fileio::animationSource().LabelProg = "QE MD";
  fileio::animationSource().List1 = {"step 1", "step 2"};
  model::CurrentFile = work.file("md.pwout");
  // The cell of the frame loaded last, as the main window hands the view its store's cell.
  view::mdCellSeam().shownCell = [] {
    view::ShownCell cell;
    cell.CellShown = model::MDCellSet;
    cell.CellCorners = model::CellCorner;
    return cell;
  };
  // Each load overwrites CellCorner, so a frame's eight corners are turned into text before the
  // next one is loaded.
  std::vector<std::vector<std::string>> expected;
  for (int f = 0; f < 2; ++f) {
    md::LoadTrajectoryXYZ(f);
    std::vector<std::string>& lines = expected.emplace_back();
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) {
          const model::TVector3& p = model::CellCorner[i][j][k];
          lines.push_back(model::FormatFloatDot("###0.00000", p.x) + "," +
                          model::FormatFloatDot("###0.00000", p.y) + "," +
                          model::FormatFloatDot("###0.00000", p.z));
        }
  }
  // Were the two cells alike, a scene that repeated one cell for both frames would pass the
  // comparison below.
  ASSERT_NE(expected[0], expected[1]);
  dialogs.answerMessage(ui::mrOk);  // no viewer in the test's program folder
  form->v3dClick();
  // The seam, the trajectory and the cell flag outlive the form and the fixture does not reset
  // them.
  view::mdCellSeam().shownCell = nullptr;
  md::SizeTrajectory(0, 0);
  model::MDCellSet = false;
  std::istringstream scene(work.read("quorva_temp.gld"));
  std::vector<std::vector<std::string>> blocks;
  for (std::string line; std::getline(scene, line);) {
    // The inner loop reads on in the same stream up to "@end", so the outer loop continues after
    // the block.
    if (line != "@mdcell") continue;
    std::vector<std::string>& block = blocks.emplace_back();
    while (std::getline(scene, line) && line != "@end") block.push_back(line);
  }
  EXPECT_EQ(blocks, expected);
}

TEST_F(AnimationFormTest, SaveWithNothingCheckedCopiesEveryRecord) {
  const std::string source = importThree();
  form->gjfsaveClick();
  ASSERT_TRUE(work.exists("three_xj.sdf"));
  EXPECT_EQ(recordsIn(work.read("three_xj.sdf")), 3);
  EXPECT_TRUE(work.exists("three_xj.txt"));
  EXPECT_EQ(work.read("three_xj.txt").rfind("--- SDF Checklist " + work.file("three_xj.sdf"), 0),
            0u);
  // A plain copy leaves the imported file as the source; the output does not take its place.
  EXPECT_EQ(fileio::animationSource().LabelFile, source);
  EXPECT_EQ(model::CurrentFile, source);
}

TEST_F(AnimationFormTest, SaveOneReplacesTheRecordOnlyWhenEveryRecordWasWritten) {
  const std::string source = importThree();
  form->save1->SetChecked(true);
  form->ScrollBar->userSetPosition(1);
  // The edited molecule: a third atom.
  (void)model::addAtom("N", 7, 0, 1.4, 0);
  // With save1 checked, the molecule in the store replaces the shown record in the source file.
  // The count stays at 3, so the record was not appended, and the temporary file is gone
  // afterwards.
  form->gjfsaveClick();
  EXPECT_EQ(recordsIn(work.read("three.sdf")), 3);
  EXPECT_NE(work.read("three.sdf").find("  3  "), std::string::npos);
  EXPECT_FALSE(work.exists("quorva_temp.sdf"));
  EXPECT_EQ(form->ScrollBar->Position(), 1);
  EXPECT_EQ(model::Store().AtomCount, 3);

  const std::string before = work.read("three.sdf");
  form->ScrollBar->userSetPosition(0);
  // A click on Start at the second record breaks the save off. The source must then stay byte for
  // byte as the first save left it, and the message says so.
  whenPlaying([&] { return form->List1->ItemIndex() >= 1; }, [&] { form->Start->userClick(); });
  dialogs.answerMessage(ui::mrOk);
  form->gjfsaveClick();
  EXPECT_EQ(work.read("three.sdf"), before);
  EXPECT_FALSE(work.exists("quorva_temp.sdf"));
  EXPECT_EQ(dialogs.messages().back().find("was left as it was") != std::string::npos, true);
}

TEST_F(AnimationFormTest, CheckingSdfSaveByHandRefusesTheSourceItself) {
  const std::string source = importThree();
  form->host.debugShown = [] { return true; };
  form->ScrollBar->userSetPosition(1);
  model::CurrentFile = source;
  const std::string before = work.read("three.sdf");
  dialogs.answerMessage(ui::mrOk);
  // The output would be the file the records are being read from, so the box goes back to
  // unchecked and the message names that file.
  form->sdfsave->userClick();
  EXPECT_FALSE(form->sdfsave->Checked());
  EXPECT_NE(dialogs.messages().back().find(source), std::string::npos);
  EXPECT_EQ(work.read("three.sdf"), before);
}

TEST_F(AnimationFormTest, MopRunWritesInputsAndBatchLinesPerRecord) {
  importThree();
  model::MopacPath2 = "/usr/bin/mopac";
  qm::KeywordText = "AM1 EF PRECISE GNORM=0.05\r\n\r\nQuorvalen";
  form->Mopac->SetChecked(true);
  // The choice "2" goes with MopacPath2, the path that appears quoted in the batch file's first
  // line.
  form->MopCombo->SetText("2");
  form->OnlyOne->SetChecked(true);
  form->gjfsaveClick();
  model::MopacPath2.clear();
  qm::KeywordText.clear();
  for (const char* name : {"1-A1.dat", "2-B2.dat", "3-C3.dat", "xj_mopac.bat", "three_xj.sdf"})
    EXPECT_TRUE(work.exists(name)) << name;
  // One line sets the program, then each record has a call with its input's stem, without the
  // extension. Lines end in CR LF.
  EXPECT_EQ(work.read("callmopac.bat"),
            "set prog=\"/usr/bin/mopac\"\r\ncall xj_mopac.bat %prog% 1-A1\r\n"
            "call xj_mopac.bat %prog% 2-B2\r\ncall xj_mopac.bat %prog% 3-C3\r\n");
  // A structure was (possibly) changed: the output becomes the source.
  EXPECT_EQ(fileio::animationSource().LabelFile, work.file("three_xj.sdf"));
  EXPECT_EQ(model::CurrentFile, work.file("three_xj.sdf"));
}

// A record past MOPAC's size is not written as an input nor called: the check list says why,
// naming the input it would have been, and the records around it run as before.
TEST_F(AnimationFormTest, MopRunLeavesOutARecordPastTheJobsSize) {
  // 700 silicons on a line: 6,300 orbitals, past what the conventional SCF is given.
  std::string big = "B2\n  made\n\n700  0  0  0  0  0  0  0  0  0999 V2000\n";
  // Each line takes 70 characters, within the buffer of 80: three coordinates of 10, the symbol,
  // twelve fields and the line end. The last x, 1747.5, still fits its column.
  for (int i = 0; i < 700; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f Si  0  0  0  0  0  0  0  0  0  0  0  0\n",
                  2.5 * i, 0.0, 0.0);
    big += line;
  }
  big += "M  END\n>  <idnumber>\nB2\n\n$$$$\n";
  const std::string path =
      work.write("three.sdf", testing::sdfRecord(1, "A1") + big + testing::sdfRecord(3, "C3"));
  model::CurrentFile = path;
  ASSERT_EQ(fileio::impSDF(path), "");
  model::MopacPath2 = "/usr/bin/mopac";
  qm::KeywordText = "AM1 1SCF\r\n\r\nQuorvalen";
  form->Mopac->SetChecked(true);
  form->MopCombo->SetText("2");
  // Unbonded, the silicons would be 700 molecules, of which OnlyOne keeps one.
  form->OnlyOne->SetChecked(false);
  form->gjfsaveClick();
  model::MopacPath2.clear();
  qm::KeywordText.clear();
  EXPECT_TRUE(work.exists("1-A1.dat"));
  EXPECT_FALSE(work.exists("2-B2.dat"));
  EXPECT_TRUE(work.exists("3-C3.dat"));
  EXPECT_EQ(work.read("callmopac.bat"),
            "set prog=\"/usr/bin/mopac\"\r\ncall xj_mopac.bat %prog% 1-A1\r\n"
            "call xj_mopac.bat %prog% 3-C3\r\n");
  // The count of 6300 orbitals is 9 for each of the 700 silicons.
  const std::string check = work.read("three_xj.txt");
  EXPECT_NE(check.find("2-B2 ERROR: " + work.file("2-B2.dat") + ": 700 atoms, 6300 orbitals"),
            std::string::npos)
      << check;
}

}  // namespace
}  // namespace animation

namespace animation {
namespace {

TEST_F(AnimationFormTest, LigandInputsJoinEachRecordToTheReceptor) {
  importThree();
  model::CurrentFile = work.file("three.sdf");
  dialogs.answerMessage(ui::mrOk);
  // The current file is an SD file, which cannot serve as the receptor, so the click ends in a
  // message.
  form->ligand->userClick();
  EXPECT_EQ(dialogs.messages().back(), "Read *.inp");

  // The receptor: the molecule shown, its file a GAMESS input.
  model::CurrentFile = work.file("receptor.inp");
  qm::KeywordText =
      " $contrl runtyp=energy $end\r\n $fmo nfrag=2\r\n   indat(1)=0\r\n    1 -2 0\r\n"
      " $end\r\n $fmoxyz\r\n ignored after the coordinate group\r\n";
  // The record's number goes between the chosen stem and the extension: lig_.inp becomes
  // lig_1.inp, lig_2.inp and lig_3.inp.
  dialogs.answerFile(work.file("lig_.inp"));
  form->ligand->userClick();
  for (const char* name : {"lig_1.inp", "lig_2.inp", "lig_3.inp"}) EXPECT_TRUE(work.exists(name));
  // The receptor's two atoms hold numbers 1 and 2, so the record's atoms become 3 and 4. The
  // fragment list gains the range "3 -4 0" before its $end, and the record's O is listed as atom
  // 4.
  const std::string input = work.read("lig_2.inp");
  EXPECT_EQ(input.rfind(" $contrl runtyp=energy $end\r\n $fmo nfrag=2\r\n   indat(1)=0\r\n"
                        "    1 -2 0\r\n           "
                        "     3     -4      0\r\n $end\r\n $fmoxyz\r\n     1    C ",
                        0),
            0u)
      << input;
  // The head is used only up to $fmoxyz, where the coordinates of both molecules take over.
  EXPECT_EQ(input.find("ignored"), std::string::npos);
  EXPECT_NE(input.find("     4    O     1.500000    0.000000    0.000000\r\n $END\r\n"),
            std::string::npos)
      << input;
  EXPECT_FALSE(form->ligandcheck->Checked());

  dialogs.answerFile(work.file("lig_.inp"));
  dialogs.answerMessage(ui::mrNo);
  (void)work.write("lig_1.inp", "mine");
  // Answering No keeps the existing lig_1.inp; the question names the file at stake.
  form->ligand->userClick();
  EXPECT_EQ(work.read("lig_1.inp"), "mine");
  EXPECT_EQ(dialogs.messages().back(), "lig_1.inp already exists. Overwrite?");

  // Without a GAMESS head in the keyword text there is none to give the records' inputs.
  qm::KeywordText.clear();
  dialogs.answerMessage(ui::mrOk);
  form->ligand->userClick();
  EXPECT_NE(dialogs.messages().back().find("not a GAMESS input head"), std::string::npos)
      << dialogs.messages().back();
  EXPECT_EQ(work.read("lig_1.inp"), "mine");
}

}  // namespace
}  // namespace animation
