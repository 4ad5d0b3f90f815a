// The main window's File commands that need its dialogs: Save As, the editor on an engine's
// output, My Profile, the desktop entries, the element table of the settings and the file
// the command line names; with the controls they use.
#pragma once

#include <string>
#include <vector>

#include "ui/controls_fwd.h"

namespace ui {
class MenuHandlers;
class ToolButton;
}  // namespace ui

namespace mainwindow {

class TFormMain;

class FileCommandGroup {
 public:
  explicit FileCommandGroup(TFormMain& main) : m_main(main) {}

  // The File menu (New, Open, the recent files, Save, Save As, My Profile, the editors, the
  // viewers, Create Shortcut, Exit) and the files dropped on the window.
  void addMenus(ui::MenuHandlers& handlers);
  // Yes saves (under the current name, or through Save As) and goes on only when it saved.
  bool askToSaveChanges(bool underCurrentName);
  // Save: through Save As while the molecule has no file name (after New, at start).
  bool saveUnderCurrentName();
  // File commands and viewer launches (file_menu.cpp).
  void NewmolClick();
  void OpenfileClick();
  void ToolButton1Click();
  void ToolButton2Click();
  void FormDropFiles(const std::vector<std::string>& files);
  void N3DviewClick();
  void jmolClick();
  void MercuryClick();
  void chimeViewClick();
  void jobmanagerClick();
  // Save As proposing the current file; true when it saved.
  bool saveAsPrompt();
  // The same, the dialog proposing `proposed` in its folder.
  bool saveAsPrompt(const std::string& proposed);
  // The chosen output (proposed as the current file's base name + `suffix`) in the editor.
  void EditOutputFile(const std::string& suffix, const std::string& filter);
  // The command line's file, opened at the first full redraw; a batch run that cannot read it
  // ends with status 1.
  void handOffCommandLineFile();
  void CheckDuplicateElements();
  void ResetElementTable();
  // The desktop entries; a failure is shown, or thrown on with `rethrow`.
  void createShortcuts(bool rethrow = false);
  // File > Superimpose (superimpose_menu.cpp).
  void addSuperimposeMenus(ui::MenuHandlers& handlers);

  ui::OpenDialog* OpenDialog1 = nullptr;
  ui::SaveDialog* SaveDialog1 = nullptr;
  ui::Edit* inputdat = nullptr;  // hidden: carries the command-line file to the first show
  // Below the view: Open and Save first; other commands add their buttons behind them.
  ui::ToolButton *ToolButton1 = nullptr, *ToolButton2 = nullptr;

 private:
  void superaddClick();
  void superviewClick();
  void superoneClick();
  // The File menu's commands and launches (file_menu.cpp), the remaining path items
  // (program_path_menu.cpp).
  void addFileMenus(ui::MenuHandlers& handlers);
  void addProgramPathMenus(ui::MenuHandlers& handlers);
  std::string chooseFileToEdit(const std::string& folder, const std::string& name,
                               const std::string& filter);
  void saveMyprofClick();
  void loadMyprofClick();
  void initMyprofClick();

  TFormMain& m_main;
};

}  // namespace mainwindow
