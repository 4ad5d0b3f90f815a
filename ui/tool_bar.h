// Tool bars: a strip of tool buttons, laid out left to right in the order they are made.
#pragma once

#include <string>

#include "ui/control.h"

namespace ui {

// Make one with the tool bar as parent: Form::add<ToolButton>("ToolButton1", ToolBar1). It
// takes the bar's button width and the bar's height; a hidden button leaves no gap. The
// user's click fires OnClick (nothing while disabled).
class ToolButton : public Control {
 public:
  explicit ToolButton(std::string name);
};

// Top-aligned from the start, as the original's tool bar.
class ToolBar : public WinControl {
 public:
  explicit ToolBar(std::string name);
  int ButtonWidth() const { return m_buttonWidth; }
  // Resizes the buttons made so far and those made later.
  void SetButtonWidth(int width);

 private:
  int m_buttonWidth = 23;
};

}  // namespace ui
