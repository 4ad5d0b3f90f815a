// TFormNanoAnime: the small window over a Ferrunel trajectory that plays a frame range, exports
// the run's property table or shows the frames in the 3D viewer.
#pragma once

#include <functional>
#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace ferrunel {

class TFormNanoAnime : public ui::Form {
 public:
  TFormNanoAnime();

  // Shows the window for the trajectory with `ied` at its frame count.
  void Open(const std::string& trajectory, int frames);
  void okClick();
  // Lists the chosen frames as "Ferrunel_bin" frames of the animation player, which shows
  // the first of them.
  void okbin();
  void ExcelClick();
  void View3DClick();
  // Deletes the converter's control and count files beside the trajectory.
  void FormClose();

  // Fits the main view's zoom to the structure after a frame is shown. Empty: nothing.
  std::function<void()> adjustZoom;
  // Opens the property table in the program the desktop associates with .csv files.
  std::function<void(const std::string& file)> openDocument;

  ui::Edit *ist, *ied, *step;
  ui::Memo* Memo1;
  ui::CheckBox* textCheck;

 private:
  std::string m_trajectory;
};

}  // namespace ferrunel
