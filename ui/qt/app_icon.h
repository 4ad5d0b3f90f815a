// The suite's icon on every window of a program: the icon theme's "quorvalen" where the
// desktop has it installed, else the program folder's own copy.
#pragma once

#include <string>

namespace ui::qt {

// Sets the application's window icon; the program folder has a trailing "/". Call once the
// QApplication exists.
void setSuiteWindowIcon(const std::string& programFolder);

}  // namespace ui::qt
