// The VRML 2.0 text of ostrun's scenes: header, atom spheres, bond cylinders, the bond rule,
// the frame of each isosurface and the legend of the colour scale.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "tools/grid/fortran_unit.h"

namespace grid {

using Colour = std::array<float, 3>;  // red, green, blue in 0 to 1
// Å, in single precision rather than model::TVector3's doubles: the grid tools compute and
// write their scenes' digits in floats, as the grid files hold them.
using Point = std::array<float, 3>;

void initvrml(OutputUnit& vrml);
void ball(OutputUnit& vrml, const Point& at, float radius, const Colour& colour);
// A cylinder from `from` to `to`.
void stick(OutputUnit& vrml, const Point& from, const Point& to, float radius,
           const Colour& colour);

// The rotations that turn a cylinder along y onto the bond: about (0, 0, 1) and about
// (-1, 0, 0), in radians.
std::pair<float, float> stickRotations(const Point& from, const Point& to);

// Bonded pairs (0-based, i < j, in ascending order): not both hydrogen and closer than the
// sum of their covalent radii times `factor`. `covalentRadius` is indexed by atomic number.
std::vector<std::pair<int, int>> conct(const std::vector<int>& atomicNumbers,
                                       const std::vector<Point>& positions, float factor,
                                       const std::vector<float>& covalentRadius);

void facebe(OutputUnit& vrml, float transparency, const Colour& colour);
void coordbe(OutputUnit& vrml);
void faceen(OutputUnit& vrml);

void legendBox(OutputUnit& vrml, const Point& at, const Colour& colour);
void legendLabel(OutputUnit& vrml, const Point& at, float value);

}  // namespace grid
