#include "ui/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/clipboard.h"
#include "ui/shown_failure.h"

namespace {

TEST(ScriptedDialogsTest, MessageBoxesRecordWhatWasAskedInTheLanguage) {
  ui::Application app;
  app.SetTitle("Quorvalen V6.019");
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  // Answers are used in the order they are queued: Cancel goes to the MessageDlg and Ok to the
  // ShowMessage after it.
  dialogs.answerMessage(ui::mrCancel);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_EQ(
      ui::MessageDlg("The molecule has changed.", ui::TMsgDlgType::Warning, ui::mbYesNoCancel),
      ui::mrCancel);
  ui::ShowMessage("Changed to English.");
  dialogs.answerMessage(ui::mrOk);
  ui::MessageBox("left(mouse) drag : rotation\r\n", "Help");
  // Each call finds its caption its own way: MessageBox is given one, ShowMessage takes the
  // application's title and MessageDlg a word for its type.
  EXPECT_EQ(dialogs.asked().back().message.caption, "Help");
  // The language counts at the moment a box is asked, so the record at index 0 keeps "Warning"
  // while the one at index 3 reads "警告".
  app.SetLanguage("JP");
  dialogs.answerMessage(ui::mrYes);
  EXPECT_EQ(ui::MessageDlg("分子は変更されました.", ui::TMsgDlgType::Warning, ui::mbYesNo),
            ui::mrYes);
  // An ASSERT, so that a short record ends the test here instead of being indexed past its end
  // below.
  ASSERT_EQ(dialogs.asked().size(), 4u);
  EXPECT_EQ(dialogs.asked()[0].message.caption, "Warning");
  EXPECT_EQ(dialogs.asked()[0].message.buttons, ui::mbYesNoCancel);
  EXPECT_EQ(dialogs.asked()[1].message.caption, "Quorvalen V6.019");
  EXPECT_EQ(dialogs.asked()[1].message.buttons, ui::mbOK);
  EXPECT_EQ(dialogs.asked()[3].message.caption, "警告");
  EXPECT_EQ(ui::buttonCaption(ui::mbCancel), "キャンセル");
  EXPECT_EQ(dialogs.messages().back(), "分子は変更されました.");
  // Four answers were queued for four boxes; none may be left over.
  EXPECT_EQ(dialogs.pending(), 0u);
}

// A routine's failure shown by the window that called it: a box per failure, the one nested
// deepest first, as the routines below showed them in that order themselves.
TEST(ScriptedDialogsTest, AFailureAndThoseNestedInItAreShownInnermostFirst) {
  ui::Application app;
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  // A routine that returns normally gives true and shows no box.
  EXPECT_TRUE(ui::ShowFailureOf([] {}));
  EXPECT_TRUE(dialogs.asked().empty());
  // One answer for each of the three exceptions nested below.
  for (int k = 0; k < 3; ++k) dialogs.answerMessage(ui::mrOk);
  EXPECT_FALSE(ui::ShowFailureOf([] {
    try {
      try {
        throw std::runtime_error("ERROR: failed to start bash");
      } catch (const std::exception&) {
        // std::throw_with_nested captures the exception being handled, so it must be called inside
        // the catch block. The bash failure thus becomes the innermost one.
        std::throw_with_nested(std::runtime_error("ERROR: Failed to generate itp file."));
      }
    } catch (const std::exception&) {
      // This is the only exception that leaves the routine; the other two are reached through it,
      // which is why the boxes come in the reverse order of the nesting.
      std::throw_with_nested(std::invalid_argument("ERROR: failed to load posre file."));
    }
  }));
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"ERROR: failed to start bash",
                                                          "ERROR: Failed to generate itp file.",
                                                          "ERROR: failed to load posre file."}));
  EXPECT_EQ(dialogs.pending(), 0u);
}

TEST(ScriptedDialogsTest, ConfirmOverwriteAsksOnlyForAFileThatExists) {
  ui::Application app;
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  // The process id in the name keeps test runs at the same time from using one another's file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("qv_overwrite_" + std::to_string(::getpid()));
  // A file left by an earlier run with the same id would make the first call ask, with no answer
  // queued.
  std::filesystem::remove(file);
  EXPECT_TRUE(ui::ConfirmOverwrite(file.string()));
  EXPECT_TRUE(dialogs.asked().empty());
  // The stream is a temporary, closed at the end of this statement, so the file is on disk before
  // the next question.
  std::ofstream(file) << "kept";
  dialogs.answerMessage(ui::mrCancel);
  EXPECT_FALSE(ui::ConfirmOverwrite(file.string()));
  app.SetLanguage("JP");
  dialogs.answerMessage(ui::mrYes);
  EXPECT_TRUE(ui::ConfirmOverwrite(file.string()));
  ASSERT_EQ(dialogs.asked().size(), 2u);
  EXPECT_EQ(dialogs.asked()[0].message.text, file.string() + " already exists. Overwrite?");
  EXPECT_EQ(dialogs.asked()[0].message.buttons, ui::mbYes | ui::mbCancel);
  EXPECT_EQ(dialogs.asked()[1].message.text, file.string() + "は既に存在します。上書きしますか？");
  std::filesystem::remove(file);
}

TEST(ScriptedDialogsTest, UnexpectedQuestionsFailLoudly) {
  ui::Application app;
  // With no dialogs installed a box throws, so a test that forgot them fails instead of passing
  // unnoticed.
  EXPECT_THROW(ui::ShowMessage("no dialogs installed"), std::logic_error);
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  EXPECT_THROW(ui::ShowMessage("nothing scripted"), std::logic_error);
  dialogs.answerMessage(ui::mrYes);
  // An answer must be among the buttons offered: Yes is queued, but the box has only OK.
  EXPECT_THROW(ui::MessageDlg("OK only", ui::TMsgDlgType::Information, ui::mbOK), std::logic_error);
  dialogs.answerInput("x");
  EXPECT_THROW(ui::ShowMessage("wrong kind"), std::logic_error);
}

TEST(ScriptedDialogsTest, FileColourFolderAndInputAnswers) {
  ui::Application app;
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  ui::OpenDialog open("OpenDialog1");
  open.SetInitialDir("/data");
  open.SetFileName("mol.out");
  open.SetFilter("Gromacs Output File(*.out)|*.out|All(*.*)|*.*");
  // std::nullopt plays the user who cancels: Execute gives false and the file name set before
  // stays.
  dialogs.answerFile(std::nullopt);
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName(), "mol.out");
  // The 2 is the filter chosen, counted from 1: the filter text holds two pairs, so it is
  // "All(*.*)".
  dialogs.answerFile("/data/run.out", 2);
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), "/data/run.out");
  EXPECT_EQ(open.FilterIndex(), 2);
  EXPECT_EQ(dialogs.asked()[0].file.initialDir, "/data");
  EXPECT_EQ(dialogs.asked()[0].file.filter, "Gromacs Output File(*.out)|*.out|All(*.*)|*.*");

  ui::ColorDialog colour("ColorDialog1");
  colour.SetColor(ui::clSkyBlue);
  dialogs.answerColor(ui::clRed);
  EXPECT_TRUE(colour.Execute());
  EXPECT_EQ(colour.Color(), ui::clRed);
  // The record holds the colour the dialog opened with, not the one that was picked.
  EXPECT_EQ(dialogs.asked().back().color, ui::clSkyBlue);

  dialogs.answerFolder("/home/user/work");
  EXPECT_EQ(app.dialogs().folderDialog("Work folder", "/home"), "/home/user/work");

  std::string value = "1.15";
  // A cancelled query must leave the caller's variable as it was.
  dialogs.answerInput(std::nullopt);
  EXPECT_FALSE(ui::InputQuery("Bond factor", "factor", value, 255));
  EXPECT_EQ(value, "1.15");
  // The last argument of InputQuery limits the length: of these 300 characters 255 arrive in
  // value.
  dialogs.answerInput(std::string(300, 'a'));
  EXPECT_TRUE(ui::InputQuery("Bond factor", "factor", value, 255));
  EXPECT_EQ(value.size(), 255u);
  // The record was made from the value before the answer replaced it, so it shows the old "1.15".
  EXPECT_EQ(dialogs.asked().back().input.value, "1.15");
}

TEST(ClipboardTest, HoldsTextOrPicture) {
  ui::Application app;
  ui::Clipboard& clip = app.clipboard();
  EXPECT_FALSE(clip.HasText());
  clip.SetAsText("C 0.0 0.0 0.0");
  EXPECT_EQ(clip.AsText(), "C 0.0 0.0 0.0");
  // A picture takes the place of the text; the clipboard does not offer both.
  clip.SetBitmap(ui::Bitmap(2, 2, ui::clRed));
  EXPECT_FALSE(clip.HasText());
  ASSERT_TRUE(clip.GetBitmap());
  EXPECT_EQ(clip.GetBitmap()->pixel(1, 1), ui::clRed);
}

}  // namespace

namespace {

// A run without a window waits for no one: each box says its text where the run's messages
// go and takes the answer that changes nothing, and every dialog asked is counted.
TEST(WindowlessDialogsTest, EveryDialogIsSaidAndAnsweredWithoutChange) {
  ui::Application app;
  std::vector<std::string> said;
  // The lambda holds a reference to said, so said is declared first and outlives the dialogs.
  ui::WindowlessDialogs dialogs([&said](const std::string& text) { said.push_back(text); });
  app.setDialogs(&dialogs);
  // The answer depends on the buttons offered: Cancel where there is one, else No, and OK or Abort
  // for the sets that have neither.
  const struct {
    ui::TMsgDlgButtons buttons;
    int answer;
    const char* taken;
  } boxes[] = {
      {ui::mbYesNoCancel, ui::mrCancel, "Cancel"},
      {ui::mbYesNo, ui::mrNo, "No"},
      {ui::mbYes | ui::mbCancel, ui::mrCancel, "Cancel"},
      {ui::mbOK, ui::mrOk, "OK"},
      {ui::mbAbort | ui::mbRetry | ui::mbIgnore, ui::mrAbort, "Abort"},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.taken);
    // Emptied for each box, so that the size of 1 below counts this box alone; the count in
    // asked() runs on.
    said.clear();
    EXPECT_EQ(ui::MessageDlg("Overwrite?", ui::TMsgDlgType::Warning, box.buttons), box.answer);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], std::string("Overwrite?\n") + ui::kNoWindowNote + box.taken + ")");
  }
  said.clear();
  ui::OpenDialog open("OpenDialog");
  open.SetTitle("Open");
  EXPECT_FALSE(open.Execute());
  std::string value = "kept";
  EXPECT_FALSE(ui::InputQuery("Name", "Job name", value));
  EXPECT_EQ(value, "kept");
  ui::ColorDialog colour("ColorDialog");
  EXPECT_FALSE(colour.Execute());
  EXPECT_FALSE(app.dialogs().folderDialog("Output folder", "/tmp").has_value());
  // One text each for the file, input, colour and folder dialogs, in the order they were called.
  ASSERT_EQ(said.size(), 4u);
  EXPECT_EQ(said[0], std::string("Open\n") + ui::kNoWindowNote + "Cancel)");
  EXPECT_EQ(said[1], std::string("Name: Job name\n") + ui::kNoWindowNote + "Cancel)");
  // Five message boxes from the table and the four dialogs after them.
  EXPECT_EQ(dialogs.asked(), 9);
}

// A start's plain messages, raised before the window binding can show them, are held and shown
// in their order once it can; a question cannot wait for its answer and is refused at once.
TEST(HeldMessagesTest, PlainMessagesWaitForTheDialogsAndQuestionsDoNot) {
  ui::Application app;
  ui::HeldMessages held;
  app.setDialogs(&held);
  ui::ShowMessage("first");
  ui::ShowMessage("second");
  EXPECT_THROW(ui::MessageDlg("Overwrite?", ui::TMsgDlgType::Warning, ui::mbYesNo),
               std::logic_error);
  // The refused question is not held: only the two plain messages are.
  ASSERT_EQ(held.held().size(), 2u);
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  dialogs.answerMessage(ui::mrOk);
  dialogs.answerMessage(ui::mrOk);
  // Comes after setDialogs, so that app.dialogs() is the scripted one, and after both answers are
  // queued, as each held message uses one.
  held.showIn(app.dialogs());
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"first", "second"}));
  // Messages that were shown leave the store, so they are not shown a second time.
  EXPECT_TRUE(held.held().empty());
}

}  // namespace
