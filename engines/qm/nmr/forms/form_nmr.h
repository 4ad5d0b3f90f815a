// The NMR window: the engine's shieldings as a stick spectrum, on the shielding scale or as
// shifts against a reference of "xj_nmr.ref", with the atom picked from a stick.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/qm/nmr/nmr_plot.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::nmr {

class TFormNMR : public ui::Form {
 public:
  TFormNMR();

  // After an engine listing with shieldings: element "All", an empty reference list and
  // value, no selection; the window is shown (and drawn).
  void resetAndShow();

  void xshield2c();
  // Draws the plot; a text that is no number in X-min, X-max or Degen.Tol. is shown as the
  // conversion's message and the picture stays as it was.
  void drawClick();
  void nmrrefread();
  void elementChange();
  void ReferenceChange();
  void PaintBox1MouseDown(int X, int Y);
  void editRefClick();
  void ExcelClick();
  void copyclipClick();
  void FormResize();

  // The atom number of the selected stick, 0 for none.
  int nselect = 0;
  // The main window's growth over its designed size.
  int wdiff = 0, fhdiff = 0;
  // A stick was picked: the main window selects the atom (SyncSelectedAtom) and redraws.
  std::function<void(int atom)> selectAtom;
  // The folder Excel writes its table into: the main window's current file's. Empty: the
  // working folder.
  std::function<std::string()> csvFolder;

  const NmrPlotState& plot() const { return m_plot; }
  const std::vector<double>& NmrRefShield() const { return m_refShield; }
  // The reference file of the program folder.
  static std::string referencePath();

  ui::PaintBox* PaintBox1 = nullptr;
  ui::Edit* ppmmin = nullptr;
  ui::Edit* ppmmax = nullptr;
  ui::Edit* degenTol = nullptr;
  ui::Edit* shielding = nullptr;
  ui::Edit* select = nullptr;
  ui::ComboBox* element = nullptr;
  ui::ComboBox* Reference = nullptr;

 private:
  void redrawAfterAxes();
  bool drawPlot();
  void paintQuietly();
  void fillElements();

  NmrPlotState m_plot;
  std::vector<NmrAtom> m_atoms;
  std::vector<double> m_refShield;  // entry 0: the empty choice
};

}  // namespace qm::nmr
