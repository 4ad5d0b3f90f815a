// The folder the window's commands that write by a bare name work in (the orbital-plot
// files, the engines' scratch names, the animation's frames). It follows the last import or
// run, whose routine returns the folder it worked in; headless code never enters it.
#pragma once

#include <string>

namespace ui {

// Makes `folder` the working folder; an empty or vanished folder leaves it where it was.
void EnterWorkingFolder(const std::string& folder);

}  // namespace ui
