/*
 * Checks, with no window, how a tool bar places its buttons on a form 400 wide and when a button's
 * click reaches its handler. The steps share one bar, so later positions rest on the button hidden
 * earlier.
 */
#include <gtest/gtest.h>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/tool_bar.h"

namespace {

TEST(ToolBarTest, ButtonsLineUpInCreationOrderAndClickWhileEnabled) {
  ui::Application app;
  ui::Form form("Form1");
  form.SetClientSize(400, 300);
  auto& bar = form.add<ui::ToolBar>("ToolBar1");
  auto& open = form.add<ui::ToolButton>("ToolButton1", &bar);
  auto& save = form.add<ui::ToolButton>("ToolButton2", &bar);
  open.SetCaption("Open");
  // A button added later (as another window part does) goes behind the others.
  auto& later = form.add<ui::ToolButton>("ToolButton3", &bar);
  EXPECT_EQ(bar.Top(), 0);
  EXPECT_EQ(bar.Width(), 400);
  EXPECT_EQ(open.Caption(), "Open");
  EXPECT_EQ(open.Left(), 0);
  EXPECT_EQ(save.Left(), 23);
  // Two buttons of 23 stand before it: 2 * 23 = 46.
  EXPECT_EQ(later.Left(), 46);
  EXPECT_EQ(save.Height(), bar.ClientHeight());

  save.SetVisible(false);
  EXPECT_EQ(later.Left(), 23);
  bar.SetButtonWidth(40);
  // The second button is still hidden, so only the first, now 40 wide, stands before it.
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
