// TMD: the operations on the main molecule's MD cell that the engine front ends share, and
// the stored trajectory of the cell (trj_xyz).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/vector3.h"

namespace md {

using model::TVector3;

// One frame of the stored trajectory: positions of atoms 1 .. AtomCount (entry 0 unused),
// the cell vectors and origin (Å) and the periodicity flags ("p" periodic).
struct TrajectoryFrame {
  std::vector<TVector3> position;
  std::array<TVector3, 3> cell{};
  TVector3 origin;
  std::array<std::string, 3> periodic{"p", "p", "p"};
};

// Frames 1 .. n in entries 1 .. n; entry 0 is unused.
extern std::vector<TrajectoryFrame> trj_xyz;
// The eight corners of the current cell, origin + i a + j b + k c with i the fastest, and
// the working copy the view turns.
extern std::array<TVector3, 8> MDCellCorners;
extern std::array<TVector3, 8> MDCellCornersWork;

class TMD {
 public:
  static void MakeCell();
  // Lengths (Å) and angles (degrees; alpha between b and c, beta c and a, gamma a and b);
  // false and all zero without a cell.
  [[nodiscard]] static bool GetLengthAngles(double& a, double& b, double& c, double& alpha,
                                            double& beta, double& gamma);
  // The fractional coordinates of a point (Å) in the current cell.
  static void GetFractionalCoordinate(const TVector3& point, TVector3& fractional);
  // The distinct element symbols of the main molecule's atoms in order of first appearance.
  static std::vector<std::string> GetAtomTypeList_Elem();
  // The element-table mass of the type (case-insensitive); -1.0 after the message
  // "ERROR: Failed to set mass. Unknown atom type " + type.
  static double GetAtomMass(const std::string& type);
  // The smallest i >= 1 for which folder + i does not exist, as text; empty when the folder
  // itself does not exist.
  static std::string GetSuffixBackupWorkDir(const std::string& folder);
  // Loads frame i (1-based) of trj_xyz into the main molecule and the MD cell. A frame
  // outside the trajectory or with other atom counts throws std::out_of_range.
  static void LoadTrajectoryXYZ(int frame);
};

// With mustNotExist off, "ERROR: " + file + " was not found." when the file is missing; with
// it on, "ERROR: Delete or rename " + file + "." when it exists. Returns whether it exists.
bool CheckFileExistence(const std::string& file, bool mustNotExist);

}  // namespace md
