// TCrystalModel: the crystal builder's model: the crystal, its vacuum slab, the maker and the
// drawn atoms and bonds.
#pragma once

#include <random>
#include <string>

#include "crystal/crystal_maker.h"
#include "crystal/hermann_mauguin.h"
#include "crystal/slab.h"
#include "crystal/view_model.h"
#include "model/atom_param.h"
#include "model/bond.h"

namespace crystal {

enum TSolidMode {
  SOLID_MODE_CRYSTAL = 0,
  SOLID_MODE_MOLECULE = 1,
  SOLID_MODE_CLEAVE = 2,
  SOLID_MODE_VACUUM = 3,
};

// The views draw m_Atoms (Cartesian, Å) and m_Bonds, refilled by RebuildAtomsBonds.
class TCrystalModel : public TModel {
 public:
  // `param` is the builder window's element table (covalent radii for the bonds); it must
  // outlive the model.
  explicit TCrystalModel(const model::TAtomParam& param);

  // One carbon atom at the origin of a 5 Å cubic P 1 cell, crystal mode, rebuilt.
  void Init();
  TSolidMode GetMode() const { return m_mode; }
  // The cut flag follows the cleave mode; the vacuum mode rebuilds the slab with no vacuum.
  // The drawn atoms are not rebuilt.
  void SetMode(TSolidMode mode);
  // Rebuilds the crystal (or the slab in the vacuum mode) and the drawn atoms and bonds.
  void RebuildAtomsBonds();
  // Replaces the crystal by a P 1 supercell of its repeat counts in which every partly
  // occupied site holds one of its atoms, drawn by occupancy, or none.
  void RandomOccupancy();
  void RandomOccupancy(std::mt19937& generator);
  // True when two atoms of the group lie closer than 0.001 (squared distance below 1e-6).
  static bool IsTooClose(const model::TGroup<model::TAtom>& atoms);

  void GetLatticeVector(model::TVector3& a, model::TVector3& b, model::TVector3& c) const override;
  void GetReciprocalVector(model::TVector3& a, model::TVector3& b,
                           model::TVector3& c) const override;
  void GetRepeatNumber(int& nA, int& nB, int& nC) const;
  model::TVector3 GetCenter() const override;
  int GetVisibleAtomCount() const override;

  TCrystal m_Crystal;
  TSlab m_Slab;
  TCrystalMaker m_CrystalMaker;
  THM m_HM;
  std::string m_strSavedPath;
  model::TVector3 m_vReformO;
  model::TVector3 m_vReformA;
  model::TVector3 m_vReformB;
  model::TVector3 m_vReformC;
  bool m_bReformSetA = false;
  bool m_bReformSetB = false;
  bool m_bReformSetC = false;
  TSolidMode m_mode = SOLID_MODE_CRYSTAL;

 private:
  const model::TCrystal& shown() const;
  const model::TAtomParam& m_param;
};

}  // namespace crystal
