#include "analysis/cubegen/contour_map.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "fileio/atomic_file.h"
#include "fileio/text_fields.h"
#include "model/element_symbols.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/store_geometry.h"
#include "tools/grid/fortran_unit.h"
#include "tools/grid/phi_grid_file.h"

namespace cubegen {
using grid::InputUnit;
using grid::PhiGrid;
using grid::readPhiGridBody;
using grid::readPhiGridHeader;
}  // namespace cubegen

namespace cubegen {

namespace {

constexpr const char* kSectionName = "phicon_section.txt";
constexpr const char* kCrLf = "\r\n";
// Points of the section along its longer side.
constexpr int kSectionPoints = 161;
// How far apart the planes tried for an orbital whose node is the molecule's plane lie, and
// how far from that plane its sign is compared, Å; and how nearly opposite the two sides'
// values must be for the plane to be the orbital's node (the grid's points need not lie on
// the plane, so the interpolated sides differ by a few per cent even then).
constexpr double kDepthStep = 0.1;
constexpr double kNodeProbe = 0.5;
constexpr double kNodeTolerance = 0.1;

std::string number(double v) {
  return model::FormatFloatDot("0.0000", v);
}

// The view's turn as a matrix (columns: the turned axes), from the same routine that turns
// the main view's atoms.
struct Rotation {
  double m[3][3];
  void apply(const double in[3], double out[3]) const {
    for (int r = 0; r < 3; ++r) out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
  }
  void applyInverse(const double in[3], double out[3]) const {
    for (int r = 0; r < 3; ++r) out[r] = m[0][r] * in[0] + m[1][r] * in[1] + m[2][r] * in[2];
  }
};

Rotation rotationOf(const ContourFrame& f) {
  Rotation r{};
  for (int c = 0; c < 3; ++c) {
    double x = c == 0, y = c == 1, z = c == 2;
    model::RotateXYZ(x, y, z, x, y, z, f.angleX, f.angleY, f.angleZ);
    r.m[0][c] = x;
    r.m[1][c] = y;
    r.m[2][c] = z;
  }
  return r;
}

// The atoms turned into the view, and their plain centre.
void viewCentre(const ContourFrame& f, const Rotation& r, double centre[3]) {
  centre[0] = centre[1] = centre[2] = 0;
  for (const qm::PlotAtom& a : f.atoms) {
    const double g[3] = {a.x, a.y, a.z};
    double v[3];
    r.apply(g, v);
    for (int k = 0; k < 3; ++k) centre[k] += v[k] / static_cast<double>(f.atoms.size());
  }
}

// Plot units of a view point, and back, as the main view places calcomp.txt.
double plotU(double x, double cx) {
  return (x - 0.7 * cx) / kPlotUnit + kPlotCentreX;
}
double plotV(double y, double cy) {
  return (y - 0.7 * cy) / kPlotUnit + kPlotCentreY;
}
double viewX(double u, double cx) {
  return kPlotUnit * (u - kPlotCentreX) + 0.7 * cx;
}
double viewY(double v, double cy) {
  return kPlotUnit * (v - kPlotCentreY) + 0.7 * cy;
}

// Trilinear interpolation of the grid at a point of its frame; NaN outside.
double valueAt(const PhiGrid& g, const double p[3]) {
  // The steps run along the axes (mirtolk writes them so).
  double index[3];
  const int n[3] = {g.header.nx, g.header.ny, g.header.nz};
  for (int k = 0; k < 3; ++k) {
    const double step = g.steps[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)];
    index[k] = step != 0 ? (p[k] - g.origin[static_cast<std::size_t>(k)]) / step : 0;
    if (index[k] < 0 || index[k] > n[k] - 1) return std::numeric_limits<double>::quiet_NaN();
  }
  int i0[3];
  double t[3];
  for (int k = 0; k < 3; ++k) {
    i0[k] = std::min(static_cast<int>(index[k]), std::max(n[k] - 2, 0));
    t[k] = n[k] > 1 ? index[k] - i0[k] : 0;
  }
  const auto at = [&](int i, int j, int l) {
    i = std::min(i, n[0] - 1);
    j = std::min(j, n[1] - 1);
    l = std::min(l, n[2] - 1);
    return static_cast<double>(
        g.values[static_cast<std::size_t>(i) +
                 static_cast<std::size_t>(n[0]) *
                     (static_cast<std::size_t>(j) +
                      static_cast<std::size_t>(n[1]) * static_cast<std::size_t>(l))]);
  };
  double v = 0;
  for (int c = 0; c < 8; ++c) {
    const int dx = c & 1, dy = (c >> 1) & 1, dz = (c >> 2) & 1;
    const double w = (dx ? t[0] : 1 - t[0]) * (dy ? t[1] : 1 - t[1]) * (dz ? t[2] : 1 - t[2]);
    if (w != 0) v += w * at(i0[0] + dx, i0[1] + dy, i0[2] + dz);
  }
  return v;
}

// Line 3 of for009b: the first contour level, a number above 0 (the lines are drawn at it and
// its negative), with its text as the title shows it.
double contourLevel(const std::filesystem::path& path, std::string& text) {
  fileio::LineSource in(path.string());
  for (int i = 0; i < 2; ++i) (void)in.require("the head lines");
  text = model::Trim(in.require("the contour level on line 3"));
  const double level = in.real(text, "a contour level above 0");
  if (!(level > 0)) in.fail("a contour level above 0", fileio::quotedText(text));
  return level;
}

// The third field of for008b's line 3, the factor from one contour level to the next; 1.5 where
// the line gives none.
double contourScale(const std::filesystem::path& path) {
  fileio::LineSource in(path.string());
  std::string line;
  for (int i = 0; i < 3; ++i)
    if (!in.next(line)) return 1.5;
  const std::vector<std::string> fields = fileio::splitFields(line);
  if (fields.size() < 3) return 1.5;
  const double scale = in.real(fields[2], "a contour scale above 0");
  if (!(scale > 0)) in.fail("a contour scale above 0", fileio::quotedText(fields[2]));
  return scale;
}

std::string symbolCommand(double u, double v, const std::string& text) {
  // No blank before the text: the main view takes all after the fifth separator as the text.
  return std::string("\"symbol\"") + kCrLf + number(u) + "," + number(v) + ",0.14,0.0,1,\"" + text +
         "\"" + kCrLf;
}

}  // namespace

ContourFrame readContourFrame(const std::filesystem::path& path) {
  fileio::LineSource in(path.string());
  ContourFrame f;
  std::string line = in.require("the title");
  (void)line;
  f.title = model::Trim(in.require("the plot title"));
  for (int i = 0; i < 3; ++i) (void)in.require("the head lines");
  for (;;) {
    line = in.require("an atom line or 99");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (model::Trim(line) == "99") break;
    if (line.size() < 40) in.fail("an atom line of 40 columns", fileio::quotedText(line));
    qm::PlotAtom a;
    a.element = in.elementNumber(model::Trim(line.substr(0, 3)), 0);
    a.x = in.real(model::Trim(line.substr(10, 10)), "an x coordinate");
    a.y = in.real(model::Trim(line.substr(20, 10)), "a y coordinate");
    a.z = in.real(model::Trim(line.substr(30, 10)), "a z coordinate");
    f.atoms.push_back(a);
  }
  const std::vector<std::string> angles = fileio::splitFields(in.require("the orientation line"));
  if (angles.size() < 3) in.fail("three angles", std::to_string(angles.size()) + " fields");
  f.angleZ = in.real(angles[0], "an angle");
  f.angleX = in.real(angles[1], "an angle");
  f.angleY = in.real(angles[2], "an angle");
  return f;
}

std::string contourCommands(const PlaneSection& s, double level, double scale) {
  double largest = 0;
  for (const double v : s.values)
    if (std::isfinite(v)) largest = std::max(largest, std::abs(v));
  std::string out;
  if (!(level > 0) || s.nu < 2 || s.nv < 2) return out;
  const auto at = [&](int i, int j) { return s.values[static_cast<std::size_t>(j) * s.nu + i]; };
  const auto segment = [&](double u1, double v1, double u2, double v2) {
    out += std::string("\"plot\"") + kCrLf + number(u1) + ", " + number(v1) + ", 3" + kCrLf;
    out += std::string("\"plot\"") + kCrLf + number(u2) + ", " + number(v2) + ", 2" + kCrLf;
  };
  for (const int sign : {1, -1}) {
    out += std::string("\"newpen\"") + kCrLf + (sign > 0 ? "2" : "3") + kCrLf;
    double c = level;
    for (int n = 0; n < 30 && c <= largest; ++n, c *= std::max(scale, 1.01)) {
      const double target = sign * c;
      // Marching squares: each cell's crossings joined in pairs.
      for (int j = 0; j + 1 < s.nv; ++j)
        for (int i = 0; i + 1 < s.nu; ++i) {
          const double corner[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
          const double cu[4] = {0, 1, 1, 0}, cv[4] = {0, 0, 1, 1};
          if (!std::all_of(corner, corner + 4, [](double v) { return std::isfinite(v); })) continue;
          double pu[4], pv[4];
          int count = 0;
          for (int e = 0; e < 4; ++e) {
            const int f = (e + 1) % 4;
            const double a = corner[e] - target, b = corner[f] - target;
            if ((a < 0) == (b < 0)) continue;
            const double t = a / (a - b);
            pu[count] = s.u0 + (i + cu[e] + t * (cu[f] - cu[e])) * s.du;
            pv[count] = s.v0 + (j + cv[e] + t * (cv[f] - cv[e])) * s.dv;
            ++count;
          }
          if (count >= 2) segment(pu[0], pv[0], pu[1], pv[1]);
          if (count == 4) segment(pu[2], pv[2], pu[3], pv[3]);
        }
    }
  }
  return out;
}

int runPhicon(const std::filesystem::path& folder, std::FILE* out) {
  const ContourFrame f = readContourFrame(folder / "for010b");
  InputUnit unit(17, folder / "for017", true);
  PhiGrid g;
  g.header = readPhiGridHeader(unit);
  readPhiGridBody(unit, g);
  // The grid's frame from a binary record: a NaN there would pass every bounds test below.
  for (int k = 0; k < 3; ++k) {
    const auto axis = static_cast<std::size_t>(k);
    if (!std::isfinite(g.origin[axis]) || !std::isfinite(g.steps[axis][0]) ||
        !std::isfinite(g.steps[axis][1]) || !std::isfinite(g.steps[axis][2]))
      unit.fail("origin or step vector not a finite number");
  }
  const Rotation r = rotationOf(f);
  double centre[3];
  viewCentre(f, r, centre);
  // The plane spans the grid box as the view sees it.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  const int n[3] = {g.header.nx, g.header.ny, g.header.nz};
  for (int c = 0; c < 8; ++c) {
    double p[3], v[3];
    for (int k = 0; k < 3; ++k)
      p[k] = g.origin[static_cast<std::size_t>(k)] +
             ((c >> k) & 1
                  ? (n[k] - 1) * g.steps[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)]
                  : 0);
    r.apply(p, v);
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], v[k]);
      hi[k] = std::max(hi[k], v[k]);
    }
  }
  // Single-precision extremes multiplied out overflow to a box no plot can span.
  if (!std::isfinite(hi[0] - lo[0]) || !std::isfinite(hi[1] - lo[1]))
    unit.fail("origin and step vectors span a box beyond any plot");
  PlaneSection s;
  const double step = std::max(hi[0] - lo[0], hi[1] - lo[1]) / (kSectionPoints - 1) / kPlotUnit;
  s.du = s.dv = step > 0 ? step : 1;
  s.u0 = plotU(lo[0], centre[0]);
  s.v0 = plotV(lo[1], centre[1]);
  s.nu = std::max(2, static_cast<int>(std::ceil((hi[0] - lo[0]) / kPlotUnit / s.du)) + 1);
  s.nv = std::max(2, static_cast<int>(std::ceil((hi[1] - lo[1]) / kPlotUnit / s.dv)) + 1);
  // The section `depth` Å before (+) or behind the molecule's centre in the view.
  const auto section = [&](double depth) {
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(s.nu) * static_cast<std::size_t>(s.nv));
    for (int j = 0; j < s.nv; ++j)
      for (int i = 0; i < s.nu; ++i) {
        const double view[3] = {viewX(s.u0 + i * s.du, centre[0]),
                                viewY(s.v0 + j * s.dv, centre[1]), centre[2] + depth};
        double p[3];
        r.applyInverse(view, p);
        values.push_back(valueAt(g, p));
      }
    return values;
  };
  const auto largest = [](const std::vector<double>& values) {
    double m = 0;
    for (const double v : values)
      if (std::isfinite(v)) m = std::max(m, std::abs(v));
    return m;
  };
  s.values = section(0);
  // An orbital whose node is the plane through the molecule (a planar molecule's pi orbital
  // seen face-on) would leave the map empty, or with specks where the grid's points straddle
  // the plane: such an orbital, one sign before the plane and the other behind it, is cut
  // instead before the plane where it is strongest. The density never changes sign, and an
  // orbital without that node keeps the plane through the molecule.
  double depth = 0;
  const double reach = std::max(hi[2] - centre[2], centre[2] - lo[2]);
  if (reach > 2 * kDepthStep) {
    const double probe = std::min(kNodeProbe, reach / 2);
    const std::vector<double> before = section(probe), behind = section(-probe);
    double sum = 0, difference = 0;
    for (std::size_t k = 0; k < before.size(); ++k)
      if (std::isfinite(before[k]) && std::isfinite(behind[k])) {
        sum += std::abs(before[k] + behind[k]);
        difference += std::abs(before[k] - behind[k]);
      }
    if (difference > 0 && sum < kNodeTolerance * difference) {
      double best = 0;
      for (double d = kDepthStep; d <= reach; d += kDepthStep)
        if (const double m = largest(section(d)); m > best) {
          best = m;
          depth = d;
        }
      s.values = section(depth);
    }
  }
  std::string text =
      std::to_string(s.nu) + " " + std::to_string(s.nv) + " " + model::FloatToStrRoundTrip(s.u0) +
      " " + model::FloatToStrRoundTrip(s.v0) + " " + model::FloatToStrRoundTrip(s.du) + " " +
      model::FloatToStrRoundTrip(s.dv) + " " + model::FloatToStrRoundTrip(depth) + "\n";
  for (int j = 0; j < s.nv; ++j)
    for (int i = 0; i < s.nu; ++i) {
      const double v = s.values[static_cast<std::size_t>(j) * static_cast<std::size_t>(s.nu) +
                                static_cast<std::size_t>(i)];
      text += std::isfinite(v) ? model::FloatToStrRoundTrip(v) : std::string("nan");
      text += i + 1 < s.nu ? " " : "\n";
    }
  fileio::writeFileAtomically((folder / kSectionName).string(), text);
  std::fprintf(out, "phicon: %d x %d section\n", s.nu, s.nv);
  return 0;
}

int runPhi2(const std::filesystem::path& folder, std::FILE* out) {
  const ContourFrame f = readContourFrame(folder / "for010b");
  fileio::LineSource sectionFile((folder / kSectionName).string());
  PlaneSection s;
  double depth = 0;  // Å before the molecule's centre
  {
    const std::vector<std::string> head =
        fileio::splitFields(sectionFile.require("the section size"));
    if (head.size() != 7) sectionFile.fail("seven numbers", std::to_string(head.size()));
    s.nu = sectionFile.integer(head[0], "a point count");
    s.nv = sectionFile.integer(head[1], "a point count");
    s.u0 = sectionFile.real(head[2], "a number");
    s.v0 = sectionFile.real(head[3], "a number");
    s.du = sectionFile.real(head[4], "a number");
    s.dv = sectionFile.real(head[5], "a number");
    depth = sectionFile.real(head[6], "a number");
    if (s.nu < 1 || s.nv < 1 || s.nu > 100000 || s.nv > 100000)
      sectionFile.fail("point counts from 1 to 100000", head[0] + " " + head[1]);
    // Its values are held, and its contour lines drawn, all at once.
    const double points = static_cast<double>(s.nu) * static_cast<double>(s.nv);
    grid::checkBudget(
        kSectionName, sectionFile.line(),
        {.counts = "a section of " + head[0] + " x " + head[1] + " points", .gridPoints = points});
    for (int j = 0; j < s.nv; ++j) {
      const std::vector<std::string> row =
          fileio::splitFields(sectionFile.require("a row of the section"));
      if (static_cast<int>(row.size()) != s.nu)
        sectionFile.fail(std::to_string(s.nu) + " values", std::to_string(row.size()));
      for (const std::string& v : row)
        s.values.push_back(v == "nan" ? std::numeric_limits<double>::quiet_NaN()
                                      : sectionFile.real(v, "a value"));
    }
  }
  std::string levelText;
  const double level = contourLevel(folder / "for009b", levelText);
  // The contour scale of an orbital plot is on for008b's line 3; a cube plot has none.
  double scale = 1.5;
  if (std::filesystem::exists(folder / "for008b")) scale = contourScale(folder / "for008b");
  const Rotation r = rotationOf(f);
  double centre[3];
  viewCentre(f, r, centre);
  std::string text =
      std::string("\"plots\"") + kCrLf + "0, 0, 0" + kCrLf + "\"factor\"" + kCrLf + "1.0" + kCrLf;
  text += contourCommands(s, level, scale);
  // The atoms' symbols where the view shows them, and the title above the map.
  for (const qm::PlotAtom& a : f.atoms) {
    const double g[3] = {a.x, a.y, a.z};
    double v[3];
    r.apply(g, v);
    text += symbolCommand(plotU(v[0], centre[0]), plotV(v[1], centre[1]),
                          model::AtomicNumberToSymbol(a.element));
  }
  // A plane moved off the molecule says where it lies.
  std::string title = f.title + "  level " + levelText;
  if (depth != 0)
    title +=
        "  plane " + std::string(depth > 0 ? "+" : "") + model::FormatFloatDot("0.0", depth) + " A";
  text += symbolCommand(s.u0, s.v0 + s.nv * s.dv, title);
  fileio::writeFileAtomically((folder / "calcomp.txt").string(), text);
  std::error_code ignored;
  std::filesystem::remove(folder / kSectionName, ignored);
  std::fprintf(out, "phi2: calcomp.txt written\n");
  return 0;
}

}  // namespace cubegen
