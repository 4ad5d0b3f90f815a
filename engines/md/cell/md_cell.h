// TMD: the periodic MD cell of the main molecule, its shape, its corners and the frames of
// the last imported trajectory.
#pragma once

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engines/md/cell/md_system.h"
#include "model/md_cell.h"
#include "model/vector3.h"

namespace md {

using model::TVector3;

// The cell as the readers and front ends know it. These are the store's cell variables, which
// the undo snapshots and the MOL2 box record already carry: one cell, not two.
inline bool& CellExists = model::MDCellSet;
// One flag per vector a, b, c: "p" is periodic, any other text is not.
inline std::array<std::string, 3>& CellPeriodic = model::MDCellPeriodic;
// The three vectors and the origin in the molecule's frame as read (Å), not turned with the
// view.
TVector3 CellA();
TVector3 CellB();
TVector3 CellC();
TVector3 CellOrigin();
void SetCellA(const TVector3& v);
void SetCellB(const TVector3& v);
void SetCellC(const TVector3& v);
void SetCellOrigin(const TVector3& v);
using model::CellCorner;
using model::CellCornerSaved;
using model::CellOriginSaved;

// Whose run files the MD analysis windows read.
enum TMDsolver { MDSolverGromacs, MDSolverLammps };

// The main window's "Pack in PBC Cell" choice, which the view sets before it draws.
enum class PackMode { None, Atom, Molecule };
extern PackMode packMode;

// A cell whose vectors span no volume, for which fractional coordinates have no meaning.
class DegenerateCellError : public std::runtime_error {
 public:
  DegenerateCellError() : std::runtime_error("the MD cell has no volume") {}
};

// The operations on the cell; a class with no state of its own.
struct TMD {
  // CellCorner from CellOrigin and the three vectors.
  static void MakeCell();
  // The cell can be written as a LAMMPS box with tilt factors.
  static bool IsTiltCell();
  // The three vectors lie along x, y and z.
  static bool IsCuboidCell();
  // Cuboid with three exactly equal edges.
  static bool IsCubicCell();
  // Cell vectors from lengths (Å) and angles alpha, beta, gamma (degrees) into vectors[0..2].
  static void AngleToVector(const TVector3& lengths, const TVector3& angles,
                            std::vector<TVector3>& vectors);
  // The drawn positions of the atoms at `positions` (atom 1 first, as displayed), wrapped into
  // the shown cell along its periodic axes as packMode asks; with whole molecules, each is
  // a connected piece of `bonds` (atom numbers from 1). Without a cell, with packing off or for
  // a cell without volume, the positions as given.
  static std::vector<TVector3> PackedPositions(const std::vector<TVector3>& positions,
                                               const std::vector<std::pair<int, int>>& bonds);
  static void CurrentCellSave();
  static void CurrentCellLoad();
  static void cell0Save();
  static void cell0Load();
  // Lengths (Å) and angles (degrees); False and six zeros without a cell.
  [[nodiscard]] static bool GetLengthAngles(double& a, double& b, double& c, double& alpha,
                                            double& beta, double& gamma);
  // Mass (g/mol) of an element symbol in any case; -1 for an unknown one, which tells notes
  // "ERROR: Failed to set mass. Unknown atom type <symbol>" (the caller decides whether that
  // stops its work).
  static double GetAtomMass(const std::string& atomtype,
                            const std::function<void(const std::string&)>& notes = {});
  // The distinct elements of the atom labels in atom order.
  static std::vector<std::string> GetAtomTypeList_Elem(const std::vector<std::string>& labels);
  // Fractional coordinates of a point given in the molecule's frame as read. Throws
  // DegenerateCellError for a cell without volume.
  static TVector3 GetFractionalCoordinate(const TVector3& lab_coor);
  // Reciprocal basis vector 1 .. 3 (without 2 pi); another index throws std::invalid_argument
  // "ERROR: [GetDualBasis] invalid arg". Throws DegenerateCellError for a cell without volume.
  static TVector3 GetDualBasis(int index);
  // The number to append to the folder's name for a backup copy: "" when the folder does not
  // exist, else the smallest i >= 1 for which no folder outdir + i exists.
  static std::string GetSuffixBackupWorkDir(const std::string& outdir);
};

// The frames of the last imported trajectory (the plane-wave readers' trj_xyz), indexed by
// frame from 0; the four arrays always have one length, which SizeTrajectory sets. TrajCoord
// holds atoms 1 .. AtomCount of each frame (entry 0 unused, Å).
extern std::vector<std::vector<TVector3>> TrajCoord;
extern std::vector<std::array<TVector3, 3>> TrajCell;
extern std::vector<TVector3> TrajOrigin;
extern std::vector<std::array<std::string, 3>> TrajPeriodic;
// Replaces the trajectory by frames empty frames of atoms atoms each (zero positions, zero
// cell, flags "p").
void SizeTrajectory(int frames, int atoms);
// The number of stored frames.
int TrajFrameCount();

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
