/*
 * Works on the MD cell and atoms of the main molecule, all held in globals of the model. Lengths,
 * angles and fractions are computed afresh from the cell vectors at each call, while the corners
 * are stored, so MakeCell has to run again after the cell changes. Loading a trajectory frame
 * overwrites the atoms and the cell and then does this itself.
 */
#include "engines/md/cell/tmd.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <stdexcept>

#include "model/element_table.h"
#include "model/md_cell.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/text_routines.h"

namespace md {

std::vector<TrajectoryFrame> trj_xyz;
std::array<TVector3, 8> MDCellCorners;
std::array<TVector3, 8> MDCellCornersWork;

namespace {

TVector3 cellVector(int k) {
  const auto& v = model::MDCellVectors[static_cast<std::size_t>(k)];
  return {v[0], v[1], v[2]};
}

double angleDeg(const TVector3& u, const TVector3& v) {
  // Both vectors must have a length above 0, which GetLengthAngles checks first. Rounding can push
  // the cosine of parallel vectors just past 1, where acos gives NaN, hence the clamp.
  const double c = (u * v) / (u.Norm() * v.Norm());
  return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

}  // namespace

void TMD::MakeCell() {
  const auto& o = model::MDCellOrigin;
  const TVector3 origin{o[0], o[1], o[2]};
  const TVector3 a = cellVector(0), b = cellVector(1), c = cellVector(2);
  for (int k = 0; k < 2; ++k) {
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        // The bits of the index say which vectors are added: corner 5 = 1 + 4 is origin + a + c.
        MDCellCorners[static_cast<std::size_t>(i + 2 * j + 4 * k)] = origin + a * i + b * j + c * k;
      }
    }
  }
  // Drops any turn the working copy had.
  MDCellCornersWork = MDCellCorners;
}

bool TMD::GetLengthAngles(double& a, double& b, double& c, double& alpha, double& beta,
                          double& gamma) {
  a = b = c = alpha = beta = gamma = 0;
  if (!model::MDCellSet) return false;
  const TVector3 va = cellVector(0), vb = cellVector(1), vc = cellVector(2);
  a = va.Norm(), b = vb.Norm(), c = vc.Norm();
  // A zero vector has no direction, so the angles stay 0, yet the result is true because a cell is
  // set.
  if (a == 0 || b == 0 || c == 0) return true;
  alpha = angleDeg(vb, vc), beta = angleDeg(vc, va), gamma = angleDeg(va, vb);
  return true;
}

void TMD::GetFractionalCoordinate(const TVector3& point, TVector3& fractional) {
  const auto& o = model::MDCellOrigin;
  const TVector3 p = point - TVector3{o[0], o[1], o[2]};
  const TVector3 a = cellVector(0), b = cellVector(1), c = cellVector(2);
  // The volume is signed. For a left-handed cell the products below change sign with it, so the
  // fractions come out right.
  const double volume = TVector3::OuterProd(a, b) * c;
  // Vectors in one plane span no volume; the fractions are then set to 0 instead of being divided
  // by zero.
  if (volume == 0) {
    fractional = {0, 0, 0};
    return;
  }
  // Dual basis: a* . a = 1, a* . b = a* . c = 0.
  fractional = {p * TVector3::OuterProd(b, c) / volume, p * TVector3::OuterProd(c, a) / volume,
                p * TVector3::OuterProd(a, b) / volume};
}

std::vector<std::string> TMD::GetAtomTypeList_Elem() {
  std::vector<std::string> types;
  const model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= model::moleculeAtomCount(); ++i) {
    const std::string symbol = model::NormalizeElementSymbol(s.AtomSymbol[i]);
    // The search keeps the order of first appearance, which a sorted set would lose.
    if (std::find(types.begin(), types.end(), symbol) == types.end()) types.push_back(symbol);
  }
  return types;
}

double TMD::GetAtomMass(const std::string& type) {
  const int index = model::ElementIndexOf(type);
  if (index < 0) {
    model::ShowMessage("ERROR: Failed to set mass. Unknown atom type " + type);
    return -1.0;
  }
  return model::ElementMass[index];
}

std::string TMD::GetSuffixBackupWorkDir(const std::string& folder) {
  std::error_code error;
  if (!std::filesystem::exists(folder, error)) return "";
  // Stops at the first gap: with folder, folder1 and folder3 present the answer is "2".
  for (int i = 1;; ++i) {
    if (!std::filesystem::exists(folder + std::to_string(i), error)) return std::to_string(i);
  }
}

void TMD::LoadTrajectoryXYZ(int frame) {
  // Entry 0 is unused, so the last valid frame is size() - 1. The test for frame < 1 comes first,
  // as a negative number would turn huge in the cast.
  if (frame < 1 || static_cast<std::size_t>(frame) >= trj_xyz.size()) {
    throw std::out_of_range("trajectory frame " + std::to_string(frame) + " does not exist");
  }
  const TrajectoryFrame& f = trj_xyz[static_cast<std::size_t>(frame)];
  model::MoleculeStore& s = model::Store();
  const int count = model::moleculeAtomCount();
  // The positions include the unused entry 0, hence count + 1. Both checks come before the first
  // write, so a refused frame leaves the atoms and cell as they were.
  if (static_cast<int>(f.position.size()) != count + 1) {
    throw std::out_of_range("trajectory frame " + std::to_string(frame) + " holds " +
                            std::to_string(f.position.size() - 1) + " atoms, the model " +
                            std::to_string(count));
  }
  for (int i = 1; i <= count; ++i) {
    const TVector3& p = f.position[static_cast<std::size_t>(i)];
    s.AtomCoord[1][i] = p.x, s.AtomCoord[2][i] = p.y, s.AtomCoord[3][i] = p.z;
    // The store keeps each coordinate twice, by axis in AtomCoord and by name here, and the two
    // must agree.
    s.AtomX[i] = p.x, s.AtomY[i] = p.y, s.AtomZ[i] = p.z;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    model::MDCellVectors[k] = {f.cell[k].x, f.cell[k].y, f.cell[k].z};
  }
  model::MDCellOrigin = {f.origin.x, f.origin.y, f.origin.z};
  model::MDCellPeriodic = f.periodic;
  model::MDCellSet = true;
  // Comes last because it reads the origin and vectors set above.
  MakeCell();
}

bool CheckFileExistence(const std::string& file, bool mustNotExist) {
  std::error_code error;
  const bool exists = std::filesystem::exists(file, error);
  if (!mustNotExist && !exists) model::ShowMessage("ERROR: " + file + " was not found.");
  if (mustNotExist && exists) model::ShowMessage("ERROR: Delete or rename " + file + ".");
  // The result tells whether the file exists, not whether the check passed: with mustNotExist on,
  // true is the failure.
  return exists;
}

}  // namespace md
