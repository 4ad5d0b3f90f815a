// TSlab: the crystal of the "Insert vacuum" step, lengthened along one axis by a vacuum gap.
#pragma once

#include "model/crystal.h"

namespace crystal {

// A P 1 crystal (space group 1, built-in tables, repeats 1) whose m_FracAsym is the source
// crystal's symmetric cell content, placed in a cell lengthened along axis m_iXYZ.
class TSlab : public model::TCrystal {
 public:
  TSlab() { Init(); }
  // TCrystal::Init, then the slab's defaults.
  void Init();
  // Rebuilds the slab from `source` and the slab's settings. Throws std::invalid_argument for
  // an axis outside 1 .. 3, a source cell length along it that is not positive, or a
  // negative vacuum.
  void CalcPos(const model::TCrystal& source);

  double m_dBulk = 0;    // Å, the source's cell length along the axis
  double m_dVacuum = 0;  // Å, the gap added along the axis
  double m_dLen = 0;     // Å, m_dBulk + m_dVacuum
  int m_iXYZ = 3;        // 1 a, 2 b, 3 c
  bool m_bAutoCellCenter = true;
  int m_iReference = 1;      // 0 the crystal's lower face, 1 its middle plane
  double m_dPlanePos = 0.5;  // where the reference plane lies, fraction of m_dLen
  double m_dMax = 0.5;
  double m_dMin = 0.5;
};

}  // namespace crystal
