// TFormQEBandStructure: the window that shows the picture of a finished Quantum ESPRESSO
// run's band structure, density of states, averaged potential or ESM differences.
#pragma once

#include <string>

#include "engines/solid/qe_post.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace solid {

class TFormQEBandStructure : public ui::Form {
 public:
  TFormQEBandStructure();

  // Runs the whole analysis of the kind (the user picks the run's folder and files) and shows
  // the window when a picture exists. Every failure shows its message and keeps the window
  // as it was. The run's folder is first offered for currentFile, the main window's file.
  void Setup(TQEAnalysis QEAnalysis, const std::string& currentFile);

  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;

  ui::Image* ImageGraph = nullptr;
  ui::Label* LabelBandGap = nullptr;
  ui::Edit* EditBandGap = nullptr;
  ui::Button* ButtonClose = nullptr;
  ui::OpenDialog* OpenDialog1 = nullptr;

 private:
  // The dialog's choice; empty on Cancel.
  std::string askFile(const std::string& title, const std::string& initialDir,
                      const std::string& fileName, const std::string& filter);
};

}  // namespace solid
