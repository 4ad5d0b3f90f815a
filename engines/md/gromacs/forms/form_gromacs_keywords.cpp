#include "engines/md/gromacs/forms/form_gromacs_keywords.h"

#include <filesystem>
#include <map>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/forcefield/forms/frame_force_field.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs_box.h"
#include "engines/md/gromacs/settings_check.h"
#include "model/field_checks.h"
#include "model/file_error.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/user_folder.h"
#include "platform/process.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/list_controls.h"
#include "ui/rows.h"

namespace gromacs {

namespace fs = std::filesystem;

namespace {

using S = GromacsSettings;

// The dialog's fields: the settings table's rows that name a control, in the table's order,
// which is the order the number checks run in (the controls' order on the form).
std::span<const ui::Field<S>> fields() {
  static const std::vector<ui::Field<S>> list = [] {
    std::vector<ui::Field<S>> out;
    for (const SettingField& f : SettingFields()) {
      if (!*f.control) continue;
      const char* shown = *f.shown ? f.shown : f.mdp;
      std::visit(
          [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), SlotMember>)
              out.push_back({f.control, member, f.form, shown});
          },
          f.member);
    }
    for (ui::Field<S>& f : out)
      // The default "No" selects the item "no", as the platform's combo search ignores case.
      if (std::string_view(f.control) == "ComboBoxDispCorr") f.match = ui::Match::CaseInsensitive;
    return out;
  }();
  return list;
}

// clang-format off
// What an extended run leaves alone, with the rules below that also test `extend`.
const std::initializer_list<const char*> kPreprocess = {"RadioButtonAcpype", "RadioButtonPdb2gmx", "RadioButtonNoSolute", "RadioGroupChargeMethod", "LabelChargeMethod", "ButtonImportBox", "CheckBoxAddIons", "LabelSolventHead", "LabelNmolHead", "ComboBoxSolvent1", "EditNmol1"};
const std::initializer_list<const char*> kSoluteGroup = {"EditCharge", "LabelCharge", "CheckBoxIgnoreH", "CheckBoxLigand", "ComboBoxForceField", "LabelForceField", "CheckBoxUseUserItp", "EditUserItp", "ComboBoxWaterModel", "LabelWaterModel", "ComboBoxBoxType", "LabelBoxType", "CheckBoxDistance", "EditDistance", "LabelBox", "EditBoxA"};
// clang-format on

// Controls the rule names, and whether it lets them be enabled.
using EnableRule = std::pair<std::initializer_list<const char*>, bool>;

// Each control is enabled when every rule naming it holds, so the rules read in any order.
void enableByRules(const ui::Form& form, std::initializer_list<EnableRule> rules) {
  std::map<std::string, bool> enabled;
  for (const auto& [controls, on] : rules)
    for (const char* name : controls) enabled.emplace(name, true).first->second &= on;
  for (const auto& [name, on] : enabled) form.find<ui::Control>(name).SetEnabled(on);
}

// Refills a combo and selects the text again; without it, `fallback` picks the first item (or
// nothing).
void refill(ui::ComboBox& combo, const std::vector<std::string>& items, bool fallback) {
  const std::string previous = combo.Text();
  // The item index may stay as it was while the list under it changes.
  combo.SetItemIndex(-1);
  combo.Items().Assign(items);
  // IndexOf gives -1 for a text no longer listed.
  const int index = combo.Items().IndexOf(previous);
  combo.SetItemIndex(index < 0 && fallback && !items.empty() ? 0 : index);
}

void select(ui::ComboBox& combo, const std::string& text) {
  combo.SetItemIndex(-1);
  combo.SetItemIndex(combo.Items().IndexOf(text));
}

}  // namespace

TFormGromacsKeywords::TFormGromacsKeywords()
    : ui::Form("FormGromacsKeywords", "Gromacs Setup"), keywords(gromacsKeywords()) {
  ui::Build(*this, rows());
  // The lists the settings record names, in its order.
  find<ui::ComboBox>("ComboBoxPositiveionSelect").Items().Assign(PositiveIons());
  find<ui::ComboBox>("ComboBoxNegativeionSelect").Items().Assign(NegativeIons());
  add<ui::OpenDialog>("OpenDialog1");
  add<ui::SaveDialog>("SaveDialog1");
  SetClientSize(640, 490);
  QV_BIND(RadioButtonAcpype), QV_BIND(RadioButtonPdb2gmx), QV_BIND(RadioGroupChargeMethod),
      QV_BIND(EditBoxA), QV_BIND(EditBoxB), QV_BIND(EditBoxC), QV_BIND(CheckBoxUseUserItp),
      QV_BIND(CheckBoxDistance), QV_BIND(ComboBoxForceField), QV_BIND(ComboBoxBoxType),
      QV_BIND(ComboBoxReplaced), QV_BIND(LabelVolRho);
  for (int i = 0; i < 4; ++i) {
    bind(ComboBoxSolvent[i], "ComboBoxSolvent" + std::to_string(i + 1));
    bind(EditNmol[i], "EditNmol" + std::to_string(i + 1));
  }
  RadioGroupChargeMethod->SetColumns(3);
  find<ui::PageControl>("PageControl1").SetActivePageIndex(0);
  // Solvents left in the program folder join the library.
  CollectSolvents(model::UserFolder());

  FrameForceField =
      &add<forcefield::TFrameForceField>("FrameForceField", &find<ui::Panel>("PanelForceField"));
  FrameForceField->Initialize();
  // clang-format off
  ui::OnShow(*this, [this] { FrameForceField->Setup(); UpdateControls(); });
  ui::OnClick(*this, {"CheckBoxAddIons", "CheckBoxNeutral", "CheckBoxExtend", "CheckBoxMPI", "CheckBoxBufferTolerance", "CheckBoxLigand"}, [this] { UpdateControls(); });
  ui::OnChange(*this, {"ComboBoxIntegrator", "ComboBoxTcoupl", "ComboBoxPcoupl", "ComboBoxReplaced"}, [this] { UpdateControls(); });
  ui::OnClick(*this, "CheckBoxDistance", [this] { UpdateControls(); UpdateVolumeDensity(); });
  // Changes while ShowSettings fills the controls wait for its own update.
  const auto refresh = [this] { if (!m_updating) { UpdateControls(); UpdateVolumeDensity(); } };
  ui::OnChange(*this, {"ComboBoxBoxType", "ComboBoxSolvent1", "ComboBoxSolvent2", "ComboBoxSolvent3", "ComboBoxSolvent4", "EditNmol1", "EditNmol2", "EditNmol3", "EditNmol4"}, refresh);
  ui::OnClick(*this, {"RadioButtonAcpype", "RadioButtonPdb2gmx", "RadioButtonNoSolute"}, [this] {
    ClearDistanceForNoSolute();
    UpdateControls();
    UpdateVolumeDensity();
  });
  ui::OnChange(*this, {"EditBoxA"}, [this] {
    if (ComboBoxBoxType->Text() == "cubic") {
      EditBoxB->SetText(EditBoxA->Text());
      EditBoxC->SetText(EditBoxA->Text());
    }
    UpdateVolumeDensity();
  });
  ui::OnChange(*this, {"EditBoxB", "EditBoxC", "EditAnglesBC", "EditAnglesCA", "EditAnglesAB"}, [this] { UpdateVolumeDensity(); });
  ui::OnChange(*this, {"EditCharge", "EditTempRescale"}, [this] { syncControls(); });
  ui::OnClick(*this, {"CheckBoxRescaleVel", "CheckBoxRescaleBox"}, [this] { syncControls(); });
  ui::OnClick(*this, "RadioGroupChargeMethod", [this] { chargeMethodClick(); });
  ui::OnClick(*this, "CheckBoxUseUserItp", [this] { userItpClick(); });
  ui::OnClick(*this, "CheckBoxEnableDouble", [this] {
    // Debian's GROMACS installs the double-precision programs beside the single ones.
    if (checked("CheckBoxEnableDouble") && !platform::findProgram("gmx_d")) {
      model::ShowMessage("ERROR: Cannot find GROMACS binaries with double precision.");
      find<ui::CheckBox>("CheckBoxEnableDouble").SetChecked(false);
    }
  });
  ui::OnClick(*this, "ButtonImportBox", [this] { ButtonImportBoxClick(); });
  ui::OnClick(*this, "ButtonRestoreWorkDir", [this] { ButtonRestoreWorkDirClick(); });
  ui::OnClick(*this, "ButtonLoad", [this] {
    if (auto& dialog = settingsDialog(find<ui::OpenDialog>("OpenDialog1")); dialog.Execute()) LoadSettingFile(dialog.FileName());
  });
  ui::OnClick(*this, "ButtonSave", [this] {
    auto& dialog = settingsDialog(find<ui::SaveDialog>("SaveDialog1"));
    if (dialog.Execute() && ui::ConfirmOverwrite(dialog.FileName())) (void)SaveSettingFile(dialog.FileName());
  });
  ui::OnClick(*this, "ButtonReset", [this] { InitSettings(); });
  ui::OnClick(*this, "ButtonOK", [this] {
    if (!StoreSettings()) return;
    FrameForceField->SaveSettings();
    syncControls();
    SetModalResult(ui::mrOk);
    Close();
  });
  // The record keeps its values; the controls the getters read stay as the user left them.
  ui::OnClick(*this, "ButtonCancel", [this] { syncControls(); SetModalResult(ui::mrCancel); Close(); });
  // clang-format on
  InitSettings();
}

void TFormGromacsKeywords::syncControls() {
  GromacsControls& c = keywords.controls;
  c.chargeText = find<ui::Edit>("EditCharge").Text();
  c.rescaleVelocities = checked("CheckBoxRescaleVel");
  c.rescaleBox = checked("CheckBoxRescaleBox");
  c.tempRescale = find<ui::Edit>("EditTempRescale").Text();
  c.useFrameForceField = FrameForceField->CheckBoxEnable->Checked();
  c.frameTop = FrameForceField->GetFnameTop();
  c.frameGro = FrameForceField->GetFnameGro();
}

std::vector<std::string> TFormGromacsKeywords::FillSolventList(bool withEmpty) {
  std::vector<std::string> out;
  if (withEmpty) out.emplace_back();
  out.emplace_back("WATER");
  for (std::string& name : LibrarySolvents(SolventLibraryFolder(model::UserFolder())))
    out.push_back(std::move(name));
  return out;
}

std::vector<std::string> TFormGromacsKeywords::FillReplacedList() const {
  std::vector<std::string> out;
  for (const ui::ComboBox* combo : ComboBoxSolvent)
    if (!combo->Text().empty()) out.push_back(combo->Text());
  return out;
}

void TFormGromacsKeywords::fillSolventLists() {
  m_updating = true;
  for (ui::ComboBox* combo : ComboBoxSolvent) combo->Items().Assign(FillSolventList(true));
  ComboBoxReplaced->Items().Assign(FillSolventList(false));
  m_updating = false;
}

void TFormGromacsKeywords::Setup() {
  // The rescale choices are not saved settings: each opening starts them afresh.
  find<ui::CheckBox>("CheckBoxRescaleVel").SetChecked(false);
  find<ui::CheckBox>("CheckBoxRescaleBox").SetChecked(false);
  find<ui::Edit>("EditTempRescale").SetText("300");
  fillSolventLists();
  ShowSettings();
  // The net charge acpype is given starts from the molecule's own, which is what a charged
  // ligand read from its file carries.
  find<ui::Edit>("EditCharge").SetText(std::to_string(model::Store().MolCharge));
  syncControls();
  ShowModal();
}

void TFormGromacsKeywords::InitSettings() {
  keywords.settings = GromacsSettings{};
  m_updating = true;  // refilled lists fire no change handlers
  ComboBoxForceField->Items().Assign(PairNames(ForceFieldAcpypePairs()));
  find<ui::ComboBox>("ComboBoxWaterModel").Items().Assign(PairNames(WaterModelPairs()));
  ComboBoxBoxType->Items().Assign(GromacsBoxTypes());
  fillSolventLists();
  ShowSettings();
  // A settings file of that name in the program folder holds the user's own defaults, which
  // win over the built-in ones.
  const std::string defaults = (fs::path(model::AppPath) / "default.gmxset").string();
  if (std::error_code ec; fs::exists(defaults, ec)) LoadSettingFile(defaults);
  UpdateControls();
}

void TFormGromacsKeywords::ShowSettings() {
  const GromacsSettings& s = keywords.settings;
  m_updating = true;
  // The method radios come first, each clearing the other two: the last one set wins, and the
  // force fields follow the method.
  ui::Fields<S>(*this, fields()).show(s);
  ComboBoxForceField->Items().Assign(
      PairNames(RadioButtonPdb2gmx->Checked() ? ForceFieldPairs() : ForceFieldAcpypePairs()));
  select(*ComboBoxForceField, s.strForceField);
  for (int i = 0; i < 4; ++i) {
    select(*ComboBoxSolvent[i], s.strSolvent[i]);
    EditNmol[i]->SetText(s.strNmol[i]);
  }
  find<ui::Memo>("MemoOtherSettings").Lines().SetText(s.strOtherSettings);
  m_updating = false;
  UpdateControls();
  UpdateVolumeDensity();
}

void TFormGromacsKeywords::UpdateControls() {
  if (m_updating) return;
  m_updating = true;
  const bool acpype = RadioButtonAcpype->Checked(), pdb2gmx = RadioButtonPdb2gmx->Checked();
  const bool extend = checked("CheckBoxExtend"), distance = CheckBoxDistance->Checked();
  const bool neutral = checked("CheckBoxNeutral"), buffer = checked("CheckBoxBufferTolerance");
  // The lists first: the rules read the solvents they leave.
  refill(*ComboBoxForceField, PairNames(pdb2gmx ? ForceFieldPairs() : ForceFieldAcpypePairs()),
         true);
  refill(*ComboBoxSolvent[0],
         pdb2gmx ? std::vector<std::string>{"", "WATER"} : FillSolventList(true), false);
  refill(*ComboBoxReplaced, pdb2gmx ? std::vector<std::string>{"WATER"} : FillReplacedList(), true);
  const auto solvent = [this](int slot) { return !ComboBoxSolvent[slot]->Text().empty(); };
  const bool anySolvent = solvent(0) || solvent(1) || solvent(2) || solvent(3);
  const std::string integrator = find<ui::ComboBox>("ComboBoxIntegrator").Text();
  const bool minimiser = integrator == "steep" || integrator == "cg" || integrator == "l-bfgs";
  // clang-format off
  enableByRules(*this, {
      {kPreprocess, !extend},
      {kSoluteGroup, !extend},
      {{"GroupBoxGenion"}, true},
      {{"RadioGroupChargeMethod", "LabelChargeMethod", "EditCharge", "LabelCharge", "CheckBoxUseUserItp", "EditUserItp"}, acpype},
      {{"EditUserItp"}, CheckBoxUseUserItp->Checked()},
      {{"EditCharge"}, RadioGroupChargeMethod->ItemIndex() != 2},
      {{"CheckBoxIgnoreH", "CheckBoxLigand"}, pdb2gmx},
      {{"EditLigandResidue", "LabelLigandResidue"}, !extend && pdb2gmx && checked("CheckBoxLigand")},
      {{"LabelBox", "EditBoxA"}, !distance},
      {{"EditDistance"}, distance},
      {{"EditBoxB", "EditBoxC", "LabelAngles", "EditAnglesBC", "EditAnglesCA", "EditAnglesAB"}, !extend && !distance && ComboBoxBoxType->Text() == "triclinic"},
      {{"ButtonImportBox"}, md::CellExists},
      {{"ComboBoxSolvent2", "EditNmol2", "ComboBoxSolvent3", "EditNmol3", "ComboBoxSolvent4", "EditNmol4"}, !extend && !pdb2gmx},  // pdb2gmx solvates with water only
      {{"EditNmol1"}, solvent(0)},
      {{"EditNmol2"}, solvent(1)},
      {{"EditNmol3"}, solvent(2)},
      {{"EditNmol4"}, solvent(3)},
      {{"CheckBoxAddIons"}, anySolvent},
      {{"CheckBoxNeutral", "LabelConcentration", "EditConcentration", "LabelPositiveion", "ComboBoxPositiveionSelect", "EditPositiveionNumber", "LabelNegativeion", "ComboBoxNegativeionSelect", "EditNegativeionNumber", "LabelReplaced", "ComboBoxReplaced"}, !extend && anySolvent && checked("CheckBoxAddIons")},
      {{"EditPositiveionNumber", "EditNegativeionNumber"}, !neutral},
      {{"LabelConcentration", "EditConcentration"}, neutral},
      {{"ComboBoxContinuation", "ComboBoxGenVel", "CheckBoxConcat"}, extend},
      {{"EditEmtol", "EditEmstep"}, minimiser},
      {{"EditDt", "ComboBoxTcoupl", "ComboBoxPcoupl"}, !minimiser},
      {{"EditTcGrps", "EditTauT", "EditRefT"}, !minimiser && find<ui::ComboBox>("ComboBoxTcoupl").Text() != "no"},
      {{"EditTauP", "EditRefP", "EditCompressibility", "ComboBoxRefcoordScaling"}, !minimiser && find<ui::ComboBox>("ComboBoxPcoupl").Text() != "no"},
      {{"EditBufferTolerance"}, buffer},
      {{"EditRlist"}, !buffer},
      {{"LabelProcs", "EditProcs"}, checked("CheckBoxMPI")},
  });
  // clang-format on
  FrameForceField->SetUIEnabled(!extend);
  m_updating = false;
}

bool TFormGromacsKeywords::StoreSettings() {
  const ui::Fields<S> rows(*this, fields());
  // A disabled field is not in use.
  if (const auto invalid = rows.validate(ui::Disabled::Skipped)) {
    model::ShowMessage(invalid->message);
    return false;
  }
  GromacsSettings s = keywords.settings;
  rows.store(s);
  s.strForceField = ComboBoxForceField->Text();
  SettingsInUse use;
  // A disabled slot (past the first with pdb2gmx, any in an extended run) is not checked as a
  // solvent in use.
  for (int i = 0; i < 4; ++i) {
    s.strSolvent[i] = model::Trim(ComboBoxSolvent[i]->Text());
    s.strNmol[i] = model::Trim(EditNmol[i]->Text());
    use.slots[i] = ComboBoxSolvent[i]->Enabled();
  }
  use.ions = find<ui::CheckBox>("CheckBoxAddIons").Enabled() && checked("CheckBoxAddIons");
  s.strOtherSettings = find<ui::Memo>("MemoOtherSettings").Lines().Text();
  // Nothing is stored unless the whole record passes.
  if (const auto problem = SettingsProblem(s, use)) {
    model::ShowMessage(*problem);
    return false;
  }
  keywords.settings = s;
  return true;
}

void TFormGromacsKeywords::ClearDistanceForNoSolute() {
  if (find<ui::RadioButton>("RadioButtonNoSolute").Checked()) CheckBoxDistance->SetChecked(false);
}

void TFormGromacsKeywords::UpdateVolumeDensity() {
  const auto text = [this](const char* edit) { return find<ui::Edit>(edit).Text(); };
  // The box as typed; the solvents in use follow.
  const double mass = RadioButtonPdb2gmx->Checked() ? 0.0 : model::Store().TotalMass;
  // clang-format off
  BoxEstimateInput in{ComboBoxBoxType->Text(), EditBoxA->Text(), EditBoxB->Text(), EditBoxC->Text(),
                      text("EditAnglesBC"), text("EditAnglesCA"), text("EditAnglesAB"),
                      CheckBoxDistance->Checked(), mass, {}, SolventLibraryFolder(model::UserFolder())};
  // clang-format on
  for (int i = 0; i < 4; ++i)
    if (ComboBoxSolvent[i]->Enabled() && !model::Trim(ComboBoxSolvent[i]->Text()).empty())
      in.solvents.emplace_back(model::Trim(ComboBoxSolvent[i]->Text()), EditNmol[i]->Text());
  try {
    LabelVolRho->SetCaption(VolumeDensityText(in));
  } catch (const model::FileError& e) {
    model::ShowMessage(e.what());
  }
}

void TFormGromacsKeywords::chargeMethodClick() {
  const model::MoleculeStore& store = model::Store();
  // The third method takes the model's own charges, so some must have been read; otherwise
  // the choice goes back to the stored one.
  if (RadioGroupChargeMethod->ItemIndex() == 2 && store.MullikenCount <= 0 &&
      store.LowdinCount <= 0 && store.EspCount <= 0 && store.UserChargeCount <= 0) {
    model::ShowMessage("No charge is set for user charge.");
    RadioGroupChargeMethod->SetItemIndex(keywords.settings.iChargeMethod);
  }
  UpdateControls();
}

void TFormGromacsKeywords::userItpClick() {
  if (CheckBoxUseUserItp->Checked()) {
    auto& dialog = find<ui::OpenDialog>("OpenDialog1");
    dialog.SetFilter("itp(*.itp)|*.itp|");
    dialog.SetDefaultExt("itp");
    dialog.SetInitialDir(model::ExtractFilePath(m_currentFile));
    dialog.SetFileName("");
    if (!dialog.Execute()) {
      CheckBoxUseUserItp->SetChecked(false);
      return;
    }
    find<ui::Edit>("EditUserItp").SetText(dialog.FileName());
  }
  UpdateControls();
}

void TFormGromacsKeywords::SetCurrentFile(const std::string& path) {
  m_currentFile = path;
  // The frame writes its .top and .gro beside the same file.
  FrameForceField->currentFile = path;
}

ui::FileDialog& TFormGromacsKeywords::settingsDialog(ui::FileDialog& dialog) const {
  dialog.SetFilter("gmxset(*.gmxset)|*.gmxset|All(*.*)|*.*");
  dialog.SetFilterIndex(1);
  dialog.SetDefaultExt("gmxset");
  dialog.SetInitialDir(model::ExtractFilePath(m_currentFile));
  dialog.SetFileName(model::GetBaseName(m_currentFile));
  return dialog;
}

void TFormGromacsKeywords::LoadSettingFile(const std::string& path) {
  try {
    gromacs::LoadSettingFile(path, keywords.settings);
  } catch (const model::ParseError& e) {
    model::ShowMessage(e.what());
  } catch (const model::FileError& e) {
    model::ShowMessage(e.what());
  }
  ShowSettings();
}

bool TFormGromacsKeywords::SaveSettingFile(const std::string& path) {
  if (!StoreSettings()) return false;
  try {
    gromacs::SaveSettingFile(path, keywords.settings);
  } catch (const model::FileError& e) {
    model::ShowMessage(e.what());
    return false;
  }
  return true;
}

void TFormGromacsKeywords::ButtonImportBoxClick() {
  const BoxFromCell box = ImportCellBox(md::mainCell());
  select(*ComboBoxBoxType, box.boxType);
  EditBoxA->SetText(box.boxA);
  // Any other box is cubic: one length, and the angles stay as typed.
  const bool triclinic = box.boxType == "triclinic";
  EditBoxB->SetText(triclinic ? box.boxB : box.boxA);
  EditBoxC->SetText(triclinic ? box.boxC : box.boxA);
  if (triclinic) {
    find<ui::Edit>("EditAnglesBC").SetText(box.anglesBC);
    find<ui::Edit>("EditAnglesCA").SetText(box.anglesCA);
    find<ui::Edit>("EditAnglesAB").SetText(box.anglesAB);
  }
  CheckBoxDistance->SetChecked(false);
  UpdateControls();
  UpdateVolumeDensity();
}

void TFormGromacsKeywords::ButtonRestoreWorkDirClick() {
  const std::string folder = model::ExtractFilePath(m_currentFile);
  const std::string base = model::GetBaseName(m_currentFile);
  // A run keeps the work folder of the one before as <base>_gmx_tmp<k>; the newest is put back.
  const int k = NewestWorkFolderBackup(folder, base);
  if (k == 0) {
    model::ShowMessage("No previous run found.");
    return;
  }
  const std::string work = base + "_gmx_tmp";
  const std::string ask = "Restore " + work + std::to_string(k) + " to " + work + ". OK?";
  if (ui::MessageDlg(ask, ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes) return;
  const bool restored = RestoreWorkFolder(folder, base, k);
  model::ShowMessage(restored ? "Restored successfully." : "Failed to restore.");
}

}  // namespace gromacs
