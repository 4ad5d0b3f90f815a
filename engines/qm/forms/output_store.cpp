#include "engines/qm/forms/output_store.h"

#include <algorithm>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/hooks.h"
#include "model/molecule_store.h"
#include "model/store_residues.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace qm {

void prepareOutputImport(const std::string& file) {
  model::MoleculeStore& s = model::Store();
  // Cell, charges, dipole and marks of the file read before must not stay beside this one's.
  s.TranslationVectorCount = 0;
  model::ClearCharges();
  model::RemoveDipoleArrow();
  s.ZmatTextValueCount = 0;
  model::ClearBackboneMarks();
  model::ClearAtomZmatTail();
  model::ResetViewFrame();
  // The keyword texts from before stay for "undo".
  undotextStack();
  noteMoleculeReadFrom(file);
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

void showVibrationWindow() {
  const Hooks& installed = hooks();
  if (model::Store().VibCount > 0) showEngineWindow(installed.ShowFormIR, "vibration");
  // A file without modes closes a vibration window left open from an earlier file.
  else if (installed.closeFormIR)
    installed.closeFormIR();
}

void storeShieldings(const std::string& label, const std::vector<double>& shield) {
  model::MoleculeStore& s = model::Store();
  s.NmrLabel = label;
  s.NmrCount = static_cast<int>(shield.size());
  for (int i = 1; i <= s.NmrCount; ++i) s.NmrShield[i] = shield[static_cast<std::size_t>(i - 1)];
}

void storeVibrations(const VibrationResults& v) {
  model::MoleculeStore& s = model::Store();
  const int n = s.AtomCount;
  s.VibCount = 0;
  // Capacity counts up again from 0, so the arrays are sized for this file's modes, not for the
  // largest file read before.
  s.VibCapacity = 0;
  model::EnsureVibrationCapacity(std::max(20, v.count));
  s.VibCount = v.count;
  s.VibIRCount = v.irCount;
  s.VibRamanCount = v.ramanCount;
  s.VibDepolPCount = v.depolPCount;
  s.VibDepolUCount = v.depolUCount;
  s.VibVCDCount = v.vcdCount;
  // A listing without a column (Raman, VCD) passes none; its values read 0.
  const auto value = [](const std::vector<double>* from, std::size_t k) {
    return from && k < from->size() ? (*from)[k] : 0.0;
  };
  for (int m = 1; m <= v.count; ++m) {
    const auto k = static_cast<std::size_t>(m);
    s.VibFreq[m] = value(v.freq, k);
    s.VibIR[m] = value(v.ir, k);
    s.VibRaman[m] = value(v.raman, k);
    s.VibDepolP[m] = value(v.depolP, k);
    s.VibDepolU[m] = value(v.depolU, k);
    s.VibVCD[m] = value(v.vcd, k);
    if (!v.vecX || !v.vecY || !v.vecZ) continue;
    // Displacements are 1-based by atom, and go only to atoms both the listing and store hold.
    for (int a = 1; a <= n && a < static_cast<int>(v.vecX->size()); ++a) {
      const auto i = static_cast<std::size_t>(a);
      s.VibVecX[a][m] = (*v.vecX)[i][k];
      s.VibVecY[a][m] = (*v.vecY)[i][k];
      s.VibVecZ[a][m] = (*v.vecZ)[i][k];
    }
  }
}

void storeOrbitals(const OrbitalResults& o) {
  model::MoleculeStore& s = model::Store();
  s.MoHomo = o.homo;
  s.homob = o.homob;
  s.nbasis = o.nbasis;
  s.betaflag = o.betaflag ? 1 : 0;
  s.neigen1 = o.neigen1;
  s.neigen2 = o.neigen2;
  s.neigenb1 = o.neigenb1;
  s.neigenb2 = o.neigenb2;
  // Entry 0 is copied too, so orbital numbers index the store as they index the listing.
  const auto copy = [](const std::vector<double>* from, model::StoreArray<double>& to) {
    const int size = from ? static_cast<int>(from->size()) : 0;
    to.resize(size);
    for (int i = 0; i < size; ++i) to[i] = (*from)[static_cast<std::size_t>(i)];
  };
  copy(o.moEnergy, s.MoEnergy);
  copy(o.moEnergyBeta, s.MoEnergyBeta);
}

int importOrbitalListing(const std::function<int(const std::string& file)>& import,
                         const std::string& file) {
  const int status = import(file);
  if (model::Store().NmrCount > 0 && hooks().ShowFormNMR) hooks().ShowFormNMR();
  return status;
}

}  // namespace qm
