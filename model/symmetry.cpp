/*
 * Fills a set of symmetry elements. Axes and planes are appended to parallel vectors, so one index
 * finds an element and its draw flag; the inversion centre is single, and a later SetI replaces
 * it.
 */
#include "model/symmetry.h"

namespace model {

void TSymmetry::Init() {
  m_lCRot.clear();
  m_nCRot.clear();
  m_bCRot.clear();
  m_lSRot.clear();
  m_nSRot.clear();
  m_bSRot.clear();
  m_pMirror.clear();
  m_bMirror.clear();
  // m_vCenter keeps its old value, so read it only while this flag is set.
  m_bCenter = false;
  m_bDrawCenter = false;
}

void TSymmetry::SetI(const TVector3& v) {
  m_vCenter = v;
  m_bCenter = true;
  m_bDrawCenter = true;
}

void TSymmetry::SetC(int n, const TVector3& vO, const TVector3& vN) {
  m_lCRot.push_back(TCrystalLine{vO, vN});
  m_nCRot.push_back(n);
  m_bCRot.push_back(true);
}

void TSymmetry::SetS(int n, const TVector3& vO, const TVector3& vN) {
  m_lSRot.push_back(TCrystalLine{vO, vN});
  m_nSRot.push_back(n);
  m_bSRot.push_back(true);
}

void TSymmetry::SetM(const TVector3& vO, const TVector3& vN) {
  m_pMirror.push_back(TCrystalPlane{vO, vN});
  m_bMirror.push_back(true);
}

}  // namespace model
