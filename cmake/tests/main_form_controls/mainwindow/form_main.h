// A main window that keeps two controls of its own beside its groups.
#pragma once

namespace mainwindow {

class TFormMain : public ui::Form {
 public:
  FileCommandGroup fileGroup{*this};
  ui::Memo* Text1;
  // ui::Edit* commentedOut;
  ui::MenuItem& item(const std::string& name) const;
  bool apply(ui::Edit* field);
  ui::Edit *no, *no_z;
};

}  // namespace mainwindow
