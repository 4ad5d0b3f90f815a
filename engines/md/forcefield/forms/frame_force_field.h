// TFrameForceField: the GROMACS keyword dialog's "Force Field" panel, which either generates
// a whole-system .top and .gro for the main molecule or takes an existing .top.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engines/md/forcefield/ff_setting.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace forcefield {

class TFrameForceField : public ui::Frame {
 public:
  explicit TFrameForceField(std::string name = "FrameForceField");

  // The committed settings to their defaults (once, when the keyword dialog is made).
  void Initialize();
  // The controls from the committed settings (each time the keyword dialog is shown).
  void Setup();
  // The controls into the committed settings (the keyword dialog accepted).
  void SaveSettings();
  void SetUIEnabled(bool input);
  void UpdateUIState();
  bool UseExistingTop() const { return !FFSettingSave.bGenerate; }
  // Before a run: asks for the .gro and .top and writes them, or takes the existing .top with
  // the current .gro file. False stops the run.
  bool SaveTopAndGro();
  std::string GetFnameGro() const { return sFileGro; }
  std::string GetFnameTop() const { return sFileTop; }
  void ButtonDumpClick();

  // The main program's Save As dialog; the path saved to, or none when the user did not save.
  // Empty: not saved.
  std::function<std::optional<std::string>()> saveAsDialog;
  // The .gro the panel wrote (or took) is now the main window's file. Empty: nothing.
  std::function<void(const std::string& path)> onCurrentFileChanged;
  // The main window's current file: the .gro beside which the panel asks and which it takes
  // with an existing .top. The window sets it before the dialog is used.
  std::string currentFile;

  TRFFSetting FFSettingSave, FFSettingTemp;
  std::string sFileGro, sFileTop;

  ui::RadioButton *RadioButtonGenerate, *RadioButtonLoad, *RadioButtonAssign, *RadioButtonUser;
  ui::Edit *EditLoad, *EditGenerateCell;
  ui::CheckBox *CheckBoxEnable, *CheckBoxPosresProtein, *CheckBoxGenerateCell;
  ui::ComboBox *ComboBoxFF, *ComboBoxFFProtein, *ComboBoxWater, *ComboBoxCharge;

 private:
  void FillForceFieldCombos();
  void SaveSettingsTemp();
  TRFFSetting readControls() const;
  bool OpenTopDialog();
  // The .gro, then the .top name; false when cancelled or an overwrite was refused.
  bool askFileNames(bool dump);
  void adoptWrittenGro();
  bool m_setting = false;
};

}  // namespace forcefield
