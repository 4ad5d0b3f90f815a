// "-mopac2 -y" with Debian's mopac: the .mop input saved as .dat, run, its own work folder
// removed and the program ended; a run MOPAC refuses, from the batch mode and from the
// window's Start item, says so with MOPAC's reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/messages.h"
#include "model/process_globals.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

namespace fs = std::filesystem;

class MopacBatchPeerTest : public testing::ShellFixture {
 protected:
  void TearDown() override {
    qm::KeywordText.clear();
    model::MopacPath1.clear();
    model::MopacPath2.clear();
    model::EditorPath = m_editor;
    model::BatchMode.clear();
    model::BatchArgs[0].clear();
  }
  const std::string m_editor = model::EditorPath;
};

TEST_F(MopacBatchPeerTest, SavesRunsAndRemovesOnlyItsWorkFolder) {
  const fs::path folder = root / "jobs";
  fs::create_directories(folder / "other.gjf_temp");
  std::ofstream(folder / "w.mop", std::ios::binary)
      << "PM6 1SCF\r\nwater\r\n\r\n O 0 1 0 1 0 1\r\n H 0.957 1 0 1 0 1\r\n"
         " H -0.24 1 0.927 1 0 1\r\n\r\n";
  model::MopacPath2 = "/usr/bin/mopac";
  app
      ->CreateForm<TFormMain>(StartOptions{
          {"-f", (folder / "w.mop").string(), "-mopac2", "-y"}, program.path().string(), 1033})
      .Show();
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(fileio::BatchExitCode, 0);
  ASSERT_TRUE(fs::exists(folder / "w.dat"));
  std::ifstream in(folder / "w.out");
  std::stringstream listing;
  listing << in.rdbuf();
  EXPECT_NE(listing.str().find("== MOPAC DONE =="), std::string::npos);
  EXPECT_TRUE(fs::exists(folder / "w.arc"));
  EXPECT_FALSE(fs::exists(folder / "w.dat_temp"));
  EXPECT_TRUE(fs::exists(folder / "other.gjf_temp"));
}

TEST_F(MopacBatchPeerTest, ARunMopacRefusesSaysSoWithMopacsReasonAndAGoodOneDoesNot) {
  const struct {
    const char* label;
    const char* input;
    const char* reason;  // MOPAC's words, which the message holds; empty: the run is good
  } cases[] = {
      // FORCE writes no archive, and ran all the same.
      {"a FORCE run",
       "PM6 FORCE\r\nwater\r\n\r\n O 0 1 0 1 0 1\r\n H 0.957 1 0 1 0 1\r\n"
       " H -0.24 1 0.927 1 0 1\r\n\r\n",
       ""},
      {"a keyword MOPAC does not know",
       "PM6 NOSUCHKW 1SCF\r\nwater\r\n\r\n O 0 1 0 1 0 1\r\n H 0.957 1 0 1 0 1\r\n"
       " H -0.24 1 0.927 1 0 1\r\n\r\n",
       "UNRECOGNIZED KEY-WORDS: (NOSUCHKW)"},
      {"two atoms in one place",
       "PM6 1SCF\r\nwater\r\n\r\n O 0 1 0 1 0 1\r\n H 0 1 0 1 0 1\r\n"
       " H -0.24 1 0.927 1 0 1\r\n\r\n",
       "GEOMETRY IN ERROR"},
      {"an element MOPAC does not know",
       "PM6 1SCF\r\nwater\r\n\r\n Qq 0 1 0 1 0 1\r\n H 0.957 1 0 1 0 1\r\n"
       " H -0.24 1 0.927 1 0 1\r\n\r\n",
       "UNRECOGNIZED ELEMENT NAME: (QQ)"},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = root / ("run" + std::to_string(++run));
    fs::create_directories(folder);
    // The run's own extension: the input MOPAC gets is the file as written.
    std::ofstream(folder / "b.dat", std::ios::binary) << c.input;
    // The batch mode: status 1 and the reason on the standard error.
    std::vector<std::string> told;
    const auto handler =
        model::messageHandlers().add([&told](const std::string& text) { told.push_back(text); });
    fileio::BatchExitCode = 0;
    model::MopacPath2 = "/usr/bin/mopac";
    app
        ->CreateForm<TFormMain>(StartOptions{
            {"-f", (folder / "b.dat").string(), "-mopac2", "-y"}, program.path().string(), 1033})
        .Show();
    model::messageHandlers().remove(handler);
    EXPECT_TRUE(app->Terminated());
    std::string all;
    for (const std::string& t : told) all += t + "\n";
    EXPECT_EQ(fileio::BatchExitCode, *c.reason != 0 ? 1 : 0) << all;
    if (*c.reason != 0) {
      EXPECT_NE(all.find(c.reason), std::string::npos) << all;
    }
    model::BatchMode.clear();
    model::BatchArgs[0].clear();
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = root / ("window" + std::to_string(++run));
    fs::create_directories(folder);
    std::ofstream(folder / "w.dat", std::ios::binary) << c.input;
    // The window's Start item on the input it opened: a box with the reason.
    auto& form = app->CreateForm<TFormMain>(
        StartOptions{{(folder / "w.dat").string()}, program.path().string(), 1033});
    form.Show();
    model::MopacPath1 = "/usr/bin/mopac";
    // The listing the window opens goes to an editor that shows nothing.
    model::EditorPath = "/bin/true";
    model::Store().MoleculeChanged = 0;
    form.qmGroup.UpdateStartMenuItems();
    const std::size_t before = dialogs.messages().size();
    if (*c.reason == 0) {
      ASSERT_TRUE(form.item("Mopac6").userClick());
      EXPECT_EQ(dialogs.messages().size(), before);
      EXPECT_TRUE(fs::exists(folder / "w.out"));
      continue;
    }
    dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(form.item("Mopac6").userClick());
    const std::vector<std::string> shown = dialogs.messages();
    ASSERT_GT(shown.size(), before) << "no message after the run";
    EXPECT_NE(shown.back().find(c.reason), std::string::npos) << shown.back();
    EXPECT_FALSE(fs::exists(folder / "w.arc"));
  }
}

}  // namespace
}  // namespace mainwindow
