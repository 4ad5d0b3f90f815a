#include "engines/qm/cndos/forms/cndos_listing_import.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/hooks.h"
#include "engines/qm/output_import.h"
#include "fileio/forms/main_molecule_doors.h"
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
#include "ui/working_folder.h"

namespace qm::cndos {

namespace {

// The read of cndos_PrePlot0, with whether the listing gave the molecule.
struct CndosApplied {
  int status = 0;
  bool geometryRead = false;
};

CndosApplied applyCndosListing(const Note& note) {
  model::MoleculeStore& s = model::Store();
  const std::string path = s.MoLogFile;
  model::WriteDebugLog("cndos_PrePlot0 " + path);
  const CndosListing r = readCndosListing(path, s.AtomCount);
  // Results of the molecule before go first, so none mixes with the listing's.
  model::ClearCharges();
  model::RemoveDipoleArrow();
  model::ClearBackboneMarks();
  // Storing the atoms drops the excitations and orbitals of the molecule before.
  if (r.geometryRead) {
    fileio::storeOutputMolecule(cndosListingMolecule(r, s.MolTitle), cndosSpinStateOf(r.echo));
    // The fresh store forgot the listing, which the UV-Vis and MO plot windows read next.
    s.MoLogFile = path;
  }
  // The listing gives one occupied count, which alpha and beta take alike; the basis count is the
  // room the orbital tables were given.
  s.MoHomo = s.homob = r.occupied;
  s.nbasis = 3 * r.occupied;
  s.neigen1 = r.firstOrbital;
  s.neigen2 = r.alphaOrbitals;
  s.neigenb1 = r.firstBeta;
  s.neigenb2 = r.betaOrbitals;
  s.betaflag = r.openShell ? 1 : 0;
  if (r.orbitalsRead) {
    s.MoEnergy.resize(static_cast<int>(r.energy.size()));
    s.MoEnergyBeta.resize(static_cast<int>(r.energyBeta.size()));
    for (std::size_t i = 0; i < r.energy.size(); ++i) {
      s.MoEnergy[static_cast<int>(i)] = r.energy[i];
      s.MoEnergyBeta[static_cast<int>(i)] = r.energyBeta[i];
    }
  }
  model::WriteDebugLog("nbasis,betaflag " + std::to_string(s.nbasis) + " " +
                       std::to_string(s.betaflag));
  model::WriteDebugLog("ni,nj,homo " + std::to_string(r.alphaRows) + " " +
                       std::to_string(r.alphaOrbitals) + " " + std::to_string(s.MoHomo));
  model::WriteDebugLog("nib,njb,homob " + std::to_string(r.betaRows) + " " +
                       std::to_string(r.betaOrbitals) + " " + std::to_string(s.homob));
  model::WriteDebugLog("neigen1,2 , neigenb1,2 " + std::to_string(s.neigen1) + " " +
                       std::to_string(s.neigen2) + " " + std::to_string(s.neigenb1) + " " +
                       std::to_string(s.neigenb2));
  model::WriteDebugLog(r.orbitalsRead ? "SEMI" : "");
  s.ExcCount = static_cast<int>(r.excitations.size());
  for (int i = 1; i <= s.ExcCount; ++i) {
    s.ExcTransition[i] = r.excitations[static_cast<std::size_t>(i - 1)].wavelength;
    s.ExcStrength[i] = r.excitations[static_cast<std::size_t>(i - 1)].strength;
  }
  // Never more charges than atoms stored.
  const int n = std::min<int>(s.AtomCount, static_cast<int>(r.mulliken.size()));
  if (n > 0) {
    if (s.MullikenCharge.size() < n + 1) s.MullikenCharge.resize(n + 1);
    for (int i = 1; i <= n; ++i) s.MullikenCharge[i] = r.mulliken[static_cast<std::size_t>(i - 1)];
    s.MullikenCount = n;
  }
  if (r.dipoleRead) storeDipole(r.dipole);
  model::WriteDebugLog("npeak " + std::to_string(s.ExcCount));
  if (r.geometryRead) {
    model::MakeBonds(0, 1);
    model::CenterMolecule(0);
    // Atom 1's place in the listing, which a view turned back returns the molecule to, as the
    // other engines' imports keep it.
    model::SaveAtom1Anchor();
    model::RegenerateZmatrix();
    noteMoleculeReadFrom(path);
    KeywordText = r.echo;
    TailText = r.percent;
    s.MoleculeChanged = 0;
    model::ClearUndoRedo();
    model::Redraw();
  }
  try {
    // The plot window and the outside plotting programs look in the current folder.
    writeCndosPlotFiles(".", r);
  } catch (const std::invalid_argument& e) {
    if (note) note(path + "\r\n" + e.what() + "; the orbital plot files are not written");
  }
  const int status = r.alphaRows == 0 ? -1 : r.occupied > 0 ? 1 : 0;
  return {status, r.geometryRead};
}

}  // namespace

int cndos_PrePlot0(const Note& note) {
  const CndosApplied applied = applyCndosListing(note);
  if (!applied.geometryRead) throw coordinateNotFound(model::Store().MoLogFile);
  return applied.status;
}

namespace {

// The listing's folder becomes the current one, where its plot files are written and the MO
// plot window reads them: whichever door the listing came by. Returns the listing's path,
// made absolute before the folder changes.
std::string enterListingFolder(const std::string& listing) {
  const std::filesystem::path path = std::filesystem::absolute(listing);
  ui::EnterWorkingFolder(path.parent_path().string());
  return path.string();
}

}  // namespace

void openCndosListing(const std::string& path) {
  model::Store().MoLogFile = enterListingFolder(path);
  (void)cndos_PrePlot0();
}

int ImportCNDOSSpectrum(const std::string& file, const Note& note) {
  model::MoleculeStore& s = model::Store();
  const std::string logBefore = s.MoLogFile;
  s.MoLogFile = enterListingFolder(file);
  CndosApplied applied;
  try {
    applied = applyCndosListing(note);
  } catch (...) {
    s.MoLogFile = logBefore;
    throw;
  }
  const Hooks& installed = hooks();
  // The UV-Vis window opens in any case, also on a listing without the molecule: the
  // excitations are what a CNDO/S run is for.
  if (!installed.ShowFormUVVIS) throw windowNotAvailable("UV-Vis");
  installed.ShowFormUVVIS("CNDO/S ");
  // The MO plot only when orbitals were read with an occupied count.
  if (applied.status > 0) {
    if (!installed.showMOPlot) throw windowNotAvailable("MO plot");
    installed.showMOPlot("CNDO/S MO Plot", applied.status);
  }
  if (!applied.geometryRead) throw coordinateNotFound(file);
  return applied.status;
}

}  // namespace qm::cndos
