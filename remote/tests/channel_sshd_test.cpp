// The channel against a real sshd on 127.0.0.1 (see test_bed.h): host keys, passwords through
// the pipe, output, time-outs and quoting as the remote shell sees them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "remote/host_keys.h"
#include "remote/queue_kind.h"
#include "remote/remote_commands.h"
#include "remote/remote_dir.h"
#include "shared_bed.h"

namespace remote {
namespace {

using namespace std::chrono_literals;

// The account's own bin folder comes first on its PATH, for the batch systems' stand-ins.
class ChannelSshd : public testing::SharedBed<::testing::Test> {
 protected:
  // The key file is named after the running test, so a host key stored by one test is still
  // unknown to the next.
  void SetUp() override {
    if (const std::string why = bedMissing(); !why.empty()) GTEST_SKIP() << why;
    keyFile =
        (bed().work /
         (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".keys"))
            .string();
  }
  // Removing a file that was never written is no error, which covers a test that stores no key.
  void TearDown() override { std::filesystem::remove(keyFile); }

  // Builds a channel whose hooks write into this fixture: a host key question is recorded in
  // `asked` and answered with `accept`, and log lines go to `logged`. The hooks hold `this`, so
  // the channel must not outlive the test.
  RemoteChannel channel(bool accept = true) {
    RemoteChannel::Hooks hooks;
    hooks.confirmHostKey = [this, accept](const std::string& host, int port,
                                          const std::string& fp) {
      asked.push_back(host + " " + std::to_string(port) + " " + fp);
      return accept;
    };
    hooks.log = [this](const std::string& line) { logged.push_back(line); };
    return RemoteChannel(keyFile, hooks);
  }
  // Stores the server's real fingerprint beforehand, so a test that is not about first contact
  // meets a known host and is asked nothing.
  void trustHost() {
    HostKeyList list;
    list.store("127.0.0.1", bed().port, bed().fingerprint);
    list.write(keyFile);
  }
  // Logs in by one means at a time: without a password the bed's key is named, and with one the
  // key is left empty, so a success proves that the password itself was accepted.
  RemoteCall call(const std::string& password = {}) {
    RemoteCall c;
    c.login = {"127.0.0.1", bed().port, bed().user, password, password.empty() ? bed().ppk : "",
               "",          0};
    c.parts = {"work", "g09", "h2o"};
    c.workDir = bed().work.string();
    c.timeout = 120s;
    return c;
  }

  std::string keyFile;
  // One entry for each question, as `host port fingerprint`.
  std::vector<std::string> asked;
  std::vector<std::string> logged;
};

TEST_F(ChannelSshd, FirstContactAsksAndSendsNothingUnlessAccepted) {
  RemoteChannel refusing = channel(false);
  // The command would leave a file in `work`, the folder commands run in, so the missing file
  // below shows that it never ran.
  CommandOutput out = RunRemoteCommand(refusing, call(), "touch declined", 1);
  EXPECT_TRUE(out.declined);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "127.0.0.1 " + std::to_string(bed().port) + " " + bed().fingerprint);
  EXPECT_FALSE(std::filesystem::exists(bed().home / "work" / "declined"));
  // A refused key is not stored either, which is why the second channel has to ask again.
  EXPECT_FALSE(std::filesystem::exists(keyFile));

  RemoteChannel accepting = channel(true);
  out = RunRemoteCommand(accepting, call(), "echo accepted", 1);
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.lines, std::vector<std::string>{"accepted"});
  EXPECT_EQ(HostKeyList::read(keyFile).find("127.0.0.1", bed().port), bed().fingerprint);
  // Known now: no second question.
  out = RunRemoteCommand(accepting, call(), "echo again", 1);
  // One question came from the refusing channel and one from the accepting channel's first run;
  // the third run added none.
  EXPECT_EQ(asked.size(), 2u);
  // `-batch` turns off the tools' own prompts, so a question can reach the user only through the
  // hook and no tool waits for typed input.
  for (const auto& line : logged) EXPECT_NE(line.find("-batch"), std::string::npos) << line;
}

TEST_F(ChannelSshd, AChangedHostKeyIsAnErrorNamingTheStoredKey) {
  const std::string wrong = "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  HostKeyList list;
  // Makes the server look changed: the list holds another fingerprint for the very host and port
  // that the call uses.
  list.store("127.0.0.1", bed().port, wrong);
  list.write(keyFile);
  RemoteChannel ch = channel();
  const CommandOutput out = RunRemoteCommand(ch, call(), "touch changed", 1);
  EXPECT_EQ(out.error.rfind("ERROR", 0), 0u) << out.error;
  EXPECT_NE(out.error.find(wrong), std::string::npos);
  // A changed key is not put to the user as a new one would be, and the stored entry stays as it
  // was, so accepting it takes a deliberate change to the list.
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(HostKeyList::read(keyFile).find("127.0.0.1", bed().port), wrong);
  EXPECT_FALSE(std::filesystem::exists(bed().home / "work" / "changed"));
}

TEST_F(ChannelSshd, OutputNoOutputAndTimeOut) {
  trustHost();
  RemoteChannel ch = channel();
  struct Case {
    const char* command;
    int capture;
    std::vector<std::string> lines;
  };
  // With capture 1 the error output is shown along with the output, and an empty result becomes
  // `---`; with capture 0 errors are left out and an empty result has no lines. `pwd` shows that a
  // command runs in the first part of the remote folder, `work`, and not in `work/g09/h2o`.
  const Case cases[] = {
      {"printf 'a\\nb\\n'; echo err >&2", 1, {"a", "b", "err"}},
      {"echo out; echo err >&2", 0, {"out"}},
      {"true", 1, {"---"}},
      {"true", 0, {}},
      {"pwd", 1, {(bed().home / "work").string()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const CommandOutput out = RunRemoteCommand(ch, call(), c.command, c.capture);
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.lines, c.lines);
  }
  RemoteCall slow = call();
  // Three seconds against a 30 second sleep: the 25 second limit below leaves room for connecting
  // and clean-up, yet cannot be met by waiting for the command.
  slow.timeout = 3s;
  const auto begin = std::chrono::steady_clock::now();
  const CommandOutput out = RunRemoteCommand(ch, slow, "sleep 30", 1);
  // Ended at the time-out, well before the command would have.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 25s);
  EXPECT_EQ(out.lines, std::vector<std::string>{"!!! time out !!!"});
  // The tool was ended: no child of ours is left.
  EXPECT_TRUE(testing::childrenOf(::getpid()).empty());
}

TEST_F(ChannelSshd, SftpTestReportsOk) {
  trustHost();
  RemoteChannel ch = channel();
  std::filesystem::create_directories(bed().home / bed().user);
  // The folder was made by the test's own account, so it is handed to the login that has to write
  // in it.
  [[maybe_unused]] int r = ::chown((bed().home / bed().user).c_str(), bed().uid, bed().gid);
  const CommandOutput out = SftpTest(ch, call(), bed().user);
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.lines, std::vector<std::string>{"sftp test OK!"});
  // The file the test transfers must not stay behind in the user's folder.
  EXPECT_FALSE(std::filesystem::exists(bed().home / bed().user / "quorva_ps2.log"));
}

TEST_F(ChannelSshd, PasswordGoesThroughThePipeOnly) {
  trustHost();
  std::atomic<bool> seen{false};
  RemoteChannel::Hooks hooks;
  hooks.log = [this](const std::string& line) { logged.push_back(line); };
  // Samples every command line on the machine while the tools run.
  hooks.onTick = [&] {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      // `/proc/<pid>/cmdline` holds a process's arguments, so a password passed as a switch would
      // be found here while that process runs.
      const std::string cmdline = testing::readText(entry.path() / "cmdline");
      if (cmdline.find(bed().password) != std::string::npos) seen = true;
    }
  };
  RemoteChannel ch(keyFile, hooks);
  const CommandOutput out = RunRemoteCommand(ch, call(bed().password), "echo by password", 1);
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.lines, std::vector<std::string>{"by password"});
  EXPECT_FALSE(seen);
  for (const auto& line : logged) EXPECT_EQ(line.find(bed().password), std::string::npos);
  // Nor may the password be left on disk: each regular file under the bed's scratch folder is
  // read, and the trace names the one that holds it.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(bed().scratch)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(testing::readText(entry.path()).find(bed().password), std::string::npos);
  }
  // A wrong password fails without hanging.
  RemoteCall wrong = call("not-" + bed().password);
  const CommandOutput refused = RunRemoteCommand(ch, wrong, "echo no", 1);
  EXPECT_NE(refused.lines, std::vector<std::string>{"no"});
}

TEST_F(ChannelSshd, NamesReachTheShellAsPlainText) {
  trustHost();
  RemoteChannel ch = channel();
  // A base folder with a blank is made and entered.
  RemoteCall blank = call();
  // Only the first part, `my work`, is the folder entered, so `pwd` ends there and not in `job
  // one`.
  blank.parts = SplitRemoteDir("my work/job one", {"u", "g09", "h2o", false});
  const CommandOutput out = RunRemoteCommand(ch, blank, "pwd", 1);
  EXPECT_EQ(out.lines, std::vector<std::string>{(bed().home / "my work").string()});
  // A job name holding a command substitution runs nothing.
  MonitorInputs in;
  in.kind = "SLURM";
  in.programBase = "g09";
  in.jobName = "$(touch x)";
  const MonitorCommand tail = MonitorCommandFor("tail_g", in);
  const CommandOutput shown =
      RunRemoteCommand(ch, call(), tail.text, tail.route == CommandRoute::Remote ? 1 : 0);
  // The one line shown must hold the name unexpanded. Had the shell run the substitution, the text
  // would be gone from the line and a file `x` would stand in `work`.
  ASSERT_EQ(shown.lines.size(), 1u);
  EXPECT_NE(shown.lines[0].find("$(touch x)"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(bed().home / "work" / "x"));
}

// The kinds without a server here: stand-ins on the remote PATH record how they were called,
// so the table's commands are seen as the remote shell runs them, filters and quotes included.
TEST_F(ChannelSshd, KindsWithoutAServerReachTheirCommandsAsTheTableSays) {
  trustHost();
  const char* tools[] = {"qstat",  "pbsnodes", "qdel",     "bjobs",   "lsload",
                         "bhosts", "bkill",    "bhist",    "bmgroup", "bqueues",
                         "llq",    "llstat",   "llcancel", "llrm",    "t2group"};
  for (const char* tool : tools)
    bed().userFile(std::string("bin/") + tool,
                   "#!/bin/sh\necho \"$(basename \"$0\")${*:+ $*}\" >> \"$HOME/calls.log\"\n"
                   "echo \"42 user1 job R\"\necho \"43 other job R\"\n");
  struct Case {
    const char* kind;
    const char* button;
    bool admin;
    const char* recorded;
    const char* shown;  // the first line shown
  };
  // PBS runs the same `qstat -a` in both forms and the user's rows are picked out afterwards,
  // while LSF's admin form asks the tool itself with `-u all`.
  const Case cases[] = {
      {"PBS", "bjobs", false, "qstat -a", "42 user1 job R"},
      {"PBS", "bjobs", true, "qstat -a", "42 user1 job R"},
      {"PBS", "bjobsl", false, "qstat -s", "42 user1 job R"},
      {"PBS", "nodes", false, "pbsnodes -a", "42 user1 job R"},
      {"PBS", "bkill", false, "qdel 42", "42 user1 job R"},
      {"T2SUB", "bkill", false, "qdel -W force 42", "42 user1 job R"},
      {"T2SUB", "nodes", false, "t2group", "42 user1 job R"},
      {"NQS", "bhosts", false, "qstat -b", "42 user1 job R"},
      {"LSF", "bjobs", false, "bjobs", "42 user1 job R"},
      {"LSF", "bjobsl", true, "bjobs -l -u all", "42 user1 job R"},
      {"LSF", "lsload", false, "lsload", "42 user1 job R"},
      {"LSF", "bhist", false, "bhist -l 42", "42 user1 job R"},
      {"LSF", "bkill", false, "bkill 42", "42 user1 job R"},
      {"llsubmit", "bjobs", false, "llq 42", "42 user1 job R"},
      {"llsubmit", "lsload", false, "llstat", "42 user1 job R"},
      {"llsubmit", "bkill", false, "llcancel -V 42", "42 user1 job R"},
      {"llsubmit", "kill", false, "llrm 42", "42 user1 job R"},
  };
  RemoteChannel ch = channel();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.button + (c.admin ? " admin" : ""));
    std::filesystem::remove(bed().home / "calls.log");
    MonitorInputs in;
    in.kind = c.kind;
    in.admin = c.admin;
    in.userFilter = "user1";
    in.jobNo = "42";
    const MonitorCommand command = MonitorCommandFor(c.button, in);
    ASSERT_EQ(command.route, CommandRoute::Remote);
    const CommandOutput out = RunRemoteCommand(ch, call(), command.text, 1);
    EXPECT_EQ(testing::readText(bed().home / "calls.log"), std::string(c.recorded) + "\n");
    ASSERT_FALSE(out.lines.empty());
    EXPECT_EQ(out.lines[0], c.shown);
    // The user form keeps only the user's line.
    if (!c.admin && std::string(c.button) == "bjobs" && std::string(c.kind) == "PBS") {
      // The row `43 other job R` has been filtered out.
      EXPECT_EQ(out.lines.size(), 1u);
    }
  }
}

// The tunnel: the gateway (by key) forwards a free local port to the target's SSH port, and
// the tools reach the target (by password) through localhost, checking the target's key.
TEST_F(ChannelSshd, ATunnelCarriesTheToolsToTheTarget) {
  trustHost();
  RemoteCall through = call(bed().password);
  // Gateway and target are the same sshd, so one port and one fingerprint serve for both ends.
  through.login.host = "127.0.0.1;127.0.0.1";
  // `call` leaves the key empty when given a password; the gateway needs it, while the password is
  // for the target.
  through.login.key = bed().ppk;
  through.login.tunnelPort = FreeLocalPort();
  ToolRequest tunnel;
  tunnel.program = "plink";
  tunnel.args = TunnelArguments(through.login, bed().fingerprint, through.login.tunnelPort);
  const int pid = StartTool(tunnel);
  // The tools connect to the local port at once, so the tunnel has to be listening before the
  // command is run.
  ASSERT_TRUE(testing::waitFor([&] { return testing::listening(through.login.tunnelPort); }, 120s));
  RemoteChannel ch = channel();
  const CommandOutput out = RunRemoteCommand(ch, through, "echo through the tunnel", 1);
  StopTool(pid);
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.lines, std::vector<std::string>{"through the tunnel"});
  // The key was found under the target's own address and port; looked up under the tunnel's local
  // port it would have been unknown and a question asked.
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(testing::listening(through.login.tunnelPort));
}

}  // namespace
}  // namespace remote
