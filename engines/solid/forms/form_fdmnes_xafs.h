// TFormFDMNESxafs: the "XAFS Spectra" window, the picture of an FDMNES run's absorption
// spectrum with its Fermi and edge energies.
#pragma once

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace solid {

class TFormFDMNESxafs : public ui::Form {
 public:
  TFormFDMNESxafs();

  // Asks for the spectrum file (_conv.txt, offered beside currentFile, the main window's file)
  // and shows its picture.
  void Setup(const std::string& currentFile);

  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;

  ui::Image* ImageGraph = nullptr;
  ui::Edit *EditFermi = nullptr, *EditEdge = nullptr;
  ui::Button* ButtonClose = nullptr;
  ui::OpenDialog* OpenDialog1 = nullptr;
};

}  // namespace solid
