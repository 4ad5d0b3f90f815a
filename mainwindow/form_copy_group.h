// The Copy Group dialog: a step and a count of positions for each axis.
#pragma once

#include "mainwindow/edit/copy_group.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mainwindow {

class TFormCopyGroup : public ui::Form {
 public:
  TFormCopyGroup();
  // The texts as they stand; the dialog keeps them from one copy to the next.
  edit::CopyGroupSettings values() const;
};

}  // namespace mainwindow
