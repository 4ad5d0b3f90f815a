// The UV-Vis spectrum window: the transition table, sticks and the Gaussian-broadened curve,
// the peak list, the clipboard picture and the CSV export.
#pragma once

#include <functional>
#include <string>

#include "analysis/spectra/uvvis_spectrum.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace spectra {

class TFormUVVIS : public ui::Form {
 public:
  TFormUVVIS();

  // The readers' hand-over: the table text, the file read and the caption; the window is
  // shown afresh (closed first when it is showing).
  void showSpectrum(const std::string& caption, const std::string& path, const std::string& table);
  // Closes the window when it is showing and shows it again under the caption.
  void reshow(const std::string& caption);
  // The table of the transition store as the memo lists it.
  static std::string storeTable();

  // Draws the plot; an Xmax not above Xmin or a Ymax not above 0 is refused with a message
  // and a text that is no number ends with the conversion message, the picture as it was.
  void Command1Click();
  void Command2Click();
  void excelClick();
  void Open1Click();
  void FormResize();

  const UvCurve& curve() const { return m_curve; }
  // The main window's growth over its designed size.
  int wdiff = 0, fhdiff = 0;
  // "Open" under a CNDO/S caption: the orbital-output import that asks for the listing.
  std::function<void()> openCndos;
  // The main window's current file, beside which the CSV goes. Empty: none (the working
  // folder).
  std::function<std::string()> currentFile;

  ui::Memo* Text1 = nullptr;
  ui::Label* Label1 = nullptr;
  ui::Label* Label5 = nullptr;
  ui::Label* Label7 = nullptr;
  ui::Edit* Text2b = nullptr;
  ui::Edit* Text2 = nullptr;
  ui::Edit* Text3 = nullptr;
  ui::Edit* Text4 = nullptr;
  ui::Edit* fwhm = nullptr;
  ui::ScrollBar* ScrollBar1 = nullptr;
  ui::CheckBox* peakcheck = nullptr;
  ui::CheckBox* curveCheck = nullptr;
  ui::Panel* Panel1 = nullptr;
  ui::PaintBox* Picture1 = nullptr;
  ui::OpenDialog* OpenDialog1 = nullptr;

 private:
  // false when the ranges cannot be drawn (nothing drawn then).
  bool drawPlot();
  void paintQuietly();
  UvAxes axes() const;
  void fwhmKeyPress();

  UvCurve m_curve;
};

}  // namespace spectra
