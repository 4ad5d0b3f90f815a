#include <gtest/gtest.h>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/rows.h"
#include "ui/tool_bar.h"

namespace {

const ui::Row kRows[] = {
    {ui::Kind::ToolBar, "ToolBar1", "", {0, 0, 300, 29}},
    {ui::Kind::ToolButton, "ToolButton1", "ToolBar1", {}, "Open"},
    {ui::Kind::ToolButton, "ToolButton2", "ToolBar1", {}, "Save"},
};

TEST(ToolBarTest, ButtonsLineUpInCreationOrderAndClickWhileEnabled) {
  ui::Application app;
  ui::Form form("Form1");
  form.SetClientSize(400, 300);
  ui::Build(form, kRows);
  auto& bar = form.find<ui::ToolBar>("ToolBar1");
  auto& open = form.find<ui::ToolButton>("ToolButton1");
  auto& save = form.find<ui::ToolButton>("ToolButton2");
  // A button added later (as another window part does) goes behind the others.
  auto& later = form.add<ui::ToolButton>("ToolButton3", &bar);
  EXPECT_EQ(bar.Top(), 0);
  EXPECT_EQ(bar.Width(), 400);
  EXPECT_EQ(open.Caption(), "Open");
  EXPECT_EQ(open.Left(), 0);
  EXPECT_EQ(save.Left(), 23);
  EXPECT_EQ(later.Left(), 46);
  EXPECT_EQ(save.Height(), bar.ClientHeight());

  save.SetVisible(false);
  EXPECT_EQ(later.Left(), 23);
  bar.SetButtonWidth(40);
  EXPECT_EQ(later.Left(), 40);
  EXPECT_EQ(later.Width(), 40);

  int clicks = 0;
  open.OnClick = [&](ui::Component&) { ++clicks; };
  EXPECT_TRUE(open.userClick());
  open.SetEnabled(false);
  open.userClick();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
