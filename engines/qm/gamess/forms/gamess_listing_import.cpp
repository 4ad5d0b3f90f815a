#include "engines/qm/gamess/forms/gamess_listing_import.h"

#include <filesystem>
#include <stdexcept>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/gamess/gamess_import.h"
#include "engines/qm/gamess/gamess_listing.h"
#include "engines/qm/hooks.h"
#include "engines/qm/output_import.h"
#include "engines/qm/plot_files.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/recent_files.h"
#include "fileio/molecule_data.h"
#include "fileio/spin_state.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/redraw.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace qm::gamess {

namespace {

namespace fs = std::filesystem;

void storeAtoms(const GamessListing& g) {
  fileio::storeOutputMolecule(gamessListingMolecule(g, model::Store().MolTitle), g.spin);
}

void storeResults(const GamessListing& g) {
  model::MoleculeStore& s = model::Store();
  const int n = s.AtomCount;
  if (g.chargesRead) {
    // The store's per-atom arrays are 1-based; the listing's vectors start at 0.
    for (auto* to : {&s.MullikenCharge, &s.LowdinCharge})
      if (to->size() < n + 1) to->resize(n + 1);
    // A listing of a larger system than the one stored cannot write past its atoms.
    s.MullikenCount = std::min<int>(n, static_cast<int>(g.mulliken.size()));
    for (int i = 1; i <= s.MullikenCount; ++i) {
      s.MullikenCharge[i] = g.mulliken[static_cast<std::size_t>(i - 1)];
      s.LowdinCharge[i] = g.lowdin[static_cast<std::size_t>(i - 1)];
    }
    s.LowdinCount = s.MullikenCount;
  }
  // The dipole of the molecule before must not show with this one.
  s.DipoleSet = 0;
  if (g.dipoleRead) storeDipole(g.dipole);
  s.ExcCount = g.excCount;
  // States are indexed by their number; excCount is the last, so the loop includes it.
  for (int i = 0; i <= g.excCount; ++i) {
    s.ExcTransition[i] = g.excTransition[static_cast<std::size_t>(i)];
    s.ExcStrength[i] = g.excStrength[static_cast<std::size_t>(i)];
  }
  if (g.nmrRead) storeShieldings(g.nmrLabel, g.nmrShield);
  if (g.vibrationsRead)
    storeVibrations({.count = g.vibCount,
                     .irCount = g.irCount,
                     .ramanCount = g.ramanCount,
                     .freq = &g.freq,
                     .ir = &g.ir,
                     .raman = &g.raman,
                     .vecX = &g.vecX,
                     .vecY = &g.vecY,
                     .vecZ = &g.vecZ});
  storeOrbitals(orbitalResultsOf(g));
}

// An FMO listing carries no geometry: the molecule comes from its input beside it.
void readFmoInput(const std::string& listing) {
  const std::string base = fs::path(listing).stem().string();
  const std::string beside = gamessBeside(listing, ".inp");
  std::string input = beside;
  if (!model::FileExists(beside)) {
    const GamessImportHooks& h = gamessImportHooks();
    // Otherwise the user is asked for the input; a console build has no chooser and reads none.
    input = h.chooseFmoInput ? h.chooseFmoInput(base + ".inp") : std::string();
    // The window's chooser tells a missing choice itself and gives none.
    if (!input.empty() && !model::FileExists(input)) throw std::runtime_error(input + " not found");
  }
  if (input.empty()) {
    // The user gave no input: the fragments are shown on an empty molecule.
    fileio::storeMolecule(fileio::MoleculeData{});
  } else if (fileio::readMolecule(input)) {
    noteMoleculeReadFrom(input);
    model::AddRecentFile(input);
  }
  if (gamessImportHooks().showFMO) gamessImportHooks().showFMO();
}

}  // namespace

GamessImportHooks& gamessImportHooks() {
  static GamessImportHooks installed;
  return installed;
}

void applyGamessListing(const GamessListing& g, const std::string& path) {
  model::MoleculeStore& s = model::Store();
  // An FMO listing prints no geometry block; its atoms come from the input instead.
  const bool coordinates = g.coordinateBlocks > 0 && !g.atoms.empty();
  if (coordinates) storeAtoms(g);
  // A new molecule forgets its listing; the plot window reads this one.
  s.MoLogFile = path;
  FormFMOData() = g.fmo;
  storeResults(g);
  for (const std::string& line : g.debugLines) model::WriteDebugLog(line);
  writePlotFiles(gamessListingFolder(path), plotFilesOf(g));
  if (!coordinates) {
    // Without the listing's molecule its dipole would be drawn on the one shown.
    s.DipoleSet = 0;
    if (g.fmo.fragmentCount == 0) throw coordinateNotFound(path);
    readFmoInput(path);
    return;
  }
  noteMoleculeReadFrom(path);
  // A listing holds no bonds, so they are found from the distances.
  model::MakeBonds(0, 1);
  model::CenterMolecule(0);
  model::SaveAtom1Anchor();
  model::RegenerateZmatrix();
  undotextStack();
  // The listing's echoed $ groups become the keywords of the next run, and the punch's
  // Hessian groups its tail, which a later run reads with HESS=READ.
  KeywordText = g.keywordText;
  TailText = g.afterEnd;
  if (g.echoRead && !g.title.empty()) s.MolTitle = g.title;
  const std::string punch = gamessBeside(path, ".pun");
  if (fs::exists(punch)) TailText = punchHessianGroups(punch);
  // The molecule is as the file holds it; closing asks nothing yet.
  s.MoleculeChanged = 0;
  model::ClearUndoRedo();
  model::Redraw();
}

int gamess_PrePlot0() {
  const std::string path = model::Store().MoLogFile;
  model::WriteDebugLog("gamess_PrePlot0 " + path);
  const GamessListing g = readGamessListing(path);
  applyGamessListing(g, path);
  return g.status;
}

int importGamessOrbitals(const std::string& file) {
  model::MoleculeStore& s = model::Store();
  const std::string before = s.MoLogFile;
  s.MoLogFile = file;
  model::WriteDebugLog("gamess_PrePlot0 " + file);
  GamessListing g;
  try {
    g = readGamessListing(file);
  } catch (...) {
    s.MoLogFile = before;
    throw;
  }
  // The cell, the NMR values and the Z-matrix tail of the molecule before are not the listing's.
  s.TranslationVectorCount = 0;
  s.NmrCount = 0;
  model::ClearAtomZmatTail();
  model::ResetViewFrame();
  applyGamessListing(g, file);
  const Hooks& installed = hooks();
  showEngineWindow(installed.showMOPlot ? std::function<void()>([&] {
                     installed.showMOPlot("GAMESS MO Plot", g.status);
                   })
                                        : std::function<void()>(),
                   "orbital plot");
  return g.status;
}

int ImportGamessFrequencies(const std::string& file) {
  model::MoleculeStore& s = model::Store();
  model::WriteDebugLog(file);
  // The whole listing is read first: a bad one leaves the molecule and its modes as they were.
  const GamessListing g = readGamessListing(file);
  // The earlier modes and spectra go, so a listing without vibrations shows none.
  s.VibCount = 0;
  s.VibIRCount = s.VibRamanCount = s.VibDepolPCount = s.VibDepolUCount = s.VibVCDCount = 0;
  s.ZmatTextValueCount = 0;
  prepareOutputImport(file);
  model::ClearUndoRedo();
  applyGamessListing(g, file);
  // A vibration window still open would show the modes of the molecule before.
  showVibrationWindow();
  return s.VibCount;
}

// The groups are added to the tail; a punch without them changes nothing.
bool ImportPunchGroups(const std::string& path, const std::string& group) {
  const std::string text = collectPunchGroups(path, group);
  if (text.empty()) return false;
  TailText += text;
  return true;
}

}  // namespace qm::gamess
