// The dialog's direct run against the sshd bed, as a password login: the console's terminal
// hands its program none of our descriptors (the stand-in terminal closes them, as a terminal
// emulator's own process does), yet plink logs in with the password and runs the program in
// the job folder.
#include <gtest/gtest.h>

#include "model/molecule_store.h"
#include "platform/process.h"
#include "remote/forms/tests/form_fetch_fixture.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

using FormDirectRunSshd = testing::FormFetchFixture;

TEST_F(FormDirectRunSshd, TheConsoleLogsInWithThePasswordAndRunsInTheJobFolder) {
  // The server's g09: counts the input lines it reads.
  bed().userFile("bin/g09", "#!/bin/sh\necho \"read $(wc -l) lines\"\n");
  const std::string input = "#p hf/sto-3g\n\nwater\n\n0 1\nO 0 0 0\n\n";
  serve("g09/water/water.gjf", input);
  work.write("water.gjf", input);
  const std::string terminal =
      work.write("terminal.sh",
                 "#!/bin/sh\n[ \"$1\" = -T ] && shift 2\n[ \"$1\" = -e ] && shift\n"
                 "exec \"$@\" < /dev/null 3<&- 4<&- 5<&- 6<&- 7<&-\n");
  fs::permissions(terminal, fs::perms(0755));
  platform::setTerminalProgram(terminal);
  start("g09", "water.gjf");
  model::Store().MoleculeChanged = 0;
  form->key->SetText("");
  form->EditPasswd->SetText(bed().password);
  form->RunClick();
  const fs::path log = bed().home / "work" / "g09" / "water" / "water.log";
  EXPECT_TRUE(
      testing::waitFor([&] { return testing::readText(log).find("lines") != std::string::npos; },
                       std::chrono::seconds(120)))
      << form->MemoTerminal->Text();
  platform::setTerminalProgram("");
  EXPECT_EQ(testing::readText(log), "read 7 lines\n");
  EXPECT_NE(form->MemoTerminal->Text().find("> RunGauss"), std::string::npos);
  // Neither the memo nor the console's script holds the password.
  EXPECT_EQ(form->MemoTerminal->Text().find(bed().password), std::string::npos);
  EXPECT_EQ(work.read("quorva_run.txt").find(bed().password), std::string::npos);
}

}  // namespace
}  // namespace remote
