// The direct editor: the current structure file as text, written back and read again.
#pragma once

#include <functional>
#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mainwindow::tools {

class TFormDirectEditor : public ui::Form {
 public:
  TFormDirectEditor();

  // Shows CurrentFile's lines; a file that cannot be read or is not text leaves the memo
  // empty and says why.
  void readData();
  // Writes the memo into CurrentFile in the file's own line ends and reads it in again.
  void ChangeClick();
  // Takes back the last edit of the memo.
  void UndoClick();
  void FormResize();

  ui::Memo* Text1;
  // The main window's refresh after the file was read again.
  std::function<void()> afterRead;

 private:
  std::string m_lineEnd = "\r\n";
  bool m_readable = false;
};

}  // namespace mainwindow::tools
