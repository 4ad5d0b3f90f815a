#include "mainwindow/form_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mainwindow/form_msg_dlg.h"
#include "mainwindow/tests/shell_fixture.h"
#include "ui/form.h"

namespace {

using FormListTest = mainwindow::testing::ShellFixture;

TEST_F(FormListTest, EveryFormOfTheProgramIsWellFormed) {
  mainwindow::CreateForms(*app, mainwindow::StartOptions{{}, program.path().string(), 1033});
  ASSERT_EQ(app->forms().size(), 6u);
  EXPECT_EQ(app->MainForm(), app->form<mainwindow::TFormMain>());
  EXPECT_EQ(app->forms()[1].get(), app->form<mainwindow::TFormMsgDlg>());
  std::set<std::string> names;
  for (const auto& form : app->forms()) {
    SCOPED_TRACE(form->Name());
    EXPECT_TRUE(names.insert(form->Name()).second) << "form name used twice";
    ui::testing::ExpectWellFormed(*form);
  }
  // The show handler enables the engines' start items by the paths; handler-less ones stay
  // off all the same.
  app->MainForm()->Show();
  for (const auto& form : app->forms()) ui::testing::ExpectWellFormed(*form);
}

}  // namespace
