// The animation window's files read by the programs that take them: RDKit the SD output,
// Pillow the GIF, the viewer's reader the scene, MOPAC the inputs and batch files.
#include <gtest/gtest.h>

#include "engines/qm/forms/keyword_texts.h"
#include "mainwindow/animation/forms/tests/animation_fixture.h"
#include "mainwindow/superimpose/superimpose_set.h"
#include "platform/run_captured.h"
#include "viewer/scene_reader.h"
#include "viewer/tests/viewer_fixture.h"

namespace animation {
namespace {

using testing::AnimationFormTest;

// The arguments follow the script after "-c", so the script finds the first at sys.argv[1]. A
// failed run is reported with its error text but does not stop the test: the output still goes
// back to be compared.
std::string python(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-c", script};
  all.insert(all.end(), args.begin(), args.end());
  const platform::CapturedRun run = platform::runCaptured("/usr/bin/python3", all);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

using AnimationPeerTest = AnimationFormTest;

TEST_F(AnimationPeerTest, RdkitReadsEveryRecordOfTheSavedCopy) {
  importThree();
  form->gjfsaveClick();
  // RDKit gives None for a record it cannot parse, so the printed numbers are the records found,
  // those parsed, and the atoms of the third (C and O): 3 3 2.
  EXPECT_EQ(python("import sys\nfrom rdkit import Chem\n"
                   "ms = list(Chem.SDMolSupplier(sys.argv[1]))\n"
                   "print(len(ms), sum(m is not None for m in ms), ms[2].GetNumAtoms())\n",
                   {work.file("three_xj.sdf")}),
            "3 3 2\n");
}

TEST_F(AnimationPeerTest, PillowDecodesTheGifWithItsDelaysAndLoop) {
  importThree();
  form->rewindC();
  form->Edit1->SetText("movie");
  form->CheckBoxGif->userClick();
  form->TrackBar1->SetPosition(990);
  form->StartC();
  // The slider's 990 makes a delay of 11 hundredths of a second, which Pillow reports as 110
  // milliseconds. A loop count of 0 means the movie repeats without end.
  EXPECT_EQ(python("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                   "d = []\nfor i in range(im.n_frames):\n  im.seek(i)\n"
                   "  d.append(im.info.get('duration'))\n"
                   "print(im.n_frames, im.info.get('loop'), d)\n",
                   {work.file("movie.gif")}),
            "3 0 [110, 110, 110]\n");
}

TEST_F(AnimationPeerTest, TheViewerReadsEveryFrameOfTheScene) {
  importThree();
  dialogs.answerMessage(ui::mrOk);  // no viewer program in the test's folder
  form->v3dClick();
  viewer::ViewerModel m;
  viewer::testing::fillElements(m);
  m.retryWait = [] {};
  m.path = work.file("quorva_temp.gld");
  // The frame count means nothing for a scene that did not open, so a failure here ends the test.
  ASSERT_TRUE(viewer::OpenSceneFile(m));
  EXPECT_EQ(m.frameCount, 3);
}

TEST_F(AnimationPeerTest, MopacRunsTheMopRunThroughItsBatchFiles) {
  importThree();
  model::MopacPath1 = "/usr/bin/mopac";
  qm::KeywordText = "PM6 1SCF\r\n\r\nQuorvalen";
  form->Mopac->SetChecked(true);
  form->Hadd->SetChecked(true);
  form->gjfsaveClick();
  // Both settings are process-wide and would carry over into later tests. The batch run is a
  // process of its own and works from the files the save has written.
  model::MopacPath1.clear();
  qm::KeywordText.clear();
  // rm1_0.rm1 is not in the program folder: its copy fails and the run goes on.
  const platform::CapturedRun run = platform::runCaptured(std::string(QV_PROGRAM_DIR) + "/qvbatch",
                                                          {"callmopac.bat"}, {}, work.path());
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // A failed copy does not change the batch's exit code, so each record's own listing has to show
  // that its job finished.
  for (const char* stem : {"1-A1", "2-B2", "3-C3"}) {
    SCOPED_TRACE(stem);
    EXPECT_NE(work.read(std::string(stem) + ".out").find("JOB ENDED NORMALLY"), std::string::npos);
    // The input came back beside the run's listing, the work folder's copy removed first.
    EXPECT_TRUE(work.exists("xj_mopac/" + std::string(stem) + ".dat"));
  }
}

TEST_F(AnimationPeerTest, MopacRunsTheMatchedInputsOfTheSuperimposeSet) {
  superimpose::superimposeSet() = superimpose::SuperimposeSet{};
  for (double stretch : {0.0, 0.05}) {
    // The store is emptied on each pass because addAtom appends: without it the second water would
    // join the first. The two differ in one O-H distance, 0.9572 and then 1.0072.
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    (void)model::addAtom("O", 8, 0, 0, 0);
    (void)model::addAtom("H", 1, 0.9572 + stretch, 0, 0);
    (void)model::addAtom("H", 1, -0.24, 0.9266, 0);
    ASSERT_TRUE(superimpose::SuperimposeAdd(3, 2, 1));
  }
  superimpose::BuildSuperimposeView(1, {});
  superimpose::WriteMatchedMopacInputs(work.path().string());
  // The set is process-wide, so it is emptied again here. The runs below need only the two input
  // files.
  superimpose::superimposeSet() = superimpose::SuperimposeSet{};
  for (const char* stem : {"quorva_1", "quorva_2"}) {
    SCOPED_TRACE(stem);
    const platform::CapturedRun run =
        platform::runCaptured("/usr/bin/mopac", {stem}, {}, work.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(work.read(std::string(stem) + ".out").find("JOB ENDED NORMALLY"), std::string::npos);
  }
}

}  // namespace
}  // namespace animation
