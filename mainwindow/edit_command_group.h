// The controls of the main window's atom editing: the atom list, the atom panel's fields and
// combos, the edit buttons of the tool bar; and the tool bar's making.
#pragma once

#include <string>
#include <vector>

#include "ui/controls_fwd.h"
#include "ui/types.h"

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

  // The partial commands (rotate, move, delete, fix or free, clean and centre a group, Partially
  // Copy) and the Set values of one bond length, angle or dihedral (form_main_partial.cpp).
  void addPartialMenuHandlers(ui::MenuHandlers& handlers);
  // Mouse editing on the view: placing atoms, picking references, dragging groups, the wheel's
  // zoom and the gestures (form_main_mouse.cpp).
  void addGestureAndMouse();
  void Picture1MouseDown(ui::MouseButton button, ui::TShiftState shift, int x, int y);
  void Picture1MouseMove(ui::TShiftState shift, int x, int y);
  void Picture1MouseUp(ui::MouseButton button, ui::TShiftState shift, int x, int y);
  void FormMouseWheel(int delta);
  void FormGesture(const ui::TGestureEventInfo& info);
  // The atom commands (form_main_atoms.cpp), which other commands call too.
  void ButtonDelAtomClick();
  void ChangeSelectedElement(const std::string& symbol);
  void DeleteAtomRegenerating(int d);
  // Replace Group: the current terminal atom becomes the group chosen in Combo1.
  void partsAddClick();
  // The atom and bond items of the Edit menus (form_main_atoms.cpp).
  void addAtomBondMenuHandlers(ui::MenuHandlers& handlers);
  // The edit buttons ("Add", "Chg", the group buttons) and the tool buttons "Add Bond",
  // "Delete Bond" and "Clean" (form_main_groups.cpp); "Del" is ButtonDelAtomClick, "Repl"
  // partsAddClick and "Add Hydrogen" ToolButton5Click.
  void AddButtonClick();
  void ChangeElmClick();
  void Csp3Click();
  void Csp2Click();
  void C6H6Click();
  void ToolButton3Click();
  void ToolButton4Click();
  void ToolButton6Click();
  // Combo1 selects the entry, or nothing when the list has none of that name.
  void selectGroupEntry(const std::string& group);
  // The group commands: rings, Save Group, Delete Group (form_main_groups.cpp).
  void addGroupMenuHandlers(ui::MenuHandlers& handlers);
  // The hydrogen commands (form_main_hydrogens.cpp); ToolButton5Click adds one hydrogen
  // net to the current atom.
  void ToolButton5Click();
  void N1AtomH2Click();
  void N1AtomH3Click();
  void addHydrogenMenuHandlers(ui::MenuHandlers& handlers);

 private:
  void undoRedoClick(int redo);
  void makeRingClick();
  void SaveParts1Click();
  void DeleteParts1Click();
  void attachRingGroup(int atom, const std::string& group);
  // Combo1 and the store's copy of its text show the group.
  void chooseGroup(const std::string& group);
  void deleteAtomNumbered(int atom);
  // After a clean: says so when the small force field stood in for MMFF94.
  void tellCleanFallback();
  // The atom left at a cut bond: a hydrogen on it, or gone when no bond is left.
  void capCutAtom(int atom);
  bool listLineHasZmatrixValues(int line) const;
  // The common start of an atom command: false under the superimpose lock or while a mode
  // other than ownMode is on; clears the charges and the dipole arrow, unchecks Move All.
  bool beginAtomCommand(const char* ownMode);
  void endChangeDihedral();
  void deleteTerminalGroup(int d, const std::vector<int>& hydrogens);
  // Text written over the view at (0, y), font size 10; red or the window's text colour.
  void writeOnView(int y, const std::string& text, bool red);
  bool placeNewAtom(int x, int y);
  void attachLastAtom(int reference);
  void pickReference(int x, int y);
  void dragRepaint(bool bigAsBs1);
  void dragStep(ui::TShiftState shift, int x, int y);
  void endDrag();
  bool beginPartialCommand(const char* ownMode);
  void partialDeleteClick();
  void partialFixFreeClick();
  void groupCentreClick();
  void setBondLengthClick();
  void setBondAngleClick();
  void setDihedralClick();
  // "Partially Copy": the Copy Group dialog, then the copies of the group.
  void copyGroupClick();
  // Starts a Set command: false when it may not run or only unchecked the Set item.
  bool beginSetValue();
  // Set unchecked and the view redrawn; after a change the list and panel follow.
  void endSetValue(bool changed);

  TFormMain& m_main;
};

}  // namespace mainwindow
