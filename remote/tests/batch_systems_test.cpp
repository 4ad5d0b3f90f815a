// The monitoring buttons against real Slurm and Grid Engine reached through the private sshd:
// every button's command runs in user and admin form, and a job the test submits is listed,
// cancelled and gone; a job's end is the record its system writes once it has wholly ended, and
// a Grid Engine cell's jobs leave another cell's alone.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "batch_beds.h"
#include "remote/host_keys.h"
#include "remote/queue_kind.h"
#include "remote/remote_commands.h"
#include "remote/shell_text.h"

namespace remote {
namespace {

using testing::TestBed;
using namespace std::chrono_literals;

template <class System>
class BatchSystem : public testing::BatchBedTest<System> {
 protected:
  using Base = testing::BatchBedTest<System>;
  using Base::bed;
  using Base::keyFile;

  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    // What the file buttons look at: a finished job's log and output.
    bed().userFile("work/g09/h2o/h2o.log", "first\n Normal termination of Gaussian\n",
                   std::filesystem::perms(0644));
    bed().userFile("work/g09/h2o/quorva.x", "job output\n", std::filesystem::perms(0644));
  }

  RemoteCall call() const {
    RemoteCall c;
    c.login = {"127.0.0.1", bed().port, bed().user, "", bed().ppk, "", 0};
    c.parts = {"work", "g09", "h2o"};
    c.workDir = bed().work.string();
    c.timeout = 120s;
    return c;
  }
  MonitorInputs inputs(bool admin, const std::string& jobNo = {}) const {
    MonitorInputs in;
    in.kind = System::kKind;
    in.admin = admin;
    in.advance = true;
    in.userFilter = UserFilter(bed().user, "local");
    in.jobNo = jobNo;
    in.login = bed().user;
    in.programBase = "g09";
    in.jobName = "h2o";
    in.catFile = "quorva.x";
    in.remoteDirParts = call().parts;
    return in;
  }
  CommandOutput press(const std::string& button, const MonitorInputs& in) {
    const MonitorCommand command = MonitorCommandFor(button, in);
    EXPECT_TRUE(command.route == CommandRoute::Remote || command.route == CommandRoute::RemotePlain)
        << button;
    RemoteChannel::Hooks hooks;
    RemoteChannel channel(keyFile, hooks);
    return RunRemoteCommand(channel, call(), command.text,
                            command.route == CommandRoute::RemotePlain ? 0 : 1);
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
  }
};

using Systems = ::testing::Types<testing::SlurmBed, testing::GridEngineBed>;
TYPED_TEST_SUITE(BatchSystem, Systems);

TYPED_TEST(BatchSystem, EveryButtonsCommandRunsInUserAndAdminForm) {
  std::vector<std::string> buttons = {"psall", "ps", "top", "grep_g", "tail_g", "ls", "cat"};
  for (const char* b : {"bjobs", "bjobsl", "lsload", "bhosts", "nodes", "uacct"})
    if (MonitorCommandFor(b, this->inputs(false)).route != CommandRoute::None) buttons.push_back(b);
  for (const auto& button : buttons) {
    for (bool admin : {false, true}) {
      // Each connection costs a second: the admin form only where its command differs.
      if (admin && MonitorCommandFor(button, this->inputs(true)).text ==
                       MonitorCommandFor(button, this->inputs(false)).text)
        continue;
      SCOPED_TRACE(button + (admin ? " admin" : " user"));
      const CommandOutput out = this->press(button, this->inputs(admin));
      EXPECT_EQ(out.error, "");
      const std::string text = this->joined(out.lines);
      ASSERT_FALSE(out.lines.empty());
      EXPECT_NE(out.lines[0], kTimeOutLine);
      // The site's accounting script does not exist here, and the process lists show whatever
      // else runs on the machine.
      if (button == "uacct" || button == "psall" || button == "top") continue;
      for (const char* failure : {"not found", "nvalid", "sage:", "rror", "denied", "No such"})
        EXPECT_EQ(text.find(failure), std::string::npos) << text.substr(0, 2000);
    }
  }
  EXPECT_NE(
      this->joined(this->press("grep_g", this->inputs(false)).lines).find("Normal termination"),
      std::string::npos);
  EXPECT_EQ(this->press("cat", this->inputs(false)).lines, std::vector<std::string>{"job output"});
}

TYPED_TEST(BatchSystem, ASubmittedJobIsListedCancelledAndGone) {
  RemoteChannel::Hooks hooks;
  RemoteChannel channel(this->keyFile, hooks);
  const CommandOutput submitted = RunRemoteCommand(channel, this->call(), TypeParam::kSubmit, 1);
  ASSERT_EQ(submitted.lines.size(), 1u) << this->joined(submitted.lines);
  const std::string id = TypeParam::jobIdIn(submitted.lines[0]);
  ASSERT_TRUE(IsJobId(id)) << submitted.lines[0];
  ASSERT_TRUE(testing::waitFor([&] { return TypeParam::listedHere(id) == true; }, 120s));

  const std::vector<std::string> listings = std::string(TypeParam::kKind) == "SGE"
                                                ? std::vector<std::string>{"bjobs", "bjobsl"}
                                                : std::vector<std::string>{"bjobs", "bhosts"};
  for (const auto& button : listings) {
    for (bool admin : {false, true}) {
      SCOPED_TRACE(button + (admin ? " admin" : " user"));
      const std::string text = this->joined(this->press(button, this->inputs(admin)).lines);
      EXPECT_NE(text.find(id), std::string::npos) << text;
      EXPECT_NE(text.find(this->bed().user.substr(0, 8)), std::string::npos) << text;
    }
  }
  // Another login's filter lists nothing of ours.
  MonitorInputs other = this->inputs(false);
  other.userFilter = "nobody";
  EXPECT_EQ(this->press("bjobs", other).lines, std::vector<std::string>{"---"});

  const CommandOutput cancelled = this->press("bkill", this->inputs(false, id));
  EXPECT_EQ(cancelled.error, "");
  EXPECT_TRUE(testing::waitFor([&] { return TypeParam::listedHere(id) == false; }, 120s));
  EXPECT_EQ(this->joined(this->press("bjobs", this->inputs(true)).lines).find(id),
            std::string::npos);
}

// A job that writes the first half of its result, says so, and waits until the test lets it
// write the rest and end with the exit status it was given.
constexpr const char* kHeldJob =
    "#!/bin/sh\nprintf 'first half' > result\ntouch held\n"
    "while [ ! -f go ]; do sleep 0.1; done\nprintf ', second half' >> result\nexit \"$1\"\n";

// The system's submit line for script.sh in `folder` with its arguments, run in that folder, its
// output and errors thrown away; `held` (Grid Engine) keeps it queued until it is released.
template <class System>
std::string submitLine(const std::filesystem::path& folder, const std::string& arguments,
                       bool held = false) {
  const std::string cd = "cd " + ShellQuote(folder.string(), "folder") + " && ";
  if (std::string(System::kKind) == "SGE")
    return cd + "qsub -cwd -o /dev/null -e /dev/null -N qvhold " + (held ? "-h " : "") +
           "script.sh " + arguments;
  return cd + "sbatch -o /dev/null -e /dev/null -J qvhold script.sh " + arguments;
}

// The end is the system's record of it, which a job still writing has not got: while the job
// holds its result half-written it is listed and has no end, whatever its listing says later.
TYPED_TEST(BatchSystem, AJobsEndIsTheRecordWrittenWhenItHasWhollyEnded) {
  struct Case {
    const char* label;
    int exitStatus;
    bool cancel;  // cancelled while it holds, instead of let go
    bool failed;
    const char* result;
  };
  const Case cases[] = {
      {"runs to its end", 0, false, false, "first half, second half"},
      {"ends with its own status", 3, false, false, "first half, second half"},
      {"cancelled half-way", 0, true, true, "first half"},
  };
  RemoteChannel::Hooks hooks;
  RemoteChannel channel(this->keyFile, hooks);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name =
        std::string("hold/") + (c.cancel ? "cancel" : "exit") + std::to_string(c.exitStatus);
    this->bed().userFile(name + "/script.sh", kHeldJob);
    const std::filesystem::path folder = this->bed().home / name;
    const CommandOutput submitted = RunRemoteCommand(
        channel, this->call(), submitLine<TypeParam>(folder, std::to_string(c.exitStatus)), 1);
    ASSERT_EQ(submitted.lines.size(), 1u) << this->joined(submitted.lines);
    const std::string id = TypeParam::jobIdIn(submitted.lines[0]);
    ASSERT_TRUE(IsJobId(id)) << submitted.lines[0];
    ASSERT_TRUE(testing::waitFor([&] { return std::filesystem::exists(folder / "held"); }, 120s))
        << testing::readText(folder / "result");

    EXPECT_EQ(TypeParam::listedHere(id), std::optional<bool>(true));
    const testing::JobEnd holding = TypeParam::endOf(id);
    EXPECT_FALSE(holding.ended) << holding.record;
    EXPECT_EQ(testing::readText(folder / "result"), "first half");
    if (c.cancel) {
      EXPECT_EQ(this->press("bkill", this->inputs(false, id)).error, "");
    } else {
      testing::writeText(folder / "go", "");
    }

    const testing::JobEnd end = testing::waitForEnd<TypeParam>(id, 120s);
    ASSERT_TRUE(end.ended) << end.record;
    EXPECT_EQ(end.failed, c.failed) << end.record;
    if (!c.cancel) {
      EXPECT_EQ(end.exitStatus, c.exitStatus) << end.record;
    }
    EXPECT_EQ(end.ranToItsEnd(), !c.failed && c.exitStatus == 0);
    EXPECT_EQ(testing::readText(folder / "result"), c.result);
    EXPECT_EQ(TypeParam::listedHere(id), std::optional<bool>(false));
  }
}

using GridEngineCell = BatchSystem<testing::GridEngineBed>;

// Test programs running at the same time each have a cell, and each cell counts its jobs from
// 1. A neighbouring cell's job of the same number has its scratch folder where the package's
// queue puts a job's (/tmp/<job>.<task>.<queue>) and its processes carry the additional group
// id the neighbour's cell gives its jobs; a job of ours neither takes that folder nor, when it
// ends, kills those processes, and writes into a scratch folder of its own.
TEST_F(GridEngineCell, ANeighbouringCellsJobOfTheSameNumberIsLeftAlone) {
  RemoteChannel::Hooks hooks;
  RemoteChannel channel(keyFile, hooks);
  bed().userFile("neighbour/script.sh",
                 "#!/bin/sh\necho scratch > \"$TMPDIR/ours\" && cat \"$TMPDIR/ours\" > result\n");
  const std::filesystem::path folder = bed().home / "neighbour";
  // The neighbour, in place while our job is held: its job's scratch folder, its account's, and
  // a process of its job, which runs until the test lets it end. A number whose folder a real
  // neighbour's job holds now is given back and the next one taken.
  std::string id;
  std::filesystem::path theirs;
  for (int tries = 0; tries < 50 && theirs.empty(); ++tries) {
    const CommandOutput submitted =
        RunRemoteCommand(channel, call(), submitLine<testing::GridEngineBed>(folder, "", true), 1);
    ASSERT_EQ(submitted.lines.size(), 1u) << joined(submitted.lines);
    id = testing::GridEngineBed::jobIdIn(submitted.lines[0]);
    ASSERT_TRUE(IsJobId(id)) << submitted.lines[0];
    const std::filesystem::path scratch = std::filesystem::path("/tmp") / (id + ".1.all.q");
    if (std::filesystem::create_directory(scratch))
      theirs = scratch;
    else
      EXPECT_EQ(RunRemoteCommand(channel, call(), "qdel " + id, 1).error, "");
  }
  ASSERT_FALSE(theirs.empty()) << "every job number's scratch folder was taken";
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  // The process says when it carries the group id (`ready`) and runs until `gate` closes.
  int gate[2], ready[2];
  ASSERT_EQ(::pipe(gate), 0);
  ASSERT_EQ(::pipe(ready), 0);
  const gid_t group = static_cast<gid_t>(testing::GridEngineBed::firstGroupOf(::getpid() + 1));
  const pid_t neighbour = ::fork();
  if (neighbour == 0) {
    ::close(gate[1]);
    ::close(ready[0]);
    char byte = 'r';
    // As the neighbour's account: Grid Engine leaves root's processes alone.
    if (::setgroups(1, &group) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
        ::write(ready[1], &byte, 1) == 1 && ::read(gate[0], &byte, 1) >= 0)
      ::_exit(0);
    ::_exit(1);
  }
  ::close(gate[0]);
  ::close(ready[1]);
  char byte = 0;
  EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the neighbour's process did not start";
  ::close(ready[0]);
  EXPECT_EQ(RunRemoteCommand(channel, call(), "qrls " + id, 1).error, "");

  const testing::JobEnd end = testing::waitForEnd<testing::GridEngineBed>(id, 120s);
  EXPECT_TRUE(end.ranToItsEnd()) << end.record;
  EXPECT_EQ(testing::readText(folder / "result"), "scratch\n");
  EXPECT_TRUE(testing::alive(neighbour));
  EXPECT_TRUE(std::filesystem::exists(theirs));
  ::close(gate[1]);
  ::waitpid(neighbour, nullptr, 0);
  std::filesystem::remove_all(theirs);
}

}  // namespace
}  // namespace remote
