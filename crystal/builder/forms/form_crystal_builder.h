// TFormCrystalBuilder: the crystal builder window, shown in place of the main window: the
// four views, the view controls and the step wizard over the builder's own crystal model.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "crystal/crystal_model.h"
#include "crystal/views/forms/crystal_builder_host.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "crystal/views/view_param.h"
#include "model/atom_param.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace crystal::builder {

class TFrameCrystalWizard;
class TFormCrystalViewSetting;
class TFormCrystalRepeat;
class TFormCheckXYZ;
class TFormCIFToXYZ;

// Nothing passes from the main molecule into the builder; a result goes back only as the
// file the save step wrote, which the main window then opens (Finish).
class TFormCrystalBuilder : public ui::Form, public views::CrystalBuilderHost {
 public:
  TFormCrystalBuilder();
  ~TFormCrystalBuilder() override;

  // Sets the mode, then Init: every opening starts from the one-carbon default crystal.
  void ChangeMode(TSolidMode mode);
  // Takes effect at the next showing: the Debug menu.
  void DebugMode(bool flag) { m_bDebug = flag; }
  void ChangeModeOnly(TSolidMode mode) override;
  void Init();
  void SetParam();
  // Reads a CIF into the model. False, with a message naming the file and line, when the
  // reader refuses it; the model then keeps its crystal.
  bool ReadFile(const std::string& FilePath);
  // After a save, hides the builder and hands the saved file to openInMainWindow.
  void Finish() override;
  // The main window's open of a file as its current one; set by the window.
  std::function<void(const std::string& path)> openInMainWindow;
  void Resize();

  void FormCreate();
  void FormShow();
  bool CloseBuilder();
  void MenuItemOpenClick();
  void ResetClick();
  void EditDiscardSymmetryClick();
  void MenuItemRandomClick();
  void MenuItemCenteringClick();
  void MenuItemThreeViewClick();
  void RotateModeClick(ui::MenuItem& item);
  void MenuItemViewSettingClick();
  void MenuItemRepeatClick();
  void CheckCIF1Click();
  void CIFtoXYZ1Click();
  void MenuItemCleavePlaneClick();
  void MenuItemInsertVacuumClick();
  void MenuCloseClick();
  void DropFiles(const std::vector<std::string>& files);

  // The host side of the controller.
  views::TFrameThreeView& FrameThreeView() override { return *m_FrameThreeView; }
  views::TFrameViewControl& FrameViewControl() override { return *m_FrameViewControl; }
  views::TCrystalViewParam& ViewParam() override { return m_ViewParam; }
  TCrystalModel& Model() override { return m_Model; }
  ui::MenuItem* MenuItemCentering() override { return MenuItemCentering_; }
  void UpdateMemo() override;
  void ClearActiveControl() override { SetActiveControl(nullptr); }

  model::TAtomParam m_AtomParam;
  views::TCrystalViewParam m_ViewParam;
  TCrystalModel m_Model;
  views::TCrystalViewController m_ViewController;
  TFrameCrystalWizard* m_FrameCrystalWizard = nullptr;
  views::TFrameThreeView* m_FrameThreeView = nullptr;
  views::TFrameViewControl* m_FrameViewControl = nullptr;
  bool m_bDebug = false;

  // The display-switch window, created with the other forms; may stay null.
  TFormCrystalViewSetting* FormCrystalViewSetting = nullptr;
  // The repeat-count window, made when first asked for.
  TFormCrystalRepeat* FormCrystalRepeat = nullptr;
  // The debug menu's check windows, likewise.
  TFormCheckXYZ* FormCheckXYZ = nullptr;
  TFormCIFToXYZ* FormCIFToXYZ = nullptr;

  ui::MainMenu* MainMenu1 = nullptr;
  ui::MenuItem* MenuFile = nullptr;
  ui::MenuItem* MenuEdit = nullptr;
  ui::MenuItem* MenuView = nullptr;
  ui::MenuItem* MenuTool = nullptr;
  ui::MenuItem* MenuClose = nullptr;
  ui::MenuItem* MenuDebug = nullptr;
  ui::MenuItem* MenuItemCentering_ = nullptr;
  ui::MenuItem* MenuItemThreeView = nullptr;
  ui::OpenDialog* OpenDialog = nullptr;

 private:
  void readElementTable();
  void showMainWindow();
  bool confirmDiscard(const std::string& question);
};

}  // namespace crystal::builder
