// The main window's menu tree as data: one row per item, in menu order.
#pragma once

#include <vector>

#include "ui/menu_rows.h"

namespace mainwindow {

using ui::MenuRow;

const std::vector<MenuRow>& MainMenuRows();

}  // namespace mainwindow
