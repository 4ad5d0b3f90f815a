// Geometry routines on the molecule store: angles, centres, boxes, shifts and rotations.
#pragma once

#include <array>
#include <vector>

#include "model/vector3.h"

namespace model {

// Dihedral a-b-c-d of four points in radians (-pi .. pi), positive when the a-b bond turns
// clockwise onto c-d looking from b to c; 0 for a degenerate set.
double dihedralOfPoints(const TVector3& a, const TVector3& b, const TVector3& c, const TVector3& d);

// Angle a-b-c in radians, from the display coordinates when flag is 1, else from the
// Cartesian copy. When two atoms coincide it logs "bangle error " with the atom numbers
// and returns 0.
double bangle(int flag, int a, int b, int c);
// Dihedral a-b-c-d in radians as dihedralOfPoints, from the display coordinates when flag is
// 1, else from the Cartesian copy.
double CalcDihedral(int flag, int a, int b, int c, int d);
// Distance of atoms a and b in Å (display coordinates when flag is 1, else the Cartesian copy).
double Distance3D(int flag, int a, int b);
// Angle of (x, y) from the x axis in degrees.
double ArcTan2Deg(double x, double y);
double PointDistance(double x1, double y1, double z1, double x2, double y2, double z2);
// (x0, y0, z0) turned about the x axis by ax, then y by ay, then z by az (degrees).
void RotateXYZ(double& x, double& y, double& z, double x0, double y0, double z0, double ax,
               double ay, double az);

// Plain average of the molecule's display coordinates into CentreX, CentreY, CentreZ.
void CalcGeometricCentre();
// Mass-weighted centre (element masses) into CentreX..Z, TotalMass and ElementAtomCount; the
// plain average when the masses add up to 0. Appended cell and arrow atoms are left out.
void CalcCentreOfMass();
// Mass-weighted centre of the AtomWork group into CentreX..Z.
void CalcGroupCentre();
// Records atom 1's position, computes the centre of mass and, unless flag is 1,
// MoleculeScale (mean |dx| + |dy| + |dz| from the centre, 1 when that is 0); with
// CentreAtOrigin set it moves every atom (cell corners too) so the centre is the origin.
void CenterMolecule(int flag);
// Radius of gyration (Å) about the centre of mass, appended atoms left out.
double RadiusOfGyration();
// Bounding box of the Cartesian copy enlarged by margin (Å) on every side; spacing = the
// longest edge / (points - 1); the counts follow from each edge; the minimum corner and the
// spacing are returned in bohr (Å / 0.529177).
void CalcGridBox(int points, double& x0, double& y0, int& nz, int& ny, int& nx, double& spacing,
                 double& z0, double margin);
// The same box around the given positions (Å).
struct GridBox {
  double x0 = 0, y0 = 0, z0 = 0, spacing = 0;  // bohr
  int nx = 1, ny = 1, nz = 1;
};
GridBox gridBoxOf(const std::vector<std::array<double, 3>>& positions, int points, double margin);
// Subtracts the vector from every atom's display coordinates and from the cell corners.
void ShiftAtomsBack(double dx, double dy, double dz);
// Shifts all atoms so that the atom lies at the origin.
void MoveAtomToOrigin(int atom);
// Turns every atom's display coordinates, the cell corners and the four view-frame points with
// RotateXYZ(a, b, c).
void RotateAtoms(double a, double b, double c);

}  // namespace model
