// The controls of the main window's atom editing: the atom list, the atom panel's fields and
// combos, the edit buttons of the tool bar; and the tool bar's making.
#pragma once

#include "ui/controls_fwd.h"

namespace ui {
class MenuHandlers;
class ToolBar;
}  // namespace ui

namespace mainwindow {

class TFormMain;

class EditCommandGroup {
 public:
  explicit EditCommandGroup(TFormMain& main) : m_main(main) {}

  // The tool bar under the view with Open, Save and the edit buttons, wired to their commands.
  void buildToolBar();
  // Undo and Redo, the orientation, origin and mirror-image commands and the rotation style
  // items of the mouse (form_main_edit.cpp).
  void addMenus(ui::MenuHandlers& handlers);
  // The Center item and the centring of the store are one setting.
  void setCentreOfMass(bool on);

  ui::ListBox* List1 = nullptr;
  ui::Edit *no = nullptr, *no_z = nullptr, *no_z2 = nullptr, *no_z3 = nullptr;
  ui::Edit *ina = nullptr, *inb = nullptr, *inc = nullptr, *atomi = nullptr;
  ui::Edit *goed1 = nullptr, *goed2 = nullptr, *goed3 = nullptr, *no_temp = nullptr;
  ui::ComboBox *lopt1 = nullptr, *lopt2 = nullptr, *lopt3 = nullptr;
  ui::ComboBox *AtomCombo = nullptr, *Combo1 = nullptr;
  ui::Button* ChangeElm = nullptr;
  // The factor on the covalent radii that decides a bond.
  ui::Edit* Connect = nullptr;
  ui::ToolBar* ToolBar1 = nullptr;

 private:
  void undoRedoClick(int redo);

  TFormMain& m_main;
};

}  // namespace mainwindow
