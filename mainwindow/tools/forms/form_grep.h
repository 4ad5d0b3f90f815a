// The output search window: a file or wildcard pattern, a keyword, CSV or text output.
#pragma once

#include <string>
#include <vector>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mainwindow::tools {

class TFormGrep : public ui::Form {
 public:
  TFormGrep();

  void FormShow();
  void BrowseClick();
  void OpenClick();
  void searchClick();

  ui::Edit* EditFile;
  ui::RadioButton *rb_1, *rb_2;
  ui::ComboBox* ComboBoxWord;
  ui::OpenDialog* OpenDialog1;
  // The preset keywords.
  std::vector<std::string> icombo1;
  int ncombo1 = 0;
};

}  // namespace mainwindow::tools
