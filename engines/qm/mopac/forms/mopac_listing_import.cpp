#include "engines/qm/mopac/forms/mopac_listing_import.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/hooks.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/molecule_data.h"
#include "fileio/spin_state.h"
#include "model/dipole_arrow.h"
#include "model/molecule_store.h"
#include "model/redraw.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace qm::mopac {

void readMopOut(const std::string& file) {
  model::MoleculeStore& s = model::Store();
  std::vector<std::string> symbols;
  for (int i = 1; i <= s.AtomCount; ++i) symbols.push_back(s.AtomSymbol[i]);
  applyMopacCharges(readMopacCharges(file, symbols));
}

void applyMopacCharges(const MopacCharges& c) {
  model::MoleculeStore& s = model::Store();
  // The ESP charges, arrow and transition dipoles of the molecule before go, as this listing need
  // not give them.
  s.EspCount = 0;
  s.DipoleArrowShown = 0;
  s.TransDipoleCount = 0;
  const int atoms = s.AtomCount;
  const auto store = [atoms](const std::vector<double>& from, model::StoreArray<double>& to,
                             int& count) {
    const int n = std::min<int>(atoms, static_cast<int>(from.size()));
    if (to.size() < n + 1) to.resize(n + 1);
    count = n;
    for (int i = 1; i <= n; ++i) to[i] = from[static_cast<std::size_t>(i - 1)];
  };
  if (c.espRead) store(c.esp, s.EspCharge, s.EspCount);
  if (c.mullikenRead) store(c.mulliken, s.MullikenCharge, s.MullikenCount);
  if (c.dipoleRead) storeDipole(c.dipole);
}

void storeMopacListingCharges(const MopacListingCharges& listing) {
  model::MoleculeStore& s = model::Store();
  // The arrow shows only when the listing gave a dipole.
  s.DipoleSet = 0;
  applyMopacCharges(listing.charges);
  if (s.DipoleSet != 0) {
    s.DipoleArrowShown = 1;
    model::UpdateDipoleArrow();
  }
}

int ImportMopacFrequencies(const std::string& file) {
  const MopacForce f = readMopacForce(file);
  const MopacSpinState spin = readMopacSpinState(file);
  model::MoleculeStore& s = model::Store();
  const Hooks& installed = hooks();
  if (f.atoms.empty()) {
    // The spectrum of the molecule before would stay on show beside the refusal.
    if (installed.closeFormIR) installed.closeFormIR();
    throw std::runtime_error("IR data not found.");
  }
  prepareOutputImport(file);
  // The listing names no multiplicity when MOPAC took the lowest.
  fileio::storeOutputMolecule(mopacForceMolecule(f, s.MolTitle), {spin.charge, spin.multiplicity});
  model::AssignElementNumbers();
  s.VibCount = 0;
  // From 0, so the growth below sizes the mode rows of every atom of the new molecule.
  s.VibCapacity = 0;
  model::EnsureVibrationCapacity(std::max(20, f.vibCount));
  s.VibCount = s.VibIRCount = f.vibCount;
  for (int k = 1; k <= f.vibCount; ++k) {
    const auto mode = static_cast<std::size_t>(k);
    s.VibFreq[k] = f.freq[mode];
    s.VibIR[k] = f.ir[mode];
    for (int a = 1; a <= s.AtomCount; ++a) {
      const auto i = static_cast<std::size_t>(a);
      s.VibVecX[a][k] = f.vecX[i][mode];
      s.VibVecY[a][k] = f.vecY[i][mode];
      s.VibVecZ[a][k] = f.vecZ[i][mode];
    }
  }
  // The molecule is as the file holds it; closing asks nothing yet.
  s.MoleculeChanged = 0;
  model::ClearUndoRedo();
  model::MakeBonds(0, 1);
  model::CenterMolecule(0);
  model::RegenerateZmatrix();
  model::SaveAtom1Anchor();
  model::Redraw();
  if (s.VibCount > 0 && installed.ShowFormIR)
    installed.ShowFormIR();
  else if (s.VibCount == 0 && installed.closeFormIR)
    installed.closeFormIR();
  return s.VibCount;
}

// Only the head and the text after the geometry are taken; the atoms stay as they are.
std::string ImportMopacParameters(const std::string& file) {
  const MopacParameters p = readMopacParameters(file);
  model::Store().MolTitle = p.title;
  undotextStack();
  TailText = p.tail;
  model::Redraw();
  return p.head;
}

}  // namespace qm::mopac
