#include "ui/tool_bar.h"

namespace ui {

ToolButton::ToolButton(std::string name) : Control(std::move(name)) {
  // Left alignment is the bar's layout: buttons in creation order, visible ones only.
  SetAlign(TAlign::Left);
  // 23 by 22, the VCL's size of a tool button.
  SetBounds(0, 0, 23, 22);
}

ToolBar::ToolBar(std::string name) : WinControl(std::move(name)) {
  SetAlign(TAlign::Top);
  SetBounds(0, 0, 100, 29);
}

void ToolBar::SetButtonWidth(int width) {
  m_buttonWidth = width;
  for (Control* child : children())
    if (dynamic_cast<ToolButton*>(child)) child->SetWidth(width);
  // The bar lays the buttons out again at their new width.
  Realign();
}

}  // namespace ui
