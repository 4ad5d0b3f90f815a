// TCrystalLine and TCrystalPlane: a line and a plane of a crystal or point-symmetry drawing.
#pragma once

#include "model/vector3.h"

namespace model {

struct TCrystalLine {
  TVector3 m_vCenter;  // a point of the line
  TVector3 m_vDirect;  // its direction
};

struct TCrystalPlane {
  TVector3 m_v0;  // a point of the plane
  TVector3 m_vd;  // its normal
};

}  // namespace model
