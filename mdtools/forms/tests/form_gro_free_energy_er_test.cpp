// The ER result window played headless: reading a work folder, the units, and what a missing
// block or a damaged file leaves on show.
#include "mdtools/forms/form_gro_free_energy_er.h"

#include <gtest/gtest.h>

#include "mdtools/forms/form_gro_ermod_start.h"
#include "ui/headless_event_loop.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace mdtools {
namespace {

std::string block(const std::string& heading, const std::string& tenth) {
  std::string text = " cumulative average & 95% error for " + heading + "\n   total\n";
  for (int i = 1; i <= 8; ++i) text += "   " + std::to_string(i) + "   -2.0   0.5\n";
  return text + tenth + "\n\n";
}

class FreeEnergyERTest : public ui::testing::FormFixture {
 protected:
  // Both ER windows are created because Setup offers the folder held by the start window as its
  // first proposal.
  void SetUp() override {
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    start = &app->CreateForm<TFormGroERmodStart>();
    form = &app->CreateForm<TFormGroFreeEnergyER>();
    // The log button's action is replaced by a recorder, so a click adds the path to `opened` and
    // launches nothing.
    form->openLog = [this](const std::string& file) { opened.push_back(file); };
  }
  // Opens the window on the folder after `boxes` message boxes; `inside` runs while it is
  // shown.
  void open(const std::string& folder, std::function<void()> inside, int boxes = 0) {
    // Every answer is queued before Setup, which runs the folder question, the message boxes and
    // the modal window in one call.
    dialogs.answerFolder(folder);
    for (int i = 0; i < boxes; ++i) dialogs.answerMessage(ui::mrOk);
    // The hook runs while Setup is still inside its modal loop, and the click on Close is what
    // lets Setup return. A fatal assertion in `inside` leaves only that function, so the window is
    // still closed.
    app->headlessLoop().onModal([this, inside](ui::Form&) {
      inside();
      ASSERT_TRUE(form->find<ui::Button>("ButtonClose").userClick());
    });
    form->Setup();
  }
  TFormGroERmodStart* start = nullptr;
  TFormGroFreeEnergyER* form = nullptr;
  std::vector<std::string> opened;
};

TEST_F(FreeEnergyERTest, ShowsBothValuesInEitherUnit) {
  ui::testing::ExpectWellFormed(*form);
  // This folder is never typed in the test; it has to turn up as the folder dialog's proposed
  // value, checked after the window closes.
  start->strDirnameDest = work.file("run");
  work.write("run/stdout.slvfe", block("solvation energy", "   9  -12.345  0.5") +
                                     block("solvation free energy", "   9  -4.55  0.123"));
  open(work.file("run"), [&] {
    EXPECT_EQ(form->EditPath->Text(), work.file("run"));
    EXPECT_EQ(form->EditSolvEnergy->Text(), "-12.345");
    EXPECT_EQ(form->EditErrSolvEnergy->Text(), "0.5");
    EXPECT_EQ(form->EditSolvFreeEnergy->Text(), "-4.55");
    // The free energy's error is cut from 0.123 to two decimals here.
    EXPECT_EQ(form->EditErrSolvFreeEnergy->Text(), "0.12");
    ASSERT_TRUE(form->RadioButtonKj->userClick());
    // The factor is about 4.1841: -4.55 becomes -19.04 and its error 0.515. The error rounds to 1,
    // and the value is shown in whole units with it.
    EXPECT_EQ(form->EditSolvFreeEnergy->Text(), "-19");
    EXPECT_EQ(form->EditErrSolvFreeEnergy->Text(), "1");
    // The solvation energy keeps three decimals in either unit. A factor of exactly 4.184 would
    // give -51.651, so this text also pins the factor.
    EXPECT_EQ(form->EditSolvEnergy->Text(), "-51.653");
    ASSERT_TRUE(form->find<ui::Button>("ButtonLog").userClick());
  });
  EXPECT_EQ(dialogs.asked().front().input.value, work.file("run"));
  EXPECT_EQ(opened, std::vector<std::string>{work.file("run/stdout.slvfe")});
  // The unit stays for the next opening.
  EXPECT_TRUE(form->bUnitKj);
}

// A block the new file lacks is shown empty, not with the previous folder's number.
TEST_F(FreeEnergyERTest, AMissingBlockIsShownEmptyWithAMessage) {
  work.write("a/stdout.slvfe", block("solvation energy", "   9  -12.345  0.5") +
                                   block("solvation free energy", "   9  -4.55  0.123"));
  // This first opening fills the fields and the stored values, so anything left over from it would
  // be seen in the second.
  open(work.file("a"), [] {});
  // The free-energy block breaks off after its eighth data line.
  std::string broken = block("solvation free energy", "   9  -9.99  0.1");
  // The blank line goes in before the row numbered 8. "total" and rows 1 to 7 remain in the block,
  // and the row with -9.99 falls outside it.
  broken.insert(broken.find("   8 "), "\n");
  work.write("b/stdout.slvfe", block("solvation energy", "   9  -7.5  0.25") + broken);
  open(
      work.file("b"),
      [&] {
        EXPECT_EQ(form->EditSolvEnergy->Text(), "-7.5");
        EXPECT_EQ(form->EditSolvFreeEnergy->Text(), "");
        EXPECT_EQ(form->EditErrSolvFreeEnergy->Text(), "");
      },
      1);
  // The whole list is compared, so this also proves that opening the intact folder raised no
  // message.
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"WARNING: no solvation free energy was "
                                                         "found in " +
                                                         work.file("b/stdout.slvfe")});
  // The stored number is cleared along with the field; -4.55 must not survive behind an empty box.
  EXPECT_DOUBLE_EQ(form->ERmodEnergy.SolvFreeEnergy, 0);
}

TEST_F(FreeEnergyERTest, ADamagedFileChangesNothing) {
  work.write("a/stdout.slvfe", block("solvation energy", "   9  -12.345  0.5") +
                                   block("solvation free energy", "   9  -4.55  0.123"));
  open(work.file("a"), [] {});
  const std::string damaged =
      work.write("d/stdout.slvfe", block("solvation free energy", "   9  -4.5x  0.123"));
  // Setup is called directly and not through `open`, because the window must not be shown. The two
  // answers are for the two error boxes listed below.
  dialogs.answerFolder(work.file("d"));
  dialogs.answerMessage(ui::mrOk);
  dialogs.answerMessage(ui::mrOk);
  form->Setup();
  EXPECT_EQ(dialogs.messages(),
            (std::vector<std::string>{"ERROR: failed to load ERmod file.\n" + damaged +
                                          ":11: expected a number, found '-4.5x'",
                                      "ERROR: Failed to read " + damaged}));
  EXPECT_FALSE(form->Visible());
  // The numbers and the folder are still those of folder "a", so a failed read must not overwrite
  // them halfway.
  EXPECT_DOUBLE_EQ(form->ERmodEnergy.SolvFreeEnergy, -4.55);
  EXPECT_DOUBLE_EQ(form->ERmodEnergy.SolvEnergy, -12.345);
  EXPECT_EQ(form->strDirnameWork, work.file("a"));

  // A folder without slvfe's output, and a cancelled choice.
  dialogs.answerFolder(work.file("d/none"));
  dialogs.answerMessage(ui::mrOk);
  form->Setup();
  EXPECT_EQ(dialogs.messages().back(),
            "ERROR: Select destination folder specified at \"Setup ER\".");
  // A cancelled folder choice gets no message answer queued, since Setup is to return without a
  // box.
  dialogs.answerFolder(std::nullopt);
  form->Setup();
  EXPECT_EQ(dialogs.pending(), 0u);
}

}  // namespace
}  // namespace mdtools
