// The polymer menu (MD > Polymer) and Edit > "Polymer", and the polymer dialogs' hooks into
// the main window.
#pragma once

namespace ui {
class Application;
class MenuHandlers;
}  // namespace ui

namespace mainwindow {

class TFormMain;

void addPolymerMenus(TFormMain& main, ui::MenuHandlers& handlers);
// Creates the polymer dialogs and connects them to the main window.
void installPolymerWindows(TFormMain& main, ui::Application& app);
// The view or the atom list put an atom into the fragment-joining dialog's chain end.
void polymerChainEndChanged();

}  // namespace mainwindow
