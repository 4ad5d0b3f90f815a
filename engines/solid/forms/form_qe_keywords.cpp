#include "engines/solid/forms/form_qe_keywords.h"

#include <exception>
#include <filesystem>
#include <type_traits>
#include <variant>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/solid/forms/form_kpath.h"
#include "engines/solid/forms/keyword_memos.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/forms/qe_main_window.h"
#include "engines/solid/qe.h"
#include "engines/solid/qe_attribute.h"
#include "engines/solid/qe_start_checks.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "platform/desktop.h"
#include "ui/events.h"
#include "ui/table_fields.h"
#include "ui/ui.h"

namespace solid {

namespace {

namespace fs = std::filesystem;

// Counts the engine reads as whole numbers: these boxes take digits only.
const char* const kDigitsOnly[] = {"EditNMDStep", "EditNbands", "EditNMPI"};

void select(ui::ComboBox& combo, const std::string& text) {
  combo.SetItemIndex(combo.Items().IndexOf(text));
}

std::span<const ui::Field<TQEParams>> fields() {
  static const std::vector<ui::Field<TQEParams>> list = ui::tableFields<TQEParams>(QEFields());
  return list;
}

bool jp() {
  return model::Language == "JP";
}

}  // namespace

TFormQEKeywords::TFormQEKeywords()
    : ui::Form("FormQEKeywords", "Quantum ESPRESSO Setup"),
      QEParamsSave(qeKeywords().Saved),
      QECtrlSave(qeKeywords().SavedCtrl),
      Attributes(qeKeywords().Attributes) {
  SetClientSize(600, 508);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, rows());
  QV_BIND(PageControl1);
  QV_BIND(ComboBoxPreset);
  QV_BIND(ComboBoxTypeOutDir);
  QV_BIND(ComboBoxMassType);
  QV_BIND(ComboBoxPseudoType);
  QV_BIND(ComboBoxPseudo);
  QV_BIND(EditOutDir);
  QV_BIND(EditNMPI);
  QV_BIND(EditTargetFermi);
  QV_BIND(CheckBoxMPI);
  QV_BIND(CheckBoxBackup);
  QV_BIND(CheckBoxDetectIbrav);
  QV_BIND(MemoKpoints);
  QV_BIND(StringGridAttributes);
  QV_BIND(ButtonSet);
  QV_BIND(ButtonCancel);
  QV_BIND(ButtonOpenPseudoDir);
  QV_BIND(OpenDialogPwout);
  ButtonSet->SetDefault(true);
  MemoKpoints->SetScrollBars(ui::TScrollStyle::Both);
  MemoKpoints->SetWordWrap(false);

  for (const QEField& f : QEFields()) {
    std::visit(
        [this, &f](auto member) {
          // Each change goes through the setters' rule, which marks the preset "(custom)".
          if constexpr (std::is_same_v<decltype(member), bool TQEParams::*>) {
            ui::OnClick(*this, f.control, [this, &f, member] {
              if (m_updating) return;
              QEParamsTemp.Set(member, find<ui::CheckBox>(f.control).Checked());
              UpdateControls();
            });
          } else {
            ui::OnChange(*this, {f.control}, [this, &f, member] {
              if (m_updating) return;
              QEParamsTemp.Set(member, find<ui::Control>(f.control).Text());
              UpdateControls();
            });
          }
        },
        f.member);
  }
  for (const char* name : kDigitsOnly) {
    ui::OnKeyPress(find<ui::Control>(name), [](char32_t& key) {
      // 8 is Backspace, which must still delete; a zeroed key is swallowed.
      if (key != 8 && (key < '0' || key > '9')) key = 0;
    });
  }
  ui::OnClick(*this, "CheckBoxMPI", [this] {
    if (m_updating) return;
    QECtrlTemp.MPI = CheckBoxMPI->Checked();
    UpdateControls();
  });
  ui::OnClick(*this, "CheckBoxBackup", [this] {
    if (m_updating) return;
    QECtrlTemp.Backup = CheckBoxBackup->Checked();
    UpdateControls();
  });
  ui::OnChange(*this, {"EditNMPI"}, [this] {
    if (m_updating) return;
    QECtrlTemp.NMPI = EditNMPI->Text();
    UpdateControls();
  });
  ui::OnChange(*this, {"ComboBoxPreset"}, [this] { ComboBoxPresetChange(); });
  ui::OnChange(*this, {"ComboBoxTypeOutDir"}, [this] { ComboBoxTypeOutDirChange(); });
  ui::OnChange(*this, {"MemoKpoints"}, [this] { MemoKpointsChange(); });
  ui::OnChange(*this, {"ComboBoxMassType"}, [this] {
    if (m_updating) return;
    Attributes.MassType = ComboBoxMassType->Text();
    ApplyAttributeTypes();
    UpdateControls();
  });
  ui::OnChange(*this, {"ComboBoxPseudoType"}, [this] {
    if (m_updating) return;
    Attributes.PseudoType = ComboBoxPseudoType->Text();
    ApplyAttributeTypes();
    FitParamsToSpecies(QEParamsTemp, Attributes, pseudoDirInUse(), fileio::moleculeFromStore());
    UpdateControls();
  });
  ui::OnChange(*this, {"ComboBoxPseudo"}, [this] { ComboBoxPseudoChange(); });
  ui::OnClick(*this, "StringGridAttributes", [this] { StringGridAttributesClick(); });
  // The file drop-down stands over a cell; it would stay behind while the cells move.
  ui::OnTopLeftChanged(*StringGridAttributes, [this] { ComboBoxPseudo->Hide(); });
  ui::OnSetEditText(*StringGridAttributes, [this](int col, int row, const std::string& value) {
    // Only the mass column of an atom row is typed into, and only with manual masses; row 0 is
    // the header, so row r is species r - 1.
    if (m_updating || col != 1 || row < 1 || Attributes.MassType != "Manual") return;
    const auto index = static_cast<std::size_t>(row - 1);
    if (index < Attributes.Masses.size()) Attributes.Masses[index] = value;
    UpdateControls();
  });
  // Files put into the pseudopotential folder while the dialog is open become choices here.
  ui::OnClick(*this, "ButtonUpdatePseudo", [this] {
    // The folder of the pw.x configured now: a path changed in the settings is searched.
    const std::string pseudoDir = pseudoDirInUse();
    Attributes.ReloadAttributes(md::GetAtomTypeList_Elem(), pseudoDir, ui::ShowMessage);
    ApplyAttributeTypes();
    FitParamsToSpecies(QEParamsTemp, Attributes, pseudoDir, fileio::moleculeFromStore());
    UpdateControls();
  });
  // The folder is chosen here: the attributes' pseudopotentials come from it from then on.
  ui::OnClick(*this, "ButtonOpenPseudoDir", [this] {
    const auto chosen =
        ui::app().dialogs().folderDialog("Pseudopotential Folder", pseudoDirInUse());
    if (!chosen || chosen->empty()) return;
    try {
      TQE::SetPseudoDir(*chosen);
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
      return;
    }
    const std::string pseudoDir = pseudoDirInUse();
    Attributes.ReloadAttributes(md::GetAtomTypeList_Elem(), pseudoDir, ui::ShowMessage);
    ApplyAttributeTypes();
    FitParamsToSpecies(QEParamsTemp, Attributes, pseudoDir, fileio::moleculeFromStore());
    UpdateControls();
  });
  ui::OnClick(*this, "ButtonKPath", [this] {
    if (FormKPath) FormKPath->Show();
  });
  ui::OnClick(*this, "ButtonEnterRelativePotential",
              [this] { ButtonEnterRelativePotentialClick(); });
  ui::OnClick(*this, "ButtonSet", [this] { ButtonSetClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClose(*this, [this] { bStartQE = false; });
  // A .pwin saved from any window (Save As, an engine dialog's Set) tells its notes here.
  qeKeywords().saveNote = [](const std::string& text) { ui::ShowMessage(text); };
}

TFormQEKeywords::~TFormQEKeywords() {
  qeKeywords().saveNote = {};
}

// A second Setup while the window is open brings in the model's changes; Show alone would
// not run the show handler again.
void TFormQEKeywords::Setup() {
  bStartQE = false;
  if (Visible()) {
    FormShow();
    return;
  }
  Show();
}

// An open non-modal window cannot be turned modal in place, so it is hidden first.
void TFormQEKeywords::SetupAndStartQE() {
  if (Visible()) Hide();
  bStartQE = true;
  (void)ShowModal();
}

void TFormQEKeywords::InitControls() {
  StringGridAttributes->SetColCount(3);
  StringGridAttributes->SetFixedCols(0);
  StringGridAttributes->SetFixedRows(1);
  StringGridAttributes->SetCells(0, 0, "Atom");
  StringGridAttributes->SetCells(1, 0, "Mass");
  StringGridAttributes->SetCells(2, 0, "Pseudo Potential");
  StringGridAttributes->SetColWidths(0, 40);
  StringGridAttributes->SetColWidths(1, 60);
  // Two grid lines, two bevels and room for the scroll bar.
  StringGridAttributes->SetColWidths(2,
                                     StringGridAttributes->Width() - 40 - 60 - 2 * 1 - 2 * 2 - 20);
}

void TFormQEKeywords::FormShow() {
  PageControl1->SetActivePageIndex(0);
  ComboBoxPseudo->Hide();
  // Asked at each show, so the folder of a pw.x set in the settings since is the one shown.
  const std::string pseudoDir = pseudoDirInUse();
  if (bFirstTime) {
    bFirstTime = false;
    qeKeywords().bSaveForRemote = false;
    InitControls();
    QEParamsSave = TQEParams::Create();
    QECtrlSave = TQECtrl{};
    Attributes = QEAttributeTables{};
    Attributes.UpdateAttributes(md::GetAtomTypeList_Elem(), pseudoDir, ui::ShowMessage);
    // Saves made from now on use these tables rather than building their own.
    qeKeywords().attributesBuilt = true;
  }
  // Edits work on copies, so Cancel leaves the saved keywords as they were.
  QEParamsTemp = QEParamsSave;
  QECtrlTemp = QECtrlSave;
  Attributes.UpdateAttributes(md::GetAtomTypeList_Elem(), pseudoDir, ui::ShowMessage);
  FitParamsToSpecies(QEParamsTemp, Attributes, pseudoDir, fileio::moleculeFromStore());
  if (const std::string warning = Attributes.PseudoWarning(pseudoDir, jp()); !warning.empty()) {
    ui::ShowMessage(warning);
  }
  UpdateControls();
}

void TFormQEKeywords::ApplyAttributeTypes() {
  Attributes.ApplyAttributeTypes(ui::ShowMessage);
}

bool TFormQEKeywords::IsValidKpoints() const {
  return solid::IsValidKpoints(QEParamsTemp);
}

bool TFormQEKeywords::IsReadyForStart() {
  // Only the first refusal is shown; the user mends it and presses Set again.
  const std::string refusal = QEStartRefusal(QEParamsTemp, QECtrlTemp, Attributes, pseudoDirInUse(),
                                             fileio::moleculeFromStore(), md::CellExists, jp());
  if (refusal.empty()) return true;
  ui::ShowMessage(refusal);
  return false;
}

void TFormQEKeywords::showParams() {
  ui::Fields<TQEParams>(*this, fields()).show(QEParamsTemp);
  // Rewriting the memo while the user types in it would move the caret.
  if (!bEditMemoKpoints) {
    std::string text;
    for (std::size_t i = 0; i < QEParamsTemp.Kpoints.size(); ++i)
      text += (i ? "\r\n" : "") + QEParamsTemp.Kpoints[i];
    MemoKpoints->Lines().SetText(text);
  }
  bEditMemoKpoints = false;
  select(*ComboBoxTypeOutDir, QECtrlTemp.TypeOutDir);
  EditOutDir->SetText(QECtrlTemp.OutDir);
  CheckBoxMPI->SetChecked(QECtrlTemp.MPI);
  EditNMPI->SetText(QECtrlTemp.NMPI);
  CheckBoxBackup->SetChecked(QECtrlTemp.Backup);
}

void TFormQEKeywords::enable(std::initializer_list<const char*> names, bool on) {
  for (const char* name : names) {
    find<ui::Control>(name).SetEnabled(on);
    if (auto* label = tryFind<ui::Control>(std::string("Label") + name)) label->SetEnabled(on);
  }
}

void TFormQEKeywords::enableControls() {
  const TQEParams& p = QEParamsTemp;
  enable({"EditNbands"}, !p.AutoSetNbands);
  enable({"MemoKpoints"}, !p.IsGamma());
  enable({"EditKSpacing"}, p.Ktype == "Automatic");
  enable({"EditNMDStep", "ComboBoxIonDynamics", "ComboBoxCellDynamics"}, p.IsForIonDynamics());
  enable({"ComboBoxEleDynamics"}, p.IsForCPMD());
  enable({"CheckBoxDetectIbrav"}, !p.IsForMD());
  // An MD run needs the cell as given: converting it to the primitive cell would shrink the
  // system it moves.
  if (p.IsForMD() && QEParamsTemp.DetectIbrav) {
    QEParamsTemp.SetDetectIbrav(false);
    CheckBoxDetectIbrav->SetChecked(false);
  }
  enable({"ComboBoxSmearing", "EditDegauss"}, p.DoSmearing());
  enable({"EditThresholdRelaxEnergy", "EditThresholdRelaxForce"}, p.IsForRelaxation());
  enable({"ComboBoxVariableCell"}, p.IsForCellDynamics());
  enable({"ComboBoxVdwCorr"}, !p.IsForCPMD());
  enable({"EditTimeStep", "ComboBoxMDMethod", "ComboBoxInitialIonVel"}, p.IsForMD());
  enable({"EditIonTemp", "EditIonTempTol"}, p.IsForConstantIonTemp());
  enable({"EditPressure"}, p.IsForMD() && p.IsForCellDynamics());
  enable({"ComboBoxIonTempControl"}, p.IsForIonVerlet());
  enable({"ComboBoxPotExt", "ComboBoxWaveExt"}, p.IsForBOMD());
  enable({"EditEmass", "EditEmassCutoff", "ComboBoxOrtho", "ComboBoxInitialEleVel"},
         p.IsForEleDynamics());
  enable({"CheckBoxUseESM"}, true);
  enable({"ComboBoxESMBC"}, p.UseESM);
  enable({"EditEfield"}, p.IsForESMBC2());
  enable({"CheckBoxConstantMu"}, p.IsForESMBC2() || p.IsForESMBC3());
  enable({"EditTargetFermi", "ButtonEnterRelativePotential"}, p.IsForConstantMu());
  enable({"EditOutDir"}, QECtrlTemp.TypeOutDir == "Select...");
  enable({"EditNMPI"}, QECtrlTemp.MPI);
}

void TFormQEKeywords::drawAttributes() {
  const auto& elements = Attributes.Elements;
  const int count = static_cast<int>(elements.size());
  ui::StringGrid& grid = *StringGridAttributes;
  // One header row, and one empty row at least: a grid with fixed rows needs a body row.
  grid.SetRowCount(std::max(count, 1) + 1);
  if (count == 0) {
    for (int col = 0; col < 3; ++col) grid.SetCells(col, 1, "");
  }
  const bool manualMass = Attributes.MassType == "Manual";
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    grid.SetCells(0, i + 1, elements[k]);
    // Typed masses are the cells' own text: rewriting them would undo the user's edit.
    if (!manualMass || grid.Cells(0, i + 1) != elements[k] || grid.Cells(1, i + 1).empty())
      grid.SetCells(1, i + 1, k < Attributes.Masses.size() ? Attributes.Masses[k] : "");
    grid.SetCells(2, i + 1, k < Attributes.PseudoFiles.size() ? Attributes.PseudoFiles[k] : "");
  }
  grid.SetEditing(manualMass);
  select(*ComboBoxMassType, Attributes.MassType);
  ComboBoxPseudoType->Items().Clear();
  for (const std::string& suffix : Attributes.PseudoCommon) ComboBoxPseudoType->Items().Add(suffix);
  // The suffixes are rebuilt on each refresh, since the species (and so the common ones) change.
  ComboBoxPseudoType->Items().Add("(Manual)");
  select(*ComboBoxPseudoType, Attributes.PseudoType);

  if (showComboBoxPseudo && iAtomPseudoEdit >= 0 && iAtomPseudoEdit < count &&
      static_cast<std::size_t>(iAtomPseudoEdit) < Attributes.PseudoList.size()) {
    const auto k = static_cast<std::size_t>(iAtomPseudoEdit);
    const int rowHeight = grid.DefaultRowHeight();
    // The drop-down covers the cell it edits: past the grid's bevel and the two columns to its
    // left, and down past the header, with one line between rows.
    ComboBoxPseudo->SetBounds(grid.Left() + 2 + grid.ColWidths(0) + grid.ColWidths(1) + 2,
                              grid.Top() + 2 + (iAtomPseudoEdit + 1) * (rowHeight + 1),
                              grid.ColWidths(2), rowHeight);
    ComboBoxPseudo->Items().Clear();
    for (const std::string& file : Attributes.PseudoList[k]) ComboBoxPseudo->Items().Add(file);
    select(*ComboBoxPseudo, k < Attributes.PseudoFiles.size() ? Attributes.PseudoFiles[k] : "");
    ComboBoxPseudo->Show();
  } else {
    ComboBoxPseudo->Hide();
  }
  // The drop-down shows only for the refresh right after a click on its cell.
  showComboBoxPseudo = false;
}

void TFormQEKeywords::UpdateControls() {
  if (m_updating) return;
  // Showing values fires the controls' change events; the flag keeps them from writing the
  // values back while the record is shown.
  m_updating = true;
  try {
    showParams();
    enableControls();
    drawAttributes();
    select(*ComboBoxPreset, QEParamsTemp.Preset);
  } catch (...) {
    m_updating = false;
    throw;
  }
  m_updating = false;
}

void TFormQEKeywords::ComboBoxPresetChange() {
  if (m_updating) return;
  const std::string preset = ComboBoxPreset->Text();
  QEParamsTemp.ChangePreset(preset);
  const std::string pseudoDir = pseudoDirInUse();
  // A preset starts from the defaults, which the files and the cell may not allow.
  FitParamsToSpecies(QEParamsTemp, Attributes, pseudoDir, fileio::moleculeFromStore());
  UpdateControls();
  // A refresh can edit the record itself (it clears DetectIbrav for MD, which marks the preset
  // "(custom)"), so the preset is applied again after the first refresh and shown once more.
  QEParamsTemp.ChangePreset(preset);
  FitParamsToSpecies(QEParamsTemp, Attributes, pseudoDir, fileio::moleculeFromStore());
  UpdateControls();
}

void TFormQEKeywords::MemoKpointsChange() {
  if (m_updating) return;
  std::vector<std::string> lines;
  for (int i = 0; i < MemoKpoints->Lines().Count(); ++i) lines.push_back(MemoKpoints->Lines()[i]);
  QEParamsTemp.SetKpoints(lines);
  // The refresh that follows leaves the memo's text alone, so the caret stays where the user types.
  bEditMemoKpoints = true;
  UpdateControls();
}

void TFormQEKeywords::ComboBoxTypeOutDirChange() {
  if (m_updating) return;
  const std::string mode = ComboBoxTypeOutDir->Text();
  std::string folder;
  // Only the user's choice fires the change: "Select..." asks for the folder at once.
  if (mode == "Select...") {
    std::string currentFolder, name;
    model::SplitDirName(m_currentFile, currentFolder, name);
    const auto chosen = ui::app().dialogs().folderDialog(
        "Select output directory (*_qe_data) for Quantum ESPRESSO", currentFolder);
    if (chosen) {
      if (TQE::IsValidQEOutputDir(*chosen, ui::ShowMessage)) {
        folder = *chosen;
      } else {
        ui::ShowMessage("ERROR: QE output directory must contain *.save folder.");
      }
    }
  }
  QECtrlTemp.TypeOutDir = mode == "Select..." && folder.empty() ? "Continue" : mode;
  QECtrlTemp.OutDir = folder;
  UpdateControls();
}

void TFormQEKeywords::StringGridAttributesClick() {
  const ui::StringGrid& grid = *StringGridAttributes;
  // Files are picked per species only when no common suffix is chosen for all.
  if (grid.Col() != 2 || grid.Row() < 1 || Attributes.PseudoType != "(Manual)") return;
  iAtomPseudoEdit = grid.Row() - 1;
  showComboBoxPseudo = true;
  UpdateControls();
}

void TFormQEKeywords::ComboBoxPseudoChange() {
  if (m_updating) return;
  const auto k = static_cast<std::size_t>(iAtomPseudoEdit);
  if (iAtomPseudoEdit < 0 || k >= Attributes.PseudoFiles.size()) return;
  Attributes.PseudoFiles[k] = ComboBoxPseudo->Text();
  showComboBoxPseudo = true;
  ApplyAttributeTypes();
  FitParamsToSpecies(QEParamsTemp, Attributes, pseudoDirInUse(), fileio::moleculeFromStore());
  UpdateControls();
}

void TFormQEKeywords::ButtonEnterRelativePotentialClick() {
  std::string folder, name;
  model::SplitDirName(m_currentFile, folder, name);
  OpenDialogPwout->request.title =
      jp() ? "電圧を掛けていない計算の出力ファイルを選んでください"
           : "Select the output file for the run without external voltage";
  OpenDialogPwout->SetFilter("Quantum ESPRESSO Output File (*.pwout)|*.pwout|all(*.*)|*.*");
  OpenDialogPwout->request.filterIndex = 1;
  OpenDialogPwout->SetInitialDir(folder);
  OpenDialogPwout->SetFileName(model::GetBaseName(m_currentFile) + ".pwout");
  if (!OpenDialogPwout->Execute()) return;
  const double fermi =
      TQE::GetFermiEnergyQE(OpenDialogPwout->FileName(), ui::ShowMessage, model::Language);
  // The reader gives 0 when the file is missing or holds no Fermi energy.
  if (fermi == 0) {
    ui::ShowMessage("ERROR: failed to obtain the fermi energy.");
    return;
  }
  std::string text;
  if (!ui::InputQuery("Enter Relative Potential", "Relative Potential [V]:", text)) return;
  double volts = 0;
  // Not a number: nothing is set, as with Cancel.
  if (!model::TryStrToFloat(model::Trim(text), volts)) return;
  const std::string question =
      "The reference Fermi energy and relative potential would be set to " +
      model::printfFixed(fermi, 3, 6) + " eV and " + model::printfFixed(volts, 3, 6) +
      " V, respectively.";
  if (ui::MessageDlg(question, ui::TMsgDlgType::Information, ui::mbYes | ui::mbCancel) !=
      ui::mrYes) {
    return;
  }
  // The edit's change handler stores the value (in Ry) into the working record.
  EditTargetFermi->SetText(RelativePotentialTarget(fermi, volts));
}

void TFormQEKeywords::ButtonSetClick() {
  // A refused check keeps the dialog open with the user's edits.
  if (!IsReadyForStart()) return;
  QEParamsSave = QEParamsTemp;
  QECtrlSave = QECtrlTemp;
  // The main window keeps the keyword texts for undo before they are rewritten.
  if (beforeKeywordWrite) beforeKeywordWrite();
  // A change of the keyword text alone still makes the model need saving.
  const std::string headBefore = keywordMemos().Text1(), footBefore = keywordMemos().Text2();
  WriteKeywordsToMainWindow(qeKeywords());
  if (!fileio::HasFormatExtension("qe-input", m_currentFile)) {
    // The run looks for the file of that name: it must hold this structure and these keywords.
    std::string written;
    const bool saved = fileio::SaveEngineInputForSet(m_currentFile, "pwin", written);
    if (!written.empty()) {
      m_currentFile = written;
      if (onCurrentFileChanged) onCurrentFileChanged(written);
    }
    model::Redraw();
    // A write refused or failed ("Failed to Save" shown) keeps the dialog open with the
    // user's values, and no run starts from it.
    if (!saved) return;
  } else if (keywordMemos().Text1() != headBefore || keywordMemos().Text2() != footBefore) {
    model::Store().MoleculeChanged = 1;
  }
  // Closing clears the start request, so that Cancel and the close box never start a run.
  const bool start = bStartQE;
  if (modal()) {
    SetModalResult(ui::mrOk);
  } else {
    Close();
  }
  bStartQE = false;
  if (start && startRun) startRun();
}

}  // namespace solid
