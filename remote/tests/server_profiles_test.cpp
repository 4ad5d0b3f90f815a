/*
 * Checks the reading and writing of server profile lines and of the file that holds them.
 * ParseServerProfiles accepts several line layouts, ServerProfileLine writes only the current one,
 * and most tests send a line through both to see what survives. The rule behind them is that a
 * password may live in the parsed ServerProfile but is never written: its field gets a fixed
 * placeholder that reads back as empty. The file tests then check the same through
 * WriteServerProfiles and ReadServerProfiles, the latter also rewriting an older file.
 */
#include "remote/server_profiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/parse_error.h"

namespace remote {
namespace {

// "_" enciphered with the profile key: the password field of every line written.
constexpr const char* kPlaceholderHex = "A1C9BDE52741F497";

// Filled with the awkward cases: an empty login, a key path with a blank, a method that contains
// quotes itself, and a password that must not turn up in any output.
ServerProfile sample() {
  ServerProfile p;
  p.Name = "hpc1";
  p.Hostname = "hpc.example.org";
  p.LoginID = "";
  p.Passwd = "s3cret";
  p.Program = "g09";
  p.Method = "#!/bin/ksh;COMMAND=gauss09;QUEUE=P8;QUE_SCRIPT=\"Lustrejob1\";INP=\"$0\"";
  p.QueueKind = "6";
  p.Port = "2222";
  p.Timeout = "30";
  p.Key = "/home/u/.ssh/id key.ppk";
  p.RemoteDir = "work/run1";
  p.SubPath = "/opt/slurm/bin/";
  return p;
}

TEST(ServerProfiles, WritesTheCurrentFormWithoutThePassword) {
  // The empty login is written as "_" so that the count of words stays the same. Key, directory
  // and path are quoted because they may hold blanks or be empty. The method comes last and
  // unquoted: it runs to the end of the line, so its own quotes do no harm.
  EXPECT_EQ(ServerProfileLine(sample()),
            std::string("6 2 2222 30 \"/home/u/.ssh/id key.ppk\" hpc1 hpc.example.org _ ") +
                kPlaceholderHex +
                " g09 \"work/run1\" \"/opt/slurm/bin/\" "
                "#!/bin/ksh;COMMAND=gauss09;QUEUE=P8;QUE_SCRIPT=\"Lustrejob1\";INP=\"$0\"");
}

TEST(ServerProfiles, ReadsEveryFormAndMovesPasswordsOutOfTheFile) {
  struct Case {
    const char* line;
    const char* kind;
    const char* port;
    const char* timeout;
    const char* key;
    const char* host;
    const char* login;
    const char* password;
    const char* remoteDir;
    const char* method;
  };
  // Fields that the oldest form lacks get defaults: kind 0, port 22, time-out 15 and an empty key.
  // Blanks around a quoted directory are dropped, so " my dir " reads as "my dir".
  const Case cases[] = {
      // The oldest form: five words, then the optional quoted fields and the method.
      {"old1 host1 user1 pw1 g03", "0", "22", "15", "", "host1", "user1", "pw1", "", ""},
      {"old2 host2 user2 pw2 g09 \" my dir \" \"\" -q big", "0", "22", "15", "", "host2", "user2",
       "pw2", "my dir", "-q big"},
      // Version 2: hex password; "_" stands for empty.
      {"3 2 22 15 \"\" v2 _ _ A1C9BDE52741F497 g09 \"\" \"\" ", "3", "22", "15", "", "", "", "", "",
       ""},
      {"6 2 2222 30 \"k.ppk\" v2b h u A16450C728497C57 lammps \"a/b\" \"p/\" x, y,", "6", "2222",
       "30", "k.ppk", "h", "u", "s3cret", "a/b", "x, y,"},
      // Version 0: three decimal digits a byte, deciphered without the hex form's pair swap.
      {"1 0 22 15 \"\" v0 h u 161100080199040073124087 g03", "1", "22", "15", "", "h", "u",
       "3srcte", "", ""},
      // Another version takes the password as it stands.
      {"1 1 22 15 \"\" v1 h u plain g03", "1", "22", "15", "", "h", "u", "plain", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> warnings;
    const auto read = ParseServerProfiles({c.line}, "quorva_server.ini",
                                          [&](const std::string& w) { warnings.push_back(w); });
    ASSERT_EQ(read.size(), 1u);
    const ServerProfile& p = read[0];
    EXPECT_EQ(p.QueueKind, c.kind);
    EXPECT_EQ(p.Port, c.port);
    EXPECT_EQ(p.Timeout, c.timeout);
    EXPECT_EQ(p.Key, c.key);
    EXPECT_EQ(p.Hostname, c.host);
    EXPECT_EQ(p.LoginID, c.login);
    EXPECT_EQ(p.Passwd, c.password);
    EXPECT_EQ(p.RemoteDir, c.remoteDir);
    EXPECT_EQ(p.Method, c.method);
    // Only a real password is worth a warning. The version 2 line whose password field is the
    // placeholder reads as empty and stays silent.
    EXPECT_EQ(warnings.size(), std::string(c.password).empty() ? 0u : 1u);
    // Written again, the password is gone and everything else reads back the same.
    const std::string line = ServerProfileLine(p);
    EXPECT_NE(line.find(kPlaceholderHex), std::string::npos);
    // The second reading starts from the line just written, so a field that the writer loses or
    // the reader shifts shows up as a difference from p.
    const auto again = ParseServerProfiles({line}, "quorva_server.ini");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].Passwd, "");
    EXPECT_EQ(again[0].Hostname, p.Hostname);
    EXPECT_EQ(again[0].LoginID, p.LoginID);
    EXPECT_EQ(again[0].Method, p.Method);
    EXPECT_EQ(again[0].RemoteDir, p.RemoteDir);
    EXPECT_EQ(again[0].Key, p.Key);
  }
}

TEST(ServerProfiles, EveryLayoutIsWrittenBackInTheCurrentOneByteForByte) {
  struct Case {
    const char* read;
    const char* written;
  };
  // Here the text itself is compared, so blanks and quotes count, which the field comparison above
  // would not notice. In the last row the kind, version, port, time-out and key are added in
  // front, and the "_" login stays "_".
  const Case cases[] = {
      // A current line comes back unchanged, the blank before an empty method too.
      {"3 2 22 15 \"\" v2 _ _ A1C9BDE52741F497 g09 \"\" \"\" ",
       "3 2 22 15 \"\" v2 _ _ A1C9BDE52741F497 g09 \"\" \"\" "},
      {"6 2 2222 30 \"k.ppk\" v2b h u A1C9BDE52741F497 lammps \"a/b\" \"p/\" x, y,",
       "6 2 2222 30 \"k.ppk\" v2b h u A1C9BDE52741F497 lammps \"a/b\" \"p/\" x, y,"},
      // Older layouts gain the head fields and lose the password.
      {"1 1 22 15 \"\" v1 h u plain g03", "1 2 22 15 \"\" v1 h u A1C9BDE52741F497 g03 \"\" \"\" "},
      {"old2 host2 _ pw2 g09 \" my dir \" \"\" -q big",
       "0 2 22 15 \"\" old2 host2 _ A1C9BDE52741F497 g09 \"my dir\" \"\" -q big"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    const auto read = ParseServerProfiles({c.read}, "quorva_server.ini");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(ServerProfileLine(read[0]), c.written);
  }
}

TEST(ServerProfiles, OneWarningForAllPasswordsAndTheGatewayPasswordLeavesTheHost) {
  std::vector<std::string> warnings;
  // Two of the three profiles bring passwords, one of them a gateway password as well, yet a
  // single warning is expected for the whole call.
  const auto read =
      ParseServerProfiles({"a h1 u1 pw1 g03", "", "b gw;target;gwpass u2 pw2 g03", "c h3 u3 _ g03"},
                          "s.ini", [&](const std::string& w) { warnings.push_back(w); });
  // The blank line is skipped: nothing after it is lost.
  ASSERT_EQ(read.size(), 3u);
  // The host field holds up to three pieces split by semicolons. The third is taken out as the
  // gateway password, and the first two stay together as the host name.
  EXPECT_EQ(read[1].Hostname, "gw;target");
  EXPECT_EQ(read[1].GatewayPasswd, "gwpass");
  EXPECT_EQ(read[2].Passwd, "");
  // ASSERT and not EXPECT, because the next line reads warnings[0].
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("WARNING"), std::string::npos);
  EXPECT_EQ(ServerProfileLine(read[1]).find("gwpass"), std::string::npos);
}

TEST(ServerProfiles, BadFieldsAreRefusedNamingFileLineAndField) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  // Line numbers in the messages start at 1. A first word that is no number does not turn the line
  // into the oldest form when the rest looks like the newer one: "one 2 22 15" is refused for its
  // queue kind and not read as a profile named "one".
  const Case cases[] = {
      {{"a h u p g03", "1 2 2x 15 \"\" n h u _ g03"},
       "s.ini:2: expected an integer port, found \"2x\""},
      {{"1 2 22 soon \"\" n h u _ g03"}, "s.ini:1: expected an integer time-out, found \"soon\""},
      {{"a h u p g03", "one 2 22 15 \"\" n h u _ g03"},
       "s.ini:2: expected an integer queue kind, found \"one\""},
      {{"1 2 22 15 \"\" n h u ABC g03"}, "s.ini:1: expected an enciphered password, found \"ABC\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      (void)ParseServerProfiles(c.lines, "s.ini");
      // Reached only when the parser returns normally; without it a line that is wrongly accepted
      // would pass the test.
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The limit is inclusive: kMaxProfiles lines are read, one more throws. The lines are identical,
  // so repeated names are accepted.
  std::vector<std::string> many(kMaxProfiles, "p h u _ g03");
  EXPECT_EQ(ParseServerProfiles(many, "s.ini").size(), std::size_t(kMaxProfiles));
  many.push_back("last h u _ g03");
  EXPECT_THROW((void)ParseServerProfiles(many, "s.ini"), model::ParseError);
}

TEST(ServerProfiles, RefusesToWriteWhatWouldNotReadBack) {
  struct Case {
    std::string ServerProfile::*field;
    const char* value;
  };
  // Each value would change how the line is split on reading: a blank makes two words of one, an
  // empty name or program drops a word, a quote closes a quoted field early and a line end cuts
  // the line. An empty login is no such case, since it is written as "_".
  const Case cases[] = {
      {&ServerProfile::Name, "two words"}, {&ServerProfile::Name, ""},
      {&ServerProfile::Hostname, "a,b"},   {&ServerProfile::LoginID, "me you"},
      {&ServerProfile::Key, "a\"b"},       {&ServerProfile::RemoteDir, "x\"y"},
      {&ServerProfile::Method, "a\r\nb"},  {&ServerProfile::Port, "22x"},
      {&ServerProfile::Program, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ServerProfile p = sample();
    // The rest of the profile is known to be writable from the first test, so the exception comes
    // from this field.
    p.*c.field = c.value;
    EXPECT_THROW((void)ServerProfileLine(p), std::invalid_argument);
  }
}

TEST(ServerProfiles, FileIsWrittenWholeForTheOwnerOnly) {
  // mkdtemp writes the final name over the X characters, so this has to be an array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/qv_profiles_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/" + kServerFileName;
  // The file exists beforehand with wider permissions, so the test shows that writing replaces old
  // content and narrows the mode to 0600 instead of keeping 0644. The temporary stream is closed
  // at the end of the statement.
  std::ofstream(path) << "old content\n";
  ::chmod(path.c_str(), 0644);
  ServerProfile second = sample();
  second.Name = "other";
  WriteServerProfiles(path, {sample(), second});
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto read = ReadServerProfiles(path);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].Name, "other");
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // A file that does not exist is no error and gives an empty list.
  EXPECT_TRUE(ReadServerProfiles(std::string(pattern) + "/missing.ini").empty());
  std::filesystem::remove_all(pattern);
}

// An older file's passwords (in the clear, in decimal or enciphered) leave the file at the
// first read, before any dialog is closed; the session keeps them, and the file keeps every
// profile with the placeholder.
TEST(ServerProfiles, PasswordsOfAnOlderFileLeaveItAtTheFirstRead) {
  char pattern[] = "/tmp/qv_profiles_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/" + kServerFileName;
  // One line in the oldest form with its password in the clear, followed by one already in the
  // current form, which has to survive the rewrite.
  std::ofstream(path, std::ios::binary) << "old1 host1 user1 pw1 g03\r\n"
                                        << ServerProfileLine(sample()) << "\r\n";
  std::vector<std::string> warnings;
  const auto read = ReadServerProfiles(path, [&](const std::string& w) { warnings.push_back(w); });
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].Passwd, "pw1");
  // Opened only after the read above, so it sees the file as that read left it, while read[0]
  // still holds the password.
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("pw1"), std::string::npos) << text;
  const auto again = ReadServerProfiles(path);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].Name, "old1");
  EXPECT_EQ(again[0].Hostname, "host1");
  EXPECT_TRUE(again[0].Passwd.empty());
  // The second read was given no callback, so this one warning belongs to the first.
  EXPECT_EQ(warnings.size(), 1u);
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace remote
