// Real engine runs left in a job folder of the sshd bed, as a finished job leaves them, fetched
// with the dialog's "get" as a user would: NWChem's water optimisation and a pw.x run whose
// output folder the server zipped.
#include <gtest/gtest.h>

#include "fileio/animation_source.h"
#include "remote/fetch_run.h"
#include "remote/forms/tests/form_fetch_fixture.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

using namespace std::chrono_literals;

constexpr const char* kWaterOpt = R"(start h2o
title "H2O SCF/STO-3G optimisation"
memory total 256 mb
geometry units angstrom
  O   0.000000   0.000000   0.117300
  H   0.000000   0.757200  -0.469200
  H   0.000000  -0.757200  -0.469200
end
basis
  * library sto-3g
end
scf
  rhf
  singlet
end
task scf optimize
)";

constexpr const char* kSilicon = R"(&control
  calculation = 'scf'
  prefix = 'si'
  outdir = './out'
  pseudo_dir = '/usr/share/espresso/pseudo'
/
&system
  ibrav = 2, celldm(1) = 10.20, nat = 2, ntyp = 1, ecutwfc = 20.0
/
&electrons
  conv_thr = 1.0d-8
/
ATOMIC_SPECIES
  Si 28.086 Si.pz-vbc.UPF
ATOMIC_POSITIONS alat
  Si 0.00 0.00 0.00
  Si 0.25 0.25 0.25
K_POINTS automatic
  2 2 2 0 0 0
)";

// The last line holding `key`, from `key` on.
std::string lastLine(const std::string& text, const std::string& key) {
  const auto at = text.rfind(key);
  if (at == std::string::npos) return {};
  return text.substr(at, text.find_first_of("\r\n", at) - at);
}

class FormFetchRealRuns : public testing::FormFetchFixture {
 protected:
  void SetUp() override {
    for (const char* p : {"/usr/bin/nwchem", "/usr/bin/pw.x", "/usr/bin/zip"})
      if (!fs::exists(p)) GTEST_SKIP() << p << " is not installed";
    FormFetchFixture::SetUp();
  }
  // Runs `script` as the bed's account in its job folder, as the batch job would have.
  void runOnServer(const std::string& jobFolder, const std::string& script) {
    RemoteCall call;
    call.login = {"127.0.0.1", bed().port, bed().user, "", bed().ppk, "", 0};
    call.parts = {"work", jobFolder.substr(0, jobFolder.find('/')),
                  jobFolder.substr(jobFolder.find('/') + 1)};
    call.workDir = work.path().string();
    call.timeout = 240s;
    RemoteChannel channel(program.file(kHostKeyFileName), {});
    const ChannelRun run = RunInJobFolder(channel, call, script);
    ASSERT_EQ(ChannelFailure(run), "");
    ASSERT_FALSE(run.tool.timedOut);
  }
};

TEST_F(FormFetchRealRuns, NWChemWaterOptimisationComesBackWithCrLfAndItsFrames) {
  bed().userFile("work/nwchem/h2o/h2o.nw", kWaterOpt, fs::perms(0644));
  runOnServer("nwchem/h2o", "nwchem h2o.nw > h2o.out 2> h2o.err");
  const std::string remote = testing::readText(bed().home / "work/nwchem/h2o/h2o.out");
  ASSERT_NE(remote.find("Optimization converged"), std::string::npos) << remote.substr(0, 2000);

  // The same input run here, for the energy to compare with.
  const fs::path here = work.path() / "local";
  fs::create_directories(here);
  testing::writeText(here / "h2o.nw", kWaterOpt);
  ASSERT_EQ(testing::run("/bin/sh", {"-c", "cd '" + here.string() +
                                               "' && OMPI_ALLOW_RUN_AS_ROOT=1 "
                                               "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMP_NUM_THREADS=1 "
                                               "nwchem h2o.nw > h2o.out 2> h2o.err"})
                .exitCode,
            0);
  const std::string local = testing::readText(here / "h2o.out");

  work.write("h2o.nw", kWaterOpt);
  start("nwchem", "h2o.nw");
  form->impBox->userSelect(2);  // "Animation"
  click("get");
  const std::string fetched = work.read("h2o.out");
  ASSERT_FALSE(fetched.empty()) << form->MemoTerminal->Text();
  EXPECT_NE(fetched.find("\r\n"), std::string::npos);
  EXPECT_EQ(fetched.find('\n'), fetched.find("\r\n") + 1);
  const std::string energy = lastLine(fetched, "Total SCF energy");
  ASSERT_FALSE(energy.empty());
  EXPECT_EQ(energy, lastLine(local, "Total SCF energy"));
  EXPECT_TRUE(work.exists("h2o.movecs"));
  EXPECT_GE(fileio::animationSource().List1.size(), 2u);
  EXPECT_EQ(fileio::animationSource().LabelFile, work.file("h2o.out"));
}

TEST_F(FormFetchRealRuns, QuantumEspressoOutputFolderZippedOnTheServerUnpacksHere) {
  bed().userFile("work/quantumespresso/si/si.pwin", kSilicon, fs::perms(0644));
  runOnServer("quantumespresso/si",
              "pw.x -in si.pwin > si.pwout 2> si.err && zip -qr out_after.zip out");
  // An earlier local output folder is kept under the numbered name.
  work.write("si.pwin", kSilicon);
  work.write("out/si.xml", "earlier");
  start("quantumespresso", "si.pwin");
  click("get");
  EXPECT_EQ(lastLine(work.read("si.pwout"), "!    total energy"),
            "!    total energy              =     -15.65472304 Ry");
  EXPECT_EQ(work.read("out1/si.xml"), "earlier");
  ASSERT_TRUE(work.exists("out/si.save/data-file-schema.xml"));
  const std::string xml = work.read("out/si.save/data-file-schema.xml");
  EXPECT_NE(xml.find("<etot>-7.82736152"), std::string::npos) << lastLine(xml, "<etot>");
  EXPECT_EQ(work.read("out/si.xml"), xml);
}

}  // namespace
}  // namespace remote
