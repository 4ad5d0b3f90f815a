// The Gaussian keyword dialogs: "Gaussian Setup" and its quick-choice dialog "Easy Setup".
#pragma once

#include "engines/qm/gaussian/gaussian_setup.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::gaussian {

class TFormEasyGaussian;

class TFormGaussianSetup : public ui::Form {
 public:
  TFormGaussianSetup();

  // The input Set names: the window's current file, given before the dialog shows.
  std::string inputPath;
  // The engine input Set wrote (inputPath under the engine's extension), for the window to
  // make current; empty when Set wrote none.
  std::string writtenInput;

  // The dialog's values as a record, and back.
  GaussianSetup values() const;
  void showValues(const GaussianSetup& d);
  // LoadGaussianSetup into the controls; Text2 from the main window's TailText.
  void LoadGaussianSetup(const std::string& text);

  void SetupClick();
  void SaveClick();
  void LoadClick();
  void ResetClick();
  void EasySetupClick();
  void HamiltoChange();

  ui::ComboBox *print, *Hamilto, *Basis, *Calctype, *OptCyc, *pop, *Freq, *td, *nproc, *Charge,
      *Multiplicity;
  ui::CheckBox *gfinput, *Gfprint, *Nosymm, *guessread, *geomcheck, *resetCheck;
  ui::Edit *Others, *OniomCM;
  ui::Memo *Link0, *comment, *Text2;
  TFormEasyGaussian* easy = nullptr;  // set once both dialogs exist

  // Selects the item when the index is one of the box's, else shows the text.
  static void selectText(ui::ComboBox& box, const std::string& text, int index);
};

// Opens the setup dialog on the keyword text (the user default when the text is not a
// Gaussian one); GaussianKeywordText gets the text chosen. In batch mode nothing is shown.
// `path` is the current file, which Set may save under ".gjf" (writtenInput).
void ShowGaussianSetup(TFormGaussianSetup& dialog, const std::string& path);

}  // namespace qm::gaussian
