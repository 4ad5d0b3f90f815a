// The main program's molecule store: the atoms, bonds and results of the molecule being
// edited, per-atom arrays indexed 1 .. AtomCount and per-bond arrays 1 .. BondCount.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/fixed_array.h"
#include "model/pdb_atom_tag.h"
#include "model/short_text.h"
#include "model/store_array.h"
#include "model/zmatrix_array.h"

namespace model {

// Everything the store holds, copyable as a whole (undo snapshots and tests reset it).
struct StoreData {
  // Atoms (1 .. AtomCount; capacity AtomCapacity, index 0 unused). Lengths in Å.
  int AtomCount = 0;
  int AtomCapacity = 0;
  // Display coordinates, turned with the view.
  StoreArray<double> AtomX, AtomY, AtomZ;
  // Drawing coordinates (display coordinates wrapped into the periodic cell).
  StoreArray<double> AtomDrawX, AtomDrawY, AtomDrawZ;
  // Rows 1 .. 3: Cartesian x, y, z in the molecule's own frame.
  FixedArray<StoreArray<double>, 0, 3> AtomCoord;
  // Rows 1 .. 3: bond length (Å), angle and dihedral (degrees) of the Z-matrix.
  FixedArray<ZmatrixArray<double>, 0, 3> AtomGeo;
  // Rows 1 .. 3: optimisation flags, or in PDB mode residue number, residue field, atom name.
  FixedArray<StoreArray<ShortText>, 0, 3> AtomFlagText;
  // In PDB mode: chain, insertion code, alternate location and record as the file gave them.
  StoreArray<PdbAtomTag> AtomPdbTag;
  // Z-matrix reference atoms.
  ZmatrixArray<int> AtomNA, AtomNB, AtomNC;
  // Atoms ZmatrixOwedFrom .. ZmatrixOwedTo (none while From > To) are owed the Z-matrix that
  // RegenerateZmatrix chooses afresh from the Cartesian copy; the arrays above make it when
  // asked (model/zmatrix_array.h). Kept with the arrays, so a copy of the store owes what the
  // store did.
  int ZmatrixOwedFrom = 1, ZmatrixOwedTo = 0;
  // The trailing text of each atom's Z-matrix line.
  StoreArray<ShortText> AtomZmatTail;
  // Element-table index (the atomic number; 201 .. 230 for coarse-grained beads).
  StoreArray<int> AtomElement;
  // The label as shown (element symbol, possibly with a suffix, or a bead symbol).
  StoreArray<ShortText> AtomSymbol;
  // Work byte: 1 = in the group; after CountAtomBonds the bond count. Unsigned: the MD
  // windows' signed reading of it never needs a negative value.
  StoreArray<std::uint8_t> AtomWork;
  // User mark, 1 = marked.
  StoreArray<std::uint8_t> AtomMark;
  // Formal charge (e) as a structure file gives it; the partial charges are the charge sets
  // below, so a file's partial charges never overwrite its formal ones.
  StoreArray<int> AtomFormalCharge;
  // Molecule number from 1 (SplitIntoMolecules).
  StoreArray<int> AtomMolecule;
  // Backbone class: 1 N, 2 CA, 3 C, 0 other amino-acid atom, 9 outside amino acids.
  StoreArray<int> AtomBackbone;
  // Residue numbers of the ASP, GLU and HIS (and HIP) residues at 1 .. their counts, in file
  // order, and the numbers of CYS (and CYX) and GLY residues; filled by pdbCheck. They are the
  // molecule's, so a new molecule starts without them.
  FixedArray<int, 0, 2000> AspResList, GluResList, HisResList;
  int AspResCount = 0, GluResCount = 0, HisResCount = 0, CysResCount = 0, GlyResCount = 0;
  int MarkedCount = 0;
  int nmols = 0;

  // Header.
  std::string MolTitle;
  int MolCharge = 0;
  int MoleculeChanged = 0;
  bool PdbMode = false;
  int CurAtomIndex = 0;

  // Bonds (1 .. BondCount); type 1 single, 2 double, 3 triple, 4 aromatic, 5 ignored by the
  // valence logic.
  int BondCount = 0;
  int BondCapacity = 0;
  StoreArray<int> BondAtom1, BondAtom2;
  StoreArray<std::int8_t> BondType;

  // Appended behind the molecule: 3 while the eight cell-corner atoms are the last eight
  // atoms (0 without a cell), 1 while the two dipole-arrow atoms are the last two.
  int TranslationVectorCount = 0;
  int DipoleArrowShown = 0;
  // True while UpdateDipoleArrow's two atoms really stand at the end. The flag above is set by
  // callers before the atoms exist, so removing "the last two atoms" on the flag alone would
  // drop two atoms of the molecule.
  bool dipoleArrowAppended = false;

  // Z-matrix archive buffers of the engine readers.
  int ZmatTextValueCount = 0;
  StoreArray<ShortText> ZmatTextValue1, ZmatTextValue2, ZmatTextValue3;

  // Charge sets: the count of atoms covered (0: absent) and a value per atom.
  int MullikenCount = 0, EspCount = 0, LowdinCount = 0, UserChargeCount = 0, SpinCount = 0;
  StoreArray<double> MullikenCharge, EspCharge, LowdinCharge, UserCharge, SpinDensity;

  // Dipole in Debye as read; DipoleRef (x, y, z, total in 0 .. 3) is what the arrow shows.
  int DipoleSet = 0;
  double DipoleX = 0, DipoleY = 0, DipoleZ = 0, DipoleTotal = 0;
  FixedArray<double, 0, 3> DipoleRef;
  double DipoleRefTotal = 0;

  // Vibrations 1 .. VibCount (capacity VibCapacity); wavenumbers in 1/cm.
  int VibCount = 0, VibCapacity = 0;
  StoreArray<double> VibFreq, VibIR, VibRaman, VibDepolP, VibDepolU, VibVCD;
  int VibIRCount = 0, VibRamanCount = 0, VibDepolPCount = 0, VibDepolUCount = 0, VibVCDCount = 0;
  // [atom][mode] displacements.
  StoreArray<StoreArray<double>> VibVecX, VibVecY, VibVecZ;
  int VibSceneSlot = 0;

  // Excitations 1 .. ExcCount (at most 2000): wavelength in nm and oscillator strength.
  int ExcCount = 0;
  FixedArray<double, 0, 2000> ExcTransition, ExcStrength;
  // Transition dipoles: rows 0 .. 3 = x, y, z, length (Debye), state k in entry k.
  int TransDipoleCount = 0;
  FixedArray<FixedArray<double, 0, 100>, 0, 3> TransDipole;

  // NMR shieldings 1 .. NmrCount.
  int NmrCount = 0;
  FixedArray<double, 0, 5000> NmrShield;
  std::string NmrLabel;

  // Orbitals (hartree by orbital number, nbasis + 1 entries).
  std::string MoLogFile, MoPlotFile;
  StoreArray<double> MoEnergy, MoEnergyBeta;
  int neigen1 = 0, neigen2 = 0, neigenb1 = 0, neigenb2 = 0;
  int MoHomo = 0, homob = 0, nbasis = 0, betaflag = 0, MoBetaOffset = 0;

  // Animation hand-over.
  int AnimFrameCount = 0;
  FixedArray<int, 0, 20000> AnimFrameIndex;
  int SavedAtomCount = 0, SavedBondCount = 0;
  std::string SdfRecordHeader;

  // Centre and scale as last computed; TotalMass in g/mol.
  double CentreX = 0, CentreY = 0, CentreZ = 0;
  double MoleculeScale = 0;
  double TotalMass = 0;
  StoreArray<int> ElementAtomCount;
  // The main window's "Set Origin to Center of Mass" check, read by the centring.
  bool CentreAtOrigin = false;
  // Atom 1's display position as CenterMolecule last recorded it.
  double Atom1RecordedX = 0, Atom1RecordedY = 0, Atom1RecordedZ = 0;

  // The view's rotation angles in degrees, and those UnrotateMolecule takes off.
  double ViewAngleX = 0, ViewAngleY = 0, ViewAngleZ = 0;
  double UndoAngleX = 0, UndoAngleY = 0, UndoAngleZ = 0;
  // Four reference points turned with the molecule: (0, 0, 1), the origin, (1, 0, 0),
  // (1, 1, 0) after ResetViewFrame. The plot frame likewise while a plot is shown.
  FixedArray<double, 0, 3> ViewFrameX, ViewFrameY, ViewFrameZ;
  FixedArray<double, 0, 3> PlotFrameX, PlotFrameY, PlotFrameZ;
  // Where atom 1 is kept in the unrotated frame, and the position ShiftToAtom1Anchor(1)
  // remembered.
  double Atom1AnchorX = 0, Atom1AnchorY = 0, Atom1AnchorZ = 0;
  double Atom1ShiftX = 0, Atom1ShiftY = 0, Atom1ShiftZ = 0;

  // Undo and redo states on disk.
  int UndoCount = 0, RedoCount = 0;
};

// The one store of the process. The orbital names the analysis windows use are aliases of
// the engine readers' names (one variable each).
class MoleculeStore : public StoreData {
 public:
  MoleculeStore() = default;
  MoleculeStore(const MoleculeStore&) = delete;
  MoleculeStore& operator=(const MoleculeStore&) = delete;

  StoreArray<double>& MoEnergyAlpha = MoEnergy;
  int& MoFirstAlpha = neigen1;
  int& MoLastAlpha = neigen2;
  int& MoFirstBeta = neigenb1;
  int& MoLastBeta = neigenb2;
  int& MoHomoBeta = homob;
  int& MoOpenShell = betaflag;
  // The plane-wave windows' name of TranslationVectorCount for the appended cell corners.
  int& CellMode = TranslationVectorCount;

  // The undo and redo history's settings (model/store_undo.h), which a new molecule keeps:
  // the folder of its files (the window's scratch folder, empty until the window sets it),
  // the states kept on each side, and whether edits record states.
  std::string UndoFolder;
  int UndoDepth = 50;
  bool UndoEnabled = true;
};

// Calls f on every per-atom array of the store (1 .. AtomCount by atom), so growing,
// compacting and permuting, and a check of what a molecule left behind, can never miss one.
template <typename F>
void forEachAtomArray(StoreData& s, F&& f) {
  for (auto* a : {&s.AtomX, &s.AtomY, &s.AtomZ, &s.AtomDrawX, &s.AtomDrawY, &s.AtomDrawZ,
                  &s.MullikenCharge, &s.EspCharge, &s.LowdinCharge, &s.UserCharge, &s.SpinDensity})
    f(*a);
  // Rows 1 to 3 are x, y and z; row 0 is unused but kept as long as the others.
  for (int row = 0; row <= 3; ++row) {
    f(s.AtomCoord[row]);
    f(s.AtomGeo[row]);
    f(s.AtomFlagText[row]);
  }
  for (auto* a : {&s.AtomNA, &s.AtomNB, &s.AtomNC}) f(*a);
  for (auto* a : {&s.AtomElement, &s.AtomMolecule, &s.AtomBackbone}) f(*a);
  for (auto* a :
       {&s.AtomZmatTail, &s.AtomSymbol, &s.ZmatTextValue1, &s.ZmatTextValue2, &s.ZmatTextValue3})
    f(*a);
  f(s.AtomWork);
  f(s.AtomMark);
  f(s.AtomFormalCharge);
  f(s.AtomPdbTag);
}

// The store.
MoleculeStore& Store();
// Empties the store (tests, a new molecule): every array empty, every count 0.
void ResetStore();

// Sizes the per-atom (per-bond) arrays to the current capacities (at least 1000 entries).
void AllocAtomArrays();
void AllocBondArrays();
// When n exceeds 70 % of the capacity, grows the arrays to max(n, capacity * 12 / 10).
void EnsureAtomCapacity(int n);
void EnsureBondCapacity(int n);
// From 100,000 bonds, trims the bond arrays to the bonds there are: a bond search over a large
// molecule would otherwise keep its growth's headroom, hundreds of megabytes no edit needs. A
// bond added later grows them once.
void fitBondCapacity();
// Grows the vibration arrays by 50 modes while n exceeds VibCapacity.
void EnsureVibrationCapacity(int n);

// Sets the counts of all five charge sets (Mulliken, spin, ESP, Löwdin, user) to 0.
void ClearCharges();
// The charge of atom i from the best set covering it: user, Löwdin, ESP, Mulliken; 0 else.
double GetAtomCharge(int i);

// The atoms of the molecule itself: AtomCount without the appended cell-corner and
// dipole-arrow atoms.
int moleculeAtomCount();

// Compacts the per-atom arrays: atom i moves to map[i] (0 drops it; kept atoms keep their
// order), AtomCount becomes the number kept, and the bonds are renumbered the same way.
void compactAtoms(const std::vector<int>& map);

// Renumbers the atoms: atom i becomes map[i], map a permutation of 1 .. AtomCount. Bonds and
// Z-matrix references follow their atoms.
void permuteAtoms(const std::vector<int>& map);

// Every per-atom array's entry i back to its empty value: a slot past the count may still hold
// what an atom deleted, or a molecule before, had there.
void clearAtomSlot(int i);
// Appends an atom (capacity grown as needed, its slot cleared) and returns its number.
int addAtom(const std::string& symbol, int element, double x, double y, double z);
// Appends a bond and returns its number.
int addBond(int atom1, int atom2, int type);

}  // namespace model
