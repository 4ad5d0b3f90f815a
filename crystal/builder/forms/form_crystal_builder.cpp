#include "crystal/builder/forms/form_crystal_builder.h"

#include <cctype>
#include <exception>
#include <filesystem>

#include "crystal/builder/forms/form_cif_check.h"
#include "crystal/builder/forms/form_crystal_repeat.h"
#include "crystal/builder/forms/form_crystal_view_setting.h"
#include "crystal/builder/forms/frame_crystal_wizard.h"
#include "crystal/crystal_file.h"
#include "crystal/views/crystal_view.h"
#include "crystal/views/forms/frame_three_view.h"
#include "crystal/views/forms/frame_view.h"
#include "crystal/views/forms/frame_view_control.h"
#include "model/file_error.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/user_folder.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

const ui::MenuRow kMenu[] = {
    {"", "MenuFile", "&File", "", 0},
    {"MenuFile", "MenuItemNew", "&New", "Ctrl+N", 0},
    {"MenuFile", "MenuItemOpen", "&Open", "Ctrl+O", 0},
    {"", "MenuEdit", "&Edit", "", 0},
    {"MenuEdit", "EditDiscardSymmetry", "Discard symmetry", "", 0},
    {"MenuEdit", "MenuItemRandom", "Assign Atoms", "", 0},
    {"", "MenuView", "&View", "", 0},
    {"MenuView", "MenuItemCentering", "Centering", "", ui::kChecked},
    {"MenuView", "MenuItemThreeView", "Three View Drawing", "", 0},
    {"MenuView", "MenuRotation", "Rotation", "", 0},
    {"MenuRotation", "rotFree", "Free", "", ui::kChecked},
    {"MenuRotation", "rotAxisX", "a-axis", "", 0},
    {"MenuRotation", "rotAxisY", "b-axis", "", 0},
    {"MenuRotation", "rotAxisZ", "c-axis", "", 0},
    {"MenuView", "MenuItemViewSetting", "Setting", "", 0},
    {"MenuView", "MenuItemRepeat", "Repeat", "", 0},
    {"", "MenuTool", "&Tool", "", 0},
    {"MenuTool", "MenuItemCleavePlane", "Cleave Plane", "", 0},
    {"MenuTool", "MenuItemInsertVacuum", "Insert Vacuum", "", 0},
    {"", "MenuClose", "Return To Quorvalen", "", 0},
    // Shown only in a debug session (m_bDebug), for checking the CIF reader.
    {"", "MenuDebug", "Debug", "", ui::kHidden},
    {"MenuDebug", "CheckCIF1", "CheckCIF", "", 0},
    {"MenuDebug", "CIFtoXYZ1", "CIFtoXYZ", "", 0},
};

// In the order of the view's rotate modes 0 to 3.
const char* const kRotationItems[] = {"rotFree", "rotAxisX", "rotAxisY", "rotAxisZ"};

const char* const kReturnToMain = "Return To Quorvalen";
const char* const kReturnToBuilder = "Return To Crystal Builder";

std::string upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

bool yes(const std::string& text) {
  return ui::MessageDlg(text, ui::TMsgDlgType::Warning, ui::mbYesNo) == ui::mrYes;
}

}  // namespace

TFormCrystalBuilder::TFormCrystalBuilder()
    : ui::Form("FormCrystalBuilder", "Quorvalen Crystal Builder"),
      m_Model(m_AtomParam),
      m_ViewController(*this) {
  SetClientSize(1000, 700);
  MainMenu1 = &add<ui::MainMenu>("MainMenu1");
  SetMenu(MainMenu1);
  ui::MenuHandlers handlers;
  handlers["MenuItemNew"] = [this] { ResetClick(); };
  handlers["MenuItemOpen"] = [this] { MenuItemOpenClick(); };
  handlers["EditDiscardSymmetry"] = [this] { EditDiscardSymmetryClick(); };
  handlers["MenuItemRandom"] = [this] { MenuItemRandomClick(); };
  handlers["MenuItemCentering"] = [this] { MenuItemCenteringClick(); };
  handlers["MenuItemThreeView"] = [this] { MenuItemThreeViewClick(); };
  for (const char* name : kRotationItems)
    handlers[name] = [this, name] { RotateModeClick(*MainMenu1->Items().findItem(name)); };
  handlers["MenuItemViewSetting"] = [this] { MenuItemViewSettingClick(); };
  handlers["MenuItemRepeat"] = [this] { MenuItemRepeatClick(); };
  handlers["CheckCIF1"] = [this] { CheckCIF1Click(); };
  handlers["CIFtoXYZ1"] = [this] { CIFtoXYZ1Click(); };
  handlers["MenuItemCleavePlane"] = [this] { MenuItemCleavePlaneClick(); };
  handlers["MenuItemInsertVacuum"] = [this] { MenuItemInsertVacuumClick(); };
  handlers["MenuClose"] = [this] { MenuCloseClick(); };
  ui::BuildMenu(*MainMenu1, kMenu, handlers);
  MenuFile = &find<ui::MenuItem>("MenuFile");
  MenuEdit = &find<ui::MenuItem>("MenuEdit");
  MenuView = &find<ui::MenuItem>("MenuView");
  MenuTool = &find<ui::MenuItem>("MenuTool");
  MenuClose = &find<ui::MenuItem>("MenuClose");
  MenuDebug = &find<ui::MenuItem>("MenuDebug");
  MenuItemCentering_ = &find<ui::MenuItem>("MenuItemCentering");
  MenuItemThreeView = &find<ui::MenuItem>("MenuItemThreeView");
  OpenDialog = &add<ui::OpenDialog>("OpenDialog");
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnCloseQuery(*this, [this](bool& canClose) { canClose = CloseBuilder(); });
  ui::OnDropFiles(*this, [this](const std::vector<std::string>& files) { DropFiles(files); });
  ui::OnMouseWheel(*this, [this](ui::TShiftState, int delta, int, int, bool& handled) {
    // A focused control keeps the wheel for itself; otherwise the wheel zooms the views.
    if (ActiveControl() != nullptr) return;
    handled = true;
    if (delta < 0)
      m_ViewController.OnFormCrystalBuilderMouseWheelDown();
    else
      m_ViewController.OnFormCrystalBuilderMouseWheelUp();
  });
}

TFormCrystalBuilder::~TFormCrystalBuilder() = default;

void TFormCrystalBuilder::FormCreate() {
  m_bDebug = false;
  // A CIF dropped on the window replaces the crystal, as Open does.
  SetAcceptFiles(true);
  if (model::Language == "JP") {
    MenuFile->SetCaption("ファイル");
    MenuEdit->SetCaption("編集");
    MenuView->SetCaption("表示");
    MenuTool->SetCaption("ツール");
    MenuClose->SetCaption("Quorvalenに戻る");
  }
  readElementTable();
  for (int i = 0; i < m_AtomParam.m_count; ++i)
    // Element symbols are matched without case, so a table naming one twice is pointed out.
    for (int j = i + 1; j < m_AtomParam.m_count; ++j)
      if (upper(m_AtomParam.m_element[i]) == upper(m_AtomParam.m_element[j]))
        ui::MessageDlg(upper(m_AtomParam.m_element[j]) + "\nalready defined",
                       ui::TMsgDlgType::Information, ui::mbOK);
  MenuItemThreeView->SetChecked(m_ViewParam.m_bThreeView);
  // The frames come after the element table is read: the views draw with it.
  m_FrameThreeView =
      &add<views::TFrameThreeView>("FrameThreeView", nullptr, m_ViewParam, m_ViewController,
                                   m_Model, m_AtomParam, views::ViewClassOf<views::TCrystalView>());
  m_FrameCrystalWizard = &add<TFrameCrystalWizard>("FrameCrystalWizard", nullptr, m_Model,
                                                   m_ViewController, m_ViewParam);
  m_FrameViewControl =
      &add<views::TFrameViewControl>("FrameViewControl", nullptr, m_ViewParam, m_ViewController);
  SetColor(ui::clSkyBlue);
}

void TFormCrystalBuilder::readElementTable() {
  // The table the main program already reads: a local edition beside it wins when it holds
  // the full table. Nothing is copied into the program folder, which may not be writable.
  const std::string app = model::AppPath;
  const std::string local = model::workingSettingsFile();
  const std::string shipped = app + "atoms.xjx";
  try {
    bool read = false;
    if (std::filesystem::exists(local)) {
      try {
        m_AtomParam.ReadParam(local, 0);
        // 113: every element of the shipped table; a shorter local edition is not taken.
        read = m_AtomParam.m_count == 113;
      } catch (const model::ParseError&) {
        // The start has warned of the damaged working file already; the shipped table serves.
      }
    }
    if (!read) m_AtomParam.ReadParam(shipped, 0);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormCrystalBuilder::ChangeMode(TSolidMode mode) {
  m_Model.SetMode(mode);
  Init();
}

// Unlike ChangeMode, the crystal stays: only the mode's settings change.
void TFormCrystalBuilder::ChangeModeOnly(TSolidMode mode) {
  m_Model.SetMode(mode);
  SetParam();
}

void TFormCrystalBuilder::Init() {
  m_Model.Init();
  m_FrameCrystalWizard->Init();
  Resize();
  SetParam();
  m_ViewController.OnUpdateModel();
  // A fresh builder has nothing to lose yet.
  m_Model.m_bModified = false;
}

void TFormCrystalBuilder::SetParam() {
  model::TCrystal& crystal = m_Model.m_Crystal;
  const TSolidMode mode = m_Model.GetMode();
  const bool cleave = mode == SOLID_MODE_CLEAVE;
  const bool vacuum = mode == SOLID_MODE_VACUUM;
  const bool crystalMode = !cleave && !vacuum;
  // A cleave needs a 7 × 7 × 7 block for the plane to cut through; the other modes show a
  // single cell.
  const int repeat = cleave ? 7 : 1;
  crystal.m_bCut = cleave;
  crystal.m_nA = crystal.m_nB = crystal.m_nC = repeat;
  crystal.m_bEvenRepeat = cleave;
  m_ViewParam.m_bDrawMultiCell = !cleave;
  m_ViewParam.m_bDrawCell = true;
  m_ViewParam.m_bDrawReformCell = false;
  m_ViewParam.m_bDrawMiller = cleave;
  m_ViewParam.m_bTranslucent = !cleave;
  // While cleaving or inserting vacuum the file, edit and tool menus are hidden, and the last
  // menu returns to the builder rather than to the main window.
  MenuFile->SetVisible(crystalMode);
  MenuEdit->SetVisible(crystalMode);
  MenuTool->SetVisible(crystalMode);
  MenuClose->SetCaption(crystalMode ? kReturnToMain : kReturnToBuilder);
  if (crystalMode) m_ViewParam.m_title = "Crystal Builder";
  if (cleave) m_ViewParam.m_title = "Cleave Crystal";
  // The wizard shows the page of the new mode.
  m_FrameCrystalWizard->Reset();
  if (TFormCrystalViewSetting* setting = FormCrystalViewSetting; setting != nullptr) {
    setting->Translucent->SetChecked(m_ViewParam.m_bTranslucent);
    setting->Element->SetChecked(m_ViewParam.m_bDrawAnnotation);
    setting->DisplayBoundary->SetChecked(!crystal.m_bDeleteBoundary);
    setting->DisplayBond->SetChecked(m_ViewParam.m_bDrawBond);
    // The view settings window shows the new mode's state; what a mode fixes cannot be changed.
    setting->DisplayBoundary->SetEnabled(crystalMode);
    setting->Translucent->SetEnabled(!cleave);
  }
  SetCaption(m_ViewParam.m_title);
}

void TFormCrystalBuilder::Resize() {
  const int w = Width(), h = Height();
  const int wW = m_FrameCrystalWizard->Width();
  const int cH = m_FrameViewControl->Height();
  // The views take what the wizard column leaves; 60 covers the title and menu bars.
  m_FrameThreeView->SetBounds(1, 1, std::max(w - wW - 15, 1), std::max(h - 60, 28));
  m_FrameThreeView->Resize({m_FrameThreeView->Width(), m_FrameThreeView->Height()});
  m_FrameViewControl->SetBounds(w - wW - 14, 1, m_FrameViewControl->Width(), cH);
  m_FrameCrystalWizard->SetBounds(w - wW - 13, cH + 1, wW, m_FrameCrystalWizard->Height());
}

void TFormCrystalBuilder::UpdateMemo() {
  m_FrameCrystalWizard->UpdateMemo();
}

void TFormCrystalBuilder::FormShow() {
  m_FrameCrystalWizard->UpdateMemo();
  if (ui::Form* main = ui::app().MainForm(); main != nullptr && main != this) {
    // The builder takes the main window's place while it is open.
    SetBounds(main->Left(), main->Top(), main->Width(), main->Height());
    main->Hide();
  }
  // The menu marks the rotate mode the first view keeps.
  const int rotation = m_FrameThreeView->GetFrameView(0)->m_View->m_iRotateMode;
  for (int i = 0; i < 4; ++i) find<ui::MenuItem>(kRotationItems[i]).SetChecked(i == rotation);
  SetCaption(m_ViewParam.m_title);
  Resize();
  m_FrameThreeView->UpdateView();
  MenuDebug->SetVisible(m_bDebug);
}

bool TFormCrystalBuilder::confirmDiscard(const std::string& question) {
  return !m_Model.m_bModified || yes("Present structure will be discarded.\n" + question);
}

bool TFormCrystalBuilder::ReadFile(const std::string& FilePath) {
  model::TCrystal crystal;
  try {
    (void)ReadCIF(FilePath, crystal, m_Model.m_HM);
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::Error, ui::mbOK);
    return false;
  }
  // Read into a scratch crystal first, so a file that fails leaves the current one whole.
  m_Model.m_Crystal = std::move(crystal);
  // The views show atoms and bonds built from the crystal, not the crystal itself.
  m_Model.RebuildAtomsBonds();
  m_Model.m_bModified = false;
  m_Model.m_strFilePath = FilePath;
  m_FrameCrystalWizard->FillInForm();
  return true;
}

void TFormCrystalBuilder::MenuItemOpenClick() {
  if (!confirmDiscard("Are you sure to continue?")) return;
  const std::filesystem::path current(m_Model.m_strFilePath);
  OpenDialog->SetInitialDir(current.parent_path().string());
  OpenDialog->SetFileName("temp");
  OpenDialog->SetFilter("CIF(*.cif)|*.cif|");
  OpenDialog->SetFilterIndex(1);
  if (!OpenDialog->Execute()) return;
  // The chosen file is read into a fresh builder; a refused file leaves the default crystal.
  Init();
  (void)ReadFile(OpenDialog->FileName());
  m_FrameThreeView->UpdateView();
  m_FrameCrystalWizard->UpdateMemo();
}

void TFormCrystalBuilder::DropFiles(const std::vector<std::string>& files) {
  if (files.empty()) return;
  if (files.size() > 1) {
    ui::MessageDlg("Unable to read files at once.", ui::TMsgDlgType::Information, ui::mbOK);
    return;
  }
  // A drop replaces the crystal as an open does, so the user's unsaved work is asked about.
  if (!confirmDiscard("Are you sure to continue?")) return;
  (void)ReadFile(files.front());
  m_FrameThreeView->UpdateView();
  m_FrameCrystalWizard->UpdateMemo();
}

void TFormCrystalBuilder::ResetClick() {
  if (m_Model.m_bModified && !yes("Reset?")) return;
  Init();
}

void TFormCrystalBuilder::EditDiscardSymmetryClick() {
  if (!yes("Do you really want to discard symmetry?")) return;
  m_Model.m_Crystal.DiscardSymmetry();
  m_Model.RebuildAtomsBonds();
  m_FrameCrystalWizard->FillInForm();
  m_ViewController.OnUpdateModel();
}

void TFormCrystalBuilder::MenuItemRandomClick() {
  if (!yes(std::string("Atoms would be randomly assigned on the each sites according to") +
           " _atom_site_occupancy records in CIF file." + " Do you really want to continue?"))
    return;
  const model::TCrystal& crystal = m_Model.m_Crystal;
  // In a single cell the random occupancy has too few sites to follow the fractions.
  if (crystal.m_nA == 1 && crystal.m_nB == 1 && crystal.m_nC == 1 &&
      !yes(std::string("This system is recommended to be sufficiently repeated.") +
           " Do you really want to continue?"))
    return;
  m_Model.RandomOccupancy();
  m_ViewController.OnUpdateModel();
}

void TFormCrystalBuilder::MenuItemCenteringClick() {
  MenuItemCentering_->SetChecked(!MenuItemCentering_->Checked());
  m_ViewParam.m_bCentering = MenuItemCentering_->Checked();
  m_FrameThreeView->UpdateView();
}

void TFormCrystalBuilder::MenuItemThreeViewClick() {
  MenuItemThreeView->SetChecked(!MenuItemThreeView->Checked());
  m_ViewParam.m_bThreeView = MenuItemThreeView->Checked();
  Resize();
  m_FrameThreeView->UpdateView();
}

// The rotate mode belongs to the first view; the item's position is the mode's number.
void TFormCrystalBuilder::RotateModeClick(ui::MenuItem& item) {
  for (int i = 0; i < 4; ++i) {
    ui::MenuItem& rotation = find<ui::MenuItem>(kRotationItems[i]);
    rotation.SetChecked(&rotation == &item);
    if (&rotation == &item) m_FrameThreeView->GetFrameView(0)->m_View->m_iRotateMode = i;
  }
}

void TFormCrystalBuilder::MenuItemViewSettingClick() {
  if (FormCrystalViewSetting != nullptr) FormCrystalViewSetting->Show();
}

void TFormCrystalBuilder::MenuItemRepeatClick() {
  // Made on first use and kept, so the counts set through it stay shown.
  if (FormCrystalRepeat == nullptr)
    FormCrystalRepeat = &ui::app().CreateForm<TFormCrystalRepeat>(m_Model, m_ViewController);
  FormCrystalRepeat->Show();
}

void TFormCrystalBuilder::CheckCIF1Click() {
  if (FormCheckXYZ == nullptr) FormCheckXYZ = &ui::app().CreateForm<TFormCheckXYZ>();
  FormCheckXYZ->Show();
}

void TFormCrystalBuilder::CIFtoXYZ1Click() {
  if (FormCIFToXYZ == nullptr) FormCIFToXYZ = &ui::app().CreateForm<TFormCIFToXYZ>();
  FormCIFToXYZ->Show();
}

void TFormCrystalBuilder::MenuItemCleavePlaneClick() {
  ChangeModeOnly(SOLID_MODE_CLEAVE);
  m_ViewController.OnUpdateModel();
}

void TFormCrystalBuilder::MenuItemInsertVacuumClick() {
  if (!yes("Symmetry must be discarded before inserting vacuum. Do you really want to discard "
           "symmetry?"))
    return;
  m_Model.m_Crystal.DiscardSymmetry();
  m_Model.RebuildAtomsBonds();
  ChangeModeOnly(SOLID_MODE_VACUUM);
  m_ViewController.OnUpdateModel();
}

void TFormCrystalBuilder::MenuCloseClick() {
  switch (m_Model.GetMode()) {
    case SOLID_MODE_CRYSTAL:
      (void)CloseBuilder();
      break;
    // From a tool mode the last menu leads back to the builder's crystal, not out.
    case SOLID_MODE_CLEAVE:
    case SOLID_MODE_VACUUM:
      ChangeModeOnly(SOLID_MODE_CRYSTAL);
      m_ViewController.OnUpdateModel();
      break;
    default:
      break;
  }
}

void TFormCrystalBuilder::showMainWindow() {
  // The settings window floats over the builder and goes with it.
  if (FormCrystalViewSetting != nullptr) FormCrystalViewSetting->Hide();
  Hide();
  if (ui::Form* main = ui::app().MainForm(); main != nullptr && main != this) main->Show();
}

bool TFormCrystalBuilder::CloseBuilder() {
  if (!confirmDiscard("Are you sure you want to close?")) return false;
  showMainWindow();
  return true;
}

// After a save: the builder gives way and the main window opens the saved file, once.
void TFormCrystalBuilder::Finish() {
  if (m_Model.m_strSavedPath.empty()) return;
  const std::string path = m_Model.m_strSavedPath;
  m_Model.m_strSavedPath.clear();
  showMainWindow();
  if (openInMainWindow) openInMainWindow(path);
}

}  // namespace crystal::builder
