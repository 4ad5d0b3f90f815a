// The BAR result window played headless: which folders it takes, when gmx bar runs again, and
// the total in both units with the accumulated graph.
#include "mdtools/forms/form_gro_free_energy_bar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "mdtools/forms/tests/bar_form_fixture.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// Text in the form of gmx bar's final results. The two steps add up to the total: 5.13 - 20.43 =
// -15.30.
const char* const kOutput =
    "Final results in kJ/mol:\n\npoint      0 -      1,   DG  5.13 +/-  0.10\n"
    "point      1 -      2,   DG -20.43 +/-  0.08\n\n"
    "total      0 -      2,   DG -15.30 +/-  0.31\n";

// Fixture for a finished three-state BAR run. The form's execution hook records each command and
// writes the output file that gmx bar would leave, so a test can tell a fresh calculation from a
// reused result by counting the commands.
class BarResultFormTest : public testing::BarFormFixture {
 protected:
  void SetUp() override {
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    form = &app->CreateForm<TFormGroFreeEnergyBAR>();
    form->runInCygwin = gracebat();
    form->execAndWait = [this](const std::string& command) {
      runs.push_back(command);
      work.write("bar/gmxbar.out", kOutput);
    };
    layout();
  }
  void layout() {
    // The count of 3 must match the three dhdl files, numbered 0 to 2. Calling this again repairs
    // whatever a refusal case has damaged.
    work.write("bar/barinfo.txt", "number of calculations: 3\r\nIdx, LJ, Coulomb\r\n");
    for (int k = 0; k < 3; ++k) work.write("bar/dhdl_" + std::to_string(k) + ".xvg", "# dhdl\n");
  }
  TFormGroFreeEnergyBAR* form = nullptr;
  std::vector<std::string> runs;
};

TEST_F(BarResultFormTest, RunsGmxBarAndShowsTheTotalInBothUnits) {
  ui::testing::ExpectWellFormed(*form);
  dialogs.answerFolder(work.file("bar"));
  form->Setup();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NE(runs[0].find("/gmxbar.sh 2>&1 | tee "), std::string::npos) << runs[0];
  // The script first changes into the run folder because the dhdl pattern and the output names are
  // relative.
  EXPECT_EQ(work.read("bar/gmxbar.sh"),
            "#!/bin/sh\ncd " + work.file("bar") +
                "\ngmx bar -h\ngmx bar -f dhdl_*.xvg -o -oi -oh 2>&1 | tee gmxbar.out\n");
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->EditPath->Text(), work.file("bar"));
  // The total is converted from kJ/mol: -15.30 / 4.184 is about -3.66, and the error 0.31 / 4.184
  // is about 0.07. In both units the value is cut to the decimals of the error, hence -15.3 beside
  // 0.3 below.
  EXPECT_EQ(form->EditValue->Text(), "-3.66");
  EXPECT_EQ(form->EditError->Text(), "0.07");
  EXPECT_TRUE(form->RadioButtonKcal->Checked());
  form->RadioButtonKj->userClick();
  EXPECT_EQ(form->EditValue->Text(), "-15.3");
  EXPECT_EQ(form->EditError->Text(), "0.3");
  // The graph holds running sums: 5.13 after the first step, then 5.13 - 20.43 = -15.3.
  EXPECT_NE(work.read("bar/bar_ene.xvg").find("\n1 5.13\n2 -15.3\n"), std::string::npos);
  ASSERT_EQ(commands.size(), 1u);
  // The y range leaves 5 units around the data: -15.3 - 5 = -20.3 and 5.13 + 5 = 10.13. The x
  // range ends at the last point, 2.
  EXPECT_EQ(commands[0],
            "rm -f bar_ene.png; gracebat -nxy bar_ene.xvg -hdevice PNG -printfile "
            "bar_ene.png -world 0 -20.3 2 10.13 -fixed 404 305");
  // The width is that of the loaded picture, not the 404 requested in the command.
  EXPECT_EQ(form->ImageGraph->Picture().Width(), 40);
}

TEST_F(BarResultFormTest, EarlierOutputIsReusedOnlyWhileNoDhdlIsNewer) {
  work.write("bar/gmxbar.out", kOutput);
  // The dhdl files are dated an hour back so that the output just written is clearly newer,
  // whatever the file system's time resolution.
  const auto now = fs::file_time_type::clock::now();
  for (int k = 0; k < 3; ++k)
    fs::last_write_time(work.file("bar/dhdl_" + std::to_string(k) + ".xvg"),
                        now - std::chrono::hours(1));
  dialogs.answerFolder(work.file("bar"));
  ok();
  form->Setup();
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"WARNING: Load from existing BAR file."});
  EXPECT_TRUE(runs.empty());
  form->Close();
  // One newer dhdl file is enough to make the old output stale, so gmx bar runs again and no reuse
  // warning appears.
  fs::last_write_time(work.file("bar/dhdl_2.xvg"), now + std::chrono::hours(1));
  dialogs.answerFolder(work.file("bar"));
  form->Setup();
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(form->EditValue->Text(), "-3.66");
}

TEST_F(BarResultFormTest, FoldersThatAreNoBarRunAreRefused) {
  struct Case {
    const char* label;
    std::function<void()> damage;
    std::vector<std::string> messages;
  };
  const std::string invalid =
      "ERROR: Invalid folder. Setup BAR before obtaining solvation free energy.";
  const std::string info = work.file("bar/barinfo.txt");
  // Each case ends with the general refusal, preceded by a specific reason where there is one. The
  // damaged count shows that "3a" is not read as 3.
  const Case cases[] = {
      {"a dhdl file missing",
       [this] { fs::remove(work.file("bar/dhdl_2.xvg")); },
       {"ERROR: " + work.file("bar/dhdl_2.xvg") + " was not found.", invalid}},
      {"no count", [this] { work.write("bar/barinfo.txt", "Idx, LJ, Coulomb\r\n"); }, {invalid}},
      {"damaged count",
       [this] { work.write("bar/barinfo.txt", "number of calculations: 3a\r\n"); },
       {"ERROR: failed to load barinfo.txt\r\n" + info +
            ":1: expected the number of calculations, found \" 3a\"",
        invalid}},
      {"no barinfo.txt",
       [info] { fs::remove(info); },
       {"ERROR: " + info + " was not found.", invalid}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    layout();
    // A marker value: a refused folder must leave the earlier result as it was.
    form->FiniteValEne.Ave = 7;
    c.damage();
    const std::size_t before = dialogs.messages().size();
    dialogs.answerFolder(work.file("bar"));
    // One answer is queued for each expected box.
    ok(static_cast<int>(c.messages.size()));
    form->Setup();
    const std::vector<std::string> all = dialogs.messages();
    EXPECT_EQ(
        std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
        c.messages);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->FiniteValEne.Ave, 7);
    EXPECT_TRUE(runs.empty());
  }
}

}  // namespace
}  // namespace mdtools
