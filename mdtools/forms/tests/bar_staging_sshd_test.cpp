// The remote staging of a BAR job for real: the put lines upload the support scripts and the
// reference runs (from folders with blanks in their names) through psftp to a private sshd,
// the get lines fetch every state's dhdl file into the staging folder, and a second staging
// into the same folder is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/tests/bar_form_fixture.h"
#include "remote/tests/shared_bed.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

class BarStagingSshd : public remote::testing::SharedBed<testing::BarFormFixture> {
 protected:
  void SetUp() override {
    if (const std::string why = bedMissing(); !why.empty()) GTEST_SKIP() << why;
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
  }
  // psftp in the account's home with the lines as its batch; stops at the first failure.
  platform::CapturedRun psftp(const std::vector<std::string>& lines) const {
    std::string batch;
    for (const std::string& line : lines) batch += line + "\n";
    const std::string file = work.write("psftp.batch", batch);
    return remote::testing::run("/usr/bin/psftp", {"-batch", "-hostkey", bed().fingerprint, "-P",
                                                   std::to_string(bed().port), "-i", bed().ppk,
                                                   "-b", file, bed().user + "@127.0.0.1"});
  }
};

TEST_F(BarStagingSshd, PutAndGetListsRoundTrip) {
  program.write("FreeEnergy/editmdp.py", "# merger\n");
  program.write("FreeEnergy/rsutil.py", "# support module\n");
  work.write("my runs/x.mol2", "");
  for (const char* run : {"my runs/x_gmx_tmp1", "my runs/x_gmx_tmp"}) {
    runFolder(run);
    work.write(std::string(run) + "/gmx_tmp.itp", std::string("; itp of ") + run + "\n");
  }
  auto& form = app->CreateForm<TFormGroBARSetup>();
  form.windowFile.path = work.file("my runs/x.mol2");
  form.runInCygwin = gracebat();
  form.Setup();
  ASSERT_EQ(form.RunList.size(), 2u);
  ASSERT_TRUE(form.SetupRemote("bar job"));
  const fs::path staging = program.path() / "bar job";
  EXPECT_TRUE(fs::exists(staging / "barinfo.txt"));

  std::vector<std::string> put = {"mkdir job", "cd job"};
  for (const std::string& line : form.GetSftpPutCommand()) put.push_back(line);
  platform::CapturedRun r = psftp(put);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const fs::path job = bed().home / "job";
  EXPECT_EQ(remote::testing::readText(job / "editmdp.py"), "# merger\n");
  EXPECT_EQ(remote::testing::readText(job / "rsutil.py"), "# support module\n");
  for (const char* run : {"x_gmx_tmp1", "x_gmx_tmp"}) {
    SCOPED_TRACE(run);
    for (const char* file : {"gmx_tmp.itp", "gmx_tmp.top", "gmx_tmp.mdp", "gmx_tmp_grompp.gro"})
      EXPECT_EQ(remote::testing::readText(job / run / file),
                work.read(std::string("my runs/") + run + "/" + file))
          << file;
  }

  // The finished states as the scripts leave them.
  for (int k = 0; k < form.GetNumberOfJobs(); ++k)
    bed().userFile("job/dhdl_" + std::to_string(k) + ".xvg", "# state " + std::to_string(k) + "\n",
                   fs::perms(0644));
  std::vector<std::string> get = {"cd job"};
  for (const std::string& line : form.GetSftpGetCommand()) get.push_back(line);
  r = psftp(get);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  for (int k = 0; k < 17; ++k)
    EXPECT_EQ(remote::testing::readText(staging / ("dhdl_" + std::to_string(k) + ".xvg")),
              "# state " + std::to_string(k) + "\n");

  ok();
  EXPECT_FALSE(form.SetupRemote("bar job"));
  EXPECT_EQ(dialogs.messages().back(), "ERROR: " + staging.string() + " already exists.");
  EXPECT_TRUE(fs::exists(staging / "dhdl_16.xvg"));
}

}  // namespace
}  // namespace mdtools
