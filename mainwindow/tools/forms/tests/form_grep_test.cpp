/*
 * Runs the search form on a small output file and follows the keyword list as searches are made. A
 * typed keyword joins the twelve presets, and the hits land in a text file in the work folder.
 */
#include "mainwindow/tools/forms/form_grep.h"

#include <gtest/gtest.h>

#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace {

using mainwindow::tools::TFormGrep;

class FormGrepTest : public ui::testing::FormFixture {};

TEST_F(FormGrepTest, ShowsTheCurrentFileAndListsACustomKeywordEachTime) {
  auto& form = app->CreateForm<TFormGrep>();
  model::CurrentFile = work.write("run.out", " ENERGY = 1\n");
  form.Show();
  EXPECT_EQ(form.EditFile->Text(), model::CurrentFile);
  EXPECT_TRUE(form.rb_1->Checked());
  EXPECT_EQ(form.ncombo1, 12);
  EXPECT_EQ(form.ComboBoxWord->Items().Count(), 12);
  EXPECT_EQ(form.ComboBoxWord->Items()[11], "    NSERCH=");

  // The text output opens in the editor; the editor here is a program that does nothing.
  model::EditorPath = "/bin/true";
  EXPECT_TRUE(form.rb_2->userClick());
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(form.ComboBoxWord->userSetText("ENERGY"));
    EXPECT_TRUE(form.find<ui::Button>("search").userClick());
  }
  // Twelve presets and one entry for each of the two rounds: a custom keyword is added again even
  // when it is already listed.
  EXPECT_EQ(form.ComboBoxWord->Items().Count(), 14);
  EXPECT_EQ(form.ComboBoxWord->Items()[13], "ENERGY");
  // The hit is the bare file name, a colon and the line with its leading space.
  EXPECT_EQ(work.read("temp1.txt"), "run.out: ENERGY = 1\r\n");
  EXPECT_TRUE(work.exists("temp2.txt"));
  // A preset is not added again.
  EXPECT_TRUE(form.ComboBoxWord->userSetText(" E("));
  EXPECT_TRUE(form.find<ui::Button>("search").userClick());
  EXPECT_EQ(form.ComboBoxWord->Items().Count(), 14);
  EXPECT_TRUE(dialogs.asked().empty());
}

}  // namespace
