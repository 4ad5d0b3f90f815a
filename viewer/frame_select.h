// Making a stored frame the frame on show, with atoms wrapped into the frame's box or cell
// and bonds that cross the boundary dropped.
#pragma once

#include "model/matrix33.h"
#include "viewer/viewer_model.h"

namespace viewer {

// The preferences' Boundary Condition.
enum class BoundaryCondition { None, Molecule, Atom };

// Copies frame i into the current frame and applies the boundary handling. An i outside
// 1 .. frame count leaves the current frame as it is and returns false.
bool framei(ViewerModel& m, int i, BoundaryCondition boundary);

// Cofactors with cyclic indices over the determinant: the transpose of the inverse, which
// equals the inverse for the symmetric metric matrices it serves. False (and `out`
// untouched) when the determinant is zero. Its own routine rather than TMatrix33::Inverse,
// which gives a singular matrix NaN and rounds its determinant otherwise: the wrapped atoms
// stay where the viewer has always put them.
[[nodiscard]] bool InvertMatrix33(const model::TMatrix33& in, model::TMatrix33& out);

}  // namespace viewer
