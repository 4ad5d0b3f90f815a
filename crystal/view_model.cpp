#include "crystal/view_model.h"

namespace crystal {

using model::TVector3;

void TModel::Init() {
  m_iSelectedAtom = -1;
  m_iRotationMode = 0;
  m_strFilePath.clear();
  m_bModified = false;
}

// Only a model that holds a lattice can answer; the base refuses loudly rather than make one up.
void TModel::GetLatticeVector(TVector3&, TVector3&, TVector3&) const {
  throw AbstractError("TModel.GetLatticeVector");
}

void TModel::GetReciprocalVector(TVector3&, TVector3&, TVector3&) const {
  throw AbstractError("TModel.GetReciprocalVector");
}

TVector3 TModel::GetCenter() const {
  throw AbstractError("TModel.GetCenter");
}

int TModel::GetVisibleAtomCount() const {
  throw AbstractError("TModel.GetVisibleAtomCount");
}

}  // namespace crystal
