// TFormQEKeywords: the "Quantum ESPRESSO Setup" dialog over the program's one saved set of
// run parameters and run control (qeKeywords()), on six pages, the species attributes last.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "engines/solid/qe_keywords.h"
#include "engines/solid/qe_params.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace ui {
struct Row;
}

namespace solid {

class TFormKPath;

class TFormQEKeywords : public ui::Form {
 public:
  TFormQEKeywords();
  ~TFormQEKeywords() override;

  // Shows the dialog without blocking; Set keeps the settings.
  void Setup();
  // Shows the dialog modally; Set keeps the settings and starts the run (TQE::Start).
  void SetupAndStartQE();
  // The checks before Set; false after the first failing one's message.
  [[nodiscard]] bool IsReadyForStart();
  bool IsValidKpoints() const;
  void InitControls();
  void UpdateControls();
  void ApplyAttributeTypes();

  // The saved copies live in qeKeywords(), where the run and the writer read them.
  TQEParams& QEParamsSave;
  TQECtrl& QECtrlSave;
  QEAttributeTables& Attributes;
  TQEParams QEParamsTemp;
  TQECtrl QECtrlTemp;
  bool bFirstTime = true;
  bool bStartQE = false;
  bool bEditMemoKpoints = false;
  int iAtomPseudoEdit = -1;
  bool showComboBoxPseudo = false;

  // The k-path editor the "k-path editor" button shows; none: the button does nothing.
  TFormKPath* FormKPath = nullptr;
  // Runs before Set rewrites the main window's keyword texts (its text undo). Empty: nothing.
  std::function<void()> beforeKeywordWrite;
  // The main window's current file; the window sets it before it shows the dialog.
  void SetCurrentFile(const std::string& path) { m_currentFile = path; }
  // Set saved the model as the .pwin the run looks for, now the main window's file. Empty:
  // nothing.
  std::function<void(const std::string& path)> onCurrentFileChanged;
  // The run Set starts in start mode, the main window's "Run". Empty: nothing.
  std::function<void()> startRun;

  ui::PageControl* PageControl1;
  ui::ComboBox *ComboBoxPreset, *ComboBoxTypeOutDir, *ComboBoxMassType, *ComboBoxPseudoType;
  ui::ComboBox* ComboBoxPseudo;
  ui::Edit *EditOutDir, *EditNMPI, *EditTargetFermi;
  ui::CheckBox *CheckBoxMPI, *CheckBoxBackup, *CheckBoxDetectIbrav;
  ui::Memo* MemoKpoints;
  ui::StringGrid* StringGridAttributes;
  ui::Button *ButtonSet, *ButtonCancel, *ButtonOpenPseudoDir;
  ui::OpenDialog* OpenDialogPwout;

 private:
  static std::span<const ui::Row> rows();
  void FormShow();
  void ButtonSetClick();
  void ComboBoxPresetChange();
  void ComboBoxTypeOutDirChange();
  void MemoKpointsChange();
  void ButtonEnterRelativePotentialClick();
  void StringGridAttributesClick();
  void ComboBoxPseudoChange();
  void showParams();
  void enableControls();
  void drawAttributes();
  void enable(std::initializer_list<const char*> names, bool on);
  bool m_updating = false;
  std::string m_currentFile;
};

}  // namespace solid
