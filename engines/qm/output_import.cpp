#include "engines/qm/output_import.h"

#include "model/current_file.h"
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

}  // namespace qm
