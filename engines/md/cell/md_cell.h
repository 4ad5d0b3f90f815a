// TMD: the operations on a periodic MD cell handed in as a value (its shape, lengths and
// angles, fractional coordinates, the view's packing into it), and a trajectory's frames as the
// readers give them.
#pragma once

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engines/md/cell/md_system.h"
#include "model/md_cell.h"
#include "model/molecule_data.h"
#include "model/vector3.h"

namespace md {

using model::TVector3;

// Whose run files the MD analysis windows read.
enum TMDsolver { MDSolverGromacs, MDSolverLammps };

// The main window's "Pack in PBC Cell" choice.
enum class PackMode { None, Atom, Molecule };

// A cell whose vectors span no volume, for which fractional coordinates have no meaning.
class DegenerateCellError : public std::runtime_error {
 public:
  DegenerateCellError() : std::runtime_error("the MD cell has no volume") {}
};

// The operations on a cell; a class with no state of its own.
struct TMD {
  // The cell can be written as a LAMMPS box with tilt factors.
  static bool IsTiltCell(const model::MoleculeCell& cell);
  // The three vectors lie along x, y and z.
  static bool IsCuboidCell(const model::MoleculeCell& cell);
  // Cuboid with three exactly equal edges.
  static bool IsCubicCell(const model::MoleculeCell& cell);
  // Cell vectors from lengths (Å) and angles alpha, beta, gamma (degrees) into vectors[0..2].
  static void AngleToVector(const TVector3& lengths, const TVector3& angles,
                            std::vector<TVector3>& vectors);
  // The drawn positions of the atoms at `positions` (atom 1 first, as displayed), wrapped into
  // `cell` (given in the frame of `positions`, as the view shows it) along its periodic axes
  // as `mode` asks; with whole molecules, each is a connected piece of `bonds` (atom numbers
  // from 1). Without a cell (nullptr), with packing off or for a cell without volume, the
  // positions as given.
  static std::vector<TVector3> PackedPositions(const std::vector<TVector3>& positions,
                                               const std::vector<std::pair<int, int>>& bonds,
                                               const model::MoleculeCell* cell, PackMode mode);
  // Lengths (Å) and angles (degrees); False and six zeros without a cell.
  [[nodiscard]] static bool GetLengthAngles(const model::MoleculeCell& cell, double& a, double& b,
                                            double& c, double& alpha, double& beta, double& gamma);
  // Mass (g/mol) of an element symbol in any case; -1 for an unknown one, which tells notes
  // "ERROR: Failed to set mass. Unknown atom type <symbol>" (the caller decides whether that
  // stops its work).
  static double GetAtomMass(const std::string& atomtype,
                            const std::function<void(const std::string&)>& notes = {});
  // The distinct elements of the atom labels in atom order.
  static std::vector<std::string> GetAtomTypeList_Elem(const std::vector<std::string>& labels);
  // Fractional coordinates of a point given in the cell's frame. Throws DegenerateCellError
  // for a cell without volume.
  static TVector3 GetFractionalCoordinate(const model::MoleculeCell& cell,
                                          const TVector3& lab_coor);
  // Reciprocal basis vector 1 .. 3 (without 2 pi); another index throws std::invalid_argument
  // "ERROR: [GetDualBasis] invalid arg". Throws DegenerateCellError for a cell without volume.
  static TVector3 GetDualBasis(const model::MoleculeCell& cell, int index);
  // The number to append to the folder's name for a backup copy: "" when the folder does not
  // exist, else the smallest i >= 1 for which no folder outdir + i exists.
  static std::string GetSuffixBackupWorkDir(const std::string& outdir);
};

// One frame of a trajectory as the readers give it: positions of atoms 1 .. n (entry 0
// unused), the cell vectors and origin (Å) and the boundary flags ("p" periodic; a reader
// that sets none leaves all three periodic).
struct TrajectoryFrame {
  std::vector<TVector3> position;
  std::array<TVector3, 3> cell{};
  TVector3 origin;
  std::array<std::string, 3> periodic{"p", "p", "p"};
};

// How the main molecule is taken for an MD writer.
struct MdSystemRequest {
  // The molecule numbers as the store holds them, or found from the bonds first (and kept in
  // the store, as the molecule list shows them); a PDB-mode molecule's residues may stand for
  // its molecules instead.
  enum class Numbers { AsStored, Found, FoundOutsidePdb };
  Numbers numbers = Numbers::AsStored;
  // Positions in the cell's own frame (the view's turn undone); else as shown.
  bool cellFrame = false;
  // Positions in the molecule's stored orientation with atom 1 at its anchor, the frame of the
  // topology writers' files (before cellFrame, which it overrides).
  bool storedFrame = false;
};

}  // namespace md
