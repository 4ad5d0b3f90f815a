#include "engines/qm/gaussian/forms/gaussian_output_import.h"

#include <optional>
#include <stdexcept>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/orbital_import.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/hooks.h"
#include "engines/qm/output_import.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/molecule_data.h"
#include "fileio/spin_state.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_residues.h"
#include "model/undo_redo.h"
#include "model/zmatrix.h"

namespace qm::gaussian {

namespace {

// The molecule a listing's read puts in the store: the last orientation's, or the archive
// entry's for the archive import. A listing names no title: the one shown stays.
fileio::MoleculeData moleculeToStore(const GaussianLog& log, const std::string& path,
                                     bool fromArchive) {
  fileio::MoleculeData m =
      fromArchive ? moleculeOfGaussianArchive(log, path) : moleculeOfGaussianLog(log);
  m.title = model::Store().MolTitle;
  return m;
}

// `byAtom`: the stored atoms are the listing's own, so its charges, spins and normal modes
// belong to them; results of other atoms would stand on the wrong ones.
void storeResults(const GaussianLog& log, bool byAtom) {
  model::MoleculeStore& s = model::Store();
  const int n = byAtom ? s.AtomCount : 0;
  // The store's arrays are 1-based by atom; a listing of more atoms than stored writes none past
  // them.
  const auto charges = [n](const std::vector<double>& from, model::StoreArray<double>& to,
                           int& count) {
    if (to.size() < n + 1) to.resize(n + 1);
    count = std::min<int>(n, static_cast<int>(from.size()));
    for (int i = 1; i <= count; ++i) to[i] = from[static_cast<std::size_t>(i - 1)];
  };
  if (log.mullikenRead) charges(log.mulliken, s.MullikenCharge, s.MullikenCount);
  // A closed-shell listing's charges must not stand beside an earlier open-shell one's spins.
  if (log.mullikenRead && !log.spinRead) s.SpinCount = 0;
  if (log.spinRead) charges(log.spin, s.SpinDensity, s.SpinCount);
  if (log.espRead) charges(log.esp, s.EspCharge, s.EspCount);
  if (log.dipoleRead) storeDipole(log.dipole);
  s.ExcCount = log.excCount;
  for (int i = 0; i < static_cast<int>(log.states.size()); ++i) {
    s.ExcTransition[i] = log.states[static_cast<std::size_t>(i)].wavelength;
    s.ExcStrength[i] = log.states[static_cast<std::size_t>(i)].strength;
  }
  if (log.transDipoleCount > 0) {
    s.TransDipoleCount = log.transDipoleCount;
    for (int k = 1; k <= log.transDipoleCount; ++k)
      for (int c = 0; c < 4; ++c)
        s.TransDipole[c][k] =
            log.transDipoles[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
  }
  if (log.nmrRead) storeShieldings(log.nmrLabel, log.nmrShield);
  if (log.vibrationsRead && byAtom)
    storeVibrations({.count = log.vibCount,
                     .irCount = log.irCount,
                     .ramanCount = log.ramanCount,
                     .depolPCount = log.depolPCount,
                     .depolUCount = log.depolUCount,
                     .vcdCount = log.vcdCount,
                     .freq = &log.freq,
                     .ir = &log.ir,
                     .raman = &log.raman,
                     .depolP = &log.depolP,
                     .depolU = &log.depolU,
                     .vcd = &log.vcd,
                     .vecX = &log.vecX,
                     .vecY = &log.vecY,
                     .vecZ = &log.vecZ});
  storeOrbitals(orbitalResultsOf(log));
  // The archive entry's coordinates are kept as text, as they stand, for the "Gaussian
  // Archive" import; the buffers are 1-based by atom.
  s.ZmatTextValueCount = log.archiveCount;
  for (auto* buffer : {&s.ZmatTextValue1, &s.ZmatTextValue2, &s.ZmatTextValue3})
    if (buffer->size() < log.archiveCount + 1) buffer->resize(log.archiveCount + 1);
  for (int i = 1; i <= log.archiveCount; ++i) {
    const auto& xyz = log.archive[static_cast<std::size_t>(i)];
    s.ZmatTextValue1[i] = xyz[0];
    s.ZmatTextValue2[i] = xyz[1];
    s.ZmatTextValue3[i] = xyz[2];
  }
}

void resetForRead(const GaussianLog& log) {
  model::MoleculeStore& s = model::Store();
  // Results of the molecule before go before anything of the listing is stored, so none mixes in.
  model::ClearCharges();
  model::RemoveDipoleArrow();
  model::ClearBackboneMarks();
  s.ExcCount = 0;
  s.ZmatTextValueCount = 0;
  // The charge and multiplicity line of the listing's input wins over the stored ones.
  if (log.chargeRead) {
    s.MolCharge = log.charge;
    model::MolMultiplicity = log.multiplicity;
  }
}

// After the atoms are in place: bonds, results, the keyword text.
void finishRead(const GaussianLog& log, const std::string& path, bool byAtom = true) {
  model::MoleculeStore& s = model::Store();
  if (log.orientationFound) {
    // A listing holds no bonds: they are found from the distances, and the molecule centred as a
    // file read does.
    model::MakeBonds(0, 1);
    model::CenterMolecule(0);
  }
  storeResults(log, byAtom);
  for (const std::string& line : log.debugLines) model::WriteDebugLog(line);
  // Without an orientation the molecule shown stays; the caller says so once the plot files
  // are written.
  if (!log.orientationFound) return;
  model::RegenerateZmatrix();
  noteMoleculeReadFrom(path);
  undotextStack();
  KeywordText = log.keywordText;
  // A Gaussian input has no tail; one left by another engine's input would be written after this
  // molecule.
  TailText.clear();
  // The molecule is as the file holds it; closing asks nothing yet.
  s.MoleculeChanged = 0;
  model::ClearUndoRedo();
  model::Redraw();
}

}  // namespace

namespace {

// `fromArchive`: the archive entry's atoms replace the orientation's. The molecule is built
// (and an entry that cannot be read refused) before anything of the store is reset.
void applyLog(const GaussianLog& log, const std::string& path, bool fromArchive) {
  std::optional<fileio::MoleculeData> m;
  if (log.orientationFound) m = moleculeToStore(log, path, fromArchive);
  resetForRead(log);
  if (m) fileio::storeMolecule(*m);
  finishRead(log, path, !fromArchive || archiveMatchesOrientation(log));
}

}  // namespace

void applyGaussianLog(const GaussianLog& log, const std::string& path) {
  applyLog(log, path, false);
}

namespace {

// The read first; the caller's resets and the apply only once it succeeded.
int readAndApply(int mode, const std::function<void()>& beforeApply,
                 const std::function<void(const std::string&)>& warnings,
                 bool fromArchive = false) {
  const std::string path = model::Store().MoLogFile;
  model::WriteDebugLog("gauss_PrePlot0 " + path);
  const GaussianLog log = readGaussianLog(path, mode, warnings);
  // A file that ends inside its header gives nothing to use.
  if (!log.headerRead) return kNoOrbitals;
  // An archive entry that cannot be read is refused before the caller's resets.
  const bool archive = fromArchive && log.archiveCount > 0;
  if (archive) (void)moleculeOfGaussianArchive(log, path);
  if (beforeApply) beforeApply();
  // Mode 1 read the header only: the keywords, and the charge line the frames read next keep.
  if (mode == 1) {
    undotextStack();
    KeywordText = log.keywordText;
    fileio::storeOutputSpinState(gaussianSpinState(log));
    return kNoOrbitals;
  }
  applyLog(log, path, archive);
  // The plot files go beside the output only once the whole read is applied.
  writeGaussianPlotFiles(log, path);
  if (!log.orientationFound) throw coordinateNotFound(path);
  return log.status;
}

}  // namespace

int gauss_PrePlot0(int mode, const std::function<void(const std::string&)>& warnings) {
  return readAndApply(mode, {}, warnings);
}

namespace {

int importListing(const std::string& kind, const std::string& file);

}  // namespace

int impLogMOC(const std::string& kind, const std::string& file) {
  return importOrbitalListing(
      [&kind](const std::string& path) { return importListing(kind, path); }, file);
}

namespace {

int importListing(const std::string& kind, const std::string& file) {
  if (kind != "Gaussian MO Plot" && kind != "Gaussian Archive")
    throw std::invalid_argument("no orbital importer for \"" + kind + "\"");
  model::MoleculeStore& s = model::Store();
  // The store names the file being read, and takes its old name back when the read fails.
  const std::string logBefore = s.MoLogFile;
  s.MoLogFile = file;
  int status = kNoOrbitals;
  try {
    // What the molecule before showed and a Gaussian listing may lack.
    status = readAndApply(0, resetForOrbitalImport, {}, kind == "Gaussian Archive");
  } catch (...) {
    s.MoLogFile = logBefore;
    throw;
  }
  if (kind == "Gaussian Archive") {
    // The archive import shows the entry's geometry alone, without the listing's excitations,
    // shieldings or dipole.
    s.ExcCount = 0;
    s.NmrCount = 0;
    s.DipoleSet = 0;
    if (s.ZmatTextValueCount == 0) {
      // Told once the orbitals of the last orientation are on show.
      showMOPlotWindow(kind, status);
      throw std::runtime_error("no Archives");
    }
    // The read stored the entry's own atoms (applyLog): its count, elements and bonds, and
    // the listing's charges only where they are the entry's atoms.
  }
  showMOPlotWindow(kind, status);
  return status;
}

}  // namespace

int ImportGaussianFrequencies(const std::string& file) {
  model::MoleculeStore& s = model::Store();
  const std::string logBefore = s.MoLogFile;
  s.MoLogFile = file;
  model::WriteDebugLog(file);
  try {
    (void)readAndApply(0,
                       [&s, file] {
                         s.VibCount = 0;
                         s.VibIRCount = s.VibRamanCount = s.VibDepolPCount = s.VibDepolUCount =
                             s.VibVCDCount = 0;
                         prepareOutputImport(file);
                       },
                       {});
  } catch (...) {
    s.MoLogFile = logBefore;
    throw;
  }
  showVibrationWindow();
  return s.VibCount;
}

void storeGaussianOutput(const GaussianOutput& output) {
  const GaussianLog& log = *output.log;
  resetForRead(log);
  finishRead(log, output.path);
  writeGaussianPlotFiles(log, output.path);
  showMOPlotWindowOrNote("Gaussian MO Plot", log.status);
}

}  // namespace qm::gaussian
