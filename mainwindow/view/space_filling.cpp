// The space-filling outlines: each sphere a stack of contour rings and the circles where it
// meets the spheres behind it, with hidden lines removed point by point.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "mainwindow/view/main_view.h"
#include "mainwindow/view/view_hooks.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/vector3.h"

namespace view {
namespace {

using Point = model::TVector3;

// Boundary searches stop at this squared distance in the screen plane (Å²), about a pixel
// at the start zoom.
constexpr double kPrecision2 = 0.001;

double distance2xy(const Point& a, const Point& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

class SpaceFilling {
 public:
  SpaceFilling(MainView& view, int mode, int rings, int segments)
      : m_view(view),
        m_mode(mode == 1 || mode == 2 ? mode : 0),
        m_rings(rings),
        m_segments(segments),
        m_step(2 * std::numbers::pi / segments) {}

  void draw();

 private:
  bool hides(const Point& p, int j) const {
    const double dx = p.x - m_x[j], dy = p.y - m_y[j];
    const double d2 = dx * dx + dy * dy, r2 = m_r[j] * m_r[j];
    // A point behind the sphere's centre is hidden by its whole disc; one in front only from
    // inside the ball.
    if (p.z < m_z[j]) return d2 < r2;
    const double dz = p.z - m_z[j];
    return d2 + dz * dz < r2;
  }
  // The first candidate other than `excluded` that hides the point, moved to the front.
  int findHiding(const Point& p) {
    for (std::size_t k = 0; k < m_candidates.size(); ++k) {
      const int j = m_candidates[k];
      if (j == m_excluded || !hides(p, j)) continue;
      // Moved to the front: the next points along a line are mostly hidden by the same sphere.
      std::rotate(m_candidates.begin(), m_candidates.begin() + static_cast<long>(k),
                  m_candidates.begin() + static_cast<long>(k) + 1);
      return j;
    }
    return 0;
  }
  Point bisect(Point hidden, Point visible) {
    while (distance2xy(hidden, visible) >= kPrecision2) {
      const Point m{(hidden.x + visible.x) / 2, (hidden.y + visible.y) / 2,
                    (hidden.z + visible.z) / 2};
      if (findHiding(m) != 0)
        hidden = m;
      else
        visible = m;
    }
    return visible;
  }
  void penTo(bool draw, const Point& p) {
    if (draw) m_view.DrawColorLine(m_r0, m_g0, m_b0, m_pen.x, m_pen.y, p.x, p.y);
    m_pen = p;
  }
  // Draws the visible parts of the segment from the previous point to b.
  void visibleSegment(const Point& b) {
    const int hb = findHiding(b);
    Point a = m_prev;
    int ha = m_prevHiding;
    // Both ends hidden by one sphere, or both visible: the segment is taken as all or nothing.
    if (hb == ha) {
      if (hb == 0) penTo(true, b);
    } else if (hb == 0) {
      penTo(false, bisect(a, b));
      penTo(true, b);
    } else if (ha == 0) {
      penTo(true, bisect(b, a));
    } else {
      // Hidden by two different spheres: a visible gap may lie between, found by halving.
      Point c = b;
      int hc = hb;
      while (distance2xy(a, c) >= kPrecision2) {
        const Point m{(a.x + c.x) / 2, (a.y + c.y) / 2, (a.z + c.z) / 2};
        const int hm = findHiding(m);
        if (hm == 0) {
          penTo(false, bisect(a, m));
          penTo(true, bisect(c, m));
          break;
        }
        if (hm == hc) {
          if (hides(m, ha)) break;
          c = m;
        } else if (hm == ha) {
          if (hides(m, hc)) break;
          a = m;
        } else {
          const bool hidesA = hides(a, hm), hidesC = hides(c, hm);
          if (hidesA == hidesC) break;
          if (hidesA) {
            a = m;
            ha = hm;
          } else {
            c = m;
            hc = hm;
          }
        }
      }
    }
    m_prev = b;
    m_prevHiding = hb;
  }
  void start(const Point& p) {
    m_prev = p;
    m_prevHiding = findHiding(p);
    if (m_prevHiding == 0) m_pen = p;
  }
  void skipTo(const Point& p) { start(p); }
  void buildLists(int i);
  void drawRings(int i);
  void drawIntersections(int i);

  MainView& m_view;
  int m_mode, m_rings, m_segments;
  double m_step;
  std::vector<double> m_x, m_y, m_z, m_r, m_drawnR;
  std::vector<int> m_candidates, m_intersections;
  std::vector<int> m_byX, m_nearby;  // the atoms by x'; those within reach of one atom
  double m_largestR = 0;
  int m_excluded = 0;
  Point m_prev{}, m_pen{};
  int m_prevHiding = 0;
  int m_r0 = 0, m_g0 = 0, m_b0 = 0;
};

void SpaceFilling::buildLists(int i) {
  m_candidates.clear();
  m_intersections.clear();
  // Only spheres within reach along x can matter; they are taken in atom order, as the
  // first-found hiding sphere and the cap on intersections depend on that order.
  const double reach = m_drawnR[i] + m_largestR;
  const auto from = std::lower_bound(m_byX.begin(), m_byX.end(), m_x[i] - reach,
                                     [this](int j, double x) { return m_x[j] < x; });
  const auto to = std::upper_bound(from, m_byX.end(), m_x[i] + reach,
                                   [this](double x, int j) { return x < m_x[j]; });
  m_nearby.assign(from, to);
  std::sort(m_nearby.begin(), m_nearby.end());
  for (const int j : m_nearby) {
    if (j == i || m_r[j] <= 0) continue;
    const double dx = std::abs(m_x[j] - m_x[i]), dy = std::abs(m_y[j] - m_y[i]);
    const double dz = m_z[j] - m_z[i], s = m_drawnR[i] + m_r[j];
    if (dx >= s || dy >= s || dz <= -m_r[j]) continue;
    if (dz <= 0) {
      if (s * s <= dx * dx + dy * dy + dz * dz) continue;
      // At most 20 meeting circles a sphere; of two spheres at one depth only one draws theirs.
      if (m_intersections.size() < 20 && !(dz == 0 && j < i)) m_intersections.push_back(j);
    } else if (s * s <= dx * dx + dy * dy) {
      continue;
    }
    m_candidates.push_back(j);
  }
}

void SpaceFilling::drawRings(int i) {
  const model::MoleculeStore& s = model::Store();
  const int e = s.AtomElement[i];
  const double r = m_drawnR[i];
  const double cosStep = std::cos(m_step), sinStep = std::sin(m_step);
  for (int k = 1; k <= m_rings + 1; ++k) {
    // The outline and the first rings take 3/14 of the colour, each ring nearer the viewer more.
    const int share = std::max(k, 3);
    m_r0 = model::ElementRGB[1][e] * share / (m_rings + 1);
    m_g0 = model::ElementRGB[2][e] * share / (m_rings + 1);
    m_b0 = model::ElementRGB[3][e] * share / (m_rings + 1);
    // Rings at equal steps of depth towards the viewer; the first is the outline.
    const double p = (k - 1) / (m_rings + 0.5), q = std::sqrt(1 - p * p);
    const double z = m_z[i] + r * p, radius = r * q;
    double c = 1, sn = 0;
    start({m_x[i] + radius, m_y[i], z});
    for (int m = 1; m <= m_segments; ++m) {
      const double nc = c * cosStep - sn * sinStep;
      sn = sn * cosStep + c * sinStep;
      c = nc;
      const Point next{m_x[i] + radius * c, m_y[i] + radius * sn, z};
      // Mode 1 dashes every ring but the outline; mode 2 staggers the dashes from ring to ring.
      const bool skip = k > 1 && ((m_mode == 1 && m % 2 == 1) || (m_mode == 2 && (m + k) % 2 == 1));
      if (skip) {
        skipTo(next);
        continue;
      }
      m_view.Canvas().Pen.Width = 2;
      visibleSegment(next);
    }
  }
}

void SpaceFilling::drawIntersections(int i) {
  const double ri = m_drawnR[i];
  for (const int j : m_intersections) {
    m_view.Canvas().Pen.Width = 1;
    const double ux0 = m_x[i] - m_x[j], uy0 = m_y[i] - m_y[j], uz0 = m_z[i] - m_z[j];
    double d2 = ux0 * ux0 + uy0 * uy0 + uz0 * uz0;
    if (d2 == 0) d2 = 1;
    const double rj = m_r[j];
    // Where the plane of the meeting circle cuts the line between the centres.
    const double kk = (rj * rj - ri * ri + d2) / (2 * d2);
    const double h2 = ri * ri - d2 * (1 - kk) * (1 - kk);
    if (h2 <= 0) continue;
    const double d = std::sqrt(d2), h = std::sqrt(h2);
    const double ux = ux0 / d, uy = uy0 / d, uz = uz0 / d;
    const Point c{kk * m_x[i] + (1 - kk) * m_x[j], kk * m_y[i] + (1 - kk) * m_y[j],
                  kk * m_z[i] + (1 - kk) * m_z[j]};
    double v2x = 0, v2y = 1;
    const double v2z = 0;
    if (ux * ux + uy * uy >= 0.0001) {
      const double len = std::sqrt(ux * ux + uy * uy);
      v2x = uy / len;
      v2y = -ux / len;
    }
    const double v1x = v2y * uz - v2z * uy, v1y = v2z * ux - v2x * uz, v1z = v2x * uy - v2y * ux;
    double o0;
    // Only the arc in front of sphere i's centre can show: o0 is the cosine where the circle
    // crosses that plane.
    if (v1z <= 0.0001) {
      if (m_z[i] >= c.z) continue;
      o0 = -1;
    } else {
      o0 = (m_z[i] - c.z) / (v1z * h);
      if (o0 > 1) continue;
      o0 = std::max(o0, -1.0);
    }
    const double sin0 = std::sqrt(1 - o0 * o0);
    const double phi = std::atan2(sin0, o0);
    const int steps = static_cast<int>(2 * phi / m_step) + 1;
    const double delta = 2 * phi / steps, theta0 = -phi;
    auto at = [&](double theta) {
      const double ct = std::cos(theta), st = std::sin(theta);
      return Point{c.x + h * (v1x * ct + v2x * st), c.y + h * (v1y * ct + v2y * st),
                   c.z + h * (v1z * ct + v2z * st)};
    };
    // Sphere j itself lies on its meeting circle: it must not hide it.
    m_excluded = j;
    start(at(theta0));
    for (int step = 1; step <= steps; ++step) visibleSegment(at(theta0 + step * delta));
    m_excluded = 0;
  }
}

void SpaceFilling::draw() {
  const model::MoleculeStore& s = model::Store();
  const int n = s.AtomCount;
  m_x.assign(static_cast<std::size_t>(n) + 1, 0);
  m_y = m_z = m_r = m_drawnR = m_x;
  const bool workSet = m_view.flags.PDBEdit || IsFormFMOShowing();
  for (int i = 1; i <= n; ++i) {
    const double z = s.AtomZ[i];
    m_x[i] = m_view.PerspectiveScale(s.AtomX[i], z);
    m_y[i] = m_view.PerspectiveScale(s.AtomY[i], z);
    m_z[i] = z;
    const bool backboneHidden =
        m_view.flags.Backbone && (s.AtomBackbone[i] == 0 || s.AtomBackbone[i] == 9);
    m_r[i] =
        backboneHidden ? 0 : m_view.PerspectiveScale(model::ElementRadius[s.AtomElement[i]], z);
    // Atoms outside the working set still hide the others but are not drawn.
    m_drawnR[i] = workSet && s.AtomWork[i] == 0 ? 0 : m_r[i];
  }
  m_candidates.reserve(static_cast<std::size_t>(n));
  m_byX.clear();
  for (int i = 1; i <= n; ++i) {
    if (m_r[i] <= 0) continue;
    m_byX.push_back(i);
    m_largestR = std::max(m_largestR, m_r[i]);
  }
  std::sort(m_byX.begin(), m_byX.end(), [this](int a, int b) { return m_x[a] < m_x[b]; });
  // Every line of a sphere stays inside its outline (and a pen width beside it), so a sphere
  // whose outline misses the bitmap draws nothing.
  const ViewState& view = m_view.state;
  const double margin = 2 / view.ViewZoom;
  const double left = -view.ViewOffsetX / view.ViewZoom - margin;
  const double right = (m_view.bitmap().Width() - view.ViewOffsetX) / view.ViewZoom + margin;
  const double top = view.ViewOffsetY / view.ViewZoom + margin;
  const double bottom = (view.ViewOffsetY - m_view.bitmap().Height()) / view.ViewZoom - margin;
  // The dipole arrow's two end atoms are no spheres.
  const int last = s.DipoleArrowShown != 0 ? n - 2 : n;
  for (int i = 1; i <= last; ++i) {
    if (m_drawnR[i] <= 0) continue;
    if (m_x[i] + m_drawnR[i] < left || m_x[i] - m_drawnR[i] > right || m_y[i] - m_drawnR[i] > top ||
        m_y[i] + m_drawnR[i] < bottom)
      continue;
    buildLists(i);
    drawRings(i);
    drawIntersections(i);
  }
}

}  // namespace

void MainView::DrawSpaceFillingModel() {
  SpaceFilling(*this, 2, 13, 18).draw();
}

}  // namespace view
