#include "remote/shell_text.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace remote {
namespace {

// What `shell -c "printf '%s' WORD"` prints, WORD as ShellQuote wrote it.
std::string echoed(const char* shell, const std::string& word) {
  // popen's sh takes the whole command as one quoted word too, as a login shell takes the
  // command plink gives it.
  const std::string command =
      std::string(shell) + " -c " + ShellQuote("printf '%s' " + word, "test command") + " 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Each byte a file name may hold reaches sh and csh (a login shell may be either) as it is:
// blanks, both quotes, $, backticks, backslashes, "!", globs and the characters that end a
// command.
TEST(ShellQuoteTest, EveryNameReachesShAndCshAsItIs) {
  const char* names[] = {
      "plain.gjf",
      "my job.gjf",
      "it's.gjf",
      "say \"hi\".gjf",
      "$HOME$(id)`id`.gjf",
      "a\\b\\.gjf",
      "wow!.gjf",
      "a!!b",
      "*.gjf?[x]",
      "a;b|c&d>e<f(g){h}#i~j",
      "'",
      "''''!!'",
      "-x.gjf",
      "\xc3\xa9t\xc3\xa9.gjf",
  };
  for (const char* shell : {"sh", "csh"}) {
    if (access((std::string("/bin/") + shell).c_str(), X_OK) != 0 &&
        access((std::string("/usr/bin/") + shell).c_str(), X_OK) != 0)
      continue;  // csh is the peer of the login shells that are not sh
    for (const char* name : names) {
      SCOPED_TRACE(std::string(shell) + ": " + name);
      EXPECT_EQ(echoed(shell, ShellQuote(name, "file name")), name);
    }
  }
}

TEST(ShellQuoteTest, RefusesEmptyValuesAndControlCharacters) {
  EXPECT_EQ(ShellQuote("a'b!c", "file name"), "'a'\\''b'\\!'c'");
  for (const char* bad : {"", "a\nb", "a\rb", "a\tb", "a\x7f"}) {
    SCOPED_TRACE(bad);
    try {
      (void)ShellQuote(bad, "file name");
      ADD_FAILURE() << "passed";
    } catch (const RefusedValue& e) {
      EXPECT_NE(std::string(e.what()).find("file name"), std::string::npos) << e.what();
    }
  }
}

// psftp splits its lines at blanks outside double quotes and reads a doubled quote as one; a line
// end would end the command.
TEST(PsftpQuoteTest, QuotesBlanksAndQuotesAndRefusesLineEnds) {
  EXPECT_EQ(PsftpQuote("my \"job\" $x 'y'.gjf", "file"), "\"my \"\"job\"\" $x 'y'.gjf\"");
  EXPECT_THROW((void)PsftpQuote("a\nb", "file"), RefusedValue);
}

}  // namespace
}  // namespace remote
