/*
 * Checks how the direct editor reads a text file, refuses a binary one and writes edits back. The
 * reader function is tested alone first, then the form is shown on the file named by the global
 * current file, which must be set before Show.
 */
#include "mainwindow/tools/forms/form_direct_editor.h"

#include <gtest/gtest.h>

#include "mainwindow/current_file.h"
#include "mainwindow/tools/text_file_edit.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace {

using mainwindow::tools::ReadTextFileLines;
using mainwindow::tools::TFormDirectEditor;

class FormDirectEditorTest : public ui::testing::FormFixture {};

TEST_F(FormDirectEditorTest, LineEndsOfTheFileAndTextOnly) {
  const struct {
    const char* label;
    const char* bytes;
    const char* end;
    std::size_t lines;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", "\r\n", 2},
      {"LF, last line open", "a\nb", "\n", 2},
      {"CR", "a\rb\r", "\r", 2},
      {"no line end", "a", "\r\n", 1},
  };
  // An open last line counts as a line and a closing line end starts no further one, so both
  // "a\nb" and "a\r\nb\r\n" give 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto file = ReadTextFileLines(work.write("t.txt", c.bytes));
    EXPECT_EQ(file.lineEnd, c.end);
    EXPECT_EQ(file.lines.size(), c.lines);
  }
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  const std::string binary = work.write("b.xyz", std::string("1\n\0\0", 4));
  EXPECT_THROW((void)ReadTextFileLines(binary), std::runtime_error);

  model::CurrentFile = binary;
  auto& form = app->CreateForm<TFormDirectEditor>();
  // Queued before Show, since the refusal is shown while the form opens.
  dialogs.answerMessage(ui::mrOk);
  form.Show();
  EXPECT_EQ(dialogs.messages().back(), binary + ": not a text file");
  // Change does not put the empty memo over the file.
  EXPECT_TRUE(form.find<ui::Button>("Change").userClick());
  EXPECT_EQ(work.read("b.xyz"), std::string("1\n\0\0", 4));
}

TEST_F(FormDirectEditorTest, ChangeWritesInTheFilesLineEndsAndReadsItAgain) {
  model::CurrentFile = work.write("m.xyz", "1\ntitle\nC 0 0 0\n");
  auto& form = app->CreateForm<TFormDirectEditor>();
  int reads = 0;
  form.afterRead = [&] { ++reads; };
  form.Show();
  ASSERT_EQ(form.Text1->Lines().Count(), 3);
  EXPECT_TRUE(form.Text1->userSetText("1\r\ntitle\r\nO 0 0 0"));
  EXPECT_TRUE(form.find<ui::Button>("Undo").userClick());
  EXPECT_EQ(form.Text1->Lines()[2], "C 0 0 0");
  // A second Undo takes back the first, so the typed text returns.
  EXPECT_TRUE(form.find<ui::Button>("Undo").userClick());
  EXPECT_EQ(form.Text1->Lines()[2], "O 0 0 0");
  // The reader of the format is not linked here; the file is written all the same.
  dialogs.answerMessage(ui::mrOk);
  (void)form.find<ui::Button>("Change").userClick();
  // The typed text had CR LF and an open last line; the file gets its own LF, also at the end.
  EXPECT_EQ(work.read("m.xyz"), "1\ntitle\nO 0 0 0\n");
}

}  // namespace
