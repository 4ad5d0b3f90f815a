#include "mainwindow/tools/forms/form_povray.h"

#include <exception>
#include <filesystem>

#include "fileio/atomic_file.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "platform/process.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace fs = std::filesystem;

namespace mainwindow::tools {
namespace {

using ui::Kind;

constexpr const char* kBackgrounds[] = {"Same as main window", "White", "Black"};
constexpr const char* kSceneFile = "raytracing.pov";

// clang-format off
const ui::Row kRows[] = {
    {Kind::CheckBox, "CheckBoxAA", "", {8, 8, 130, 17}, "Anti-Aliasing", {}, ui::kShowHint, -1, "Enable anti-aliasing"},
    {Kind::CheckBox, "CheckBoxGI", "", {8, 30, 130, 17}, "Global Illumination", {}, ui::kShowHint, -1, "Enable global illumination"},
    {Kind::CheckBox, "CheckBoxSoftShadow", "", {8, 52, 130, 17}, "Soft Shadow", {}, ui::kShowHint, -1, "Use soft shadow"},
    {Kind::CheckBox, "CheckBoxDrawPBC", "", {8, 74, 130, 17}, "Draw PBC Cell", {}, ui::kShowHint, -1, "Draw periodic boundary cell for MD trajectory"},
    {Kind::CheckBox, "CheckBoxShowBasement", "", {8, 96, 130, 17}, "Show Basement", {}, ui::kShowHint, -1, "Show infinite plane under the atoms"},
    {Kind::CheckBox, "CheckBoxDepthOfField", "", {8, 118, 130, 17}, "Depth of Field", {}, ui::kShowHint, -1, "Enable depth of field"},
    {Kind::Label, "LabelWidth", "", {148, 8, 40, 13}, "Width"},
    {Kind::Edit, "EditWidth", "", {190, 6, 55, 21}},
    {Kind::Label, "LabelHeight", "", {148, 34, 40, 13}, "Height"},
    {Kind::Edit, "EditHeight", "", {190, 32, 55, 21}},
    {Kind::Label, "LabelBg", "", {8, 144, 80, 13}, "Background"},
    {Kind::ComboBox, "ComboBoxBg", "", {8, 160, 237, 21}, "", kBackgrounds, ui::kDropDownList | ui::kShowHint, -1, "Choose background color"},
    {Kind::Button, "Button1", "", {170, 192, 75, 25}, "Render"},
};
// clang-format on

bool japanese() {
  return model::Language == "JP";
}

// Digits only, as the boxes accept.
void digitsOnly(ui::Edit& edit) {
  ui::OnKeyPress(edit, [](char32_t& key) {
    // Control keys (backspace and the like) still pass.
    if (key >= 32 && (key < '0' || key > '9')) key = 0;
  });
}

}  // namespace

TFormPOVRay::TFormPOVRay() : ui::Form("FormPOVRay", " Ray Tracing") {
  SetClientSize(253, 223);
  ui::Build(*this, kRows);
  QV_BIND(CheckBoxAA);
  QV_BIND(CheckBoxGI);
  QV_BIND(CheckBoxSoftShadow);
  QV_BIND(CheckBoxDrawPBC);
  QV_BIND(CheckBoxShowBasement);
  QV_BIND(CheckBoxDepthOfField);
  QV_BIND(EditWidth);
  QV_BIND(EditHeight);
  QV_BIND(ComboBoxBg);
  QV_BIND(Button1);
  digitsOnly(*EditWidth);
  digitsOnly(*EditHeight);
  ui::OnClick(*this, "Button1", [this] { Button1Click(); });
  ui::OnClick(*this, "CheckBoxShowBasement", [this] { CheckBoxShowBasementClick(); });
}

void TFormPOVRay::Setup() {
  if (bFirstTime) {
    // The defaults on the first setup; later the settings of the last render.
    POVSettingSave = TPOVSetting{};
    bFirstTime = false;
  }
  // Render needs POV-Ray where the program paths say it is.
  Button1->SetEnabled(model::FileExists(model::PovRayPath));
  // The boxes show a copy: closing without a render keeps the saved settings.
  POVSettingTmp = POVSettingSave;
  const TPOVSetting& s = POVSettingTmp;
  CheckBoxAA->SetChecked(s.antialias);
  CheckBoxGI->SetChecked(s.globalill);
  CheckBoxSoftShadow->SetChecked(s.softshadow);
  CheckBoxDrawPBC->SetChecked(s.DrawPBC);
  CheckBoxDepthOfField->SetChecked(s.DepthOfField);
  // Filling the box is no user's click: no Perspective warning now.
  const auto basementClick = CheckBoxShowBasement->OnClick;
  ui::OnClick(*CheckBoxShowBasement, nullptr);
  CheckBoxShowBasement->SetChecked(s.ShowBasement);
  ui::OnClick(*CheckBoxShowBasement, basementClick);
  EditWidth->SetText(std::to_string(s.width));
  EditHeight->SetText(std::to_string(s.height));
  ComboBoxBg->SetItemIndex(ComboBoxBg->Items().IndexOf(s.bgcolor));
  Show();
}

void TFormPOVRay::CheckBoxShowBasementClick() {
  if (!CheckBoxShowBasement->Checked() || !viewInputs || viewInputs().perspective) return;
  ui::ShowMessage(std::string("WARNING: ") +
                  (japanese() ? "「表示」メニューから「遠近法」を選択してください"
                              : "Set \"Perspective\" in \"View\"."));
}

void TFormPOVRay::Button1Click() {
  TPOVSetting& s = POVSettingSave;
  s.antialias = CheckBoxAA->Checked();
  s.globalill = CheckBoxGI->Checked();
  s.softshadow = CheckBoxSoftShadow->Checked();
  s.DrawPBC = CheckBoxDrawPBC->Checked();
  s.ShowBasement = CheckBoxShowBasement->Checked();
  s.DepthOfField = CheckBoxDepthOfField->Checked();
  s.width = model::StrToIntDef(EditWidth->Text(), 0);
  s.height = model::StrToIntDef(EditHeight->Text(), 0);
  // The combo's text is the setting's value: "White", "Black" or the main window's colour.
  s.bgcolor = ComboBoxBg->Text();
  LaunchPOVRay();
}

void TFormPOVRay::LaunchPOVRay() {
  try {
    const std::string scene =
        WritePovScene(POVSettingSave, viewInputs ? viewInputs() : PovViewInputs{}, japanese());
    // The scene goes to the working folder under one fixed name, so each render replaces the last.
    const fs::path folder = fs::current_path();
    fileio::writeFileAtomically((folder / kSceneFile).string(), scene);
    // POV-Ray writes its picture beside the scene, in its working folder.
    platform::startDetached(
        // The scene's bare name, as POV-Ray runs in that folder.
        {model::PovRayPath, PovRayArguments(POVSettingSave, kSceneFile), folder},
        platform::Console::Shown, "POV-Ray");
  } catch (const platform::StartError& e) {
    ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace mainwindow::tools
