#include "model/store_main_molecule.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_bonds.h"
#include "model/store_cell.h"
#include "model/view_frame.h"

namespace model {

namespace {

// From this many atoms a molecule read is given room for its own atoms only.
constexpr int kExactRoomAtoms = 100000;

// Atom i as the view shows it: its symbol, element and display coordinates.
MoleculeAtom shownAtom(const MoleculeStore& s, int i) {
  MoleculeAtom a;
  a.symbol = s.AtomSymbol[i];
  a.element = s.AtomElement[i];
  a.x = s.AtomX[i];
  a.y = s.AtomY[i];
  a.z = s.AtomZ[i];
  a.lineTail = s.AtomZmatTail[i];
  return a;
}

// moleculeFromStore with its atoms at the positions `at` gives of its first n atoms.
MoleculeData moleculeFromStoreAt(std::vector<TVector3> (*at)(int n)) {
  MoleculeData m = moleculeFromStore();
  const std::vector<TVector3> p = at(static_cast<int>(m.atoms.size()));
  for (std::size_t i = 0; i < p.size(); ++i) {
    m.atoms[i].x = p[i].x;
    m.atoms[i].y = p[i].y;
    m.atoms[i].z = p[i].z;
  }
  return m;
}

}  // namespace

MoleculeData moleculeFromStore() {
  const MoleculeStore& s = Store();
  MoleculeData m;
  m.title = s.MolTitle;
  m.charge = s.MolCharge;
  m.multiplicity = MolMultiplicity;
  const int n = moleculeAtomCount();
  for (int i = 1; i <= n; ++i) {
    MoleculeAtom a = shownAtom(s, i);
    a.charge = GetAtomCharge(i);
    if (a.charge != 0) m.hasCharges = true;
    a.formalCharge = s.AtomFormalCharge[i];
    if (s.PdbMode) {
      a.residueNumber = s.AtomFlagText[1][i];
      a.residueName = s.AtomFlagText[2][i];
      a.atomName = s.AtomFlagText[3][i];
      const PdbAtomTag& tag = s.AtomPdbTag[i];
      a.chain = tag.chain;
      a.insertion = tag.insertion;
      a.altLoc = tag.altLoc;
      a.occupancy = tag.occupancy;
      a.bFactor = tag.bFactor;
      a.segment = tag.segment;
      a.recordGiven = tag.record != 0;
      a.hetero = tag.record == 2;
      a.chainEnds = tag.chainEnds;
    }
    m.atoms.push_back(a);
  }
  m.hasResidues = s.PdbMode;
  for (int b = 1; b <= s.BondCount; ++b) {
    const int a1 = s.BondAtom1[b], a2 = s.BondAtom2[b];
    // Bonds of the appended cell corners and the dipole arrow are the display's, not the
    // molecule's.
    if (a1 < 1 || a2 < 1 || a1 > n || a2 > n) continue;
    m.bonds.push_back(MoleculeBond{a1, a2, s.BondType[b]});
  }
  m.cell = cellFromStore();
  m.backbone = MonomerBackbone;
  m.hasBackbone = !m.backbone.empty();
  return m;
}

void storeMolecule(const MoleculeData& m) {
  MoleculeStore& s = Store();
  // The view, the undo chain and the centring belong to the window, not to the molecule: they
  // outlive the reset.
  const double angleX = s.ViewAngleX, angleY = s.ViewAngleY, angleZ = s.ViewAngleZ;
  // The frame the angles come from stays too: the animation window reads frame after frame
  // into the same view, and a zeroed frame gives no angles at all.
  const auto frameX = s.ViewFrameX, frameY = s.ViewFrameY, frameZ = s.ViewFrameZ;
  const int undo = s.UndoCount, redo = s.RedoCount;
  const bool centre = s.CentreAtOrigin;
  // The animation window's line table outlives the frames it reads into the store.
  const auto frameLines = s.AnimFrameIndex;
  const int frameLine = s.AnimFrameCount;
  ResetStore();
  s.AnimFrameIndex = frameLines;
  s.AnimFrameCount = frameLine;
  s.ViewAngleX = angleX;
  s.ViewAngleY = angleY;
  s.ViewAngleZ = angleZ;
  s.ViewFrameX = frameX;
  s.ViewFrameY = frameY;
  s.ViewFrameZ = frameZ;
  s.UndoCount = undo;
  s.RedoCount = redo;
  s.CentreAtOrigin = centre;
  const int n = static_cast<int>(m.atoms.size());
  s.AtomCapacity = 0;
  // Room beyond the store's 70 % mark at once, in one allocation of each array: growing while
  // the atoms go in would copy every per-atom array again and again (seconds for a million
  // atoms). A very large molecule gets room for its own atoms only: the mark's headroom would
  // be hundreds of megabytes no edit needs, and an atom added later grows the arrays once.
  const bool exactRoom = n >= kExactRoomAtoms;
  EnsureAtomCapacity(
      exactRoom ? n : static_cast<int>(std::min<long long>(n * 10LL / 7 + 2, 200000000)));
  EnsureBondCapacity(
      static_cast<int>(std::min<long long>(m.bonds.size() * 10LL / 7 + 2, 200000000)));
  for (const MoleculeAtom& a : m.atoms) {
    // The arrays were made for these atoms just now, so a slot holds nothing of an atom before;
    // addAtom's own room check would grow them past the 70 % mark.
    const int i = exactRoom ? ++s.AtomCount : addAtom(a.symbol, a.element, a.x, a.y, a.z);
    if (exactRoom) {
      s.AtomSymbol[i] = a.symbol;
      s.AtomElement[i] = a.element;
      s.AtomX[i] = s.AtomDrawX[i] = s.AtomCoord[1][i] = a.x;
      s.AtomY[i] = s.AtomDrawY[i] = s.AtomCoord[2][i] = a.y;
      s.AtomZ[i] = s.AtomDrawZ[i] = s.AtomCoord[3][i] = a.z;
    }
    // The file's charges become user charges, the kind GetAtomCharge prefers.
    s.UserCharge[i] = a.charge;
    s.AtomFormalCharge[i] = a.formalCharge;
    s.AtomZmatTail[i] = a.lineTail;
    if (m.hasResidues) {
      s.AtomFlagText[1][i] = a.residueNumber;
      s.AtomFlagText[2][i] = a.residueName;
      s.AtomFlagText[3][i] = a.atomName;
      s.AtomPdbTag[i] = {
          a.chain,     a.insertion,
          a.altLoc,    static_cast<std::uint8_t>(a.recordGiven ? (a.hetero ? 2 : 1) : 0),
          a.occupancy, a.bFactor,
          a.segment,   a.chainEnds};
    }
  }
  if (m.hasCharges) s.UserChargeCount = n;
  s.PdbMode = m.hasResidues;
  for (const MoleculeBond& b : m.bonds) addBond(b.atom1, b.atom2, b.type);
  s.MolTitle = m.title;
  s.MolCharge = m.charge;
  // Frames of one run keep the multiplicity the run was made with.
  if (m.multiplicity > 0)
    MolMultiplicity = m.multiplicity;
  else if (!spinStatePossible(electronCount(m, m.charge), MolMultiplicity))
    MolMultiplicity = lowestMultiplicity(electronCount(m, m.charge));
  // A molecule read without a cell must not be drawn in the cell of the one it replaces.
  MDCellSet = m.cell.set;
  if (m.cell.set) storeCell(m.cell);
  if (m.hasBackbone) MonomerBackbone = m.backbone;
  // A molecule just read holds no unsaved change.
  s.MoleculeChanged = 0;
}

MoleculeData kekuleMoleculeFromStore() {
  MoleculeStore& s = Store();
  struct RestoreTypes {
    MoleculeStore& store;
    const decltype(MoleculeStore::BondType) kept;
    ~RestoreTypes() { store.BondType = kept; }
  } restore{s, s.BondType};
  bond44to21();
  return moleculeFromStore();
}

MoleculeData moleculeInOwnFrameFromStore() {
  return moleculeFromStoreAt(UnrotatedPositions);
}

MoleculeData moleculeInCellFrameFromStore() {
  return moleculeFromStoreAt(CellFramePositions);
}

MoleculeData shownMoleculeFromStore() {
  const MoleculeStore& s = Store();
  MoleculeData m;
  m.title = s.MolTitle;
  for (int i = 1; i <= s.AtomCount; ++i) {
    m.atoms.push_back(shownAtom(s, i));
  }
  for (int b = 1; b <= s.BondCount; ++b) {
    const int a1 = s.BondAtom1[b], a2 = s.BondAtom2[b];
    if (a1 < 1 || a2 < 1 || a1 > s.AtomCount || a2 > s.AtomCount) continue;
    m.bonds.push_back(MoleculeBond{a1, a2, s.BondType[b]});
  }
  return m;
}

void storeChargeAndMultiplicity(int charge, int multiplicity) {
  Store().MolCharge = charge;
  // The atoms a stated multiplicity is for may come only with the next frame read.
  MolMultiplicity = multiplicity > 0
                        ? multiplicity
                        : lowestMultiplicity(electronCount(moleculeFromStore(), charge));
}

MoleculeCell cellFromStore() {
  return {MDCellSet, MDCellOrigin, MDCellVectors, MDCellPeriodic};
}

void storeCell(const MoleculeCell& cell) {
  MDCellSet = cell.set;
  MDCellOrigin = cell.origin;
  MDCellVectors = cell.vectors;
  MDCellPeriodic = cell.periodic;
  MakeCellCorners();
}

}  // namespace model
