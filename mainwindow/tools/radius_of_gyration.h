// The radius-of-gyration report of the Others menu.
#pragma once

#include <string>

namespace mainwindow::tools {

// Two lines: "Molecular Weight " and "Radius of Gyration " (Å), each number "0.00" right-
// aligned in 10 characters with a decimal point whatever the locale.
std::string RadiusOfGyrationReport();

}  // namespace mainwindow::tools
