// The MOPAC keyword dialog "MOPAC Setup".
#pragma once

#include "engines/qm/mopac/mopac_setup.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::mopac {

class TFormMopacSetup : public ui::Form {
 public:
  TFormMopacSetup();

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
void ShowMopacSetup(TFormMopacSetup& dialog);

}  // namespace qm::mopac
