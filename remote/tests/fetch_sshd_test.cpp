// The result fetch against a real sshd on 127.0.0.1 (see test_bed.h): hand-made outputs in a
// job folder come back under the fetch name with CR LF line ends; the staging note and the
// QE archive from the server are checked before anything local is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mdtools/bar_setup.h"
#include "mdtools/ermod_staging.h"
#include "model/tests/temp_dir.h"
#include "remote/fetch_run.h"
#include "remote/host_keys.h"
#include "remote/job_fetch.h"
#include "remote/staging_note.h"
#include "remote/tests/shared_bed.h"
#include "remote/zip_archive.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

using namespace std::chrono_literals;
using Files = std::vector<std::pair<std::string, std::string>>;

// Pipes the text through the system's gzip and returns the compressed bytes. The cosmo case stores
// them as coord.gz, so the unpacking on the server works on a real gzip file.
std::string gzipped(const std::string& text) {
  return testing::run("/bin/sh", {"-c", "gzip -c"}, text).out;
}

// Joins the shared server with a local work folder that is new for each test. What a test puts
// below bed().home/work/g09/water is the job folder on the server; what it finds below local is
// the result of the fetch. The server folder outlives a test, the local one does not.
class FetchSshd : public testing::SharedBed<::testing::Test> {
 protected:
  // GTEST_SKIP returns from SetUp at once, so nothing below runs without a bed, and GoogleTest
  // then leaves out the test body too.
  void SetUp() override {
    if (const std::string why = bedMissing(); !why.empty()) GTEST_SKIP() << why;
    keyFile = (local.path() / "hostkeys.keys").string();
    HostKeyList list;
    // The fingerprint is stored under the same address and port that call() logs in to. Entries
    // are looked up by both, so a change in one place has to be made in the other.
    list.store("127.0.0.1", bed().port, bed().fingerprint);
    list.write(keyFile);
    // The bed is shared between tests. Files left in the job folder by an earlier one would be
    // picked up by this one's batch, above all by the mget lines.
    fs::remove_all(bed().home / "work");
  }

  RemoteChannel channel() { return RemoteChannel(keyFile, {}); }
  RemoteCall call() {
    RemoteCall c;
    c.login = {"127.0.0.1", bed().port, bed().user, "", bed().ppk, "", 0};
    // These parts spell the folder that the tests fill as "work/g09/water/"; the two must stay the
    // same.
    c.parts = {"work", "g09", "water"};
    c.workDir = local.path().string();
    c.timeout = 120s;
    return c;
  }
  // The fetch as the dialog runs it; returns the channel's failure, if any.
  std::string fetch(const FetchInputs& in, AfterFetch* after = nullptr) {
    RemoteChannel ch = channel();
    const FetchPlan plan = PlanFetch(in);
    // Has to come before the transfer: it removes old quorva_temp files, which FinishFetch would
    // otherwise take for fetched ones, and makes the new local folder that the Gromacs batch
    // enters with lcd.
    PrepareFetch(plan, local.path().string());
    // The remote commands run ahead of the batch because they make files that the batch then gets,
    // such as the .fchk from formchk or the unpacked coord. The first failure ends the fetch.
    for (const std::string& script : plan.remoteCommands)
      if (std::string f = ChannelFailure(RunInJobFolder(ch, call(), script)); !f.empty()) return f;
    const ChannelRun run = RunFetchBatch(ch, call(), plan);
    // The time limit is looked at before ChannelFailure, so a transfer that ran out of time is
    // reported by its own line.
    if (run.tool.timedOut) return kSftpTimedOutLine;
    if (std::string f = ChannelFailure(run); !f.empty()) return f;
    // A ZipError from here passes through to the caller, which the archive test relies on. The
    // caller's AfterFetch is filled in on success alone, so it says nothing when a failure text is
    // returned.
    const AfterFetch done = FinishFetch(in, local.path().string());
    if (after) *after = done;
    return {};
  }
  // Builds the inputs as if the dialog had "water" open and the user had typed the given name.
  // remoteDir is taken from call(), so the batch and the remote commands work in the same job
  // folder.
  FetchInputs inputs(FetchKind kind, const std::string& typed) {
    FetchInputs in;
    in.kind = kind;
    in.currentBase = "water";
    in.name = NormaliseFetchName(typed, "water", kind);
    in.remoteDir = call().parts;
    in.workFolder = local.path().string();
    return in;
  }

  model::testing::TempDir local;
  std::string keyFile;
};

// Each case fills the job folder, runs the whole fetch and compares the local files byte by byte.
TEST_F(FetchSshd, FetchesHandMadeOutputsUnderTheFetchName) {
  struct Case {
    const char* label;
    FetchKind kind;
    const char* typed;
    Files server;  // in the job folder
    Files local;   // expected afterwards ("" content: must not exist)
    bool import;
  };
  // Main text outputs gain CR LF, while .chk, .movecs, .pun, .dump and the files in water_gmx_tmp
  // keep their bytes. With both water.log and water.out on the server, the Gaussian result is the
  // log: "log\n" becomes "log\r\n". In the cosmo case two folders hold a job.last; the one fetched
  // later overwrites the first, so "solution\r\n" is left. There coord.gz is unpacked on the
  // server, fetched as coord and ends as water.xyz, with no coord left behind.
  const std::vector<Case> cases = {
      {"gaussian log only as .out",
       FetchKind::Gaussian,
       "water",
       {{"water.out", "Entering Gaussian System\n Normal termination\n"}},
       {{"water.log", "Entering Gaussian System\r\n Normal termination\r\n"}},
       true},
      {"gaussian water.*",
       FetchKind::Gaussian,
       "water.*",
       {{"water.log", "log\n"}, {"water.out", "out\n"}},
       {{"water.log", "log\r\n"}},
       true},
      {"gaussian water.log",
       FetchKind::Gaussian,
       "water.log",
       {{"water.log", "log\n"}},
       {{"water.log", "log\r\n"}},
       true},
      {"gaussian water.chk: that file only",
       FetchKind::Gaussian,
       "water.chk",
       {{"water.chk", "binary\n"}, {"water.log", "log\n"}},
       {{"water.chk", "binary\n"}, {"water.log", ""}},
       false},
      {"nwchem",
       FetchKind::NWChem,
       "water",
       {{"water.out", "Northwest\n"}, {"water.movecs", "mo"}},
       {{"water.out", "Northwest\r\n"}, {"water.movecs", "mo"}},
       true},
      {"gamess",
       FetchKind::Gamess,
       "water.out",
       {{"water.out", "GAMESS\n"}, {"water.pun", "$DATA\n"}},
       {{"water.out", "GAMESS\r\n"}, {"water.pun", "$DATA\n"}},
       true},
      {"lammps",
       FetchKind::Lammps,
       "water",
       {{"water.log", "LAMMPS\n"}, {"water.dump", "ITEM: TIMESTEP\n"}},
       {{"water.log", "LAMMPS\r\n"}, {"water.dump", "ITEM: TIMESTEP\n"}},
       false},
      {"gromacs",
       FetchKind::Gromacs,
       "water",
       {{"quorva.o", "GROMACS\n"},
        {"water_gmx_tmp/confout.gro", "box\n"},
        {"water_gmx_tmp/ener.edr", "e"}},
       {{"water.out", "GROMACS\r\n"},
        {"water_gmx_tmp/confout.gro", "box\n"},
        {"water_gmx_tmp/ener.edr", "e"},
        {"water_gmx_tmp1/earlier.gro", "kept"}},
       false},
      {"cosmo: the last folder with a file wins, compressed geometries are unpacked there",
       FetchKind::Turbomole,
       "ignored",
       {{"CosmofilesBP-TZVP/water.cosmo", "cosmo\n"},
        {"GasBP-TZVP/water/job.last", "gas\n"},
        {"SolutionAM1/water/job.last", "solution\n"},
        {"GasAM1/water/coord.gz", gzipped("$coord\n")}},
       {{"water.cosmo", "cosmo\n"},
        {"job.last", "solution\r\n"},
        {"water.xyz", "$coord\r\n"},
        {"coord", ""}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(bed().home / "work");
    // The key file is spared because SetUp writes it once per test, not once per case, and the
    // channel needs it to accept the server.
    for (const auto& entry : fs::directory_iterator(local.path()))
      if (entry.path().filename() != "hostkeys.keys") fs::remove_all(entry.path());
    for (const auto& [name, text] : c.server)
      bed().userFile("work/g09/water/" + name, text, fs::perms(0644));
    // Puts an earlier result folder in the way. The fetch has to move it to water_gmx_tmp1 before
    // it fills a new water_gmx_tmp, which is why the table expects earlier.gro under the numbered
    // name.
    if (c.kind == FetchKind::Gromacs) {
      fs::create_directories(local.path() / "water_gmx_tmp");
      local.write("water_gmx_tmp/earlier.gro", "kept");
    }
    AfterFetch after;
    // An ASSERT, since the checks below read the AfterFetch that is filled in by a successful
    // fetch.
    ASSERT_EQ(fetch(inputs(c.kind, c.typed), &after), "");
    EXPECT_EQ(after.runImport, c.import);
    // GoogleTest evaluates the streamed text when the check fails, which means messages has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(after.messages.empty()) << after.messages.front();
    for (const auto& [name, text] : c.local) {
      SCOPED_TRACE(name);
      if (text.empty())
        EXPECT_FALSE(fs::exists(local.path() / name));
      else
        EXPECT_EQ(model::testing::TempDir::read(local.file(name)), text);
    }
  }
}

TEST_F(FetchSshd, FormattedCheckpointsAreMadeOnTheServerAndFetched) {
  // This script takes the place of formchk on the server. "${f%.chk}.fchk" swaps the ending, so
  // water.chk yields a water.fchk that holds one known line.
  bed().userFile("bin/formchk",
                 "#!/bin/sh\nfor f in \"$@\"; do printf 'fchk\\n' > \"${f%.chk}.fchk\"; done\n");
  bed().userFile("work/g09/water/water.log", "log\n", fs::perms(0644));
  bed().userFile("work/g09/water/water.chk", "chk", fs::perms(0644));
  FetchInputs in = inputs(FetchKind::Gaussian, "water");
  in.fchk = true;
  AfterFetch after;
  ASSERT_EQ(fetch(in, &after), "");
  // The .fchk arrives with its plain LF: it is fetched by mget and is not one of the files whose
  // line ends are changed.
  EXPECT_EQ(model::testing::TempDir::read(local.file("water.fchk")), "fchk\n");
  // The remote command deletes the .chk files once a .fchk exists, so the server copy must be
  // gone.
  EXPECT_FALSE(fs::exists(bed().home / "work/g09/water/water.chk"));
  // SetUp clears the work folder but not bin, so the script has to be removed here or later tests
  // would find it on the server.
  fs::remove(bed().home / "bin/formchk");
}

TEST_F(FetchSshd, StagingNoteComesBackAndIsCheckedAgainstTheStagingRoot) {
  const fs::path root = local.path() / "program";
  fs::create_directories(root / "bar_water");
  local.write("program/bar_water/barinfo.txt", "0: 0.00 0.00\n");
  fs::create_directories(local.path() / "elsewhere");
  // This folder holds the marker file barinfo.txt as well, so its refusal can come from its place
  // outside the root and not from a lacking marker.
  local.write("elsewhere/barinfo.txt", "");
  struct Case {
    const char* label;
    std::string note;
    std::string error;
  };
  // The climbing path starts with the root's own text, so comparing prefixes would accept it.
  // Resolved, program/bar_water/../../elsewhere goes up twice and ends in elsewhere beside
  // program.
  const std::vector<Case> cases = {
      {"own staging folder", (root / "bar_water").string() + "\n", ""},
      {"outside the root", (local.path() / "elsewhere").string() + "\n",
       "ERROR: quorvalen_dirname.txt names " + (local.path() / "elsewhere").string()},
      {"climbing out", (root / "bar_water/../../elsewhere").string() + "\n",
       "not a staging folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bed().userFile("work/g09/water/quorvalen_dirname.txt", c.note, fs::perms(0644));
    RemoteChannel ch = channel();
    const RemoteFile file = GetRemoteFile(ch, call(), kStagingNoteName);
    ASSERT_FALSE(file.lines.empty()) << (file.messages.empty() ? "" : file.messages.front());
    // The batch file and the local copy are working files of GetRemoteFile. Both must be gone
    // after the read, or a later read could take an old copy for a new answer.
    EXPECT_FALSE(fs::exists(local.path() / kRemoteFileBatch));
    EXPECT_FALSE(fs::exists(local.path() / kRemoteFileCopy));
    const StagingNote note = CheckStagingNote(file.lines, root.string());
    if (c.error.empty()) {
      EXPECT_EQ(note.folder, (root / "bar_water").string());
    } else {
      EXPECT_NE(note.error.find(c.error), std::string::npos) << note.error;
      EXPECT_EQ(note.folder, "");
    }
  }
  // With the note gone from the server, the result has to be no lines, even though earlier turns
  // read a note through the same local name. The message names that local copy, not the remote
  // file.
  fs::remove(bed().home / "work/g09/water/quorvalen_dirname.txt");
  RemoteChannel ch = channel();
  const RemoteFile none = GetRemoteFile(ch, call(), kStagingNoteName);
  EXPECT_TRUE(none.lines.empty());
  EXPECT_EQ(none.messages.back(), "Cannot find quorvalen_getremotefile_remotefile.txt");
}

TEST_F(FetchSshd, FreeEnergyResultsComeIntoTheStagingFolderTheNoteNames) {
  // The staging folders as the free-energy dialogs leave them, below the program folder.
  const fs::path root = local.path() / "program";
  fs::create_directories(root / "g09/bar1");
  // The marker file tells what a staging folder is for: barinfo.txt for bar, parameters_fe for
  // ermod. Its mere presence is enough for CheckStagingNote, so an empty one will do.
  local.write("program/g09/bar1/barinfo.txt", "0: 0.00 0.00\n");
  fs::create_directories(root / "g09/er1/soln");
  fs::create_directories(root / "g09/er1/refs");
  local.write("program/g09/er1/parameters_fe", "");
  struct Case {
    const char* label;
    FetchKind kind;
    std::string folder;
    Files server;
    Files fetched;  // below the staging folder
  };
  const std::vector<Case> cases = {
      {"bar",
       FetchKind::GromacsBar,
       (root / "g09/bar1").string(),
       {{"dhdl_0.xvg", "0 1\n"}, {"dhdl_1.xvg", "0 2\n"}},
       {{"dhdl_0.xvg", "0 1\n"}, {"dhdl_1.xvg", "0 2\n"}}},
      {"ermod",
       FetchKind::Ermod,
       (root / "g09/er1").string(),
       {{"stdout.slvfe", "total -5.0\n"},
        {"soln/engsln.01", "s"},
        {"soln/aveuv.tt", "a"},
        {"refs/engref.01", "r"}},
       {{"stdout.slvfe", "total -5.0\n"},
        {"soln/engsln.01", "s"},
        {"soln/aveuv.tt", "a"},
        {"refs/engref.01", "r"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Both cases use the same job folder. Clearing it also removes the note, which is why the note
    // is written again for each case.
    fs::remove_all(bed().home / "work");
    for (const auto& [name, text] : c.server)
      bed().userFile("work/g09/water/" + name, text, fs::perms(0644));
    bed().userFile("work/g09/water/quorvalen_dirname.txt", c.folder + "\n", fs::perms(0644));
    RemoteChannel ch = channel();
    const RemoteFile note = GetRemoteFile(ch, call(), kStagingNoteName);
    const StagingNote staging = CheckStagingNote(note.lines, root.string());
    // Must stop here on an error: a refused note gives an empty folder, and the get lines below
    // are built from that folder.
    ASSERT_EQ(staging.error, "");
    FetchInputs in = inputs(c.kind, "water");
    // Results of these kinds go to the staging folder instead of the work folder. The lines made
    // here enter the batch as they are, in place of lines derived from the fetch name.
    in.stagingLines = c.kind == FetchKind::Ermod ? mdtools::ermodGetCommands(staging.folder)
                                                 : mdtools::barSftpGetLines(staging.folder);
    ASSERT_EQ(fetch(in), "");
    for (const auto& [name, text] : c.fetched)
      EXPECT_EQ(model::testing::TempDir::read((fs::path(c.folder) / name).string()), text) << name;
  }
}

TEST_F(FetchSshd, AnArchiveWithAParentEntryIsRefusedAndTouchesNothing) {
  // The server's archive holds "out/../../evil.txt" beside a good entry.
  const fs::path made = local.path() / "made.zip";
  // Python's zipfile stores the entry names as given, ".." included. The good entry comes first on
  // purpose: code that checked names while unpacking would already have replaced pwscf.xml before
  // it met the bad one.
  ASSERT_EQ(testing::run("/usr/bin/python3", {"-c",
                                              "import zipfile,sys\n"
                                              "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                                              " z.writestr('out/pwscf.xml','new')\n"
                                              " z.writestr('out/../../evil.txt','evil')\n",
                                              made.string()})
                .exitCode,
            0);
  // The archive name follows from the output folder: "./out" gives out_after.zip.
  bed().userFile("work/g09/water/out_after.zip", testing::readText(made), fs::perms(0644));
  fs::remove(made);
  fs::create_directories(local.path() / "out");
  local.write("out/pwscf.xml", "earlier");
  FetchInputs in = inputs(FetchKind::QuantumEspresso, "water");
  in.qeOutdir = "./out";
  // Caught by hand instead of with EXPECT_THROW, so that the refused entry and the wording can be
  // checked too.
  try {
    (void)fetch(in);
    ADD_FAILURE() << "not refused";
  } catch (const ZipError& e) {
    EXPECT_EQ(e.entry(), "out/../../evil.txt");
    EXPECT_NE(std::string(e.what()).find("\"..\" in the path refused"), std::string::npos);
  }
  EXPECT_EQ(model::testing::TempDir::read(local.file("out/pwscf.xml")), "earlier");
  // An out1 would mean that the earlier results were moved aside before the archive was checked.
  EXPECT_FALSE(fs::exists(local.path() / "out1"));
  // Seen from the work folder, out/../../evil.txt lands in its parent. The check after this one
  // covers a reader that loses one of the two steps up.
  EXPECT_FALSE(fs::exists(local.path().parent_path() / "evil.txt"));
  EXPECT_FALSE(fs::exists(local.path() / "evil.txt"));
}

}  // namespace
}  // namespace remote
