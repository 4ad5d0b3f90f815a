// The POV-Ray dialog: render settings, then the scene written and POV-Ray started on it.
#pragma once

#include <functional>

#include "mainwindow/tools/povray_scene.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mainwindow::tools {

class TFormPOVRay : public ui::Form {
 public:
  TFormPOVRay();

  // Fills the controls from the kept settings (the defaults the first time) and shows.
  void Setup();
  void Button1Click();
  void CheckBoxShowBasementClick();
  // Writes "raytracing.pov" into the current folder and starts POV-Ray on it; a refusal is
  // shown and nothing is written.
  void LaunchPOVRay();

  TPOVSetting POVSettingTmp, POVSettingSave;
  bool bFirstTime = true;
  // What the main window shows; set by the main window before Setup.
  std::function<PovViewInputs()> viewInputs;

  ui::CheckBox *CheckBoxAA, *CheckBoxGI, *CheckBoxSoftShadow, *CheckBoxDrawPBC,
      *CheckBoxShowBasement, *CheckBoxDepthOfField;
  ui::Edit *EditWidth, *EditHeight;
  ui::ComboBox* ComboBoxBg;
  ui::Button* Button1;
};

}  // namespace mainwindow::tools
