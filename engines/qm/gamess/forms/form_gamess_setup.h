// The GAMESS keyword dialogs: "GAMESS Setup" and its presets dialog "Easy Setup".
#pragma once

#include <string>

#include "engines/qm/gamess/gamess_setup.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::gamess {

class TFormEasyGamess;

class TFormGamessSetup : public ui::Form {
 public:
  TFormGamessSetup();

  // The input Set names: the window's current file, given before the dialog shows.
  std::string inputPath;
  // The engine input Set wrote (inputPath under the engine's extension), for the window to
  // make current; empty when Set wrote none.
  std::string writtenInput;

  // The dialog's values as a record, and back.
  GamessSetup values() const;
  void showValues(const GamessSetup& d);
  // ParseGamessKeywords into the controls.
  void ParseGamessKeywords(const std::string& text);

  void SetupClick();
  void SaveClick();
  void LoadClick();
  void ResetClick();
  void easysetupClick();
  void othersButtonClick();
  void FormShow();
  void FormResize();

  ui::ComboBox *RUNTYP, *NZVAR, *SOLVNT, *Basis, *DFTTYP, *CITYP, *GBASIS;
  ui::CheckBox *ZMATDLC, *resetCheck;
  ui::Edit* PCM_Others;
  ui::Memo* Others;
  ui::Button* othersButton;
  TFormEasyGamess* easy = nullptr;  // set once both dialogs exist

 private:
  // Runs a rule on the record and shows the result; the show's own change events are not
  // taken for the user's.
  void apply(void (*rule)(GamessSetup&));
  bool m_showing = false;
  int m_othersTop = 0, m_othersHeight = 0;
};

// gamessParam_C: opens the dialog on the keyword text (the defaults when it is not a GAMESS
// one) and sets SaveAsXyz from the text it leaves. In batch mode only GamessKeywords is set.
// `path` is the current file, which Set may save under ".inp" (writtenInput).
void gamessParam_C(TFormGamessSetup& dialog, const std::string& path);

}  // namespace qm::gamess
