// The main window: start-up and shutdown, the menu tree and the menu state that follows the
// settings (engine Start items, language, My Profile).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/crystal_command_group.h"
#include "mainwindow/edit/atom_panel.h"
#include "mainwindow/edit_command_group.h"
#include "mainwindow/file_command_group.h"
#include "mainwindow/md_command_group.h"
#include "mainwindow/qm_command_group.h"
#include "mainwindow/startup.h"
#include "mainwindow/tool_command_group.h"
#include "mainwindow/view/main_view.h"
#include "mainwindow/view_command_group.h"
#include "platform/instance_lock.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace ui {
class MenuHandlers;
}
namespace crystal::pointgroup {
class TFormPointGroup;
}
namespace sterimol {
class TFormSterimolParam;
}
namespace qm::conformer {
struct VorluneHost;
}
namespace mdtools {
class TFormCreateExpandBox;
class TFormRDock;
}  // namespace mdtools
namespace superimpose {
class TFormSuperimpose;
}

namespace mainwindow {

inline constexpr const char* kApplicationTitle = "Quorvalen V6.019";

// What the program block hands the main window.
struct StartOptions {
  std::vector<std::string> args;  // the command line after the program name
  std::string appPath;            // empty: the folder of the running program
  int localeId = -1;              // -1: the user's locale
};

class TFormMain : public ui::Form {
 public:
  explicit TFormMain(StartOptions options = {});
  ~TFormMain() override;
  // The Save As dialog for other windows (the remote-job dialog): true when it saved.
  bool ShowSaveFile_C() { return fileGroup.saveAsPrompt(); }

  // The commands of each menu, with the controls they use.
  FileCommandGroup fileGroup{*this};

  EditCommandGroup editGroup{*this};
  QmCommandGroup qmGroup{*this};
  MdCommandGroup mdGroup{*this};
  CrystalCommandGroup crystalGroup;
  ToolCommandGroup toolGroup{*this};
  ViewCommandGroup viewGroup{*this};

  // The view: the off-screen picture the layers draw on, and the drawing with its state.
  ui::Bitmap Image2;
  view::MainView mainView{Image2};
  // The selection history beside the list (form_main_panel.cpp).
  int SavedAtomNo = 1, SavedRefNo1 = 1, SavedRefNo2 = 1, SavedRefNo3 = 1;
  // Keeps no, no_z, no_z2, no_z3 in step with the list's selection.
  void SyncSelectedAtom();
  void RefreshAtomList();
  // The keyword memos show the keyword text and the text after the molecule as they are now.
  void showKeywordTexts();
  void FillAtomListZmat();
  void FillAtomListQuick();
  void ShowSelectedAtom();
  // The panel into atom no; false (and a message) when a field holds no usable number.
  bool ApplyAtomEditFields(int keepPositions);
  bool ShowZmatValuesOfRefs();
  // The group list refilled from the program folder's parts files as it opens, keeping the
  // chosen group when it is still there.
  void Combo1DropDown();
  void SaveAtomFields();
  // One Mol.'s end: the full atom list, the kept fields brought into range and put back.
  void restoreFieldsAfterOneMol();
  void RestoreAtomFields();
  void FillElementCombo();
  void FillGroupCombo();
  void List1Click();
  // The list's selection moves to the atom (limited to the molecule), without its events.
  void selectAtomInList(int atom);
  // While the superimpose view is on: shows "Cannot change" and returns true.
  bool IsSuperimposeLocked();
  // What the CONFLEX and conformer-generator dialogs ask of this window (conformer_menu.cpp).
  qm::conformer::VorluneHost conformerHost();

  // Set while a group deletion runs the atom commands (editGroup): no question, no undo state
  // of their own.
  bool InnerDeleteFlag = false;

  // The state of the mouse editing on the view (editGroup, form_main_mouse.cpp).
  bool DragFlag = false;
  bool MoveFlag = false;
  int xSTmouse = 0, ySTmouse = 0;
  int hitatom = 0;
  int LastDistance = 0;
  int MouseButtonDown = 0;  // 0 left, 1 right, 2 middle
  int& AddAtomStep = mainView.fields.AddAtomStep;
  int& PickedRef1 = mainView.fields.PickedRef1;
  int& PickedRef2 = mainView.fields.PickedRef2;
  int PickedRef3 = 0;
  int SavedNoZ = 0;
  double& DragAngleTotal = mainView.fields.DragAngleTotal;
  // True when one of the fourteen edit-mode items other than `except` is checked.
  bool anyModeChecked(const char* except = nullptr) const;

  ui::MenuItem& item(const std::string& name) const;

  void FormCreate();
  void FormShow();
  bool FormCloseQuery();

  // Redraws the view from the store and the View menu's settings, then paints it.
  void RedrawMainView();
  void PaintMainView();
  void FormResize();
  // NewMolecule and OpenMoleculeFile (file_menu.cpp) return false when the user cancelled
  // (or a save failed) before anything was read.
  bool NewMolecule();
  bool OpenMoleculeFile(const std::string& path);
  // How a molecule came into the window, for finishArrival.
  struct Arrival {
    // The source may have left atoms without bonds (an engine's output): they get them from
    // the distances. A read through the format table has had its row's say already.
    bool perceiveBonds = false;
    // The read built the internal coordinates already.
    bool internalCoordinatesBuilt = false;
    // Centred (at the origin when "Center" is checked) with the zoom lowered so that a large
    // structure fits the view; an animation frame keeps its place unless "Center" is checked.
    bool centre = true;
  };
  // The one finish of every molecule that arrives in the window: File > Open of every format,
  // the engines' imports, SMILES and the conformer results, the builders' return, an
  // animation frame taken, the molecular library and New all end here. Bonds where the source
  // gave none, the view centred and fitted, the internal coordinates, the atom list and the
  // keyword texts rebuilt, and the view redrawn.
  void finishArrival(const Arrival& arrival);
  // Lowers the zoom until the whole molecule lies inside the view, below the header.
  void fitWholeMolecule();
  // The same for a command that replaced the molecule without its own finish (an engine's
  // import, a builder): nothing when the molecule on show has had one.
  void finishPendingArrival();
  // A frame of an animation being played: drawn as it is, without that finish (the frame
  // loaders place each frame as the player's settings say).
  void redrawPlayedFrame();
  // The molecule replacement (model::MoleculeReplacements) the last finish saw.
  long long finishedReplacement() const { return m_finishedReplacement; }
  void UpdateRecentFileMenu();

  // The main window's own numbers taken once at start.
  int fhdiff = 0;
  int wdiff = 0;
  int PanOffsetX = 0;
  int PanOffsetY = 0;
  const CommandLine& commandLine() const { return m_commandLine; }
  bool othersRunning() const { return m_othersRunning; }

 private:
  friend class FileCommandGroup;
  friend class EditCommandGroup;
  friend class QmCommandGroup;
  friend class MdCommandGroup;
  friend class ToolCommandGroup;
  friend class ViewCommandGroup;

  void buildMenu();

  void buildView();
  void buildPanel();
  edit::AtomFields panelFields() const;
  void showPanelFields(const edit::AtomFields& fields);
  bool checkPanel();
  void applyPanelEdit(bool makeBonds);
  void referenceExit(ui::Edit& field);
  void connectExit();
  int selectedListIndex() const;
  int fieldNumber(const ui::Edit& field) const;
  int m_selectedIndex = -1;
  bool checked(const char* name) const;
  void toggle(const char* name);
  void toggleAndRedraw(const char* name);
  void syncViewFromControls();
  void syncControlsFromView();

  StartOptions m_options;
  CommandLine m_commandLine;
  std::optional<platform::InstanceLock> m_lock;
  bool m_othersRunning = false;
  int m_logHandler = 0;
  int m_readHandler = 0;
  long long m_finishedReplacement = -1;
  int m_redrawHandler = 0;
  int m_undoHandler = 0;
  bool m_viewShown = false;
  // The close was agreed to: the toolkit's own close of the window on the way out must not
  // ask the save question a second time.
  bool m_closeAgreed = false;
  // The text of an atom panel field when it got the focus: an edit applies only when it differs.
  std::string m_editOldText;
};

// The superimpose window's hooks into the main window and the scene writer.
void installSuperimposeWindow(TFormMain& main, superimpose::TFormSuperimpose& window);
// The point-group window's hooks into the main window and its drawing over the main view.
void installPointGroupWindow(TFormMain& main, crystal::pointgroup::TFormPointGroup& window);
// The cell tools' hooks into the main window.
void installCellTools(TFormMain& main, mdtools::TFormCreateExpandBox& cellBox,
                      mdtools::TFormRDock& rdock);
// The Sterimol window's hooks into the main window's atom fields and view.
void installSterimolWindow(TFormMain& main, sterimol::TFormSterimolParam& window);
// Closes the point-group window when it is open; File > New calls it.
void ClosePointGroupWindow();

// A plain box: program + " not found" and where to set its path.
void ShowProgramNotFound(const std::string& program);
// Runs a menu command; a failure is shown and leaves the data as the command left it.
void runGuarded(const std::function<void()>& command);
// After an engine's keyword import: the current file takes the first extension of the
// registry's format `formatId` when it has none of the format's (nothing is written).
void renameCurrentFileFor(const std::string& formatId);
// After an engine's keyword dialog: the input its Set wrote (empty: none) becomes the current
// file, and returns for the run that opened the dialog.
std::string adoptWrittenInput(const std::string& written);

}  // namespace mainwindow
