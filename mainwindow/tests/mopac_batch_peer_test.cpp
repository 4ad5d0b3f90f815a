// "-mopac2 -y" with Debian's mopac: the .mop input saved as .dat, run, its own work folder
// removed and the program ended.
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
#include "model/process_globals.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

namespace fs = std::filesystem;

class MopacBatchPeerTest : public testing::ShellFixture {
 protected:
  void TearDown() override {
    qm::KeywordText.clear();
    model::MopacPath2.clear();
    model::BatchMode.clear();
    model::BatchArgs[0].clear();
  }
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

}  // namespace
}  // namespace mainwindow
