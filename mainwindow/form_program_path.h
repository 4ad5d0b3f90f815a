// The program-path dialog: one program path of the settings, typed or browsed for.
#pragma once

#include <functional>
#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mainwindow {

class TFormProgramPath : public ui::Form {
 public:
  TFormProgramPath();

  void BrowseClick();

  ui::Edit* Edit1;    // the path
  ui::Label* Label1;  // hidden: the Browse filter the caller puts in
  ui::OpenDialog* OpenDialog1;
};

// Shows the dialog modally with the caption and the path. On OK the edited path goes into the
// program-path entry whose dialog caption is `caption`; then `updateStartMenuItems` runs,
// except for "MPICH2 mpiexec Path", "LAMMPS Program Path" and "OpenSCAD Program Path". A
// caption of no entry changes nothing. True when a path was stored.
bool EditProgramPath(TFormProgramPath& dialog, const std::string& caption, const std::string& path,
                     const std::function<void()>& updateStartMenuItems);

}  // namespace mainwindow
