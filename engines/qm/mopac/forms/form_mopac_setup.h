// The MOPAC keyword dialog "MOPAC Setup".
#pragma once

#include "engines/qm/mopac/mopac_setup.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::mopac {

// 1 while the MOPAC submenu's "Run with JM" is checked.
extern int RunMopacWithJM;

class TFormMopacSetup : public ui::Form {
 public:
  TFormMopacSetup();

  // The input Set names: the window's current file, given before the dialog shows.
  std::string inputPath;
  // The engine input Set wrote (inputPath under the engine's extension), for the window to
  // make current; empty when Set wrote none.
  std::string writtenInput;

  // The dialog's values as a record, and back.
  MopacSetup values() const;
  void showValues(const MopacSetup& d);
  // ParseMopacKeywords into the controls; a comment of "-" keeps the memo's text.
  void ParseMopacKeywords(const std::string& head, const std::string& comment);
  std::string setup_C() const;

  void setupClick();
  void SaveClick();
  void LoadClick();
  void ResetClick();

  ui::Memo* comment;
  ui::Edit* others;
  ui::Label *Line2, *Line3;
};

// Opens the dialog on the keyword text (the stored default when it is not a MOPAC one).
// `path` is the current file, which Set may save under ".dat" (writtenInput).
void ShowMopacSetup(TFormMopacSetup& dialog, const std::string& path);

}  // namespace qm::mopac
