#include "engines/qm/output_import.h"

#include "engines/qm/hooks.h"
#include "model/current_file.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/store_residues.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace qm {

void prepareOutputImport(const std::string& file) {
  model::MoleculeStore& s = model::Store();
  s.TranslationVectorCount = 0;
  model::ClearCharges();
  model::RemoveDipoleArrow();
  s.ZmatTextValueCount = 0;
  model::ClearBackboneMarks();
  model::ClearAtomZmatTail();
  model::ResetViewFrame();
  model::CurrentFile = file;
  model::SplitCurrentFile();
  s.MoLogFile = file;
}

void storeDipole(const double dipole[4]) {
  model::MoleculeStore& s = model::Store();
  s.DipoleSet = 1;
  s.DipoleX = dipole[0];
  s.DipoleY = dipole[1];
  s.DipoleZ = dipole[2];
  s.DipoleTotal = dipole[3];
  for (int i = 0; i < 4; ++i) s.DipoleRef[i] = dipole[i];
  // The arrow's label shows this magnitude.
  s.DipoleRefTotal = dipole[3];
}

void showEngineWindow(const std::function<void()>& show, const char* window) {
  if (show)
    show();
  else
    model::ShowMessage(std::string("The ") + window + " window is not available in this version");
}

void showMOPlotWindow(const std::string& caption, int status) {
  const Hooks& installed = hooks();
  showEngineWindow(installed.showMOPlot
                       ? std::function<void()>([&] { installed.showMOPlot(caption, status); })
                       : std::function<void()>(),
                   "MO plot");
}

void showVibrationWindow() {
  const Hooks& installed = hooks();
  if (model::Store().VibCount > 0)
    showEngineWindow(installed.ShowFormIR, "vibration");
  else if (installed.closeFormIR)
    installed.closeFormIR();
}

}  // namespace qm
