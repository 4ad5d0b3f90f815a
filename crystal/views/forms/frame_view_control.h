// TFrameViewControl: the crystal builder's small panel of zoom, atom-size and bond-width
// sliders, the BS1 / BS2 switch and the logo.
#pragma once

#include <string>

#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace crystal::views {

class TCrystalViewController;
class TCrystalViewParam;

// The sliders start at the parameters' defaults (zoom 95 = 1.0, atom 25 = 0.25, bond 10);
// moving one sets its factor through the controller, which redraws. The edits only show the
// values. The parameters and the controller must outlive the frame.
class TFrameViewControl : public ui::Frame {
 public:
  TFrameViewControl(std::string name, TCrystalViewParam& viewParam,
                    TCrystalViewController& viewController);

  // Ranges and positions, then the logo.
  void Init();
  // The suite's icon (icons/hicolor/48x48/apps/quorvalen.png) from the program folder; a
  // missing or unreadable file leaves the picture empty, without a message.
  void SetImage();

  void RadioBS1Click();
  void RadioBS2Click();
  // Zoom = position / 100 + 0.05 (0.05 .. 3.05).
  void SliderZoomChange();
  // Factor = position / maximum (0 .. 1).
  void SliderAtomChange();
  // Width = position (1 .. 20 pixels).
  void SliderBondChange();

  ui::Label* LabelZoom = nullptr;
  ui::Edit* EditZoom = nullptr;
  ui::TrackBar* SliderZoom = nullptr;
  ui::Label* LabelAtom = nullptr;
  ui::Edit* EditAtom = nullptr;
  ui::TrackBar* SliderAtom = nullptr;
  ui::Label* LabeBond = nullptr;
  ui::Edit* EditBond = nullptr;
  ui::TrackBar* SliderBond = nullptr;
  ui::RadioButton* RadioBS1 = nullptr;
  ui::RadioButton* RadioBS2 = nullptr;
  ui::Image* Image = nullptr;

  TCrystalViewController* m_ViewController;
};

}  // namespace crystal::views
