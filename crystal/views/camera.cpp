#include "crystal/views/camera.h"

namespace crystal::views {

using model::TVector3;

void TCamera::GetBasisVectorsInView(TVector3& vX, TVector3& vY, TVector3& vZ) const {
  // z points from the target to the eye, so the view looks down -z; y needs no normalising, as z
  // and x are unit vectors at right angles.
  vZ = m_vEy - m_vAt;
  vZ.NormalizeIfPossible();
  vX = TVector3::OuterProd(m_vUp, vZ);
  vX.NormalizeIfPossible();
  vY = TVector3::OuterProd(vZ, vX);
}

}  // namespace crystal::views
