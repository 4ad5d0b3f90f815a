#include "engines/qm/nwchem/forms/nwchem_output_import.h"

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/orbital_import.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/hooks.h"
#include "engines/qm/output_import.h"
#include "fileio/molecule_data.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/redraw.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_residues.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace qm::nwchem {

std::string NWChemBasisLabel;

namespace {

fileio::MoleculeData moleculeOf(const NWChemOutput& out) {
  fileio::MoleculeData m = moleculeOfNWChemOutput(out);
  m.title = model::Store().MolTitle;
  return m;
}

// As every engine's listing stores them: an output without modes leaves none of an earlier
// file's counts (its Raman depolarisations, VCD) behind.
void storeVibrationsOf(const NWChemOutput& out) {
  if (!out.vibrationsRead) {
    storeVibrations({});
    return;
  }
  storeVibrations({.count = out.vibCount,
                   .irCount = out.irCount,
                   .ramanCount = out.ramanCount,
                   .freq = &out.freq,
                   .ir = &out.ir,
                   .raman = &out.raman,
                   .vecX = &out.vecX,
                   .vecY = &out.vecY,
                   .vecZ = &out.vecZ});
}

void storeResults(const NWChemOutput& out) {
  model::MoleculeStore& s = model::Store();
  if (out.mullikenRead) {
    const int n = std::min<int>(s.AtomCount, static_cast<int>(out.mulliken.size()));
    if (s.MullikenCharge.size() < n + 1) s.MullikenCharge.resize(n + 1);
    s.MullikenCount = n;
    for (int i = 1; i <= n; ++i)
      s.MullikenCharge[i] = out.mulliken[static_cast<std::size_t>(i - 1)];
  }
  if (out.dipoleRead) storeDipole(out.dipole);
  s.ExcCount = out.excCount;
  // The excitations are indexed by root number, from 1.
  for (int r = 1; r < static_cast<int>(out.excWavelength.size()); ++r) {
    s.ExcTransition[r] = out.excWavelength[static_cast<std::size_t>(r)];
    s.ExcStrength[r] = out.excStrength[static_cast<std::size_t>(r)];
  }
  if (out.nmrRead) storeShieldings(out.nmrLabel, out.nmrShield);
  storeVibrationsOf(out);
  s.MoHomo = out.homo;
  s.homob = out.homob;
  s.nbasis = out.nbasis;
  s.betaflag = out.betaflag ? 1 : 0;
  // The orbital tables are sized for the whole basis, so they start at orbital 1 whichever
  // orbitals NWChem printed.
  s.neigen1 = out.alphaRows > 0 ? 1 : 0;
  s.neigen2 = out.alphaLast;
  s.neigenb1 = out.betaRows > 0 ? 1 : 0;
  s.neigenb2 = out.betaLast;
  const auto copy = [](const std::vector<double>& from, model::StoreArray<double>& to) {
    to.resize(static_cast<int>(from.size()));
    for (int i = 0; i < static_cast<int>(from.size()); ++i)
      to[i] = from[static_cast<std::size_t>(i)];
  };
  copy(out.moEnergy, s.MoEnergy);
  copy(out.moEnergyBeta, s.MoEnergyBeta);
}

}  // namespace

int applyNWChemOutput(const NWChemOutput& out, const std::string& path) {
  model::MoleculeStore& s = model::Store();
  // Charges, dipole and backbone of an earlier file must not stay beside this one's results.
  model::ClearCharges();
  model::RemoveDipoleArrow();
  model::ClearBackboneMarks();
  s.ExcCount = 0;
  // The echoed deck becomes the keywords of the next run, without its atoms.
  if (out.deckRead) KeywordText = out.keywordText;
  const bool found = out.geometryCount > 0;
  if (found) {
    fileio::storeMolecule(moleculeOf(out));
    // An output holds no bonds: they are found from the distances.
    model::MakeBonds(0, 1);
    model::CenterMolecule(0);
    model::SaveAtom1Anchor();
  }
  storeResults(out);
  // Replacing the molecule forgot the listing; the MO plot looks for the vectors beside it.
  s.MoLogFile = path;
  NWChemBasisLabel = out.basisLabel;
  writeNWChemPlotFiles(out, path);
  if (!found) throw coordinateNotFound(path);
  model::RegenerateZmatrix();
  noteMoleculeReadFrom(path);
  // An NWChem deck holds everything in its keywords; no text follows the molecule.
  TailText.clear();
  // The molecule is as the file holds it; closing asks nothing yet.
  s.MoleculeChanged = 0;
  model::ClearUndoRedo();
  model::Redraw();
  return out.status;
}

int nwchem_PrePlot0() {
  const std::string path = model::Store().MoLogFile;
  model::WriteDebugLog("nwchem_PrePlot0 " + path);
  const NWChemOutput out = readNWChemOutput(path);
  return applyNWChemOutput(out, path);
}

namespace {

int importListing(const std::string& file) {
  model::MoleculeStore& s = model::Store();
  // Read first: a bad file throws before the molecule shown loses anything.
  const NWChemOutput out = readNWChemOutput(file);
  resetForOrbitalImport();
  s.MoLogFile = file;
  model::WriteDebugLog("nwchem_PrePlot0 " + file);
  const int status = applyNWChemOutput(out, file);
  showMOPlotWindow("NWChem MO Plot", status);
  return status;
}

}  // namespace

int importNWChemMO(const std::string& file) {
  return importOrbitalListing(importListing, file);
}

int ImportNWChemFrequencies(const std::string& file) {
  model::MoleculeStore& s = model::Store();
  model::WriteDebugLog(file);
  // Read first: a bad file throws before the modes shown are cleared.
  const NWChemOutput out = readNWChemOutput(file);
  s.VibCount = 0;
  s.VibIRCount = s.VibRamanCount = 0;
  prepareOutputImport(file);
  (void)applyNWChemOutput(out, file);
  model::SaveAtom1Anchor();
  showVibrationWindow();
  return s.VibCount;
}

void storeNWChemOutput(const NWChemOutputFile& output) {
  model::Store().MoLogFile = output.path;
  const int status = applyNWChemOutput(*output.output, output.path);
  showMOPlotWindowOrNote("NWChem MO Plot", status);
}

}  // namespace qm::nwchem
