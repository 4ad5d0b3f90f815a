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
  // "View": with "Text" checked the converter writes text frames, which the player reads as
  // "Ferrunel" frames (this window closes); otherwise okbin.
  void okClick();
  // Lists the chosen frames as "Ferrunel_bin" frames of the animation player, which shows
  // the first of them.
  void okbin();
  void ExcelClick();
  // The viewer reads the binary trajectory itself; with "Text" the converter's frames go into a
  // scene file first.
  void View3DClick();
  // Deletes the converter's control and count files beside the trajectory.
  void FormClose();

  // Fits the main view's zoom to the structure after a frame is shown. Empty: nothing.
  std::function<void()> adjustZoom;
  // True while the main window's debug memo shows: the text frames are then kept.
  std::function<bool()> debugShown;
  // The main atom list after the text 3D view has left the last frame in the molecule.
  std::function<void()> refreshMain;
  // Opens the property table in the program the desktop associates with .csv files.
  std::function<void(const std::string& file)> openDocument;

  ui::Edit *ist, *ied, *step;
  ui::Memo* Memo1;
  ui::CheckBox* textCheck;

 private:
  void okText();
  void View3Dtext();
  std::string m_trajectory;
};

}  // namespace ferrunel
