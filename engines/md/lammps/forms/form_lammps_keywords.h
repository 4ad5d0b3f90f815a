// TFormLammpsKeywords: the modeless "LAMMPS Setup" dialog over the program's one LAMMPS
// settings record, with the input-script template, the simulation box and per-type charges.
#pragma once

#include <span>
#include <string>

#include "engines/md/lammps/forms/lammps_record.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace ui {
struct Row;
}

namespace lammps {

class TFormLammpsKeywords : public ui::Form {
 public:
  // Works on lammpsKeywords(), as LoadDefaultSettings left it at start-up.
  TFormLammpsKeywords();

  void SettingsToControls();
  void ControlsToSettings();
  // Regenerates the template, asking first when the user edited it.
  void GenerateInContents();
  void UpdateAtomStyleList();
  void UpdatePairStyleList();
  void UpdatePotentialFileList();
  void UpdateControlStates();
  void ShowCurrentBox();
  void FillChargeList();
  void ApplyBox();
  void ApplyCharges();
  // Sets the controls from the file; a file that cannot be read shows its error.
  void LoadSettingFile(const std::string& path);
  // Writes the controls; false (message shown) when nothing was written.
  bool SaveSettingFile(const std::string& path);
  // The controls as a settings record.
  LammpsSettings controlSettings() const;
  // The main window's current file, which the file dialogs start beside; the window sets it
  // before it shows the dialog.
  void SetCurrentFile(const std::string& path) { m_currentFile = path; }

  LammpsKeywords& keywords;
  bool bInContentsEdited = false;

  ui::ComboBox *ComboBoxUnits, *ComboBoxAtomStyle, *ComboBoxPairStyle, *ComboBoxPotentialFile;
  ui::ComboBox *ComboBoxDumpFormat, *ComboBoxEnsemble;
  ui::CheckBox *CheckBoxRigid, *CheckBoxConstrainH, *CheckBoxSpecifyData, *CheckBoxMPI;
  ui::Edit *EditDataFile, *EditBoxDistance;
  ui::Memo* MemoInContents;
  ui::ListView* ListViewCharge;
  ui::Label *LabelTimeStep, *LabelPressure, *LabelTemperature;

 private:
  static std::span<const ui::Row> rows();
  void showSettings(const LammpsSettings& settings);
  void syncControls();
  void unitsChanged();
  void chargeClick();
  void dataFileClick();
  void loadClick();
  void saveClick();
  // Refuses (message shown, nothing stored or applied) what the run would refuse.
  [[nodiscard]] bool applyClick();
  void refill(ui::ComboBox& combo, const std::vector<std::string>& items);
  bool m_updating = false;
  bool m_templateFromFile = false;
  std::string m_currentFile;
};

}  // namespace lammps
