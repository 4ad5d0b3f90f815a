// The dialog's "get" and "import" played as a user would, against the sshd bed of the channel
// tests: outputs cut from real runs come back under the structure file's name and the import
// list opens them through the engines' importers.
#include <gtest/gtest.h>

#include "fileio/animation_source.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "model/tests/temp_dir.h"
#include "model/user_folder.h"
#include "remote/forms/tests/form_fetch_fixture.h"
#include "remote/zip_archive.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

// An output cut from a real run, kept with the engine's reader tests.
std::string engineFixture(const std::string& relative) {
  return testing::readText(std::string(QV_ENGINES_QM_DIR) + "/" + relative);
}

using FormFetchSshd = testing::FormFetchFixture;

TEST_F(FormFetchSshd, GaussianLogOnlyAsOutComesBackAsTheLogAndImports) {
  const std::string log = engineFixture("gaussian/tests/data/water_opt.log");
  ASSERT_FALSE(log.empty());
  serve("g09/water/water.out", log);
  start("g09", "water.gjf");
  EXPECT_EQ(form->impBox->Items().Count(), 7);
  EXPECT_EQ(form->impBox->ItemIndex(), 1);
  form->getfn->userSetText("water.log");
  click("get");
  EXPECT_EQ(form->getfn->Text(), "water");
  ASSERT_TRUE(work.exists("water.log"));
  const std::string fetched = work.read("water.log");
  EXPECT_NE(fetched.find("\r\n"), std::string::npos);
  EXPECT_EQ(fetched.find("\n\n"), std::string::npos);
  EXPECT_EQ(opened(), std::vector<std::string>{work.file("water.log")});
  EXPECT_NE(form->MemoTerminal->Text().find("> get water"), std::string::npos);

  form->impBox->userSelect(2);
  click("impBut");
  EXPECT_GT(fileio::animationSource().List1.size(), 1u);
  EXPECT_EQ(model::Store().AtomCount, 3);
}

TEST_F(FormFetchSshd, NWChemOutputImportsItsFramesAndMissingFilesAreNamed) {
  serve("nwchem/water/water.out", engineFixture("nwchem/tests/data/water_opt.out"));
  start("nwchem", "water.nw");
  form->impBox->userSelect(2);
  click("get");
  EXPECT_NE(work.read("water.out").find("\r\n"), std::string::npos);
  EXPECT_GT(fileio::animationSource().List1.size(), 1u);
  EXPECT_EQ(model::Store().AtomCount, 3);

  fs::remove(work.path() / "water.out");
  dialogs.answerMessage(ui::mrOk);
  click("impBut");
  EXPECT_EQ(dialogs.messages().back(), work.file("water.out") + " not found");
  // Nothing fetched: the name is said and nothing is imported.
  dialogs.answerMessage(ui::mrOk);
  form->getfn->userSetText("ice");
  click("get");
  EXPECT_EQ(dialogs.messages().back(), "ice does not exist");
}

TEST_F(FormFetchSshd, FreeEnergyFetchChecksRemoteDirAndTheStagingNote) {
  start("ermod", "water.gro");
  dialogs.answerMessage(ui::mrOk);
  click("get");
  EXPECT_EQ(dialogs.messages().back(), "ERROR: You must enter RemoteDir.");
  form->Close();

  start("ermod", "water.gro", "work/ermod/job1");
  fs::create_directories(work.path() / "elsewhere");
  work.write("elsewhere/parameters_fe", "");
  serve("ermod/job1/quorvalen_dirname.txt", work.file("elsewhere") + "\n");
  dialogs.answerMessage(ui::mrOk);
  click("get");
  EXPECT_EQ(
      dialogs.messages().back().rfind(
          "ERROR: quorvalen_dirname.txt names " + work.file("elsewhere") + ", which is not", 0),
      0u)
      << dialogs.messages().back();

  fs::create_directories(program.path() / "job1");
  program.write("job1/parameters_fe", "");
  serve("ermod/job1/quorvalen_dirname.txt", program.file("job1") + "\n");
  serve("ermod/job1/stdout.slvfe", "  total  -5.0\n");
  std::string asked;
  form->stagingFetchLines = [&](const std::string& kind, const std::string& folder) {
    asked = kind + " " + folder;
    return std::vector<std::string>{"lcd \"" + folder + "\"", "get stdout.slvfe"};
  };
  click("get");
  EXPECT_EQ(asked, "ermod " + program.file("job1"));
  EXPECT_EQ(program.read("job1/stdout.slvfe"), "  total  -5.0\n");
}

TEST_F(FormFetchSshd, QuantumEspressoOutdirOutsideTheWorkFolderIsRefused) {
  // A name no other run can have made: an outdir that exists as a folder is taken as it
  // resolves, and the refusal then names that path.
  const std::string outside = work.path().filename().string() + "_outdir";
  work.write("si.pwin", "&control\n  outdir = '../" + outside + "'\n/\n&system\n/\n");
  start("quantumespresso", "si.pwin");
  EXPECT_FALSE(form->impBox->Visible() && form->impBox->Items().Count() > 3);
  dialogs.answerMessage(ui::mrOk);
  click("get");
  EXPECT_NE(dialogs.messages().back().find("\"../" + outside + "\""), std::string::npos)
      << dialogs.messages().back();
  EXPECT_FALSE(work.exists("quorva_ftp.txt"));
  EXPECT_FALSE(fs::exists(work.path().parent_path() / (outside + "_after.zip")));
}

// The user's limit from the settings file holds a result archive: 2 MiB of zeros pack into a
// few kB, and with a limit of 1 MiB nothing is unpacked and the refusal says where it is set.
TEST_F(FormFetchSshd, QuantumEspressoArchiveAboveTheUsersLimitIsRefused) {
  work.write("si.pwin", "&control\n  outdir = 'out'\n/\n&system\n/\n");
  const model::testing::TempDir made;
  fs::create_directories(made.path() / "out");
  made.write("out/big.dat", std::string(std::size_t{2} << 20, '\0'));
  zipFolder(made.path() / "out", made.path() / "out_after.zip");
  serve("quantumespresso/si/out_after.zip", made.read(made.file("out_after.zip")));
  model::setWorkingSettingsFile(work.file("atoms1.xjx"));
  fileio::ArchiveLimitMiB = 1;
  start("quantumespresso", "si.pwin");
  dialogs.answerMessage(ui::mrOk);
  click("get");
  fileio::ArchiveLimitMiB = fileio::kDefaultArchiveLimitMiB;
  model::setWorkingSettingsFile("");
  ASSERT_FALSE(dialogs.messages().empty());
  EXPECT_NE(dialogs.messages().back().find("unpacks to more than the limit of 1048576 bytes (set "
                                           "in fields 12 and 13 of line 1 of " +
                                           work.file("atoms1.xjx") + ")"),
            std::string::npos)
      << dialogs.messages().back();
  EXPECT_FALSE(work.exists("out/big.dat"));
}

}  // namespace
}  // namespace remote
