// TFrameSave: step 4 of the crystal wizard: the crystal saved as a P 1 CIF, a CIF with its
// space group or a coordinate list, and handed to the main window.
#pragma once

#include <string>

#include "crystal/builder/forms/builder_fwd.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace crystal::builder {

class TFrameSave : public ui::Frame {
 public:
  TFrameSave(std::string name, views::TCrystalViewController& viewController, TCrystalModel& model);

  void SaveClick() { ShowSaveFile(); }
  void FormatChange();
  // Asks for the file; a cancelled dialog, a declined overwrite or a refused save leaves the
  // builder as it was.
  void ShowSaveFile();

  ui::ComboBox* Format = nullptr;
  ui::ComboBox* SaveOption = nullptr;
  ui::SaveDialog* SaveDialog = nullptr;

  views::TCrystalViewController* m_ViewController;
  TCrystalModel* m_Model;
};

}  // namespace crystal::builder
