#include "engines/md/cell/forms/cell_window.h"

#include <exception>
#include <utility>
#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_geometry.h"
#include "model/store_molecules.h"
#include "model/user_folder.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace md {

PackMode packMode = PackMode::None;
std::vector<std::vector<TVector3>> TrajCoord;
std::vector<std::array<TVector3, 3>> TrajCell;
std::vector<TVector3> TrajOrigin;
std::vector<std::array<std::string, 3>> TrajPeriodic;

void SizeTrajectory(int frames, int atoms) {
  const auto n = static_cast<std::size_t>(frames < 0 ? 0 : frames);
  // Atoms are numbered from 1; slot 0 of a frame stays unused.
  TrajCoord.assign(n, std::vector<TVector3>(static_cast<std::size_t>(atoms < 0 ? 1 : atoms + 1)));
  TrajCell.assign(n, {});
  TrajOrigin.assign(n, {});
  // A frame whose reader sets no boundaries counts as periodic on all three axes.
  TrajPeriodic.assign(n, {"p", "p", "p"});
}

int TrajFrameCount() {
  return static_cast<int>(TrajCoord.size());
}

void storeTrajectory(const std::vector<TrajectoryFrame>& frames, std::size_t first) {
  SizeTrajectory(0, 0);
  for (std::size_t k = first; k < frames.size(); ++k) {
    const TrajectoryFrame& f = frames[k];
    TrajCoord.push_back(f.position);
    TrajCell.push_back(f.cell);
    TrajOrigin.push_back(f.origin);
    TrajPeriodic.push_back(f.periodic);
  }
}

RunContext runContextFromWindow(bool runWithJM, bool superimposed) {
  RunContext context;
  context.molecule = fileio::moleculeFromStore();
  context.moleculeChanged = model::Store().MoleculeChanged;
  context.language = model::Language;
  context.userName = model::UserName;
  context.appPath = model::AppPath;
  context.queueFolder = model::UserFolder();
  context.jobManager = runWithJM;
  context.programPaths = model::ProgramPathsInUse;
  context.superimposed = superimposed;
  context.setMoleculeChanged = [](int mark) { model::Store().MoleculeChanged = mark; };
  context.saveMainMolecule = [](const std::string& path) { SaveMoleculeForRun(path); };
  return context;
}

void SaveMoleculeForRun(const std::string& path) {
  try {
    fileio::saveMolecule(path);
  } catch (const std::exception& e) {
    throw RunError(e.what());
  }
}

void PackPBC() {
  model::MoleculeStore& s = model::Store();
  std::vector<TVector3> positions;
  positions.reserve(static_cast<std::size_t>(s.AtomCount));
  for (int i = 1; i <= s.AtomCount; ++i) positions.push_back({s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
  std::vector<std::pair<int, int>> bonds;
  bonds.reserve(static_cast<std::size_t>(s.BondCount));
  for (int b = 1; b <= s.BondCount; ++b) bonds.emplace_back(s.BondAtom1[b], s.BondAtom2[b]);
  const model::MoleculeCell shown = shownMainCell();
  const std::vector<TVector3> drawn =
      TMD::PackedPositions(positions, bonds, CellExists ? &shown : nullptr, packMode);
  for (int i = 1; i <= s.AtomCount; ++i) {
    const TVector3& p = drawn[static_cast<std::size_t>(i - 1)];
    s.AtomDrawX[i] = p.x;
    s.AtomDrawY[i] = p.y;
    s.AtomDrawZ[i] = p.z;
  }
}

void LoadTrajectoryXYZ(int ifrm) {
  model::MoleculeStore& s = model::Store();
  const auto f = static_cast<std::size_t>(ifrm);
  model::CalcViewAngles();
  const std::vector<TVector3>& frame = TrajCoord.at(f);
  // A Z-matrix still owed is the molecule's as it was, not the frame's.
  model::settleZmatrix();
  // A frame shorter than the model moves only the atoms it has.
  for (int i = 1; i <= s.AtomCount && i < static_cast<int>(frame.size()); ++i) {
    // Dummy atoms are not in the engines' files, so they keep their place.
    if (s.AtomSymbol[i] == "X" || s.AtomSymbol[i] == "Z") continue;
    const TVector3& r = frame[static_cast<std::size_t>(i)];
    s.AtomCoord[1][i] = s.AtomX[i] = r.x;
    s.AtomCoord[2][i] = s.AtomY[i] = r.y;
    s.AtomCoord[3][i] = s.AtomZ[i] = r.z;
  }
  // Each frame has its own cell, so a box that changes in an NPT run is shown frame by frame.
  model::MoleculeCell cell;
  cell.set = true;
  cell.vectors[0] = TrajCell.at(f)[0];
  cell.vectors[1] = TrajCell.at(f)[1];
  cell.vectors[2] = TrajCell.at(f)[2];
  cell.origin = TrajOrigin.at(f);
  cell.periodic = TrajPeriodic.at(f);
  storeMainCell(cell);
  model::CenterMolecule(0);
  model::SaveAtom1Anchor();
  model::RotateMoleculeToView(1);
}

std::vector<std::string> GetAtomTypeList() {
  const model::MoleculeStore& s = model::Store();
  std::vector<std::string> list;
  // Each label once, without regard to case, in the order of its first atom.
  for (int i = 1; i <= s.AtomCount; ++i) addDistinctLabel(list, s.AtomSymbol[i]);
  return list;
}

std::vector<std::string> GetAtomTypeList_Elem() {
  const model::MoleculeStore& s = model::Store();
  std::vector<std::string> labels;
  for (int i = 1; i <= s.AtomCount; ++i) labels.push_back(s.AtomSymbol[i]);
  return TMD::GetAtomTypeList_Elem(labels);
}

std::vector<std::string> moleculeAtomTypes() {
  const model::MoleculeStore& s = model::Store();
  std::vector<std::string> list;
  const int n = model::moleculeAtomCount();
  for (int i = 1; i <= n; ++i) addDistinctLabel(list, s.AtomSymbol[i]);
  return list;
}

MdSystem mdSystemFromStore(const MdSystemRequest& request) {
  const model::MoleculeStore& s = model::Store();
  using N = MdSystemRequest::Numbers;
  if (request.numbers == N::Found || (request.numbers == N::FoundOutsidePdb && !s.PdbMode))
    model::SplitIntoMolecules();
  const int n = model::moleculeAtomCount();
  // Both frames are the molecule's stored orientation with atom 1 at its anchor, taken on
  // copies: the shown molecule is not turned there and back, so a write refused after this
  // leaves every coordinate as it was.
  std::vector<TVector3> framed;
  if (request.storedFrame || request.cellFrame)
    framed = model::StoredOrientationPositions(n);
  else if (model::MDCellSet)
    // Positions as shown go out with the cell as stored, which the view has not moved: each
    // atom is taken where it sits in the shown cell.
    framed = model::CellFramePositions(n);
  MdSystem system;
  system.pdbMode = s.PdbMode;
  system.atoms.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    MdAtom a;
    a.symbol = s.AtomSymbol[i];
    a.element = s.AtomElement[i];
    a.pos = framed.empty() ? TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]}
                           : framed[static_cast<std::size_t>(i - 1)];
    a.charge = model::GetAtomCharge(i);
    a.molecule = s.AtomMolecule[i];
    a.residueNumber = s.AtomFlagText[1][i];
    a.residueName = s.AtomFlagText[2][i];
    a.atomName = s.AtomFlagText[3][i];
    system.atoms.push_back(std::move(a));
  }
  for (int k = 1; k <= s.BondCount; ++k)
    if (s.BondAtom1[k] <= n && s.BondAtom2[k] <= n) {
      system.bonds.emplace_back(s.BondAtom1[k], s.BondAtom2[k]);
      system.bondTypes.push_back(s.BondType[k]);
    }
  system.cell = mainCell();
  return system;
}

}  // namespace md
