// TCamera: where a view looks from and at, and which way is up.
#pragma once

#include "model/vector3.h"

namespace crystal::views {

// A new camera has all three vectors zero; whoever makes a view sets them before drawing.
class TCamera {
 public:
  model::TVector3 GetEye() const { return m_vEy; }
  model::TVector3 GetAt() const { return m_vAt; }
  model::TVector3 GetUp() const { return m_vUp; }
  void SetEye(const model::TVector3& v) { m_vEy = v; }
  void SetAt(const model::TVector3& v) { m_vAt = v; }
  void SetUp(const model::TVector3& v) { m_vUp = v; }

  // vZ from the at point towards the eye, vX to the right of the image, vY up. vZ and vX are
  // normalised when not zero; vY = vZ x vX. Eye = at, or up along the viewing direction,
  // gives a zero vX and vY.
  void GetBasisVectorsInView(model::TVector3& vX, model::TVector3& vY, model::TVector3& vZ) const;

  // Only the direction from the at point to the eye matters for drawing.
  model::TVector3 m_vEy;
  // Drawn at the centre of the image: the origin of view space.
  model::TVector3 m_vAt;
  // Need not be perpendicular to the viewing direction nor of unit length.
  model::TVector3 m_vUp;
};

}  // namespace crystal::views
