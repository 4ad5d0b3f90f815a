// The monitoring buttons against real Slurm and Grid Engine reached through the private sshd:
// every button's command runs in user and admin form, and a job the test submits is listed,
// cancelled and gone.
#include <gtest/gtest.h>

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
  ASSERT_TRUE(testing::waitFor([&] { return TypeParam::listedHere(id); }, 120s));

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
  EXPECT_TRUE(testing::waitFor([&] { return !TypeParam::listedHere(id); }, 120s));
  EXPECT_EQ(this->joined(this->press("bjobs", this->inputs(true)).lines).find(id),
            std::string::npos);
}

}  // namespace
}  // namespace remote
