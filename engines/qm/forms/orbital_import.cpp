#include "engines/qm/forms/orbital_import.h"

#include "model/molecule_store.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace qm {

void resetForOrbitalImport() {
  model::MoleculeStore& s = model::Store();
  s.TranslationVectorCount = 0;
  s.DipoleSet = 0;
  s.TransDipoleCount = 0;
  s.NmrCount = 0;
  s.ZmatTextValueCount = 0;
  model::ClearAtomZmatTail();
  model::ResetViewFrame();
}

}  // namespace qm
