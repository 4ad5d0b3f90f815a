// Real jobs through the private sshd on real Slurm and Grid Engine: the input and the job
// script are uploaded as the dialog does, submitted, waited for until the batch system no
// longer lists them, and their output is checked in the remote job folder against a local
// run of the same engine.
#include <gtest/gtest.h>

#include <regex>

#include "batch_beds.h"
#include "engine_inputs.h"
#include "model/run_time_text.h"
#include "remote/fetch_run.h"
#include "remote/host_keys.h"
#include "remote/job_fetch.h"
#include "remote/job_scripts.h"
#include "remote/job_send.h"
#include "remote/job_submit.h"
#include "remote/shell_text.h"
#include "remote/zip_archive.h"

namespace remote {
namespace {

using testing::kWater;
using testing::TestBed;
using namespace std::chrono_literals;

// The data file is named without a path, so lj.data has to lie beside the input in the folder the
// run starts in. The dump name lj.dump is the one the LAMMPS test looks for in the job folder and
// again after the fetch.
constexpr const char* kLjInput =
    "units lj\natom_style atomic\nboundary p p p\nread_data lj.data\npair_style lj/cut 2.5\n"
    "pair_coeff 1 1 1.0 1.0\nvelocity all create 1.0 4928459 loop geom\nfix 1 all nve\n"
    "thermo 10\ndump d1 all atom 10 lj.dump\nrun 50\n";

// With this prefix and outdir, pw.x leaves its state in si_out/si.save, the path the Quantum
// ESPRESSO test checks on both sides. pseudo_dir is the run's own folder, so the pseudopotential
// must be copied there for the local run and uploaded for the remote one.
constexpr const char* kSilicon =
    "&control\n  calculation = 'scf'\n  prefix = 'si'\n  outdir = './si_out'\n"
    "  pseudo_dir = '.'\n/\n&system\n  ibrav = 2\n  celldm(1) = 10.20\n  nat = 2\n  ntyp = 1\n"
    "  ecutwfc = 20.0\n/\n&electrons\n  conv_thr = 1.0d-8\n/\nATOMIC_SPECIES\n"
    "  Si 28.086 Si.pz-vbc.UPF\nATOMIC_POSITIONS alat\n  Si 0.00 0.00 0.00\n"
    "  Si 0.25 0.25 0.25\nK_POINTS automatic\n  2 2 2 0 0 0\n";

// It has to exist on the machine that runs the tests: it is copied for the local run and is also
// the source of the upload.
constexpr const char* kPseudo = "/usr/share/espresso/pseudo/Si.pz-vbc.UPF";

// Builds eight atoms of type 1 on a 2 x 2 x 2 grid, z changing fastest: atom 1 sits at (0, 0, 0),
// atom 2 at (0, 0, 1.6) and atom 8 at (1.6, 1.6, 1.6).
std::string ljData() {
  std::string atoms;
  int id = 0;
  for (double x : {0.0, 1.6})
    for (double y : {0.0, 1.6})
      for (double z : {0.0, 1.6})
        atoms += std::to_string(++id) + " 1 " + std::to_string(x) + " " + std::to_string(y) + " " +
                 std::to_string(z) + "\n";
  // The atom count must agree with the loops above. The box edge of 3.2 is twice the grid step, so
  // under periodic boundaries a neighbour across the border is 1.6 away, just as one inside the
  // box is; a shorter edge would push atoms together.
  return "LAMMPS data\n\n8 atoms\n1 atom types\n\n0 3.2 xlo xhi\n0 3.2 ylo yhi\n"
         "0 3.2 zlo zhi\n\nMasses\n\n1 1.0\n\nAtoms # atomic\n\n" +
         atoms;
}

// The last match's first group in the text, "" without one.
std::string lastMatch(const std::string& text, const std::string& pattern) {
  // Each match overwrites the one before, so a log that prints an energy at every step yields the
  // final one. The pattern needs a capture group, because only group 1 is read.
  std::string found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    found = (*it)[1];
  return found;
}

// The typed suite runs each test once for every system in Systems. The base depends on the
// template parameter, so inherited names need the using lines here and this-> in the tests.
template <class System>
class JobRun : public testing::BatchBedTest<System, true> {
 protected:
  using Base = testing::BatchBedTest<System, true>;
  using Base::bed;
  using Base::keyFile;

  // A local work folder of its own for each job, as the molecule's folder would be.
  std::filesystem::path workFolder(const std::string& name) const {
    // sendAndRun and fetch look for the job's files in bed().work under the job's base name, so a
    // test that calls them must pass that base here: "h2o" for h2o.nw. An existing folder is no
    // error and keeps its files.
    const auto folder = bed().work / name;
    std::filesystem::create_directories(folder);
    return folder;
  }
  RemoteCall call(const std::filesystem::path& folder,
                  const std::vector<std::string>& parts) const {
    // Every remote call logs in to the bed's own sshd on the loopback address. The timeout bounds
    // one call, not the job, whose end sendAndRun awaits with a limit of its own.
    RemoteCall c;
    c.login = {"127.0.0.1", bed().port, bed().user, bed().password, "", "", 0};
    c.parts = parts;
    c.workDir = folder.string();
    c.timeout = 120s;
    return c;
  }
  // The account's home is on this machine, so the tests read the remote job folder straight from
  // the disk and need no transfer to check it.
  std::filesystem::path remoteFolder(const std::vector<std::string>& parts) const {
    std::filesystem::path p = bed().home;
    for (const auto& part : parts) p /= part;
    return p;
  }

  // Uploads and submits the job as the dialog's sendsub does, and waits for its end; the
  // job id the batch system gave.
  std::string sendAndRun(const JobSpec& job, const UploadFiles& files,
                         const std::vector<std::string>& parts) {
    // The test must have made this folder and written the input into it beforehand; it is also the
    // working folder of the call, where the batch's relative local names are found.
    const auto folder = bed().work / job.base;
    RemoteChannel::Hooks hooks;
    RemoteChannel channel(keyFile, hooks);
    const RemoteCall c = call(folder, parts);
    const JobScript script = BuiltInScript(job, SiteSettings{});
    // The local copies have to be written before the upload runs, since the batch puts names such
    // as h2o.nw_unix and not the input itself.
    WriteUploadCopies(folder.string(), job, script, files);
    const UploadBatch batch = JobUploadBatch(job, script, parts, files);
    const UploadOutcome sent = RunUpload(channel, c, CleanUpCommand(parts, job.base, true), batch);
    // The checks here are EXPECTs because gtest's ASSERT macros return nothing and cannot stand in
    // a function with a result. A failure returns an empty id instead, which the callers assert
    // on.
    EXPECT_TRUE(sent.succeeded) << (sent.lines.empty() ? "" : sent.lines.front());
    if (!sent.succeeded) return {};
    EXPECT_TRUE(std::filesystem::exists(remoteFolder(parts) / kJobFolderMarker));

    SubmitSpec s;
    // The queue comes from the system under test, so the same job is submitted with the command of
    // whichever batch system this instance runs on.
    s.queue = System::kKind;
    s.entry = job.entry;
    s.kind = job.kind;
    s.userNameAscii = "qvtest";
    s.base = job.base;
    s.name = job.name;
    const std::string command = SubmitCommandFor(s);
    const CommandOutput out = RunRemoteCommand(
        channel, c, CapturedSubmit(QuotedJobFolder(parts), command, SubmitOutputFile("")), 1);
    EXPECT_EQ(out.error, "");
    const std::string id = JobIdInSubmitOutput(out.lines);
    EXPECT_TRUE(IsJobId(id)) << (out.lines.empty() ? "(no output)" : out.lines.front());
    if (id.empty()) return {};
    // A submitted job has only been queued, so its output may be read only after this wait. The
    // record is shown on failure to tell how the job ended.
    const testing::JobEnd end = testing::waitForEnd<System>(id, 180s);
    EXPECT_TRUE(end.ranToItsEnd()) << "job " << id << ":\n" << end.record;
    return id;
  }

  // Fetches the finished job into its work folder as the dialog's "get" does (its remote
  // commands in the job folder, the psftp batch, the step after it); what that step says.
  AfterFetch fetch(const std::string& kind, const std::string& base,
                   const std::vector<std::string>& parts, const std::string& qeOutdir = "") {
    // The order matters: the plan is made from the inputs, the local folder is prepared, the
    // remote commands run, the batch fetches, and only then does the last step work on what
    // arrived. The same inputs serve the plan and the last step, so both speak of the same job.
    const auto folder = bed().work / base;
    FetchInputs in;
    in.kind = FetchKindOf(kind);
    in.currentBase = base;
    in.name = NormaliseFetchName(base, base, in.kind);
    in.remoteDir = parts;
    in.qeOutdir = qeOutdir;
    in.workFolder = folder.string();
    const FetchPlan plan = PlanFetch(in);
    PrepareFetch(plan, folder.string());
    RemoteChannel channel(keyFile, {});
    const RemoteCall c = call(folder, parts);
    for (const std::string& script : plan.remoteCommands)
      EXPECT_EQ(ChannelFailure(RunInJobFolder(channel, c, script)), "");
    const ChannelRun run = RunFetchBatch(channel, c, plan);
    EXPECT_EQ(ChannelFailure(run), "");
    EXPECT_FALSE(run.tool.timedOut);
    return FinishFetch(in, folder.string());
  }
};

using Systems = ::testing::Types<testing::SlurmBed, testing::GridEngineBed>;

// The comparison goes through std::string, since comparing two const char* would compare addresses
// and not the text.
bool gridEngine(const char* kind) {
  return std::string(kind) == "SGE";
}
TYPED_TEST_SUITE(JobRun, Systems);

// Splits at the first dot, so "h2o.nw" gives base "h2o" and ext "nw". The entry doubles as the
// kind, which fits the built-in entries used here. A name without a dot would become both base and
// ext.
JobSpec spec(const std::string& entry, const std::string& queue, const std::string& in) {
  JobSpec j;
  j.entry = entry;
  j.kind = entry;
  j.queue = queue;
  j.name = in;
  j.in = in;
  j.base = in.substr(0, in.find('.'));
  j.ext = in.substr(in.find('.') + 1);
  j.userNameAscii = "qvtest";
  return j;
}

TYPED_TEST(JobRun, TheAccountsPathHoldsWhatASiteWould) {
  RemoteChannel::Hooks hooks;
  RemoteChannel channel(this->keyFile, hooks);
  // Each program prints either its path or a "missing" line, so one search covers them all. The
  // grep count comes last and is therefore the last line of the output.
  const CommandOutput out = RunRemoteCommand(
      channel, this->call(this->workFolder("path"), {"jobs"}),
      "for p in lmp_serial lmp_mpi nwchem pw.x gmx mpirun zip unzip; do command -v $p || echo "
      "\"missing $p\"; done; gmx -quiet --version | grep -c 'GROMACS version'",
      1);
  std::string text;
  for (const auto& l : out.lines) text += l + "\n";
  EXPECT_EQ(text.find("missing"), std::string::npos) << text;
  // Finding lmp_serial is not enough: it must be the one in the bed's own site folder, not another
  // one further along the path.
  EXPECT_NE(text.find(TestBed::siteBin(this->bed().scratch).string() + "/lmp_serial"),
            std::string::npos)
      << text;
  EXPECT_EQ(out.lines.back(), "1") << text;
}

TYPED_TEST(JobRun, NwchemWaterOptimisationEndsWithTheLocalEnergy) {
  const auto folder = this->workFolder("h2o");
  testing::writeText(folder / "h2o.nw", kWater);
  const std::vector<std::string> parts = {"jobs", "nwchem", "h2o"};
  const std::string id =
      this->sendAndRun(spec("nwchem", TypeParam::kKind, "h2o.nw"), UploadFiles{}, parts);
  ASSERT_FALSE(id.empty());
  const std::string remote = testing::readText(this->remoteFolder(parts) / "h2o.out");
  const std::string energy = lastMatch(remote, R"(Total SCF energy =\s+(-?[0-9.]+))");
  ASSERT_FALSE(energy.empty()) << remote.substr(0, 3000);
  EXPECT_NE(remote.find("Optimization converged"), std::string::npos);

  // The local run gets a subfolder of its own, so its files do not mix with those of the job in
  // the work folder.
  const auto local = folder / "local";
  std::filesystem::create_directories(local);
  testing::writeText(local / "h2o.nw", kWater);
  const auto ran = platform::runCaptured("/usr/bin/nwchem", {"h2o.nw"}, {}, local);
  // The energies are compared as text, so the two runs must agree in every printed digit. Both
  // take the last match, the energy at the end of the optimisation.
  EXPECT_EQ(lastMatch(ran.out, R"(Total SCF energy =\s+(-?[0-9.]+))"), energy);
}

// psftp's -be goes on after a failed put and exits 0: the listing tells.
TYPED_TEST(JobRun, AnUploadMissingAFileIsAnError) {
  if (!gridEngine(TypeParam::kKind)) GTEST_SKIP() << "the same on both systems";
  const auto folder = this->workFolder("partial");
  // Only here.txt is written; gone.txt is named in the batch below but never created, which makes
  // its put fail.
  testing::writeText(folder / "here.txt", "x\n");
  const std::vector<std::string> parts = {"jobs", "partial"};
  UploadBatch batch = BatchHead(parts);
  batch.put("here.txt", "here.txt");
  batch.put("gone.txt", "gone.txt");
  RemoteChannel::Hooks hooks;
  RemoteChannel channel(this->keyFile, hooks);
  const UploadOutcome outcome = RunUpload(channel, this->call(folder, parts), "", batch);
  EXPECT_FALSE(outcome.succeeded);
  ASSERT_FALSE(outcome.lines.empty());
  EXPECT_EQ(outcome.lines.front(),
            "ERROR: the upload is incomplete; not in the job folder: gone.txt");
  // The failed put undoes nothing: the file that did exist is still in the job folder.
  EXPECT_TRUE(std::filesystem::exists(this->remoteFolder(parts) / "here.txt"));
}

// The other engines on one system: both go through the same upload and submit code.
TYPED_TEST(JobRun, LammpsRunsThroughLmpSerialAndWritesLogAndDump) {
  if (!gridEngine(TypeParam::kKind)) GTEST_SKIP() << "run on Grid Engine";
  const auto folder = this->workFolder("lj");
  testing::writeText(folder / "lj.in", kLjInput);
  testing::writeText(folder / "lj.data", ljData());
  JobSpec job = spec("lammps", "SGE", "lj.in");
  // One process and no MPI flag, so the script calls lmp_serial directly.
  job.lammpsProcs = "1";
  UploadFiles files;
  files.dataFile = (folder / "lj.data").string();
  const std::vector<std::string> parts = {"jobs", "lammps", "lj"};
  ASSERT_FALSE(this->sendAndRun(job, files, parts).empty());
  const auto remote = this->remoteFolder(parts);
  const std::string log = testing::readText(remote / "lj.log");
  EXPECT_NE(log.find("Loop time"), std::string::npos) << log.substr(0, 2000);
  EXPECT_NE(testing::readText(remote / "lj.dump").find("ITEM: TIMESTEP"), std::string::npos);
  // Both come back; the log with CR LF for the editor.
  const AfterFetch after = this->fetch("lammps", "lj", parts);
  // gtest evaluates the streamed text only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(after.messages.empty()) << after.messages.front();
  EXPECT_NE(testing::readText(folder / "lj.log").find("Loop time"), std::string::npos);
  EXPECT_NE(testing::readText(folder / "lj.log").find("\r\n"), std::string::npos);
  // The dump must come back unchanged, unlike the log, whose line ends differ from the remote
  // copy.
  EXPECT_EQ(testing::readText(folder / "lj.dump"), testing::readText(remote / "lj.dump"));
}

TYPED_TEST(JobRun, QuantumEspressoContinueSendsTheOutputFolderAndZipsItBack) {
  if (!gridEngine(TypeParam::kKind)) GTEST_SKIP() << "run on Grid Engine";
  const auto folder = this->workFolder("si");
  testing::writeText(folder / "si.pwin", kSilicon);
  std::filesystem::copy_file(kPseudo, folder / "Si.pz-vbc.UPF",
                             std::filesystem::copy_options::overwrite_existing);
  // The earlier local run whose output folder "Continue" takes along.
  const auto local = platform::runCaptured("/usr/bin/pw.x", {"-in", "si.pwin"}, {}, folder);
  const std::string localEnergy = lastMatch(local.out, R"(!\s+total energy\s+=\s+(-?[0-9.]+) Ry)");
  // This stops the test early if the local pw.x gives another energy, since the remote result is
  // judged against it. The "!" in the pattern picks the line of the converged energy and skips
  // those of the single iterations.
  ASSERT_EQ(localEnergy, "-15.65472304") << local.err;
  // The archive has to be made after the local run and before the upload. Its name is the one the
  // job script unpacks: the output folder's name with _before.zip.
  zipFolder(folder / "si_out", folder / "si_out_before.zip");

  JobSpec job = spec("quantumespresso", "SGE", "si.pwin");
  job.qeProcs = "1";
  job.qeOutdir = "si_out";
  job.qeContinue = true;
  job.qeExec = "pw.x";
  UploadFiles files;
  files.pseudoFiles = {kPseudo};
  files.inputPath = (folder / "si.pwin").string();
  files.archivePath = (folder / "si_out_before.zip").string();
  const std::vector<std::string> parts = {"jobs", "qe", "si"};
  ASSERT_FALSE(this->sendAndRun(job, files, parts).empty());
  const auto remote = this->remoteFolder(parts);
  const std::string out = testing::readText(remote / "si.pwout");
  EXPECT_EQ(lastMatch(out, R"(!\s+total energy\s+=\s+(-?[0-9.]+) Ry)"), localEnergy)
      << out.substr(0, 2000);
  // The sent folder was unpacked before the run, and the run's folder came back zipped.
  EXPECT_TRUE(std::filesystem::exists(remote / "si_out" / "si.save" / "data-file-schema.xml"));
  const auto entries = listZip(remote / "si_out_after.zip");
  EXPECT_NE(std::find_if(
                entries.begin(), entries.end(),
                [](const ZipEntry& e) { return e.name == "si_out/si.save/data-file-schema.xml"; }),
            entries.end());
  // unzip -t reads every entry and checks it, so an archive cut short would fail here even if its
  // listing looked right.
  EXPECT_EQ(
      testing::run("/usr/bin/unzip", {"-tq", (remote / "si_out_after.zip").string()}).exitCode, 0);
  // Fetched and unpacked here, the earlier output folder kept under the numbered name.
  const std::string before =
      testing::readText(folder / "si_out" / "si.save" / "data-file-schema.xml");
  // The output folder is given as the input file writes it, "./si_out", while the job itself
  // carried the plain "si_out".
  const AfterFetch after = this->fetch("quantumespresso", "si", parts, "./si_out");
  EXPECT_TRUE(after.messages.empty()) << after.messages.front();
  EXPECT_EQ(
      lastMatch(testing::readText(folder / "si.pwout"), R"(!\s+total energy\s+=\s+(-?[0-9.]+) Ry)"),
      "-15.65472304");
  // The folder was there before the fetch, so the earlier content must now be under si_out1, while
  // si_out holds what the job produced.
  EXPECT_EQ(testing::readText(folder / "si_out1" / "si.save" / "data-file-schema.xml"), before);
  EXPECT_EQ(testing::readText(folder / "si_out" / "si.save" / "data-file-schema.xml"),
            testing::readText(remote / "si_out" / "si.save" / "data-file-schema.xml"));
}

}  // namespace
}  // namespace remote
