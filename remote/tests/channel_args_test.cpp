/*
 * Compares argument lists and texts with exact expected values, without making a connection. Login
 * data becomes an endpoint, or is refused, and the endpoint and key fingerprint then give the
 * plink and psftp arguments. The rest covers the fingerprint found in PuTTY's message, the shell
 * and batch text around a command, and the terminal's text.
 */
#include <gtest/gtest.h>

#include "remote/remote_channel.h"
#include "remote/remote_commands.h"
#include "remote/shell_text.h"
#include "remote/terminal_text.h"

namespace remote {
namespace {

using Args = std::vector<std::string>;
constexpr const char* kFp = "SHA256:CsI7CBxz6c5FKpZl/V/S7cxvHOwTFogXpgJNYuHExBU";

TEST(ChannelArguments, PlinkAndPsftpNameTheKeyAndNeverThePassword) {
  struct Case {
    const char* host;
    const char* key;
    const char* password;
    int tunnelPort;
    Args plink;
  };
  const Case cases[] = {
      {"hpc", "", "", 0, {"-batch", "-hostkey", kFp, "-P", "2222", "-l", "me", "hpc"}},
      {"hpc",
       "/k/id.ppk",
       "pw",
       0,
       {"-batch", "-hostkey", kFp, "-P", "2222", "-l", "me", "-i", "/k/id.ppk", "-pwfile",
        "/dev/fd/3", "hpc"}},
      // Through a tunnel: localhost at the tunnel's port, without the key switch.
      {"gw;target",
       "/k/id.ppk",
       "",
       40123,
       {"-batch", "-hostkey", kFp, "-P", "40123", "-l", "me", "localhost"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    LoginData login{c.host, 2222, "me", c.password, c.key, "", c.tunnelPort};
    const Endpoint endpoint = ChannelEndpoint(login);
    EXPECT_EQ(PlinkArguments(login, endpoint, kFp), c.plink);
    Args psftp = c.plink;
    // psftp's batch switches go in after the first five arguments, `-batch -hostkey <fp> -P
    // <port>`, and so before `-l`.
    psftp.insert(psftp.begin() + 5, {"-be", "-b", "quorva_ftp.txt"});
    EXPECT_EQ(PsftpArguments(login, endpoint, kFp, "quorva_ftp.txt"), psftp);
  }
  LoginData tunnel{"gw;target", 2222, "me", "", "/k/id.ppk", "gwpw", 0};
  // The key and the piped password belong to the gateway: the login's own password is empty here,
  // yet `-pwfile` appears.
  EXPECT_EQ(
      TunnelArguments(tunnel, kFp, 40123),
      (Args{"-batch", "-hostkey", kFp, "-P", "2222", "-N", "-L", "127.0.0.1:40123:target:2222",
            "-l", "me", "-i", "/k/id.ppk", "-pwfile", "/dev/fd/3", "gw"}));
  // The host key is looked up under the target's name and port 2222, since localhost:40123 would
  // change with the local port.
  const Endpoint through = ChannelEndpoint({"gw;target", 2222, "me", "", "", "", 40123});
  EXPECT_EQ(through.keyHost, "target");
  EXPECT_EQ(through.keyPort, 2222);
}

TEST(ChannelArguments, EmptyOrOptionLikeLoginDataIsRefusedBeforeAToolStarts) {
  // A host or login that starts with `-` would be read by the tool as a switch.
  const LoginData cases[] = {
      {"", 22, "me", "", "", "", 0},          {"hpc", 22, "", "", "", "", 0},
      {"-proxycmd", 22, "me", "", "", "", 0}, {"hpc", 22, "-oX", "", "", "", 0},
      {"gw;target", 22, "me", "", "", "", 0},  // no tunnel running
  };
  for (const auto& login : cases) {
    SCOPED_TRACE(login.host + "/" + login.login);
    EXPECT_THROW((void)ChannelEndpoint(login), RefusedValue);
  }
}

TEST(ChannelArguments, FingerprintFromPuttysMessage) {
  EXPECT_EQ(FingerprintIn("The server's ssh-ed25519 key fingerprint is:\n  ssh-ed25519 255 " +
                          std::string(kFp) + "\nConnection abandoned.\n"),
            kFp);
  EXPECT_EQ(FingerprintIn("no key here"), "");
}

TEST(RemoteLines, TheCommandGoesToShOnStandardInput) {
  // A login shell knows one of the two LANG commands; `;` lets the other fail, while `&&` keeps sh
  // from starting outside the folder.
  EXPECT_EQ(RemoteCommandLine("job dir"),
            "export LANG=en_US;setenv LANG en_US;mkdir -p -- 'job dir' && cd -- 'job dir' && "
            "sh -s");
  // The newline ends the command, so the closing brace is read as syntax and not as another
  // argument.
  EXPECT_EQ(RemoteScript("qstat | grep 'u'", 1), "{ qstat | grep 'u'\n} > quorva_ps.log 2>&1\n");
  EXPECT_EQ(RemoteScript("cat x", 0), "{ cat x\n} > quorva_ps.log\n");
  EXPECT_EQ(FetchLogBatch("a \"b\""), "cd \"a \"\"b\"\"\"\r\nget quorva_ps.log\r\nquit\r\n");
  EXPECT_EQ(RemoteCommandLine("it's"),
            "export LANG=en_US;setenv LANG en_US;mkdir -p -- 'it'\\''s' && cd -- 'it'\\''s' && "
            "sh -s");
  EXPECT_THROW((void)RemoteCommandLine("it\ns"), RefusedValue);
  // The batch is read line by line, so a line break in the name would start another command.
  EXPECT_THROW((void)FetchLogBatch("a\nb"), RefusedValue);
  EXPECT_EQ(ShellQuote("$(touch x)", "name"), "'$(touch x)'");
  EXPECT_TRUE(IsJobId("123.1-10:2"));
  EXPECT_FALSE(IsJobId("1 2"));
}

TEST(TerminalText, PromptEchoAndLines) {
  struct Case {
    std::string memo;
    std::string prompted, echoed, lined;
  };
  // After the unfinished `out` all three begin a new line; a memo that already ends in the prompt
  // gets no second one.
  const Case cases[] = {
      {"", "> ", "> ls", "x"},
      {"> ", "> ", "> ls", "> \r\nx"},
      {"out\r\n", "out\r\n> ", "out\r\n> ls", "out\r\nx"},
      {"out", "out\r\n> ", "out\r\n>> ls", "out\r\nx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memo);
    std::string m = c.memo;
    TerminalPrompt(m);
    EXPECT_EQ(m, c.prompted);
    m = c.memo;
    TerminalEcho(m, "ls");
    EXPECT_EQ(m, c.echoed);
    m = c.memo;
    TerminalLine(m, "x");
    EXPECT_EQ(m, c.lined);
  }
}

}  // namespace
}  // namespace remote
