// The polymer menu (MD > Polymer) and Edit > "Polymer", and the polymer dialogs' hooks into
// the main window.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace ui {
class Application;
}

namespace mainwindow {

class TFormMain;

void addPolymerMenus(TFormMain& main, std::map<std::string, std::function<void()>>& handlers);
// Creates the polymer dialogs and connects them to the main window.
void installPolymerWindows(TFormMain& main, ui::Application& app);
// The view or the atom list put an atom into the fragment-joining dialog's chain end.
void polymerChainEndChanged();

}  // namespace mainwindow
