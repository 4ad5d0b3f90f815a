// The polymer system: the one in-memory structure all polymer tools work on.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/polymer/console.h"
#include "tools/polymer/dl_atom.h"
#include "tools/polymer/dl_vector.h"

namespace polymer {

// A value type: copies are deep, caches included.
class TDLSystem {
 public:
  std::string name;
  std::string molType;     // MOL2 molecule-type line, kept as text
  std::string chargeType;  // MOL2 charge-type line, kept as text
  std::vector<TDLAtom> atoms;
  std::vector<TDLBond> bonds;
  std::vector<TDLAngle> angles;
  std::vector<TDLDihedral> dihedrals;
  std::vector<TDLImproper> impropers;
  std::vector<int32_t> backbone;  // 0-based atom indices of the main chain, head first
  std::map<std::array<int32_t, 3>, std::vector<int32_t>> cellIndex;
  // Per atom the indices of its bonds in ascending order; empty until MakeAtomBonds, and
  // emptied again by every operation that changes atoms or bonds.
  std::vector<std::vector<int32_t>> atomBonds;
  TDLVector origin;
  std::vector<TDLVector> cell = std::vector<TDLVector>(3);
  std::vector<int32_t> boundary{0, 0, 0};  // per axis: 0 none, 1 fixed, 2 periodic
  TDLMatrix invMetric;                     // inverse of G(i, j) = cell[i] · cell[j]

  // Replaces the cell and recomputes invMetric (a degenerate cell gives non-finite values).
  void SetCell(const TDLVector& a, const TDLVector& b, const TDLVector& c);
  TDLVector CartToFrac(const TDLVector& position) const;
  TDLVector FracToCart(const TDLVector& fraction) const;
  // min x, min y, min z, max x, max y, max z; ± the largest double without atoms.
  std::array<double, 6> GetBoundingBox() const;
  void Translate(const TDLVector& shift);
  // Mean of the atom positions (NaN without atoms).
  TDLVector GetCenter() const;
  // The atoms' charges as texts of `decimals` decimals, each molecule of the bonds summing
  // exactly to its whole charge (model/exact_charges.h).
  std::vector<std::string> chargeTexts(int decimals) const;
  // The same charges as whole units of 10^-decimals, for a writer that makes each text as it
  // writes it.
  std::vector<long long> chargeUnits(int decimals) const;

  // MOL2 files with the XJ_BOX and XJ_BACKBONE comment records. ReadMol2 returns false when
  // the file cannot be opened or is malformed; WriteMol2 only when it cannot be written
  // (the target is replaced only once the whole file is written).
  [[nodiscard]] bool ReadMol2(const std::string& path,
                              const Console& console = Console::standard());
  [[nodiscard]] bool WriteMol2(const std::string& path,
                               const Console& console = Console::standard()) const;

  void MakeAtomBonds();
  void MakeAngles();
  void MakeDihedrals();  // only dihedrals with a DREIDING torsion entry
  void MakeImpropers();  // only impropers with a DREIDING inversion entry
  void RemoveFlaggedAtoms();
  // A molecule number from 0 per atom, numbered by lowest atom index; returns the count.
  int32_t GetMolecules(std::vector<int32_t>& molecule) const;

  // The DREIDING-typed LAMMPS data file (atom style full). `hbond` writes pairwise LJ
  // coefficients for the hydrogen-bond pair style, `rigid` leaves out all bonded terms,
  // `tiltAlways` writes the tilt line even for a rectangular box. Fills the term lists
  // and, for a system without a cell, sets a cell around the atoms. False when the file
  // cannot be written.
  [[nodiscard]] bool WriteLammpsData(const std::string& fileName, bool hbond, bool rigid,
                                     bool tiltAlways = false,
                                     const Console& console = Console::standard());

  // Appends `other` to `target`; false (target unchanged) when boundaries or cell
  // directions disagree.
  static bool Join(TDLSystem& target, const TDLSystem& other,
                   const Console& console = Console::standard());
};

// The first atom whose type code has no Tripos or DREIDING meaning, as a fatal error that
// names it; nothing when every atom is typed.
void requireTypedAtoms(const TDLSystem& system);

// Empty when a system of `atoms` atoms, read or to be built, is within what one run may hold
// (model::kMostSystemAtoms); else the count and the limit, for the caller's message. Every
// tool asks before it allocates the atoms of a file's header or of the copies it joins.
std::string atomsPastBudget(double atoms);

}  // namespace polymer
