#include "crystal/views/camera.h"

namespace crystal::views {

using model::TVector3;

void TCamera::GetBasisVectorsInView(TVector3& vX, TVector3& vY, TVector3& vZ) const {
  vZ = m_vEy - m_vAt;
  vZ.NormalizeIfPossible();
  vX = TVector3::OuterProd(m_vUp, vZ);
  vX.NormalizeIfPossible();
  vY = TVector3::OuterProd(vZ, vX);
}

}  // namespace crystal::views
