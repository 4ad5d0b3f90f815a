// The builder's two debug windows: a CIF folder converted to XYZ files, and a test folder
// of CIFs compared with reference XYZ files.
#pragma once

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace crystal::builder {

// Reads D\CIF against D\XYZ1, writes D\XYZ2 and the failures under D\FAIL, and shows the
// report (copied to the clipboard).
class TFormCheckXYZ : public ui::Form {
 public:
  TFormCheckXYZ();
  void ButtonClick();

  ui::Edit* Edit1 = nullptr;
  ui::Edit* EditBar = nullptr;
  ui::CheckBox* Detail = nullptr;
  ui::Button* Button = nullptr;
  ui::Memo* Memo = nullptr;
};

class TFormCIFToXYZ : public ui::Form {
 public:
  TFormCIFToXYZ();
  void ConvertClick();

  ui::Edit* Edit1 = nullptr;
  ui::Edit* Edit2 = nullptr;
  ui::Button* Button = nullptr;
};

}  // namespace crystal::builder
