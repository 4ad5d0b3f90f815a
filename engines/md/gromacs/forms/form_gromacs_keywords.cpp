#include "engines/md/gromacs/forms/form_gromacs_keywords.h"

#include <filesystem>

#include "engines/md/cell/md_cell.h"
#include "engines/md/forcefield/forms/frame_force_field.h"
#include "engines/md/gromacs/gromacs_box.h"
#include "fileio/text_fields.h"
#include "model/field_checks.h"
#include "model/file_error.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "platform/process.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace gromacs {

namespace fs = std::filesystem;

namespace {

using S = GromacsSettings;

// The dialog's fields: the settings table's rows that name a control, in the table's order.
std::span<const ui::Field<S>> fields() {
  static const std::vector<ui::Field<S>> list = [] {
    std::vector<ui::Field<S>> out;
    for (const SettingField& f : SettingFields()) {
      if (!*f.control) continue;
      if (const auto* text = std::get_if<std::string S::*>(&f.member))
        out.push_back({f.control, *text});
      if (const auto* flag = std::get_if<bool S::*>(&f.member)) out.push_back({f.control, *flag});
      if (const auto* index = std::get_if<int S::*>(&f.member)) out.push_back({f.control, *index});
    }
    for (ui::Field<S>& f : out)
      // The default "No" selects the item "no", as the platform's combo search ignores case.
      if (std::string_view(f.control) == "ComboBoxDispCorr") f.match = ui::Match::CaseInsensitive;
    return out;
  }();
  return list;
}

// The whole solute group of the "Preprocess" tab, which an extended run leaves alone.
const std::initializer_list<const char*> kSoluteGroup = {
    "EditCharge",         "LabelCharge",     "CheckBoxIgnoreH",    "CheckBoxLigand",
    "ComboBoxForceField", "LabelForceField", "CheckBoxUseUserItp", "EditUserItp",
    "ComboBoxWaterModel", "LabelWaterModel", "ComboBoxBoxType",    "LabelBoxType",
    "CheckBoxDistance",   "EditDistance",    "LabelBox",           "EditBoxA"};
const std::initializer_list<const char*> kIonControls = {
    "CheckBoxNeutral",  "LabelConcentration",        "EditConcentration",
    "LabelPositiveion", "ComboBoxPositiveionSelect", "EditPositiveionNumber",
    "LabelNegativeion", "ComboBoxNegativeionSelect", "EditNegativeionNumber",
    "LabelReplaced",    "ComboBoxReplaced"};
const std::initializer_list<const char*> kBoxRest = {
    "EditBoxB", "EditBoxC", "LabelAngles", "EditAnglesBC", "EditAnglesCA", "EditAnglesAB"};

std::vector<std::string> names(const NamePairs& pairs) {
  std::vector<std::string> out;
  for (const auto& p : pairs) out.push_back(p.first);
  return out;
}

// Refills a combo and selects the text again; without it, `fallback` picks the first item (or
// nothing).
void refill(ui::ComboBox& combo, const std::vector<std::string>& items, bool fallback) {
  const std::string previous = combo.Text();
  // The item index may stay as it was while the list under it changes.
  combo.SetItemIndex(-1);
  combo.Items().Assign(items);
  const int index = combo.Items().IndexOf(previous);
  if (index >= 0)
    combo.SetItemIndex(index);
  else if (fallback && !items.empty())
    combo.SetItemIndex(0);
  else
    combo.SetItemIndex(-1);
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
  find<ui::ComboBox>("ComboBoxIntegrator").Items().Assign(Integrators());
  find<ui::ComboBox>("ComboBoxCoulombtype").Items().Assign(CoulombTypes());
  add<ui::OpenDialog>("OpenDialog1");
  add<ui::SaveDialog>("SaveDialog1");
  SetClientSize(640, 490);
  QV_BIND(RadioButtonAcpype), QV_BIND(RadioButtonPdb2gmx), QV_BIND(RadioButtonNoSolute);
  QV_BIND(RadioGroupChargeMethod), QV_BIND(EditCharge), QV_BIND(EditUserItp);
  QV_BIND(EditDistance), QV_BIND(EditBoxA), QV_BIND(EditBoxB), QV_BIND(EditBoxC);
  QV_BIND(EditAnglesBC), QV_BIND(EditAnglesCA), QV_BIND(EditAnglesAB);
  QV_BIND(EditConcentration), QV_BIND(EditPositiveionNumber), QV_BIND(EditNegativeionNumber);
  QV_BIND(EditTempRescale), QV_BIND(CheckBoxUseUserItp), QV_BIND(CheckBoxDistance);
  QV_BIND(CheckBoxAddIons), QV_BIND(CheckBoxNeutral), QV_BIND(CheckBoxExtend);
  QV_BIND(CheckBoxBufferTolerance), QV_BIND(CheckBoxMPI), QV_BIND(CheckBoxConcat);
  QV_BIND(CheckBoxEnableDouble), QV_BIND(CheckBoxRescaleVel), QV_BIND(CheckBoxRescaleBox);
  QV_BIND(ComboBoxForceField), QV_BIND(ComboBoxBoxType), QV_BIND(ComboBoxReplaced);
  QV_BIND(ComboBoxIntegrator), QV_BIND(ComboBoxTcoupl), QV_BIND(ComboBoxPcoupl);
  QV_BIND(MemoOtherSettings), QV_BIND(LabelVolRho);
  for (int i = 0; i < 4; ++i) {
    bind(ComboBoxSolvent[i], "ComboBoxSolvent" + std::to_string(i + 1));
    bind(EditNmol[i], "EditNmol" + std::to_string(i + 1));
  }
  RadioGroupChargeMethod->SetColumns(3);
  find<ui::PageControl>("PageControl1").SetActivePageIndex(0);

  // Solvents left in the program folder join the library.
  CollectSolvents(model::AppPath);

  FrameForceField =
      &add<forcefield::TFrameForceField>("FrameForceField", &find<ui::Panel>("PanelForceField"));
  FrameForceField->Initialize();

  OnShow = [this](ui::Component&) {
    FrameForceField->Setup();
    UpdateControls();
  };
  ui::OnClick(*this,
              {"CheckBoxAddIons", "CheckBoxNeutral", "CheckBoxExtend", "CheckBoxBufferTolerance"},
              [this] { UpdateControls(); });
  ui::OnChange(*this,
               {"ComboBoxIntegrator", "ComboBoxTcoupl", "ComboBoxPcoupl", "ComboBoxReplaced"},
               [this] {
                 if (!m_updating) UpdateControls();
               });
  const auto refresh = [this] {
    UpdateControls();
    UpdateVolumeDensity();
  };
  ui::OnClick(*this, "CheckBoxDistance", refresh);
  ui::OnChange(*this,
               {"ComboBoxBoxType", "ComboBoxSolvent1", "ComboBoxSolvent2", "ComboBoxSolvent3",
                "ComboBoxSolvent4", "EditNmol1", "EditNmol2", "EditNmol3", "EditNmol4"},
               [this, refresh] {
                 if (!m_updating) refresh();
               });
  ui::OnClick(*this, {"RadioButtonAcpype", "RadioButtonPdb2gmx", "RadioButtonNoSolute"},
              [this, refresh] {
                ClearDistanceForNoSolute();
                refresh();
              });
  ui::OnChange(*this, {"EditBoxA"}, [this] {
    if (ComboBoxBoxType->Text() == "cubic") {
      EditBoxB->SetText(EditBoxA->Text());
      EditBoxC->SetText(EditBoxA->Text());
    }
    UpdateVolumeDensity();
  });
  ui::OnChange(*this, {"EditBoxB", "EditBoxC", "EditAnglesBC", "EditAnglesCA", "EditAnglesAB"},
               [this] { UpdateVolumeDensity(); });
  ui::OnChange(*this, {"EditCharge", "EditTempRescale"}, [this] { syncControls(); });
  ui::OnClick(*this, {"CheckBoxRescaleVel", "CheckBoxRescaleBox"}, [this] { syncControls(); });
  ui::OnClick(*this, "RadioGroupChargeMethod", [this] { chargeMethodClick(); });
  ui::OnClick(*this, "CheckBoxUseUserItp", [this] { userItpClick(); });
  ui::OnClick(*this, "CheckBoxEnableDouble", [this] { enableDoubleClick(); });
  ui::OnClick(*this, "CheckBoxMPI", [this] {
    enable({"LabelProcs", "EditProcs"}, CheckBoxMPI->Checked());
  });
  ui::OnClick(*this, "ButtonImportBox", [this] { ButtonImportBoxClick(); });
  ui::OnClick(*this, "ButtonRestoreWorkDir", [this] { ButtonRestoreWorkDirClick(); });
  ui::OnClick(*this, "ButtonLoad", [this] { loadClick(); });
  ui::OnClick(*this, "ButtonSave", [this] { saveClick(); });
  ui::OnClick(*this, "ButtonReset", [this] { InitSettings(); });
  ui::OnClick(*this, "ButtonOK", [this] { okClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] {
    // The record keeps its values; the controls the getters read stay as the user left them.
    syncControls();
    SetModalResult(ui::mrCancel);
    Close();
  });
  InitSettings();
}

void TFormGromacsKeywords::enable(std::initializer_list<const char*> list, bool on) {
  for (const char* name : list) find<ui::Control>(name).SetEnabled(on);
}

void TFormGromacsKeywords::syncControls() {
  GromacsControls& c = keywords.controls;
  c.chargeText = EditCharge->Text();
  c.rescaleVelocities = CheckBoxRescaleVel->Checked();
  c.rescaleBox = CheckBoxRescaleBox->Checked();
  c.tempRescale = EditTempRescale->Text();
  c.useFrameForceField = FrameForceField->CheckBoxEnable->Checked();
  c.frameTop = FrameForceField->GetFnameTop();
  c.frameGro = FrameForceField->GetFnameGro();
}

std::vector<std::string> TFormGromacsKeywords::FillSolventList(bool withEmpty) {
  std::vector<std::string> out;
  if (withEmpty) out.emplace_back();
  out.emplace_back("WATER");
  for (std::string& name : LibrarySolvents(SolventLibraryFolder(model::AppPath)))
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
  CheckBoxRescaleVel->SetChecked(false);
  CheckBoxRescaleBox->SetChecked(false);
  EditTempRescale->SetText("300");
  fillSolventLists();
  ShowSettings();
  syncControls();
  ShowModal();
}

void TFormGromacsKeywords::InitSettings() {
  keywords.settings = GromacsSettings{};
  m_updating = true;  // refilled lists fire no change handlers
  ComboBoxForceField->Items().Assign(names(ForceFieldAcpypePairs()));
  find<ui::ComboBox>("ComboBoxWaterModel").Items().Assign(names(WaterModelPairs()));
  ComboBoxBoxType->Items().Assign(GromacsBoxTypes());
  fillSolventLists();
  ShowSettings();
  const std::string defaults = (fs::path(model::AppPath) / "default.gmxset").string();
  std::error_code ec;
  if (fs::exists(defaults, ec)) LoadSettingFile(defaults);
  UpdateControls();
}

void TFormGromacsKeywords::ShowSettings() {
  const GromacsSettings& s = keywords.settings;
  m_updating = true;
  // The method radios come first, each clearing the other two: the last one set wins, and the
  // force fields follow the method.
  ui::Fields<S>(*this, fields()).show(s);
  ComboBoxForceField->Items().Assign(
      names(RadioButtonPdb2gmx->Checked() ? ForceFieldPairs() : ForceFieldAcpypePairs()));
  select(*ComboBoxForceField, s.strForceField);
  for (int i = 0; i < 4; ++i) {
    select(*ComboBoxSolvent[i], s.strSolvent[i]);
    EditNmol[i]->SetText(s.strNmol[i]);
  }
  MemoOtherSettings->Lines().SetText(s.strOtherSettings);
  enable({"LabelProcs", "EditProcs"}, s.bMPI);
  m_updating = false;
  UpdateControls();
  UpdateVolumeDensity();
}

void TFormGromacsKeywords::UpdateControls() {
  if (m_updating) return;
  m_updating = true;
  const bool acpype = RadioButtonAcpype->Checked(), pdb2gmx = RadioButtonPdb2gmx->Checked();
  const bool extend = CheckBoxExtend->Checked();
  const auto slots = [this](int from, bool on) {
    for (int i = from; i < 4; ++i) {
      ComboBoxSolvent[i]->SetEnabled(on);
      EditNmol[i]->SetEnabled(on);
    }
  };
  // What an extended run leaves alone: the solute, its box, the solvents and the ions.
  const auto preprocess = [&](bool on) {
    enable({"RadioButtonAcpype", "RadioButtonPdb2gmx", "RadioButtonNoSolute",
            "RadioGroupChargeMethod", "LabelChargeMethod", "ButtonImportBox", "CheckBoxAddIons",
            "LabelSolventHead", "LabelNmolHead"},
           on);
    for (const auto& group : {kSoluteGroup, kBoxRest, kIonControls}) enable(group, on);
    slots(0, on);
  };
  preprocess(true);  // 1: everything the later rules may close
  enable({"GroupBoxGenion", "ComboBoxContinuation", "ComboBoxGenVel"}, true);
  if (!acpype)  // 2
    enable({"RadioGroupChargeMethod", "LabelChargeMethod", "EditCharge", "LabelCharge",
            "CheckBoxUseUserItp", "EditUserItp"},
           false);
  if (!CheckBoxUseUserItp->Checked()) EditUserItp->SetEnabled(false);           // 3
  if (RadioGroupChargeMethod->ItemIndex() == 2) EditCharge->SetEnabled(false);  // 4
  if (!pdb2gmx) enable({"CheckBoxIgnoreH", "CheckBoxLigand"}, false);           // 5
  refill(*ComboBoxForceField, names(pdb2gmx ? ForceFieldPairs() : ForceFieldAcpypePairs()),
         true);                       // 6
  if (CheckBoxDistance->Checked()) {  // 7
    enable({"LabelBox", "EditBoxA"}, false);
    enable(kBoxRest, false);
  } else {
    EditDistance->SetEnabled(false);
    if (ComboBoxBoxType->Text() != "triclinic") enable(kBoxRest, false);
  }
  if (!md::CellExists) enable({"ButtonImportBox"}, false);  // 8
  if (pdb2gmx) {                                            // 9
    refill(*ComboBoxSolvent[0], {"", "WATER"}, false);
    slots(1, false);
  } else {
    refill(*ComboBoxSolvent[0], FillSolventList(true), false);
  }
  bool anySolvent = false;
  for (int i = 0; i < 4; ++i) {  // 10
    if (ComboBoxSolvent[i]->Text().empty()) EditNmol[i]->SetEnabled(false);
    anySolvent = anySolvent || !ComboBoxSolvent[i]->Text().empty();
  }
  if (!anySolvent) {  // 11
    enable({"CheckBoxAddIons"}, false);
    enable(kIonControls, false);
  }
  if (!CheckBoxAddIons->Checked()) enable(kIonControls, false);  // 12
  if (CheckBoxNeutral->Checked())                                // 13
    enable({"EditPositiveionNumber", "EditNegativeionNumber"}, false);
  else
    enable({"LabelConcentration", "EditConcentration"}, false);
  if (pdb2gmx)  // 14
    refill(*ComboBoxReplaced, {"WATER"}, true);
  else
    refill(*ComboBoxReplaced, FillReplacedList(), true);
  if (extend)  // 15
    preprocess(false);
  else
    enable({"ComboBoxContinuation", "ComboBoxGenVel"}, false);
  CheckBoxConcat->SetEnabled(extend);  // 16
  const std::string integrator = ComboBoxIntegrator->Text();
  const bool minimiser = integrator == "steep" || integrator == "cg" || integrator == "l-bfgs";
  enable({"EditEmtol", "EditEmstep"}, minimiser);  // 17
  enable({"EditDt", "ComboBoxTcoupl", "ComboBoxPcoupl"}, !minimiser);
  enable({"EditTcGrps", "EditTauT", "EditRefT"}, !minimiser && ComboBoxTcoupl->Text() != "no");
  enable({"EditTauP", "EditRefP", "EditCompressibility", "ComboBoxRefcoordScaling"},
         !minimiser && ComboBoxPcoupl->Text() != "no");
  enable({"EditBufferTolerance"}, CheckBoxBufferTolerance->Checked());  // 18
  enable({"EditRlist"}, !CheckBoxBufferTolerance->Checked());
  FrameForceField->SetUIEnabled(!extend);  // 19
  m_updating = false;
}

bool TFormGromacsKeywords::StoreSettings() {
  // The number fields in the table's order, which is the controls' order on the form; a
  // disabled one is not in use.
  for (const SettingField& f : SettingFields()) {
    if (f.form == FormCheck::None) continue;
    const auto& edit = find<ui::Edit>(f.control);
    const std::string shown = *f.shown ? f.shown : f.mdp;
    if (edit.Enabled() && !(f.form == FormCheck::Integer ? model::CheckInteger(edit.Text(), shown)
                                                         : model::CheckFloat(edit.Text(), shown)))
      return false;
  }
  const auto text = [this](const char* name) { return find<ui::Edit>(name).Text(); };
  const std::vector<std::string> groups = fileio::splitFields(text("EditTcGrps")),
                                 tauT = fileio::splitFields(text("EditTauT")),
                                 refT = fileio::splitFields(text("EditRefT"));
  if (tauT.size() != groups.size()) {
    model::ShowMessage("The number of tokens in tc-grps and that of tau-t must be same.");
    return false;
  }
  if (refT.size() != groups.size()) {
    model::ShowMessage("The number of tokens in tc-grps and that of ref-t must be same.");
    return false;
  }
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (!model::CheckFloat(tauT[i], "tau-t") || !model::CheckFloat(refT[i], "ref-t")) return false;
  std::array<std::string, 4> solvents, counts;
  for (int i = 0; i < 4; ++i) {
    solvents[i] = model::Trim(ComboBoxSolvent[i]->Text());
    counts[i] = model::Trim(EditNmol[i]->Text());
    if (!solvents[i].empty() && (solvents[i] != "WATER" || !counts[i].empty()) &&
        !model::CheckInteger(counts[i], "maxsol/nmol for " + solvents[i]))
      return false;
  }
  if (CheckBoxAddIons->Enabled() && CheckBoxAddIons->Checked()) {
    bool found = false;
    for (const ui::ComboBox* combo : ComboBoxSolvent)
      found = found || (combo->Enabled() && combo->Text() == ComboBoxReplaced->Text());
    if (!found) {
      model::ShowMessage("Invalid Replaced Solvent");
      return false;
    }
  }
  int nsteps = 0, nstxout = 0;
  if (model::TryStrToInt(model::Trim(text("EditNsteps")), nsteps) &&
      model::TryStrToInt(model::Trim(text("EditNstxout")), nstxout) && nsteps < nstxout &&
      ComboBoxIntegrator->Text() != "steep") {
    model::ShowMessage("ERROR: nstxout must be less than nsteps");
    return false;
  }
  GromacsSettings& s = keywords.settings;
  s.strForceField = ComboBoxForceField->Text();
  ui::Fields<S>(*this, fields()).store(s);
  s.strSolvent = solvents;
  s.strNmol = counts;
  s.strOtherSettings = MemoOtherSettings->Lines().Text();
  return true;
}

void TFormGromacsKeywords::ClearDistanceForNoSolute() {
  if (RadioButtonNoSolute->Checked()) CheckBoxDistance->SetChecked(false);
}

void TFormGromacsKeywords::UpdateVolumeDensity() {
  BoxEstimateInput in;
  in.boxType = ComboBoxBoxType->Text();
  in.boxA = EditBoxA->Text();
  in.boxB = EditBoxB->Text();
  in.boxC = EditBoxC->Text();
  in.anglesBC = EditAnglesBC->Text();
  in.anglesCA = EditAnglesCA->Text();
  in.anglesAB = EditAnglesAB->Text();
  in.distance = CheckBoxDistance->Checked();
  in.soluteMass = RadioButtonPdb2gmx->Checked() ? 0.0 : model::Store().TotalMass;
  in.solventFolder = SolventLibraryFolder(model::AppPath);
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
    EditUserItp->SetText(dialog.FileName());
  }
  UpdateControls();
}

void TFormGromacsKeywords::enableDoubleClick() {
  // Debian's GROMACS installs the double-precision programs beside the single ones.
  if (CheckBoxEnableDouble->Checked() && !platform::findProgram("gmx_d")) {
    model::ShowMessage("ERROR: Cannot find GROMACS binaries with double precision.");
    CheckBoxEnableDouble->SetChecked(false);
  }
}

void TFormGromacsKeywords::SetCurrentFile(const std::string& path) {
  m_currentFile = path;
  FrameForceField->currentFile = path;
}

void TFormGromacsKeywords::okClick() {
  if (!StoreSettings()) return;
  FrameForceField->SaveSettings();
  syncControls();
  SetModalResult(ui::mrOk);
  Close();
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

void TFormGromacsKeywords::loadClick() {
  if (auto& dialog = settingsDialog(find<ui::OpenDialog>("OpenDialog1")); dialog.Execute())
    LoadSettingFile(dialog.FileName());
}

void TFormGromacsKeywords::saveClick() {
  auto& dialog = settingsDialog(find<ui::SaveDialog>("SaveDialog1"));
  if (!dialog.Execute()) return;
  const std::string file = dialog.FileName();
  std::error_code ec;
  if (fs::exists(file, ec) &&
      ui::MessageDlg(file + (model::Language == "JP" ? "は既に存在します。上書きしますか？"
                                                     : " already exists. Overwrite?"),
                     ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) != ui::mrYes)
    return;
  (void)SaveSettingFile(file);
}

void TFormGromacsKeywords::ButtonImportBoxClick() {
  const BoxFromCell box = ImportCellBox();
  select(*ComboBoxBoxType, box.boxType);
  EditBoxA->SetText(box.boxA);
  // Any other box is cubic: one length, and the angles stay as typed.
  const bool triclinic = box.boxType == "triclinic";
  EditBoxB->SetText(triclinic ? box.boxB : box.boxA);
  EditBoxC->SetText(triclinic ? box.boxC : box.boxA);
  if (triclinic) {
    EditAnglesBC->SetText(box.anglesBC);
    EditAnglesCA->SetText(box.anglesCA);
    EditAnglesAB->SetText(box.anglesAB);
  }
  CheckBoxDistance->SetChecked(false);
  UpdateControls();
  UpdateVolumeDensity();
}

void TFormGromacsKeywords::ButtonRestoreWorkDirClick() {
  const std::string folder = model::ExtractFilePath(m_currentFile);
  const std::string base = model::GetBaseName(m_currentFile);
  const int k = NewestWorkFolderBackup(folder, base);
  if (k == 0) {
    model::ShowMessage("No previous run found.");
    return;
  }
  if (ui::MessageDlg(
          "Restore " + base + "_gmx_tmp" + std::to_string(k) + " to " + base + "_gmx_tmp" + ". OK?",
          ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes)
    return;
  model::ShowMessage(RestoreWorkFolder(folder, base, k) ? "Restored successfully."
                                                        : "Failed to restore.");
}

}  // namespace gromacs
