#include "crystal/slab.h"

#include <cmath>
#include <stdexcept>

namespace crystal {

void TSlab::Init() {
  TCrystal::Init();
  m_dBulk = 0;
  m_dVacuum = 0;
  m_dPlanePos = 0.5;
  m_dMax = 0.5;
  m_dMin = 0.5;
  m_iXYZ = 3;
  m_iReference = 1;
  m_bAutoCellCenter = true;
}

void TSlab::CalcPos(const model::TCrystal& source) {
  if (m_iXYZ < 1 || m_iXYZ > 3) throw std::invalid_argument("the slab axis must be 1, 2 or 3");
  double lengths[3] = {source.GetAA(), source.GetBB(), source.GetCC()};
  const int axis = m_iXYZ - 1;
  if (!(lengths[axis] > 0))
    throw std::invalid_argument("the cell length along the slab axis is not positive");
  if (!(m_dVacuum >= 0)) throw std::invalid_argument("the vacuum thickness is negative");
  double scale[3] = {1, 1, 1};
  double shift[3] = {0, 0, 0};
  m_dBulk = lengths[axis];
  m_dLen = m_dBulk + m_dVacuum;
  double t = 0;
  // Reference 0 puts the slab where the plane position says; otherwise the bulk is centred in the
  // longer cell and the plane position moves it from there.
  if (m_iReference == 0) {
    m_dMin = 0;
    m_dMax = m_dLen - m_dBulk;
    t = m_dPlanePos;
  } else {
    m_dMin = m_dBulk / 2;
    m_dMax = m_dLen - m_dBulk / 2;
    t = (m_dLen / 2 - m_dBulk / 2) / m_dLen + m_dPlanePos - 0.5;
  }
  lengths[axis] = m_dLen;
  // Along the axis the fractional coordinates shrink by bulk over the new length, so the atoms keep
  // their distances in Å.
  scale[axis] = m_dBulk / m_dLen;
  shift[axis] = t;
  m_dMin /= m_dLen;
  m_dMax /= m_dLen;

  m_FracAsym.DeleteAll();
  for (const model::TAtom& a : source.m_FracSymm) {
    const double p[3] = {a.m_position.x, a.m_position.y, a.m_position.z};
    // An atom on a far face of the other two axes is the image of one on the near face.
    bool onOtherFarFace = false;
    for (int k = 0; k < 3; ++k) {
      if (k != axis && std::fabs(p[k] - 1) < 1e-5) onOtherFarFace = true;
    }
    if (onOtherFarFace) continue;
    model::TAtom moved = a;
    moved.m_position = model::TVector3::Create(
        p[0] * scale[0] + shift[0], p[1] * scale[1] + shift[1], p[2] * scale[2] + shift[2]);
    m_FracAsym.Add(moved);
  }
  SetConstants(lengths[0], lengths[1], lengths[2], source.GetAL(), source.GetBE(), source.GetGA());
}

}  // namespace crystal
