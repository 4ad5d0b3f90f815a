// TFrameAsym: step 2 of the crystal wizard: the atoms of the asymmetric unit (element and
// fractional x, y, z) listed and edited in place.
#pragma once

#include <string>

#include "crystal/builder/forms/builder_fwd.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace crystal::builder {

class TFormPeriodicTable;

// Writes the model's m_FracAsym directly and rebuilds through the controller; both must
// outlive the frame.
class TFrameAsym : public ui::Frame {
 public:
  TFrameAsym(std::string name, views::TCrystalViewController& viewController, TCrystalModel& model);

  void Show();
  void UpdateView();
  void UpdateModel();
  void ShowEditors(bool visible);
  // Lays the editors over the selected row and focuses the one under `mouseX` (pixels from
  // the list's left edge).
  void ListClick(int mouseX);
  void EditEnter(ui::Component& Sender);
  void EditExit(ui::Component& Sender);
  void UpDownClick(ui::Component& Sender, bool up);
  void ButtonAddClick();
  void ButtonRemoveClick();
  void ButtonPeriodicTableClick();
  void PeriodicTableSelected();

  ui::ListView* List = nullptr;
  ui::Edit* EditA = nullptr;
  ui::Edit* EditX = nullptr;
  ui::Edit* EditY = nullptr;
  ui::Edit* EditZ = nullptr;
  ui::Button* ButtonPeriodicTable = nullptr;
  ui::UpDown* UpDownX = nullptr;
  ui::UpDown* UpDownY = nullptr;
  ui::UpDown* UpDownZ = nullptr;

  // The element picker, created with the other forms; while null "+" does nothing.
  TFormPeriodicTable* FormPeriodicTable = nullptr;
  views::TCrystalViewController* m_ViewController;
  TCrystalModel* m_Model;

 private:
  int m_mouseX = 0;
};

}  // namespace crystal::builder
