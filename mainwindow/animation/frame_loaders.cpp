#include "mainwindow/animation/frame_loaders.h"

#include <map>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "fileio/forms/animation_frames.h"
#include "mainwindow/animation/gamess_frames.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_symbols.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace animation {

namespace {

fileio::AnimationSource& source() {
  return fileio::animationSource();
}

bool checked(const char* item) {
  const AnimationHost& h = animationHost();
  return h.checked && h.checked(item);
}

void setChecked(const char* item, bool on) {
  if (animationHost().setChecked) animationHost().setChecked(item, on);
}

void refreshAtomList() {
  if (animationHost().refreshAtomList) animationHost().refreshAtomList();
}

// The internal coordinates the first three atoms do not have.
void zeroUndefinedInternals() {
  model::MoleculeStore& s = model::Store();
  if (s.AtomCount >= 1)
    for (int row = 1; row <= 3; ++row) s.AtomGeo[row][1] = 0;
  if (s.AtomCount >= 2) s.AtomGeo[2][2] = s.AtomGeo[3][2] = 0;
  if (s.AtomCount >= 3) s.AtomGeo[3][3] = 0;
}

void finishFromZmatrix(bool centreOnlyWhenChecked, int rotateFlag, bool copyCoordinates) {
  model::RegenerateZmatrix();
  zeroUndefinedInternals();
  model::gmetry();
  refreshAtomList();
  if (copyCoordinates) model::LoadCartesianCopy();
  model::MakeBonds(0, 1);
  if (!centreOnlyWhenChecked || model::Store().CentreAtOrigin) model::CenterMolecule(0);
  model::SaveAtom1Anchor();
  model::RotateMoleculeToView(rotateFlag);
}

// The line table is 1-based: frame k starts at entry k + 1.
void noteSeek(int frame) {
  const fileio::AnimationSource& src = source();
  model::WriteDebugLog("nserch " + std::to_string(src.nSerch_z) + " " + std::to_string(frame) +
                       " " + std::to_string(model::Store().AnimFrameIndex[frame + 1]));
}

// The readers that follow the sequential seek of the line table.
void loadSdfFrame(int frame) {
  // The view's angles are taken before the frame replaces the molecule, so the new one is
  // turned as the last was.
  model::CalcViewAngles();
  noteSeek(frame);
  std::string last;
  if (fileio::seekAnimationFrame(source(), frame, false, last)) {
    // The seek has read the record's first line, its name; the record reader takes it from here.
    model::Store().SdfRecordHeader = last + "\r\n";
    fileio::ReadSDFRecord();
    model::NormalizeAtomSymbols();
    model::LoadCartesianCopy();
  }
  model::RegenerateZmatrix();
  model::CenterMolecule(0);
  model::SaveAtom1Anchor();
  model::RotateMoleculeToView(0);
}

void loadMol2Frame(int frame) {
  model::CalcViewAngles();
  noteSeek(frame);
  std::string last;
  // The MOL2 reader reads its record's first line itself, so the seek stops before it.
  if (fileio::seekAnimationFrame(source(), frame, true, last)) {
    fileio::readMOL2();
    model::NormalizeAtomSymbols();
  }
  // A MOL2 frame has no Z-matrix of its own: its save keeps the Cartesian coordinates.
  setChecked("xyzSave", true);
  model::LoadCartesianCopy();
  model::CenterMolecule(0);
  model::SaveAtom1Anchor();
  // A large molecule is drawn as wire, which keeps up while the frames run.
  if (model::Store().AtomCount > kWireAtomCount) {
    setChecked("BS1", false);
    setChecked("BS2", false);
    setChecked("Wire", true);
    if (animationHost().fillAtomListQuick) animationHost().fillAtomListQuick();
  }
  model::RotateMoleculeToView(1);
}

void loadGamessGeometry(int frame) {
  model::CalcViewAngles();
  std::string last;
  const bool reread = fileio::seekAnimationFrame(source(), frame, false, last);
  model::WriteDebugLog(std::to_string(frame) + " " +
                       std::to_string(model::Store().AnimFrameIndex[frame + 1]));
  // At the end of the file the molecule stays as it was, unfinished.
  if (reread && !ReadGamessGeometryFrame(*source().fr_read)) return;
  model::RegenerateZmatrix();
  model::gmetry();
  model::MakeBonds(0, 1);
  model::CenterMolecule(0);
  model::SaveAtom1Anchor();
  model::RotateMoleculeToView(1);
}

void loadGamessSurface(int frame) {
  model::WriteDebugLog("TFormAnimation.Load_xyzlog");
  model::CalcViewAngles();
  noteSeek(frame);
  std::string last;
  if (fileio::seekAnimationFrame(source(), frame, false, last)) {
    ReadGamessSurfaceFrame(*source().fr_read);
    model::NormalizeAtomSymbols();
  }
  finishFromZmatrix(true, 1, false);
}

// Kinds whose importer left a reader of its own in the source: the Gaussian kinds centre
// only when asked and turn as the plot frame stands; NWChem always centres.
void readWithSourceReader(int frame, bool gaussian) {
  if (!source().readFrame) throw KindNotAvailable(source().LabelProg);
  if (gaussian) model::WriteDebugLog("TFormAnimation.Load_xyzlog");
  model::CalcViewAngles();
  noteSeek(frame);
  source().readFrame(frame);
  model::NormalizeAtomSymbols();
  finishFromZmatrix(gaussian, gaussian ? 1 : 0, !gaussian);
}

void loadGaussianFrame(int frame) {
  readWithSourceReader(frame, true);
}

void loadNWChemFrame(int frame) {
  readWithSourceReader(frame, false);
}

void loadMopacFrame(int frame) {
  fileio::AnimationSource& src = source();
  if (!src.readFrame) throw KindNotAvailable(src.LabelProg);
  const bool irc = src.LabelProg != "MOPAC(arc)";
  const bool xyzSave = checked("xyzSave");
  model::CalcViewAngles();
  // The frame last read is still the molecule: searching again would rewind the listing.
  if (frame == 0 || frame != src.nSerch_z) src.readFrame(frame);
  // A listing's frame in Cartesian coordinates has no Z-matrix references to build from.
  model::MoleculeStore& s = model::Store();
  const bool cartesianFrame = s.AtomCount >= 2 && s.AtomNA[2] < 1;
  if (!checked("xyzSave") && !cartesianFrame) {
    zeroUndefinedInternals();
    model::gmetry();
    refreshAtomList();
  } else {
    model::RegenerateZmatrix();
  }
  model::LoadCartesianCopy();
  model::MakeBonds(0, 1);
  model::CenterMolecule(0);
  model::SaveAtom1Anchor();
  model::RotateMoleculeToView(0);
  // The reader may switch Save as XYZ; for all but .arc files the user's choice comes back.
  if (irc) setChecked("xyzSave", xyzSave);
}

}  // namespace

void LoadMdFrame(int frame) {
  const fileio::AnimationSource& src = source();
  int stored = frame;
  // The other kinds' labels map to trajectory frames through their title lines.
  if (src.LabelProg != "Gromacs" && frame < static_cast<int>(src.iTitleLine.size())) {
    stored = src.iTitleLine[static_cast<std::size_t>(frame)];
    if (src.LabelProg == "QE Relax" || src.LabelProg == "QE MD") --stored;
  }
  // A label past the trajectory's end shows nothing.
  if (stored < 0 || stored >= md::TrajFrameCount()) return;
  md::LoadTrajectoryXYZ(stored);
  model::Store().MoleculeChanged = 1;
}

namespace {

void loadQeFrame(int frame) {
  LoadMdFrame(frame);
  // The trajectory carries no bonds: they are made residue by residue.
  model::MakeBondsByResidue();
}

std::map<std::string, FrameLoader>& loaders() {
  static std::map<std::string, FrameLoader> table = [] {
    // Kinds known but without a frame reader yet: choosing one says so.
    const FrameLoader notYet = nullptr;
    return std::map<std::string, FrameLoader>{
        {"SDF", loadSdfFrame},
        {"MOL2", loadMol2Frame},
        {"XYZ", loadGamessGeometry},
        {"GAMSURF", loadGamessSurface},
        {"MOPAC(arc)", loadMopacFrame},
        {"MOPAC(IRC)", loadMopacFrame},
        {"MOPAC(GRID)", loadMopacFrame},
        {"MOPAC(STEP)", loadMopacFrame},
        {"Gaussian Animation", loadGaussianFrame},
        {"Gaussian Opt", loadGaussianFrame},
        {"NWChem Animation", loadNWChemFrame},
        {"Gromacs", LoadMdFrame},
        {"QE Relax", loadQeFrame},
        {"QE MD", loadQeFrame},
        {"LAMMPS", notYet},
        {"Amber", notYet},
        {"Ferrunel", notYet},
        {"Ferrunel_bin", notYet},
    };
  }();
  return table;
}

}  // namespace

KindNotAvailable::KindNotAvailable(const std::string& kind)
    : std::runtime_error("The animation of kind \"" + kind +
                         "\" cannot be shown: its reader is not available in this version") {}

void setFrameLoader(const std::string& kind, FrameLoader loader) {
  // A kind's reader can be put in place later, as its module is built.
  loaders()[kind] = std::move(loader);
}

const FrameLoader* frameLoader(const std::string& kind) {
  const auto it = loaders().find(kind);
  return it == loaders().end() ? nullptr : &it->second;
}

bool LoadFrame(int frame) {
  const std::string kind = source().LabelProg;
  const FrameLoader* loader = frameLoader(kind);
  if (loader == nullptr) return false;
  if (!*loader) throw KindNotAvailable(kind);
  // A frame outside the list shows nothing, with no error.
  if (frame < 0 || frame >= static_cast<int>(source().List1.size())) return true;
  (*loader)(frame);
  return true;
}

AnimationHost& animationHost() {
  static AnimationHost host;
  return host;
}

}  // namespace animation
