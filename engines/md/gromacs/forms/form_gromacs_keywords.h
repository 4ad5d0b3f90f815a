// TFormGromacsKeywords: the "Gromacs Setup" dialog, five tabs over the program's one GROMACS
// settings record, with the force-field frame on the last.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"
#include "ui/std_controls.h"

namespace ui {
class FileDialog;
struct Row;
}  // namespace ui
namespace forcefield {
class TFrameForceField;
}

namespace gromacs {

class TFormGromacsKeywords : public ui::Form {
 public:
  // Works on gromacsKeywords(), the record every run reads.
  TFormGromacsKeywords();

  // Prepares the controls from the record and shows the dialog modally.
  void Setup();
  void InitSettings();
  void ShowSettings();
  [[nodiscard]] bool StoreSettings();
  void UpdateControls();
  void UpdateVolumeDensity();
  void ClearDistanceForNoSolute();
  // "" first when withEmpty, "WATER", then each library solvent with its .gro, .itp and
  // _OPLS.itp files.
  static std::vector<std::string> FillSolventList(bool withEmpty);
  std::vector<std::string> FillReplacedList() const;
  // Reads the file into the record and shows it; a bad file shows its error and changes
  // nothing.
  void LoadSettingFile(const std::string& path);
  // StoreSettings, then the file; false when nothing was written (message shown).
  bool SaveSettingFile(const std::string& path);
  void ButtonImportBoxClick();
  void ButtonRestoreWorkDirClick();

  // The run's live view of the controls that have no settings field.
  void syncControls();
  // The main window's current file, which the file dialogs start beside; the window sets it
  // (and the force-field frame's) before the dialog is used.
  void SetCurrentFile(const std::string& path);

  GromacsKeywords& keywords;
  forcefield::TFrameForceField* FrameForceField = nullptr;

  ui::RadioButton *RadioButtonAcpype, *RadioButtonPdb2gmx;
  ui::RadioGroup* RadioGroupChargeMethod;
  ui::Edit *EditBoxA, *EditBoxB, *EditBoxC, *EditNmol[4];
  ui::CheckBox *CheckBoxUseUserItp, *CheckBoxDistance;
  ui::ComboBox *ComboBoxForceField, *ComboBoxBoxType, *ComboBoxReplaced, *ComboBoxSolvent[4];
  ui::Label* LabelVolRho;

 private:
  static std::span<const ui::Row> rows();
  bool checked(const char* box) const { return find<ui::CheckBox>(box).Checked(); }
  // Refills the four solvent lists and the replaced one, firing no change handler.
  void fillSolventLists();
  void chargeMethodClick();
  void userItpClick();
  // The settings-file dialog set to .gmxset files in the current folder.
  ui::FileDialog& settingsDialog(ui::FileDialog& dialog) const;
  bool m_updating = false;
  std::string m_currentFile;
};

}  // namespace gromacs
