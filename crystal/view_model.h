// TModel: the base of everything the software-drawn views can draw.
#pragma once

#include <stdexcept>
#include <string>

#include "model/atom.h"
#include "model/bond.h"
#include "model/group.h"

namespace crystal {

// An operation that a derived class must supply was called on a class that does not.
class AbstractError : public std::logic_error {
 public:
  explicit AbstractError(const std::string& what)
      : std::logic_error("Abstract error: " + what + " is not implemented") {}
};

// A concrete model overrides the four virtual operations; the base's throw AbstractError.
// The views read the atoms and bonds on every drawing.
class TModel {
 public:
  TModel() { Init(); }
  virtual ~TModel() = default;

  // Selection -1, rotation mode 0, no file, not modified; the groups stay.
  void Init();
  void SetAtoms(const model::TGroup<model::TAtom>& atoms) { m_Atoms = atoms; }
  void GetAtoms(model::TGroup<model::TAtom>& atoms) const { atoms = m_Atoms; }
  void SetSelectedAtom(int iSelectedAtom) { m_iSelectedAtom = iSelectedAtom; }
  int GetSelectedAtom() const { return m_iSelectedAtom; }
  void ClearSelectedAtom() { m_iSelectedAtom = -1; }

  // The model's three axis vectors in model space (the unit vectors for a model without a
  // cell).
  virtual void GetLatticeVector(model::TVector3& vA, model::TVector3& vB,
                                model::TVector3& vC) const;
  // The reciprocal axes (the unit vectors for a model without a cell).
  virtual void GetReciprocalVector(model::TVector3& vRA, model::TVector3& vRB,
                                   model::TVector3& vRC) const;
  // What centring puts at the middle of every view.
  virtual model::TVector3 GetCenter() const;
  virtual int GetVisibleAtomCount() const;

  // Positions in model space (the model's length units); m_number indexes the element table.
  model::TGroup<model::TAtom> m_Atoms;
  // Indices into m_Atoms.
  model::TGroup<model::TBond> m_Bonds;
  int m_iSelectedAtom = -1;  // -1: none
  // The views rotate by their own mode; kept for the owners.
  int m_iRotationMode = 0;
  std::string m_strFilePath;
  bool m_bModified = false;
};

}  // namespace crystal
