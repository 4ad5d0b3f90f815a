// TSymmetry: a set of point-symmetry elements with their draw flags.
#pragma once

#include <string>
#include <vector>

#include "model/crystal_line.h"
#include "model/vector3.h"

namespace model {

class TSymmetry {
 public:
  static TSymmetry Create() { return TSymmetry(); }
  // Clears the axes, the planes, their draw flags and the centre flags.
  void Init();
  void SetSymbol(const std::string& text) { m_strSymbol = text; }
  // Inversion centre at v, present and drawn.
  void SetI(const TVector3& v);
  // Appends a proper axis of order n through vO along vN, drawn.
  void SetC(int n, const TVector3& vO, const TVector3& vN);
  // Appends an improper axis of order n through vO along vN, drawn.
  void SetS(int n, const TVector3& vO, const TVector3& vN);
  // Appends a mirror plane through vO with normal vN, drawn.
  void SetM(const TVector3& vO, const TVector3& vN);

  std::string m_strSymbol;
  std::vector<TCrystalLine> m_lCRot;
  std::vector<int> m_nCRot;
  std::vector<bool> m_bCRot;
  std::vector<TCrystalLine> m_lSRot;
  std::vector<int> m_nSRot;
  std::vector<bool> m_bSRot;
  std::vector<TCrystalPlane> m_pMirror;
  std::vector<bool> m_bMirror;
  TVector3 m_vCenter;
  bool m_bCenter = false;
  bool m_bDrawCenter = false;
};

}  // namespace model
