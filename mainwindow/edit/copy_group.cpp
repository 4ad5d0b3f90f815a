#include "mainwindow/edit/copy_group.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/store_geometry.h"
#include "model/vector3.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace edit {

namespace {

constexpr double kDegree = 180 / 3.14159265358979323846;

bool isAnchorCandidate(const std::string& symbol) {
  // Dummy atoms and hydrogens make poor Z-matrix anchors: heavy atoms only.
  return symbol != "Z" && (symbol.empty() || symbol[0] != 'H');
}

// The anchor search on a grid of cubic cells: the nearest candidate found within the cells
// already searched is the overall nearest once it is nearer than any unsearched cell can be.
// Candidates go in by ascending number, so each cell lists them in number order.
class AnchorGrid {
 public:
  // About two bond lengths: a cell holds few atoms, and the nearest is rarely far.
  static constexpr double kCell = 4.0;  // Å

  void add(int atom, double x, double y, double z) {
    const std::array<int, 3> c = cellOf(x, y, z);
    m_cells[key(c)].push_back(atom);
    for (int k = 0; k < 3; ++k) {
      if (m_empty || c[k] < m_low[k]) m_low[k] = c[k];
      if (m_empty || c[k] > m_high[k]) m_high[k] = c[k];
    }
    m_empty = false;
  }

  // The nearest candidate to (x, y, z), the lowest number of equally near ones; 0 for none.
  int nearest(double x, double y, double z) const {
    if (m_empty) return 0;
    const model::MoleculeStore& s = model::Store();
    const std::array<int, 3> c = cellOf(x, y, z);
    int best = 0;
    double bestSquared = std::numeric_limits<double>::infinity();
    for (int ring = 0;; ++ring) {
      forRing(c, ring, [&](const std::vector<int>& atoms) {
        for (int atom : atoms) {
          const double dx = s.AtomCoord[1][atom] - x, dy = s.AtomCoord[2][atom] - y,
                       dz = s.AtomCoord[3][atom] - z;
          const double squared = dx * dx + dy * dy + dz * dz;
          if (squared < bestSquared || (squared == bestSquared && atom < best)) {
            bestSquared = squared;
            best = atom;
          }
        }
      });
      // An atom outside the searched cells is at least ring cells away.
      const double reach = ring * kCell;
      if (best && bestSquared < reach * reach) return best;
      if (coversAll(c, ring)) return best;
    }
  }

 private:
  static std::array<int, 3> cellOf(double x, double y, double z) {
    // Far-out atoms share the outermost cells: the key has 21 bits an axis.
    const auto cell = [](double v) {
      if (std::isnan(v)) return 0;
      return static_cast<int>(std::clamp(std::floor(v / kCell), -1048575.0, 1048575.0));
    };
    return {cell(x), cell(y), cell(z)};
  }
  static std::int64_t key(const std::array<int, 3>& c) {
    constexpr std::int64_t kSpan = 1 << 21;
    return ((c[0] + kSpan / 2) * kSpan + (c[1] + kSpan / 2)) * kSpan + (c[2] + kSpan / 2);
  }
  bool coversAll(const std::array<int, 3>& c, int ring) const {
    for (int k = 0; k < 3; ++k)
      if (c[k] - ring > m_low[k] || c[k] + ring < m_high[k]) return false;
    return true;
  }
  // The cells on the surface of the cube of half-width ring around c, limited to the box of
  // cells that hold atoms.
  template <class Visit>
  void forRing(const std::array<int, 3>& c, int ring, Visit visit) const {
    for (int i = std::max(c[0] - ring, m_low[0]); i <= std::min(c[0] + ring, m_high[0]); ++i)
      for (int j = std::max(c[1] - ring, m_low[1]); j <= std::min(c[1] + ring, m_high[1]); ++j)
        for (int k = std::max(c[2] - ring, m_low[2]); k <= std::min(c[2] + ring, m_high[2]); ++k) {
          if (std::max({std::abs(i - c[0]), std::abs(j - c[1]), std::abs(k - c[2])}) != ring)
            continue;
          const auto found = m_cells.find(key({i, j, k}));
          if (found != m_cells.end()) visit(found->second);
        }
  }

  std::unordered_map<std::int64_t, std::vector<int>> m_cells;
  std::array<int, 3> m_low{}, m_high{};
  bool m_empty = true;
};

double crossSquared(int a, int b, int c) {
  const model::MoleculeStore& s = model::Store();
  const double ux = s.AtomCoord[1][a] - s.AtomCoord[1][b],
               uy = s.AtomCoord[2][a] - s.AtomCoord[2][b],
               uz = s.AtomCoord[3][a] - s.AtomCoord[3][b];
  const double vx = s.AtomCoord[1][a] - s.AtomCoord[1][c],
               vy = s.AtomCoord[2][a] - s.AtomCoord[2][c],
               vz = s.AtomCoord[3][a] - s.AtomCoord[3][c];
  const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
  return x * x + y * y + z * z;
}

}  // namespace

double ReadCopyStep(const std::string& text, double fallback) {
  // The dot form reads everywhere, and a decimal comma too where the locale writes one.
  const std::string trimmed = model::Trim(text);
  return model::IsRealNumber(trimmed) ? model::StrToFloatDot(trimmed) : fallback;
}

CopyGrid ReadCopyGrid(const CopyGroupSettings& settings) {
  CopyGrid grid;
  grid.dx = ReadCopyStep(settings.strDiffX, 5.0);
  grid.dy = ReadCopyStep(settings.strDiffY, 0.0);
  grid.dz = ReadCopyStep(settings.strDiffZ, 0.0);
  grid.nx = model::StrToIntDef(model::Trim(settings.strNumberX), 2);
  grid.ny = model::StrToIntDef(model::Trim(settings.strNumberY), 1);
  grid.nz = model::StrToIntDef(model::Trim(settings.strNumberZ), 1);
  return grid;
}

std::int64_t CopiedAtomCount(const CopyGrid& grid, int groupSize) {
  if (grid.nx < 1 || grid.ny < 1 || grid.nz < 1) return 0;
  return (static_cast<std::int64_t>(grid.nx) * grid.ny * grid.nz - 1) * groupSize;
}

namespace {

// The copy laid out from own, the positions of atoms 1 .. AtomCount (own[k - 1] for atom k) in
// the frame the grid's steps are along: the copies and the Cartesian copy are in that frame,
// the display coordinates of the atoms already there are not touched.
int copyFrom(const CopyGrid& grid, const std::vector<model::TVector3>& own) {
  model::MoleculeStore& s = model::Store();
  const int n0 = s.AtomCount;
  // A charge column that covers every atom is copied with the atoms; a partial one stays as it
  // was.
  const bool mulliken = s.MullikenCount == n0, esp = s.EspCount == n0, lowdin = s.LowdinCount == n0,
             user = s.UserChargeCount == n0, spin = s.SpinCount == n0;
  std::vector<int> group;
  for (int k = 1; k <= n0; ++k)
    if (s.AtomWork[k] == 1) group.push_back(k);
  const std::int64_t added = CopiedAtomCount(grid, static_cast<int>(group.size()));
  if (added <= 0) return 0;
  model::EnsureAtomCapacity(static_cast<int>(n0 + added));
  // The anchors' distances are measured in the Cartesian copy, which must match the display; a
  // Z-matrix still owed is made from the copy as it was.
  model::settleZmatrix();
  for (int k = 1; k <= n0; ++k) {
    s.AtomCoord[1][k] = own[k - 1].x;
    s.AtomCoord[2][k] = own[k - 1].y;
    s.AtomCoord[3][k] = own[k - 1].z;
  }
  AnchorGrid anchors;
  for (int k = 1; k <= n0; ++k)
    if (isAnchorCandidate(s.AtomSymbol[k]))
      anchors.add(k, own[k - 1].x, own[k - 1].y, own[k - 1].z);
  for (int ix = 1; ix <= grid.nx; ++ix)
    for (int iy = 1; iy <= grid.ny; ++iy)
      for (int iz = 1; iz <= grid.nz; ++iz) {
        // The first cell is the group itself.
        if (ix == 1 && iy == 1 && iz == 1) continue;
        for (int k : group) {
          model::EnsureAtomCapacity(s.AtomCount + 1);
          const int n = ++s.AtomCount;
          // The slot may hold what a deleted atom had there: residue, formal charge, marks.
          model::clearAtomSlot(n);
          const model::TVector3& p = own[k - 1];
          const double x = p.x + (ix - 1) * grid.dx, y = p.y + (iy - 1) * grid.dy,
                       z = p.z + (iz - 1) * grid.dz;
          s.AtomX[n] = s.AtomCoord[1][n] = x;
          s.AtomY[n] = s.AtomCoord[2][n] = y;
          s.AtomZ[n] = s.AtomCoord[3][n] = z;
          s.AtomSymbol[n] = s.AtomSymbol[k];
          int a = anchors.nearest(x, y, z);
          // No heavy atom at all: atom 1 anchors.
          if (a == 0) a = 1;
          // The copy's angle and dihedral references are the anchor's own, or atoms 2 and 3.
          const int b = s.AtomNA[a] != 0 ? s.AtomNA[a] : 2;
          int c = s.AtomNB[a];
          if (c == 0 && n >= 4) c = 3;
          // A dihedral needs three atoms out of line: else the latest atom that is off the line.
          if (c >= 1 && crossSquared(a, b, c) < 1e-5) {
            for (int i = n - 1; i >= 1; --i)
              if (i != a && i != b && i != c && crossSquared(a, b, i) >= 1e-5) {
                c = i;
                break;
              }
          }
          s.AtomGeo[1][n] = model::Distance3D(0, n, a);
          s.AtomGeo[2][n] = model::bangle(0, n, a, b) * kDegree;
          double dihedral = c >= 1 ? model::CalcDihedral(0, n, a, b, c) * kDegree : 0.0;
          if (dihedral > 180) dihedral -= 360;
          s.AtomGeo[3][n] = dihedral;
          // Every internal coordinate of a copy is free to optimise.
          for (int r = 1; r <= 3; ++r) s.AtomFlagText[r][n] = "1";
          s.AtomNA[n] = a;
          s.AtomNB[n] = b;
          s.AtomNC[n] = c;
          if (mulliken) s.MullikenCharge[n] = s.MullikenCharge[k];
          if (esp) s.EspCharge[n] = s.EspCharge[k];
          if (lowdin) s.LowdinCharge[n] = s.LowdinCharge[k];
          if (user) s.UserCharge[n] = s.UserCharge[k];
          if (spin) s.SpinDensity[n] = s.SpinDensity[k];
          // A copy anchors later copies too.
          if (isAnchorCandidate(s.AtomSymbol[n])) anchors.add(n, x, y, z);
        }
      }
  if (mulliken) s.MullikenCount = s.AtomCount;
  if (esp) s.EspCount = s.AtomCount;
  if (lowdin) s.LowdinCount = s.AtomCount;
  if (user) s.UserChargeCount = s.AtomCount;
  if (spin) s.SpinCount = s.AtomCount;
  return static_cast<int>(added);
}

}  // namespace

int CopyMarkedGroup(const CopyGrid& grid) {
  const model::MoleculeStore& s = model::Store();
  std::vector<model::TVector3> own;
  own.reserve(static_cast<std::size_t>(std::max(s.AtomCount, 0)));
  for (int k = 1; k <= s.AtomCount; ++k) own.push_back({s.AtomX[k], s.AtomY[k], s.AtomZ[k]});
  return copyFrom(grid, own);
}

int CopyMarkedGroupInView(const CopyGrid& grid) {
  model::MoleculeStore& s = model::Store();
  const int n0 = s.AtomCount;
  model::CalcViewAngles();
  // The positions a turn out of the view would give, without turning the store: a turn there
  // and back would round every coordinate the user did not ask to change.
  const int added = copyFrom(grid, model::UnrotatedPositions(n0));
  // The one turn the whole store would have taken back into the view, given to the copies alone.
  for (int n = n0 + 1; n <= s.AtomCount; ++n)
    model::RotateXYZ(s.AtomX[n], s.AtomY[n], s.AtomZ[n], s.AtomX[n], s.AtomY[n], s.AtomZ[n],
                     s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ);
  return added;
}

}  // namespace edit
