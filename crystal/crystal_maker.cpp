#include "crystal/crystal_maker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/read_progress.h"

namespace crystal {
namespace {

using model::TAtom;
using model::TGroup;

// Marks an entry of the work group that a build has dropped; no element has this number, and
// the marked entries never leave the work group.
constexpr int kDeleted = std::numeric_limits<int>::min();

// More atoms than this in one repeated block cannot be held next to its copies.
constexpr long long kMaxBlockAtoms = 10'000'000;

// Beyond this a coordinate is brought near the cell in one step; stepping by one cell would
// never end there.
constexpr double kFarOutside = 1e6;

double wrappedCoordinate(double v, double e) {
  if (!std::isfinite(v))
    throw std::invalid_argument("a fractional coordinate is not a finite number");
  if (std::fabs(v) > kFarOutside) v -= std::floor(v);
  while (v < -e) v += 1;
  while (v > 1 - e) v -= 1;
  return v;
}

// The fractional difference p - q to the nearest image of q: an image just below 1 and one
// just above 0 are the same site.
TVector3 minimumImage(const TVector3& p, const TVector3& q) {
  auto d = [](double a, double b) {
    const double t = a - b;
    return t - std::round(t);
  };
  return {d(p.x, q.x), d(p.y, q.y), d(p.z, q.z)};
}

void turn(TVector3& v, double phi, double theta) {
  v.RotPhi(-phi);
  v.RotTheta(-theta);
}

bool near(double a, double b, double e) {
  return std::fabs(a - b) < e;
}

bool atAnyPoint(const TVector3& p, std::initializer_list<TVector3> points, double e) {
  for (const TVector3& c : points) {
    if (near(p.x, c.x, e) && near(p.y, c.y, e) && near(p.z, c.z, e)) return true;
  }
  return false;
}

// How often the long loops report and look for a request to stop.
constexpr int kProgressStride = 4096;
constexpr std::string_view kStepExpand = "Expanding the symmetry";
constexpr std::string_view kStepMerge = "Merging coincident images";
constexpr std::string_view kStepBlock = "Building the block";

// The images of the work group by fractional cell, so that each is compared only with those
// in its own and the neighbouring cells (across the faces too): comparing all pairs takes
// hours for the million images of a large F cell. The positions are kept in cell order, as
// a million images in the work group's order make every comparison a cache miss.
class ImageGrid {
 public:
  // Cells at least `widths` wide along each axis; wider where there would be more cells
  // than twice the images, which keeps the table small and the search as correct.
  ImageGrid(const TGroup<TAtom>& atoms, const double (&widths)[3]) {
    for (int k = 0; k < 3; ++k) {
      const double n = widths[k] > 0 ? std::floor(1 / widths[k]) : kMaxCells;
      m_counts[k] = static_cast<int>(std::clamp(n, 1.0, double(kMaxCells)));
    }
    const int n = atoms.GetCount();
    const long long limit = std::max(2LL * n, 27LL);
    while (static_cast<long long>(m_counts[0]) * m_counts[1] * m_counts[2] > limit) {
      int& largest = *std::max_element(m_counts, m_counts + 3);
      largest = std::max(1, largest / 2);
    }
    const std::size_t images = static_cast<std::size_t>(n);
    std::vector<int> cells(images);
    m_start.assign(static_cast<std::size_t>(m_counts[0]) * m_counts[1] * m_counts[2] + 1, 0);
    for (std::size_t i = 0; i < images; ++i) {
      cells[i] = keyOf(atoms.Item(static_cast<int>(i)).m_position);
      ++m_start[static_cast<std::size_t>(cells[i]) + 1];
    }
    for (std::size_t c = 1; c < m_start.size(); ++c) m_start[c] += m_start[c - 1];
    std::vector<int> next(m_start.begin(), m_start.end() - 1);
    m_order.resize(images);
    m_positions.resize(images);
    for (std::size_t i = 0; i < images; ++i) {
      const auto slot = static_cast<std::size_t>(next[static_cast<std::size_t>(cells[i])]++);
      m_order[slot] = static_cast<int>(i);
      m_positions[slot] = atoms.Item(static_cast<int>(i)).m_position;
    }
  }

  // Calls f(index, position) for every image in the cells around p, p's own among them.
  template <typename F>
  void forNear(const TVector3& p, F&& f) const {
    int cell[3];
    cellOf(p, cell);
    int around[3][3];
    int sizes[3];
    for (int k = 0; k < 3; ++k) {
      // With one or two cells a side the neighbours are the cells already listed.
      const int count = m_counts[k];
      around[k][0] = cell[k];
      around[k][1] = (cell[k] + 1) % count;
      around[k][2] = (cell[k] + count - 1) % count;
      sizes[k] = std::min(count, 3);
    }
    for (int x = 0; x < sizes[0]; ++x)
      for (int y = 0; y < sizes[1]; ++y)
        for (int z = 0; z < sizes[2]; ++z) {
          const auto c = static_cast<std::size_t>(key(around[0][x], around[1][y], around[2][z]));
          for (int s = m_start[c]; s < m_start[c + 1]; ++s)
            f(m_order[static_cast<std::size_t>(s)], m_positions[static_cast<std::size_t>(s)]);
        }
  }

 private:
  static constexpr int kMaxCells = 1024;

  void cellOf(const TVector3& p, int (&cell)[3]) const {
    const double v[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
      // A coordinate that is not a number goes to cell 0, where it is the same as nothing.
      const double t = std::isfinite(v[k]) ? v[k] - std::floor(v[k]) : 0.0;
      cell[k] = std::min(static_cast<int>(t * m_counts[k]), m_counts[k] - 1);
    }
  }
  int keyOf(const TVector3& p) const {
    int cell[3];
    cellOf(p, cell);
    return key(cell[0], cell[1], cell[2]);
  }
  int key(int x, int y, int z) const { return (x * m_counts[1] + y) * m_counts[2] + z; }

  int m_counts[3] = {1, 1, 1};
  std::vector<int> m_start;  // the first slot of each cell, and one past the last
  std::vector<int> m_order;
  std::vector<TVector3> m_positions;
};

}  // namespace

void TCrystalMaker::Execute(TCrystal& crystal) const {
  MakeCryst(crystal);
  if (crystal.m_bCut) CutByPlane(crystal);
}

void TCrystalMaker::MakeCryst(TCrystal& crystal) const {
  model::ReportProgress(m_progress, kStepExpand, 0);
  if (crystal.m_iCoordType == 0) {
    crystal.m_TempWork.Assign(crystal.m_FracAsym);
  } else {
    crystal.m_CartSymm.Assign(crystal.m_CartAsym);
    CartToFrac(crystal);
  }
  if (crystal.m_bHardCode) {
    SpaceGroup(crystal.m_iSG, crystal.m_iSt, crystal.m_TempWork);
  } else {
    ExpandByOperators(crystal);
  }
  if (m_bBackToUnitCell) {
    BackToUnitCell(crystal.m_TempWork);
    BackToUnitCell(crystal.m_FracAsym);
  }
  AddBoundary(crystal, true);
  // P 1 has no images to merge. A file's own operator list with more than one operation
  // makes images whatever group number it came with (often none, read as 1), and its
  // special positions must not come out twice.
  const bool ownImages = !crystal.m_bHardCode && crystal.m_SymOpers.size() > 1;
  if (m_bDelSame && (crystal.m_iSG != 1 || ownImages)) DeleteSame(crystal);
  model::ReportProgress(m_progress, kStepBlock, 0);
  TempToFrac(crystal);
  DeleteBound(crystal);
  RepeatCells(crystal);
  Translate(crystal);
  if (!crystal.m_bDeleteBoundary) AddBoundary(crystal, false);
  TempToFrac(crystal);
  FracToCart(crystal);
  model::ReportProgress(m_progress, kStepBlock, 1);
}

void TCrystalMaker::ExpandByOperators(TCrystal& crystal) const {
  std::vector<model::TSymOper> operators = crystal.m_SymOpers;
  // The first image block must be the asymmetric unit itself: files do not always list the
  // identity first, and a list without it is no group.
  const model::TSymOper identity = model::TSymOper::Identity();
  const auto found =
      std::find_if(operators.begin(), operators.end(), [&](const model::TSymOper& op) {
        return op.m_FX.Apply(0.1, 0.2, 0.3) == 0.1 && op.m_FY.Apply(0.1, 0.2, 0.3) == 0.2 &&
               op.m_FZ.Apply(0.1, 0.2, 0.3) == 0.3 && op.m_FX.m_xc == 1 && op.m_FY.m_yc == 1 &&
               op.m_FZ.m_zc == 1;
      });
  if (found == operators.end()) {
    operators.insert(operators.begin(), identity);
  } else if (found != operators.begin()) {
    std::rotate(operators.begin(), found, found + 1);
  }
  TGroup<TAtom>& work = crystal.m_TempWork;
  const int n = work.GetCount();
  const int m = static_cast<int>(operators.size());
  work.SetCount(n * m);
  for (int i = 0; i < n; ++i) {
    if (i % kProgressStride == 0) model::ReportProgress(m_progress, kStepExpand, double(i) / n);
    const TAtom a = work.GetItem(i);
    for (int k = 1; k <= m; ++k) {
      double x = a.m_position.x;
      double y = a.m_position.y;
      double z = a.m_position.z;
      operators[static_cast<std::size_t>(k - 1)].Operate(x, y, z);
      S(work, a, n, i, k, x, y, z);
    }
  }
  const std::string& letter = crystal.m_strBravais;
  if (letter == "P") BravaisP(work);
  if (letter == "A") BravaisA(work);
  if (letter == "B") BravaisB(work);
  if (letter == "C") BravaisC(work);
  if (letter == "I") BravaisI(work);
  if (letter == "F") BravaisF(work);
  if (letter == "R") BravaisR(work);
}

void TCrystalMaker::BackToUnitCell(TGroup<TAtom>& atoms) const {
  for (TAtom& a : atoms) {
    a.m_position.x = wrappedCoordinate(a.m_position.x, m_dError1);
    a.m_position.y = wrappedCoordinate(a.m_position.y, m_dError1);
    a.m_position.z = wrappedCoordinate(a.m_position.z, m_dError1);
  }
}

void TCrystalMaker::AddBoundary(TCrystal& crystal, bool unitCell) const {
  double na = 1;
  double nb = 1;
  double nc = 1;
  if (!unitCell) {
    // A centred block runs from -(n div 2) to n - (n div 2): that is its far face, also for
    // an even count (n div 2 + 1 would put a detached layer one cell beyond it).
    auto bound = [&](int n) { return crystal.m_bEvenRepeat ? n - n / 2 : n; };
    na = bound(crystal.m_nA);
    nb = bound(crystal.m_nB);
    nc = bound(crystal.m_nC);
  }
  const double e = m_dError1;
  for (TGroup<TAtom>* group : {&crystal.m_FracSlide, &crystal.m_TempWork}) {
    const int count = group->GetCount();
    for (int i = 0; i < count; ++i) {
      const TAtom a = group->GetItem(i);
      if (a.m_number == kDeleted) continue;
      const double x = a.m_position.x;
      const double y = a.m_position.y;
      const double z = a.m_position.z;
      // An atom on a near face gets its image on the far face, one on an edge three images, one on
      // a corner seven.
      const bool X = std::fabs(x) < e;
      const bool Y = std::fabs(y) < e;
      const bool Z = std::fabs(z) < e;
      auto add = [&](double px, double py, double pz) {
        group->Add(TAtom::Create(a.m_number, px, py, pz));
      };
      if (X) add(na, y, z);
      if (Y) add(x, nb, z);
      if (Z) add(x, y, nc);
      if (X && Y) add(na, nb, z);
      if (Y && Z) add(x, nb, nc);
      if (X && Z) add(na, y, nc);
      if (X && Y && Z) add(na, nb, nc);
    }
  }
}

void TCrystalMaker::DeleteSame(TCrystal& crystal) const {
  TGroup<TAtom>& work = crystal.m_TempWork;
  const int b = std::min(crystal.m_FracAsym.GetCount(), work.GetCount());
  const int N = work.GetCount();
  // Two images are one atom only when they are also close in space: the fractional tolerance
  // alone is over an ångström in a 40 Å cell, where the images of a C-H pair lost their
  // hydrogen. Half an ångström is far above rounded coordinates and below any bond.
  constexpr double kSameAtomAngstrom = 0.5;
  const auto same = [&](const TVector3& p, const TVector3& q) {
    const TVector3 d = minimumImage(p, q);
    if (d * d >= m_dError2) return false;
    const TVector3 r = crystal.m_MatToReal * d;
    return r * r < kSameAtomAngstrom * kSameAtomAngstrom;
  };
  // Along each axis, two images that are one lie closer than both tolerances allow: the
  // fractional one, and half an ångström through that axis' row of the fractional matrix.
  double widths[3];
  for (int k = 0; k < 3; ++k) {
    const double* row = crystal.m_MatToFrac.e[k];
    const double reach =
        kSameAtomAngstrom * std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    widths[k] = std::sqrt(std::max(m_dError2, 0.0));
    if (reach > 0 && reach < widths[k]) widths[k] = reach;
  }
  const ImageGrid grid(work, widths);
  // Flags beside the grid: looking each candidate up in the work group is slow.
  std::vector<char> deleted(static_cast<std::size_t>(N));
  for (int i = 0; i < N; ++i) deleted[std::size_t(i)] = work.Item(i).m_number == kDeleted;
  // The asymmetric unit comes first and is never dropped: only the images after it can be.
  for (int i = 0; i < b; ++i) {
    if (i % kProgressStride == 0) model::ReportProgress(m_progress, kStepMerge, double(i) / N);
    const TVector3 p = work.Item(i).m_position;
    grid.forNear(p, [&](int j, const TVector3& q) {
      if (j >= b && !deleted[std::size_t(j)] && same(p, q)) deleted[std::size_t(j)] = 1;
    });
  }
  for (int i = b; i < N; ++i) {
    if (i % kProgressStride == 0) model::ReportProgress(m_progress, kStepMerge, double(i) / N);
    if (deleted[std::size_t(i)]) continue;
    const TVector3 p = work.Item(i).m_position;
    grid.forNear(p, [&](int j, const TVector3& q) {
      if (j > i && !deleted[std::size_t(j)] && same(p, q)) deleted[std::size_t(j)] = 1;
    });
  }
  for (int i = 0; i < N; ++i)
    if (deleted[std::size_t(i)]) work.Item(i).m_number = kDeleted;
}

void TCrystalMaker::TempToFrac(TCrystal& crystal) const {
  const int asymmetric = crystal.m_FracAsym.GetCount();
  TGroup<TAtom> kept;
  int copied = 0;
  for (const TAtom& a : crystal.m_TempWork) {
    if (a.m_number == kDeleted) continue;
    TAtom atom = a;
    // Only what follows the asymmetric unit is a replica.
    atom.m_replicated = copied >= asymmetric;
    kept.Add(std::move(atom));
    ++copied;
  }
  crystal.m_FracSymm = std::move(kept);
}

void TCrystalMaker::DeleteBound(TCrystal& crystal) const {
  const int asymmetric = crystal.m_FracAsym.GetCount();
  const double e = m_dError1;
  TGroup<TAtom> kept;
  int index = 0;
  for (const TAtom& a : crystal.m_FracSymm) {
    const TVector3& p = a.m_position;
    const bool onFarFace = near(p.x, 1, e) || near(p.y, 1, e) || near(p.z, 1, e);
    // The far faces repeat the near ones; the asymmetric unit keeps its own atoms even there.
    if (index < asymmetric || !onFarFace) kept.Add(a);
    ++index;
  }
  crystal.m_FracSymm = std::move(kept);
}

void TCrystalMaker::RepeatCells(TCrystal& crystal) const {
  const int nA = std::max(crystal.m_nA, 0);
  const int nB = std::max(crystal.m_nB, 0);
  const int nC = std::max(crystal.m_nC, 0);
  const int n = crystal.m_FracSymm.GetCount();
  const long long total = static_cast<long long>(n) * nA * nB * nC;
  if (total > kMaxBlockAtoms) {
    throw std::length_error("the repeated block would hold " + std::to_string(total) +
                            " atoms, more than " + std::to_string(kMaxBlockAtoms));
  }
  TGroup<TAtom>& work = crystal.m_TempWork;
  work.SetCount(static_cast<int>(total));
  for (int i = 0; i < n; ++i) {
    const TAtom& a = crystal.m_FracSymm.Item(i);
    for (int kc = 0; kc < nC; ++kc) {
      for (int kb = 0; kb < nB; ++kb) {
        for (int ka = 0; ka < nA; ++ka) {
          TAtom moved = a;
          moved.m_position += TVector3::Create(ka, kb, kc);
          work.Item(((kc * nA * nB) + (kb * nA) + ka) * n + i) = std::move(moved);
        }
      }
    }
  }
  if (crystal.m_bEvenRepeat) {
    // An even repeat centres the block on the origin cell.
    const TVector3 centre = TVector3::Create(-(nA / 2), -(nB / 2), -(nC / 2));
    for (TAtom& a : work) a.m_position += centre;
  }
}

void TCrystalMaker::Translate(TCrystal& crystal) const {
  const double e = m_dError1;
  const TGroup<TAtom>& work = crystal.m_TempWork;
  TGroup<TAtom>& slide = crystal.m_FracSlide;
  slide.SetCount(work.GetCount());
  for (int i = 0; i < work.GetCount(); ++i) {
    TAtom a = work.Item(i);
    TVector3 p = a.m_position + crystal.m_vShift;
    // An atom shifted past the block's far side wraps round to its near side.
    if (p.x > crystal.m_nA - e) p.x -= crystal.m_nA;
    if (p.y > crystal.m_nB - e) p.y -= crystal.m_nB;
    if (p.z > crystal.m_nC - e) p.z -= crystal.m_nC;
    a.m_position = p;
    slide.Item(i) = std::move(a);
  }
}

void TCrystalMaker::CartToFrac(TCrystal& crystal) const {
  crystal.m_TempWork.DeleteAll();
  crystal.m_FracSymm.DeleteAll();
  crystal.m_FracAsym.DeleteAll();
  for (TAtom a : crystal.m_CartAsym) {
    a.m_position = crystal.m_MatToFrac * a.m_position;
    crystal.m_TempWork.Add(a);
    crystal.m_FracAsym.Add(std::move(a));
  }
}

void TCrystalMaker::FracToCart(TCrystal& crystal) const {
  const std::pair<const TGroup<TAtom>*, TGroup<TAtom>*> pairs[] = {
      {&crystal.m_FracAsym, &crystal.m_CartAsym},
      {&crystal.m_FracSymm, &crystal.m_CartSymm},
      {&crystal.m_FracSlide, &crystal.m_CartSlide}};
  for (const auto& [fractional, cartesian] : pairs) {
    cartesian->DeleteAll();
    for (TAtom a : *fractional) {
      a.m_position = crystal.m_MatToReal * a.m_position;
      cartesian->Add(std::move(a));
    }
  }
}

void TCrystalMaker::CutByPlane(TCrystal& crystal) const {
  const model::TMiller& plane = crystal.m_Miller;
  const TVector3 n = plane.m_vMiller;
  const double phi = n.Phi();
  const double theta = n.Theta();
  TVector3 u = (plane.m_vDir2 + plane.m_vDir1) * 0.5;
  TVector3 w = (plane.m_vDir2 - plane.m_vDir1) * 0.5;
  // The plane's normal is turned onto z and its in-plane axes onto x and y, so the cut is a box
  // test.
  turn(u, phi, theta);
  turn(w, phi, theta);
  const double psi = u.Phi();
  u.RotPhi(-psi);
  w.RotPhi(-psi);
  const double hx = std::fabs(u.x);
  const double hy = std::fabs(w.y);
  // The slab spans the plane's travel from m_vMin to m_vMax; a plane without a normal has no
  // thickness.
  const double length = n.Norm();
  const double t = length > 0 ? std::fabs((plane.m_vMax - plane.m_vMin) * n / length) : 0.0;
  const double e = 1e-5;
  for (TAtom& a : crystal.m_CartSymm) {
    TVector3 p = a.m_position - plane.m_vPlaneOrigin;
    turn(p, phi, theta);
    p.RotPhi(-psi);
    const bool side =
        crystal.m_bPositiveSelect ? (-e - t <= p.z && p.z <= e) : (-e <= p.z && p.z <= t + e);
    a.m_visible = side && -hx <= p.x && p.x <= hx && -hy <= p.y && p.y <= hy;
  }
}

void TCrystalMaker::TransformLattice(TCrystal& crystal, TVector3& A, TVector3& B,
                                     TVector3& C) const {
  // Vectors that span no volume give no cell; the crystal would be filled with NaN.
  const double volume = TVector3::OuterProd(A, B) * C;
  if (!std::isfinite(volume) || std::fabs(volume) < 1e-9) {
    throw std::invalid_argument("the new cell vectors span no volume");
  }
  const double phi = A.Phi();
  const double theta = A.Theta();
  auto alongX = [&](TVector3& v) {
    turn(v, phi, theta);
    v.RotTheta(90);
  };
  alongX(A);
  alongX(B);
  alongX(C);
  double c = 1;
  double s = 0;
  // A turn about x brings B into the xy plane with positive y, as a cell's b vector lies.
  if (std::fabs(B.z) > 1e-5) {
    const double t = std::sqrt(B.y * B.y / (B.y * B.y + B.z * B.z));
    const double u = std::sqrt(1 - t * t);
    const double candidates[4][2] = {{t, u}, {-t, u}, {t, -u}, {-t, -u}};
    for (const auto& cand : candidates) {
      if (B.y * cand[0] - B.z * cand[1] > 0 && std::fabs(B.y * cand[1] + B.z * cand[0]) < 1e-5) {
        c = cand[0];
        s = cand[1];
      }
    }
  }
  model::TMatrix33 M;
  M.Assign(1, 0, 0, 0, c, -s, 0, s, c);
  B = M * B;
  C = M * C;
  const model::TMatrix33 F = model::TLattice::MatP(A, B, C);
  crystal.m_FracAsym.DeleteAll();
  // Atoms on the far faces are left out: the new cell lists each atom once.
  const double lo = -1e-5;
  const double hi = 1 - 1e-5;
  for (const TAtom& atom : crystal.m_CartSymm) {
    TVector3 p = atom.m_position;
    alongX(p);
    p = F * (M * p);
    if (p.x >= lo && p.x <= hi && p.y >= lo && p.y <= hi && p.z >= lo && p.z <= hi) {
      crystal.m_FracAsym.Add(TAtom::Create(atom.m_number, p.x, p.y, p.z));
    }
  }
  crystal.m_FracSymm.DeleteAll();
  crystal.m_CartSymm.DeleteAll();
  crystal.m_CartAsym.DeleteAll();
  crystal.m_nA = crystal.m_nB = crystal.m_nC = 1;
  const double a = A.Norm();
  const double b = B.Norm();
  const double cc = C.Norm();
  auto angle = [](const TVector3& v1, const TVector3& v2, double l1, double l2) {
    return std::acos(std::clamp(v1 * v2 / (l1 * l2), -1.0, 1.0)) * 180.0 / std::numbers::pi;
  };
  crystal.SetConstants(a, b, cc, angle(B, C, b, cc), angle(A, C, a, cc), angle(A, B, a, b));
}

void TCrystalMaker::ExpandTransformLattice(TCrystal& crystal, TVector3 A, TVector3 B,
                                           TVector3 C) const {
  // A block of ten cells each way round the origin, to fill the new cell from.
  crystal.m_nA = crystal.m_nB = crystal.m_nC = 10;
  crystal.m_bEvenRepeat = true;
  Execute(crystal);
  crystal.m_nA = crystal.m_nB = crystal.m_nC = 1;
  crystal.m_bEvenRepeat = false;
  (void)spacegroups::EnsureRightHanded(A, B, C);
  TransformLattice(crystal, A, B, C);
}

void TCrystalMaker::DeleteFPoints(TCrystal& crystal) const {
  crystal.m_FracAsym.DeleteAll();
  for (const TAtom& a : crystal.m_FracSymm) {
    if (!atAnyPoint(a.m_position,
                    {{0, 0.5, 0.5},
                     {1, 0.5, 0.5},
                     {0.5, 0, 0.5},
                     {0.5, 1, 0.5},
                     {0.5, 0.5, 0},
                     {0.5, 0.5, 1}},
                    m_dError1)) {
      crystal.m_FracAsym.Add(a);
    }
  }
}

void TCrystalMaker::DeleteIPoints(TCrystal& crystal) const {
  crystal.m_FracAsym.DeleteAll();
  for (const TAtom& a : crystal.m_FracSymm) {
    if (!atAnyPoint(a.m_position, {{0.5, 0.5, 0.5}}, m_dError1)) crystal.m_FracAsym.Add(a);
  }
}

}  // namespace crystal
