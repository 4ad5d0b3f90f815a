#include "mdtools/cell_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engines/md/cell/md_cell.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/md_cell.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/store_geometry.h"
#include "model/view_frame.h"

namespace mdtools {

namespace {

constexpr double kPi = 3.14159265358979323846;

TVector3 fromArray(const std::array<double, 3>& v) {
  return {v[0], v[1], v[2]};
}

std::array<double, 3> toArray(const TVector3& v) {
  return {v.x, v.y, v.z};
}

double dot(const TVector3& a, const TVector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

double length(const TVector3& v) {
  return std::sqrt(dot(v, v));
}

// The shift (in whole cell vectors) that brings the bond's second atom nearest to its first:
// the floor of the fractional difference, then the best of the eight neighbouring corners.
class Metric {
 public:
  Metric(const TVector3& a, const TVector3& b, const TVector3& c) : m_v{a, b, c} {
    // Solve for fractional coordinates through the Gram matrix, so that oblique cells need no
    // separate reciprocal-vector step.
    double g[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) g[i][j] = dot(m_v[i], m_v[j]);
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    if (std::fabs(det) < 1e-300) throw std::invalid_argument("the cell vectors are degenerate");
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Cofactor of g[j][i] over the determinant.
        const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
        m_inv[i][j] = (g[r0][c0] * g[r1][c1] - g[r0][c1] * g[r1][c0]) / det;
      }
  }
  std::array<int, 3> shift(TVector3 d) const {
    const double p[3] = {dot(d, m_v[0]), dot(d, m_v[1]), dot(d, m_v[2])};
    std::array<int, 3> s{};
    for (int i = 0; i < 3; ++i) {
      // Peel off whole cell vectors one axis at a time; the remainder lies inside one cell.
      const double f = m_inv[i][0] * p[0] + m_inv[i][1] * p[1] + m_inv[i][2] * p[2];
      s[static_cast<std::size_t>(i)] = static_cast<int>(std::floor(f));
      d = d - m_v[i] * s[static_cast<std::size_t>(i)];
    }
    std::array<int, 3> best{};
    // In an oblique cell the floor alone may not give the nearest image, so try the corners too.
    double bestLength = dot(d, d);
    for (int ka = 0; ka <= 1; ++ka)
      for (int kb = 0; kb <= 1; ++kb)
        for (int kc = 0; kc <= 1; ++kc) {
          const TVector3 e = d - m_v[0] * ka - m_v[1] * kb - m_v[2] * kc;
          if (dot(e, e) < bestLength) {
            bestLength = dot(e, e);
            best = {ka, kb, kc};
          }
        }
    for (std::size_t i = 0; i < 3; ++i) s[i] += best[i];
    return s;
  }

 private:
  TVector3 m_v[3];
  double m_inv[3][3] = {};
};

double number(const std::string& text, double fallback) {
  return model::StrToFloatDotDef(model::Trim(text), fallback);
}

bool wholeCount(const std::string& text, int& n) {
  return model::TryStrToInt(model::Trim(text), n) && n >= 1;
}

std::string fixed4(double v) {
  return model::Format("%.4f", {v});
}

// The two in-plane axes of a stacking axis.
std::array<int, 2> inPlane(int axis) {
  if (axis == 0) return {1, 2};
  if (axis == 1) return {0, 2};
  return {0, 1};
}

}  // namespace

void TCellModel::Init() {
  cell_exist = false;
  nAtom = 0;
  nBond = 0;
  charge_type = 0;
  resize(0, 0);
}

void TCellModel::resize(int atoms, int bonds) {
  // Slot 0 stays unused: atoms and bonds count from 1, as in the store.
  const auto n = static_cast<std::size_t>(atoms) + 1, m = static_cast<std::size_t>(bonds) + 1;
  atom_name.resize(n);
  v_xyz.resize(n);
  charge.resize(n);
  bond1.resize(m);
  bond2.resize(m);
  bond_type.resize(m);
}

bool TCellModel::ReadFromFile(const std::string& filename) {
  if (!fileio::readMolecule(filename)) return false;
  FromStore();
  return true;
}

void TCellModel::FromStore() {
  const model::MoleculeStore& s = model::Store();
  Init();
  cell_exist = model::MDCellSet;
  if (cell_exist) {
    v_org = fromArray(model::MDCellOrigin);
    v_a = fromArray(model::MDCellVectors[0]);
    v_b = fromArray(model::MDCellVectors[1]);
    v_c = fromArray(model::MDCellVectors[2]);
    cell_bc = model::MDCellPeriodic;
  }
  nAtom = s.AtomCount;
  nBond = s.BondCount;
  resize(nAtom, nBond);
  for (int i = 1; i <= nAtom; ++i) {
    atom_name[static_cast<std::size_t>(i)] = s.AtomSymbol[i];
    v_xyz[static_cast<std::size_t>(i)] = {s.AtomCoord[1][i], s.AtomCoord[2][i], s.AtomCoord[3][i]};
  }
  // The last charge set present wins.
  // charge_type: 1 Mulliken, 2 ESP, 3 Löwdin, 4 user charges.
  const struct {
    int count;
    const model::StoreArray<double>* values;
    int type;
  } sets[] = {{s.MullikenCount, &s.MullikenCharge, 1},
              {s.EspCount, &s.EspCharge, 2},
              {s.LowdinCount, &s.LowdinCharge, 3},
              {s.UserChargeCount, &s.UserCharge, 4}};
  for (const auto& set : sets) {
    if (set.count <= 0) continue;
    charge_type = set.type;
    for (int i = 1; i <= nAtom && i <= set.count; ++i)
      charge[static_cast<std::size_t>(i)] = (*set.values)[i];
  }
  for (int j = 1; j <= nBond; ++j) {
    bond1[static_cast<std::size_t>(j)] = s.BondAtom1[j];
    bond2[static_cast<std::size_t>(j)] = s.BondAtom2[j];
    bond_type[static_cast<std::size_t>(j)] = s.BondType[j];
  }
}

void TCellModel::MoveAtom(const TVector3& v) {
  for (int i = 1; i <= nAtom; ++i) v_xyz[static_cast<std::size_t>(i)] += v;
}

void TCellModel::Move(const TVector3& v) {
  MoveAtom(v);
  v_org += v;
}

void TCellModel::Join(const TCellModel& cell, const TVector3& voffset) {
  const int n0 = nAtom, m0 = nBond;
  resize(n0 + cell.nAtom, m0 + cell.nBond);
  for (int i = 1; i <= cell.nAtom; ++i) {
    const auto to = static_cast<std::size_t>(n0 + i), from = static_cast<std::size_t>(i);
    atom_name[to] = cell.atom_name[from];
    v_xyz[to] = cell.v_xyz[from] + voffset;
    charge[to] = cell.charge[from];
  }
  for (int j = 1; j <= cell.nBond; ++j) {
    const auto to = static_cast<std::size_t>(m0 + j), from = static_cast<std::size_t>(j);
    // The joined cell's bonds name its atoms, which now come after the atoms already here.
    bond1[to] = cell.bond1[from] + n0;
    bond2[to] = cell.bond2[from] + n0;
    bond_type[to] = cell.bond_type[from];
  }
  nAtom = n0 + cell.nAtom;
  nBond = m0 + cell.nBond;
  // Mixed charge kinds can no longer be told apart, so they are kept as user charges.
  if (charge_type != cell.charge_type) charge_type = 4;
}

void TCellModel::SetBack() const {
  model::ResetViewFrame();
  // Clear first so a charge set of the old molecule cannot survive beside the new atoms.
  model::ClearCharges();
  model::EnsureAtomCapacity(nAtom);
  model::MDCellSet = cell_exist;
  if (cell_exist) {
    model::MDCellOrigin = toArray(v_org);
    model::MDCellVectors = {toArray(v_a), toArray(v_b), toArray(v_c)};
    model::MDCellPeriodic = cell_bc;
    md::TMD::MakeCell();
  }
  model::MoleculeStore& s = model::Store();
  s.AtomCount = nAtom;
  for (int i = 1; i <= nAtom; ++i) {
    const TVector3& p = v_xyz[static_cast<std::size_t>(i)];
    s.AtomSymbol[i] = atom_name[static_cast<std::size_t>(i)];
    // Both the stored and the shown positions, so that the saved cell holds the new ones.
    s.AtomCoord[1][i] = s.AtomX[i] = p.x;
    s.AtomCoord[2][i] = s.AtomY[i] = p.y;
    s.AtomCoord[3][i] = s.AtomZ[i] = p.z;
  }
  model::CenterMolecule(0);
  model::SaveAtom1Anchor();
  const auto setCharges = [&](int& count, model::StoreArray<double>& values) {
    count = nAtom;
    for (int i = 1; i <= nAtom; ++i) values[i] = charge[static_cast<std::size_t>(i)];
  };
  if (charge_type == 1) setCharges(s.MullikenCount, s.MullikenCharge);
  if (charge_type == 2) setCharges(s.EspCount, s.EspCharge);
  if (charge_type == 3) setCharges(s.LowdinCount, s.LowdinCharge);
  if (charge_type == 4) setCharges(s.UserChargeCount, s.UserCharge);
  s.BondCount = nBond;
  model::EnsureBondCapacity(nBond);
  for (int j = 1; j <= nBond; ++j) {
    s.BondAtom1[j] = bond1[static_cast<std::size_t>(j)];
    s.BondAtom2[j] = bond2[static_cast<std::size_t>(j)];
    s.BondType[j] = static_cast<std::int8_t>(bond_type[static_cast<std::size_t>(j)]);
  }
  // A backbone recorded for the old molecule would name atoms that are gone.
  model::MonomerBackbone.clear();
}

void TCellModel::RepeatCell(int na, int nb, int nc) {
  if (na < 1 || nb < 1 || nc < 1) throw std::invalid_argument("Invalid repeat number.");
  const int n = nAtom, m = nBond, blocks = na * nb * nc;
  const auto block = [&](int ia, int ib, int ic) {
    // Wrap indices so that a bond leaving the last block re-enters the first (periodic images).
    const auto wrap = [](int k, int count) { return ((k % count) + count) % count; };
    return (wrap(ia, na) * nb + wrap(ib, nb)) * nc + wrap(ic, nc);
  };
  resize(n * blocks, m * blocks);
  for (int ia = 0; ia < na; ++ia)
    for (int ib = 0; ib < nb; ++ib)
      for (int ic = 0; ic < nc; ++ic) {
        const int o = block(ia, ib, ic);
        // Block 0 is the original cell, already in place.
        if (o == 0) continue;
        const TVector3 shift = v_a * ia + v_b * ib + v_c * ic;
        for (int i = 1; i <= n; ++i) {
          // Block o holds atoms o * n + 1 to o * n + n, and bonds o * m + 1 to o * m + m.
          const auto to = static_cast<std::size_t>(i + o * n), from = static_cast<std::size_t>(i);
          atom_name[to] = atom_name[from];
          charge[to] = charge[from];
          v_xyz[to] = v_xyz[from] + shift;
        }
        for (int j = 1; j <= m; ++j) {
          const auto to = static_cast<std::size_t>(j + o * m), from = static_cast<std::size_t>(j);
          bond1[to] = bond1[from] + o * n;
          bond2[to] = bond2[from] + o * n;
          bond_type[to] = bond_type[from];
        }
      }
  const Metric metric(v_a, v_b, v_c);
  // A bond that crossed a cell face now points to the partner's copy in the neighbouring block,
  // so the repeated cell keeps the same bond count per block and no bond spans the whole cell.
  for (int j = 1; j <= m; ++j) {
    const int p = bond1[static_cast<std::size_t>(j)], q = bond2[static_cast<std::size_t>(j)];
    const std::array<int, 3> s =
        metric.shift(v_xyz[static_cast<std::size_t>(q)] - v_xyz[static_cast<std::size_t>(p)]);
    if (s[0] == 0 && s[1] == 0 && s[2] == 0) continue;
    for (int ia = 0; ia < na; ++ia)
      for (int ib = 0; ib < nb; ++ib)
        for (int ic = 0; ic < nc; ++ic)
          bond2[static_cast<std::size_t>(j + block(ia, ib, ic) * m)] =
              block(ia - s[0], ib - s[1], ic - s[2]) * n + q;
  }
  nAtom = n * blocks;
  nBond = m * blocks;
  v_a = v_a * na;
  v_b = v_b * nb;
  v_c = v_c * nc;
}

void TCellModel::DeleteInvalidBond() {
  const Metric metric(v_a, v_b, v_c);
  int kept = 0;
  for (int j = 1; j <= nBond; ++j) {
    const auto jj = static_cast<std::size_t>(j);
    const std::array<int, 3> s = metric.shift(v_xyz[static_cast<std::size_t>(bond2[jj])] -
                                              v_xyz[static_cast<std::size_t>(bond1[jj])]);
    // Only bonds across the stacking axis (c after the swap) would cross the interface; drop them.
    if (s[2] != 0) continue;
    const auto to = static_cast<std::size_t>(++kept);
    bond1[to] = bond1[jj];
    bond2[to] = bond2[jj];
    bond_type[to] = bond_type[jj];
  }
  nBond = kept;
  resize(nAtom, nBond);
}

std::string CheckInterfaceInput(const InterfaceInput& in) {
  static const char* const kLattice[2] = {"Invalid lattice constants of the first cell.",
                                          "Invalid lattice constants of the second cell."};
  for (int c = 0; c < 2; ++c)
    for (const std::string& t : in.lattice[static_cast<std::size_t>(c)])
      // !(x > 0) refuses a NaN as well.
      if (!(number(t, 0) > 0)) return kLattice[c];
  for (std::size_t k = 3; k < 6; ++k)
    if (number(in.lattice[0][k], 0) != number(in.lattice[1][k], 0))
      return "Alpha, Beta and Gamma of the cells must be same.";
  if (number(in.interval, -1) < 0) return "Invalid interval.";
  for (const auto& cell : in.counts)
    for (const std::string& t : cell) {
      int n = 0;
      if (!wholeCount(t, n)) return "Invalid repeat number.";
    }
  if (!in.adjust)
    for (const int k : inPlane(in.axis))
      if (number(in.lattice[0][static_cast<std::size_t>(k)], 0) !=
          number(in.lattice[1][static_cast<std::size_t>(k)], 0))
        return "Inteface must be same shape.";
  return "";
}

std::array<std::string, 6> InterfaceLattice(const InterfaceInput& in) {
  std::array<std::string, 6> out;
  double len[2][3];
  for (std::size_t c = 0; c < 2; ++c)
    for (std::size_t k = 0; k < 3; ++k) {
      len[c][k] = number(in.lattice[c][k], 0);
      if (!(len[c][k] > 0)) return {};
    }
  for (std::size_t k = 3; k < 6; ++k)
    if (in.lattice[0][k].empty() || in.lattice[1][k].empty() ||
        in.lattice[0][k] != in.lattice[1][k])
      return {};
  const double interval = number(in.interval, -1);
  if (interval < 0) return {};
  int count[2][3];
  for (std::size_t c = 0; c < 2; ++c)
    for (std::size_t k = 0; k < 3; ++k)
      if (!model::TryStrToInt(model::Trim(in.counts[c][k]), count[c][k]) || count[c][k] < 1)
        return {};
  const auto axis = static_cast<std::size_t>(in.axis);
  double result[3];
  // Two intervals: one between the slabs and one across the periodic boundary.
  result[axis] = len[0][axis] * count[0][axis] + len[1][axis] * count[1][axis] + 2 * interval;
  for (const int plane : inPlane(in.axis)) {
    const auto k = static_cast<std::size_t>(plane);
    if (count[0][k] != count[1][k]) return {};
    if (!in.adjust && len[0][k] != len[1][k]) return {};
    result[k] = count[0][k] * (in.adjust ? std::max(len[0][k], len[1][k]) : len[0][k]);
  }
  for (std::size_t k = 0; k < 3; ++k) out[k] = fixed4(result[k]);
  for (std::size_t k = 3; k < 6; ++k) out[k] = in.lattice[0][k];
  return out;
}

namespace {

// The stacking axis goes last: a-axis (a, b, c) := (b, c, a), b-axis (c, a, b).
template <class T>
void putAxisLast(int axis, T& a, T& b, T& c) {
  if (axis == 0) {
    const T t = a;
    a = b;
    b = c;
    c = t;
  } else if (axis == 1) {
    const T t = c;
    c = b;
    b = a;
    a = t;
  }
}

template <class T>
void putAxisBack(int axis, T& a, T& b, T& c) {
  // Undoing a cyclic shift by one place is a shift by two, so the a- and b-axis cases trade.
  putAxisLast(axis == 0 ? 1 : axis == 1 ? 0 : 2, a, b, c);
}

// The shorter of the two vectors takes the longer one, its cell's atoms moving by half the
// difference; on equal lengths the first counts as the shorter.
void adjustVector(TCellModel& first, TCellModel& second, TVector3 TCellModel::*v) {
  const bool firstShorter = dot(first.*v, first.*v) <= dot(second.*v, second.*v);
  TCellModel& shorter = firstShorter ? first : second;
  const TCellModel& longer = firstShorter ? second : first;
  shorter.MoveAtom((longer.*v - shorter.*v) * 0.5);
  shorter.*v = longer.*v;
}

}  // namespace

TCellModel StackCells(TCellModel first, TCellModel second, int axis,
                      const std::array<int, 3>& counts1, const std::array<int, 3>& counts2,
                      double interval, bool adjust) {
  std::array<int, 3> n1 = counts1, n2 = counts2;
  for (TCellModel* cell : {&first, &second}) {
    putAxisLast(axis, cell->v_a, cell->v_b, cell->v_c);
    // Work from the origin so the two cells can be joined by plain offsets along c.
    cell->Move(cell->v_org * -1.0);
  }
  putAxisLast(axis, n1[0], n1[1], n1[2]);
  putAxisLast(axis, n2[0], n2[1], n2[2]);
  if (adjust) {
    adjustVector(first, second, &TCellModel::v_a);
    adjustVector(first, second, &TCellModel::v_b);
  }
  TCellModel result;
  result.Init();
  first.RepeatCell(n1[0], n1[1], n1[2]);
  second.RepeatCell(n2[0], n2[1], n2[2]);
  first.DeleteInvalidBond();
  second.DeleteInvalidBond();
  const double cLength = length(first.v_c);
  if (!(cLength > 0)) throw std::invalid_argument("the first cell has no c vector");
  const TVector3 u = first.v_c * (1.0 / cLength);
  // Half an interval below the first slab and one and a half after its c vector, so the gap
  // across the periodic boundary equals the gap between the slabs.
  result.Join(first, u * (0.5 * interval));
  result.Join(second, first.v_c + u * (1.5 * interval));
  result.cell_exist = true;
  result.v_org = {};
  result.v_a = first.v_a;
  result.v_b = first.v_b;
  result.v_c = first.v_c + second.v_c + u * (2 * interval);
  // A direction stays free only if both cells were free along it.
  for (std::size_t k = 0; k < 3; ++k)
    result.cell_bc[k] = first.cell_bc[k] == "f" && second.cell_bc[k] == "f" ? "f" : "p";
  putAxisBack(axis, result.v_a, result.v_b, result.v_c);
  return result;
}

std::array<std::string, 6> CellConstantsText(const TCellModel& cell) {
  const double a = length(cell.v_a), b = length(cell.v_b), c = length(cell.v_c);
  const auto angle = [](const TVector3& p, const TVector3& q, double lp, double lq) {
    // Round-off can put the cosine just past 1, where acos gives NaN.
    const double cosine = std::clamp(dot(p, q) / (lp * lq), -1.0, 1.0);
    return std::acos(cosine) * 180 / kPi;
  };
  // alpha lies between b and c, beta between c and a, gamma between a and b.
  return {fixed4(a),
          fixed4(b),
          fixed4(c),
          fixed4(angle(cell.v_b, cell.v_c, b, c)),
          fixed4(angle(cell.v_c, cell.v_a, c, a)),
          fixed4(angle(cell.v_a, cell.v_b, a, b))};
}

}  // namespace mdtools
