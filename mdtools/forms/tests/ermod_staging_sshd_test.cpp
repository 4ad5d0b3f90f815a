// An ERmod job staged by the set-up dialog and carried by psftp to a private sshd and back
// (the test bed of the remote library): the upload lines put every file where the remote
// script looks, the fetch lines bring the results into the staging folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ermod_standins.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mdtools/forms/form_gro_ermod_start.h"
#include "model/messages.h"
#include "model/process_globals.h"
#include "registry/registry.h"
#include "remote/tests/shared_bed.h"
#include "ui/tests/form_fixture.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

class ErmodStagingSshd : public remote::testing::SharedBed<ui::testing::FormFixture> {
 protected:
  void SetUp() override {
    if (const std::string why = bedMissing(); !why.empty()) GTEST_SKIP() << why;
    registry::installRegistry();  // the staging asks the format table what a file is
    saved = {model::AppPath, model::CygwinPath};
    model::AppPath = program.path().string() + "/";
    model::CygwinPath = (root / "cyg").string();
    testing::makeErmodStandIns(root / "cyg", "slvfe\n");
    fs::copy(std::string(QV_PROGRAM_DIR) + "/FreeEnergy", program.path() / "FreeEnergy");
    messages = model::messageHandlers().add([this](const std::string& m) { said.push_back(m); });
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    form = &app->CreateForm<TFormGroERmodStart>();
  }
  void TearDown() override {
    if (!bedMissing().empty()) return;
    model::messageHandlers().remove(messages);
    model::AppPath = saved.first;
    model::CygwinPath = saved.second;
  }
  // Runs the lines as one psftp batch in the remote job folder; psftp's output.
  std::string psftp(const std::vector<std::string>& lines, bool makeFolder) {
    std::string batch = makeFolder ? "mkdir \"ermod job\"\n" : "";
    batch += "cd \"ermod job\"\n";
    for (const std::string& line : lines) batch += line + "\n";
    const std::string file = work.write("batch.txt", batch);
    const auto run =
        remote::testing::run("/usr/bin/psftp", {"-batch", "-hostkey", bed().fingerprint, "-P",
                                                std::to_string(bed().port), "-i", bed().ppk, "-be",
                                                "-b", file, bed().user + "@127.0.0.1"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    return run.out + run.err;
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::pair<std::string, std::string> saved;
  int messages = 0;
  std::vector<std::string> said;
  TFormGroERmodStart* form = nullptr;
};

TEST_F(ErmodStagingSshd, UploadAndFetchRoundTrip) {
  // Blanks and a quote in the run folders: psftp gets each path in its own quotes.
  const std::string sln = testing::makeGromacsRun(work.path() / "etoh aq \"1\"", "1 500");
  const std::string slv = testing::makeGromacsRun(work.path() / "h2o run", "500");
  std::ofstream(fs::path(sln) / "gmx_tmp_mdrun.xtc") << "solution frames\n";
  std::ofstream(fs::path(slv) / "gmx_tmp_mdrun.xtc") << "solvent frames\n";
  form->strDirnameSln = sln;
  form->strDirnameSlv = slv;
  form->strFilenameSlt = work.write("etoh mol.pdb", "ATOM\n");
  const std::string script = work.file("quorva_script.unix");
  ASSERT_TRUE(form->SetupRemote(script, "ermod job")) << (said.empty() ? "" : said.front());
  const fs::path staging = program.path() / "ermod job";

  const std::string upOut = psftp(form->GetSftpPutCommand(), true);
  const fs::path remote = bed().home / "ermod job";
  struct Upload {
    const char* remote;
    fs::path local;
  };
  const Upload uploads[] = {
      {"soln/rsutil.py", program.path() / "FreeEnergy/rsutil.py"},
      {"refs/progress_ermod.py", program.path() / "FreeEnergy/progress_ermod.py"},
      {"parameters_fe", staging / "parameters_fe"},
      {"soln/parameters_er", staging / "soln/parameters_er"},
      {"refs/MDinfo", staging / "refs/MDinfo"},
      {"soln/sln.xtc", fs::path(sln) / "gmx_tmp_mdrun.xtc"},
      {"refs/slv.xtc", fs::path(slv) / "gmx_tmp_mdrun.xtc"},
      {"refs/slt.pdb", form->strFilenameSlt},
      {"soln/MolPrm1", staging / "soln/MolPrm1"},
      {"refs/SltInfo", staging / "refs/SltInfo"},
  };
  for (const Upload& u : uploads) {
    SCOPED_TRACE(u.remote);
    ASSERT_TRUE(fs::exists(remote / u.remote)) << upOut;
    EXPECT_EQ(slurp(remote / u.remote), slurp(u.local));
  }
  // The remote script waits for each marker; it arrives after the data it guards.
  EXPECT_LE(fs::last_write_time(remote / "soln/sln.xtc"),
            fs::last_write_time(remote / "soln/MolPrm1"));
  EXPECT_LE(fs::last_write_time(remote / "refs/slv.xtc"),
            fs::last_write_time(remote / "refs/MolPrm1"));
  EXPECT_LE(fs::last_write_time(remote / "refs/slt.pdb"),
            fs::last_write_time(remote / "refs/SltInfo"));
  // ermod reads SltInfo in soln too, once MolPrm1 is there.
  EXPECT_LE(fs::last_write_time(remote / "soln/SltInfo"),
            fs::last_write_time(remote / "soln/MolPrm1"));
  // Each marker went up under a part name and took its own name whole.
  for (const char* part : {"soln/MolPrm1.part", "refs/MolPrm1.part", "refs/SltInfo.part"})
    EXPECT_FALSE(fs::exists(remote / part)) << part;

  // A second job sent into the same remote folder: its markers replace the earlier job's, which
  // psftp's rename alone would keep.
  for (const char* marker : {"soln/MolPrm1", "refs/MolPrm1", "refs/SltInfo"})
    std::ofstream(staging / marker, std::ios::binary) << "second job's " << marker << "\n";
  const std::string againOut = psftp(form->GetSftpPutCommand(), false);
  for (const char* marker : {"soln/MolPrm1", "refs/MolPrm1", "refs/SltInfo"}) {
    SCOPED_TRACE(marker);
    EXPECT_EQ(slurp(remote / marker), std::string("second job's ") + marker + "\n") << againOut;
    EXPECT_FALSE(fs::exists(remote / (std::string(marker) + ".part")));
  }

  // What a finished remote run leaves.
  for (const char* name :
       {"stdout.slvfe", "soln/aveuv.tt", "soln/engsln.01", "soln/engsln.02", "soln/flcuv.tt",
        "soln/uvrange.tt", "soln/weight_soln", "refs/progress.tt", "refs/uvrange.tt",
        "refs/weight_refs", "refs/engref.01", "refs/corref.01"})
    bed().userFile(std::string("ermod job/") + name, std::string("result ") + name + "\n",
                   fs::perms(0644));
  const std::string downOut = psftp(form->GetSftpGetCommand(), false);
  for (const char* name :
       {"stdout.slvfe", "soln/aveuv.tt", "soln/engsln.01", "soln/engsln.02", "soln/weight_soln",
        "refs/progress.tt", "refs/engref.01", "refs/corref.01"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(slurp(staging / name), std::string("result ") + name + "\n") << downOut;
  }

  // The same job folder name again: refused, the first staging folder untouched.
  const std::string before = slurp(staging / "soln/parameters_er");
  dialogs.answerMessage(ui::mrOk);
  EXPECT_FALSE(form->SetupRemote(work.file("second.unix"), "ermod job"));
  EXPECT_EQ(dialogs.messages().back(), "ERROR: " + staging.string() + " already exists.");
  EXPECT_FALSE(fs::exists(work.file("second.unix")));
  EXPECT_EQ(slurp(staging / "soln/parameters_er"), before);
}

}  // namespace
}  // namespace mdtools
