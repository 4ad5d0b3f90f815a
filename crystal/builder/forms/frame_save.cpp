#include "crystal/builder/forms/frame_save.h"

#include <exception>
#include <filesystem>
#include <stdexcept>

#include "crystal/builder/lattice_rules.h"
#include "crystal/crystal_file.h"
#include "crystal/crystal_model.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "model/file_error.h"
#include "model/process_globals.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

const char* const kFormats[] = {"CIF", "XYZ"};

const ui::Row kSaveRows[] = {
    {ui::Kind::Label, "Label1", "", {8, 12, 50, 13}, "Format:"},
    {ui::Kind::ComboBox, "Format", "", {64, 8, 100, 21}, "", kFormats, ui::kDropDownList},
    {ui::Kind::ComboBox, "SaveOption", "", {8, 40, 300, 21}, "", {}, ui::kDropDownList},
    {ui::Kind::Button, "Save", "", {8, 72, 75, 25}, "Save"},
    {ui::Kind::SaveDialog, "SaveDialog"},
};

}  // namespace

TFrameSave::TFrameSave(std::string name, views::TCrystalViewController& viewController,
                       TCrystalModel& model)
    : ui::Frame(std::move(name)), m_ViewController(&viewController), m_Model(&model) {
  SetBounds(0, 0, 370, 120);
  ui::Build(*this, kSaveRows);
  QV_BIND(Format);
  QV_BIND(SaveOption);
  QV_BIND(SaveDialog);
  Format->SetItemIndex(0);
  // Called by hand once: the Format handler is wired only below.
  FormatChange();
  ui::OnClick(*this, "Save", [this] { SaveClick(); });
  ui::OnChange(*this, {"Format"}, [this] { FormatChange(); });
}

void TFrameSave::FormatChange() {
  SaveOption->SetEnabled(true);
  SaveOption->Clear();
  // Each format has its own choices: XYZ whether the boundary images go, CIF which form.
  if (Format->ItemIndex() == 1) {
    SaveOption->Items().Add("Save the replicated atoms on boundary");
    SaveOption->Items().Add("Do NOT save the replicated atoms on boundary");
    SaveOption->SetItemIndex(0);
  } else {
    SaveOption->Items().Add("Save as P1 CIF");
    SaveOption->Items().Add("Save with the space group (asymmetric unit)");
    SaveOption->SetItemIndex(0);
  }
}

void TFrameSave::ShowSaveFile() {
  const bool xyz = Format->ItemIndex() == 1;
  const std::filesystem::path current(m_Model->m_strFilePath);
  // The dialog opens in the folder the crystal was read from.
  SaveDialog->SetInitialDir(current.parent_path().string());
  SaveDialog->SetFileName("temp");
  SaveDialog->SetFilter(xyz ? "XYZ(*.xyz)|*.xyz|" : "CIF(*.cif)|*.cif|");
  if (!SaveDialog->Execute()) return;
  std::string path = SaveDialog->FileName();
  // The writer picks the format by the extension, so a bare name gets the chosen one.
  if (std::filesystem::path(path).extension().empty()) path += xyz ? ".xyz" : ".cif";
  const std::string name = std::filesystem::path(path).filename().string();
  if (std::filesystem::exists(path)) {
    const std::string question = model::Language == "JP"
                                     ? name + "は既に存在します。上書きしますか？"
                                     : name + " already exists. Overwrite?";
    if (ui::MessageDlg(question, ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes) return;
  }
  const model::TCrystal& crystal = m_Model->m_Crystal;
  const bool symmetric = !xyz && SaveOption->ItemIndex() == 1;
  // The group describes one cell of the asymmetric unit as it was given.
  if (symmetric &&
      (crystal.m_nA != 1 || crystal.m_nB != 1 || crystal.m_nC != 1 || crystal.m_iCoordType != 0)) {
    ui::MessageDlg(
        model::Language == "JP"
            ? "空間群は1つのセルを表します。繰り返し数を1にするか、P1で保存してください。"
            : "The space group describes one cell: set the repeats to 1, or save as P1.",
        ui::TMsgDlgType::Error, ui::mbOK);
    return;
  }
  try {
    if (symmetric) {
      std::string symbol = crystal.m_strHM;
      // A group of the tables is named from its number and setting; a file's own group keeps the
      // symbol it came with.
      if (crystal.m_bHardCode || symbol.empty()) {
        const int system = crystal.m_iCS != 0 ? crystal.m_iCS : CrystalSystemOfGroup(crystal.m_iSG);
        // Where the tables have no such row, the symbol the crystal holds is kept.
        if (!m_Model->m_HM.SearchNum(system, crystal.m_iSG, crystal.m_iSt, symbol))
          symbol = crystal.m_strHM;
      }
      SaveSymmetricCIF(path, crystal, symbol.empty() ? "P 1" : symbol);
    } else {
      // A P 1 CIF lists every atom of the block, boundary images included.
      SaveCrystalFile(path, crystal, !xyz || SaveOption->ItemIndex() == 0);
    }
  } catch (const std::invalid_argument& e) {
    // Only the two formats have writers; an empty file would be opened as a failed read.
    ui::MessageDlg(e.what(), ui::TMsgDlgType::Error, ui::mbOK);
    return;
  } catch (const model::FileError&) {
    ui::MessageDlg("Failed to save cif file.", ui::TMsgDlgType::Error, ui::mbOK);
    return;
  }
  ui::ShowMessage("The file was saved successfully.");
  // The builder hands the saved file to the main window, which opens it.
  m_Model->m_strSavedPath = path;
  m_ViewController->OnSaveFile();
}

}  // namespace crystal::builder
