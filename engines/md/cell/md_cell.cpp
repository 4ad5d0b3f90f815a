#include "engines/md/cell/md_cell.h"

#include <cmath>
#include <stdexcept>

#include "engines/md/cell/md_system.h"
#include "model/backup_folder.h"
#include "model/element_table.h"

namespace md {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// The form LAMMPS takes: a along x and b in the xy plane.
bool TMD::IsTiltCell(const model::MoleculeCell& cell) {
  return isTiltCell(cell.vectors[0], cell.vectors[1], cell.vectors[2]);
}

bool TMD::IsCuboidCell(const model::MoleculeCell& cell) {
  return isCuboidCell(cell.vectors[0], cell.vectors[1], cell.vectors[2]);
}

bool TMD::IsCubicCell(const model::MoleculeCell& cell) {
  if (!IsCuboidCell(cell)) return false;
  return cell.vectors[0].x == cell.vectors[1].y && cell.vectors[1].y == cell.vectors[2].z;
}

void TMD::AngleToVector(const TVector3& lengths, const TVector3& angles,
                        std::vector<TVector3>& vectors) {
  if (vectors.size() < 3) vectors.resize(3);
  const double al = angles.x * kPi / 180.0, be = angles.y * kPi / 180.0,
               ga = angles.z * kPi / 180.0;
  const double a = lengths.x, b = lengths.y, c = lengths.z;
  // a along x and b in the xy plane, the orientation LAMMPS and GROMACS ask for.
  vectors[0] = {a, 0, 0};
  vectors[1] = {b * std::cos(ga), b * std::sin(ga), 0};
  const double cx = c * std::cos(be);
  const double cy = c * (std::cos(al) - std::cos(be) * std::cos(ga)) / std::sin(ga);
  // Angles that cannot close a cell make the root NaN.
  vectors[2] = {cx, cy, std::sqrt(c * c - cx * cx - cy * cy)};
}

bool TMD::GetLengthAngles(const model::MoleculeCell& cell, double& a, double& b, double& c,
                          double& alpha, double& beta, double& gamma) {
  a = b = c = alpha = beta = gamma = 0.0;
  if (!cell.set) return false;
  const TVector3 va = cell.vectors[0], vb = cell.vectors[1], vc = cell.vectors[2];
  a = va.Norm();
  b = vb.Norm();
  c = vc.Norm();
  // α between b and c, β between c and a, γ between a and b, in degrees.
  alpha = std::acos((vb * vc) / (b * c)) * 180.0 / kPi;
  beta = std::acos((vc * va) / (c * a)) * 180.0 / kPi;
  gamma = std::acos((va * vb) / (a * b)) * 180.0 / kPi;
  return true;
}

double TMD::GetAtomMass(const std::string& atomtype,
                        const std::function<void(const std::string&)>& notes) {
  // Without regard to case, so a type written "CL" finds chlorine; -1 for an unknown one.
  for (int i = 0; i < model::nel; ++i)
    if (sameIgnoringCase(model::ElementSymbol[i], atomtype)) return model::ElementMass[i];
  if (notes) notes("ERROR: Failed to set mass. Unknown atom type " + atomtype);
  return -1.0;
}

std::vector<std::string> TMD::GetAtomTypeList_Elem(const std::vector<std::string>& labels) {
  std::vector<std::string> list;
  // By element: the letters of a label ("Fe1", "FE") in the table's spelling.
  for (const std::string& label : labels)
    addDistinctLabel(list, model::NormalizeElementSymbol(label));
  return list;
}

TVector3 TMD::GetDualBasis(const model::MoleculeCell& cell, int index) {
  if (index < 1 || index > 3) throw std::invalid_argument("ERROR: [GetDualBasis] invalid arg");
  const TVector3 a = cell.vectors[0], b = cell.vectors[1], c = cell.vectors[2];
  // Without the 2π, so that a · a* = 1 and the products with r are fractional coordinates.
  const TVector3 bc = TVector3::OuterProd(b, c);
  const double volume = a * bc;
  // A cell without volume has no reciprocal basis; dividing would hand NaN or infinity to the
  // input writers, which would print it into an engine's file.
  const double scale = std::sqrt(a.Norm2() * b.Norm2() * c.Norm2());
  if (!(std::fabs(volume) > 1e-12 * scale) || !std::isfinite(volume)) throw DegenerateCellError();
  if (index == 1) return bc / volume;
  if (index == 2) return TVector3::OuterProd(c, a) / volume;
  return TVector3::OuterProd(a, b) / volume;
}

TVector3 TMD::GetFractionalCoordinate(const model::MoleculeCell& cell, const TVector3& lab_coor) {
  const TVector3 r = lab_coor - cell.origin;
  return {r * GetDualBasis(cell, 1), r * GetDualBasis(cell, 2), r * GetDualBasis(cell, 3)};
}

std::string TMD::GetSuffixBackupWorkDir(const std::string& outdir) {
  return model::backupFolderSuffix(outdir);
}

}  // namespace md
