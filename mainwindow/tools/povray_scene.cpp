#include "mainwindow/tools/povray_scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/vector3.h"

namespace mainwindow::tools {
namespace {

using model::TVector3;

std::string F(double value) {
  // Dots whatever the desktop's locale: POV-Ray reads no other.
  return model::FloatToStrDot(value);
}

double numberOr(const std::string& text, double fallback) {
  double value = 0;
  return model::TryStrToFloat(model::Trim(text), value) ? value : fallback;
}

[[noreturn]] void refuse(const std::string& english, const std::string& japanese, bool jp) {
  throw std::runtime_error("ERROR: " + (jp ? japanese : english));
}

std::string point(const TVector3& p) {
  // POV-Ray's frame is left-handed: z turns round.
  return "<" + F(p.x) + "," + F(p.y) + "," + F(-p.z) + ">";
}

std::string radiusText(double radius) {
  return model::FormatFloatDot("0.00", radius);
}

bool drawnElement(int e) {
  // The table's element part, dummies included, and the first 30 coarse-grained beads.
  return (e >= 0 && e <= 111) || (e >= 201 && e <= 230);
}

constexpr const char* kRadiosity[] = {
    "global_settings {",
    "  radiosity {",
    "    pretrace_start 0.08",
    "    pretrace_end 0.04",
    "    count 35",
    "    nearest_count 5",
    "    error_bound 1.8",
    "    recursion_limit 3",
    "    low_error_factor 0.5",
    "    gray_threshold 0.0",
    "    minimum_reuse 0.015",
    "    brightness 0.7",
    "    adc_bailout 0.001/2",
    "  }",
    "}",
};

// Each edge joins two corners whose numbers differ in one bit, one bit per cell axis.
constexpr int kCellEdges[12][2] = {{0, 1}, {0, 2}, {0, 4}, {2, 3}, {1, 3}, {1, 5},
                                   {4, 5}, {4, 6}, {2, 6}, {6, 7}, {5, 7}, {3, 7}};

double distance(const TVector3& a, const TVector3& b) {
  return (a - b).Norm();
}

}  // namespace

std::string WritePovScene(const TPOVSetting& setting, const PovViewInputs& view, bool jp) {
  const bool cell = view.cellShown;
  if (cell && view.packByMolecule)
    refuse("Set \"View>Pack in PBC Cell\" to \"None\" or \"Atom\"",
           "「表示＞周期境界折り返し表示」を「なし」か「原子」に変更してください。 ", jp);
  if (setting.ShowBasement && !view.perspective)
    refuse("Set \"Perspective\" in \"View\".", "「表示」メニューから「遠近法」を選択してください",
           jp);
  double zoom = 0;
  if (!model::TryStrToFloat(model::Trim(view.zoom), zoom) || !(zoom > 0) || !std::isfinite(zoom))
    throw std::runtime_error("ERROR: zoom " + view.zoom + " is not a number above 0");
  const double scale = numberOr(view.atomScale, 1);
  // The stick field's pixels as Å: the default 10 gives a bond radius of 0.13 Å.
  const double R = numberOr(view.stickWidth, 10) * 0.013;

  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\n"; };
  if (setting.globalill)
    for (const char* text : kRadiosity) line(text);
  // The camera's distance: nearer as the view is zoomed in.
  // On the -z side, which is the viewer's once z is turned round.
  line(std::string("camera { ") + (view.perspective ? "" : "orthographic") + " location <0, 0," +
       F(-16 / zoom) + "> look_at <0,0,0> ");
  if (setting.DepthOfField)
    line(" aperture 0.6 focal_point <0,0,0> blur_samples 10 confidence 1.0 variance 0.01");
  line("} ");
  line(std::string("light_source {<100, 100, -120> color red 1.0 green 1.0 blue 1.0") +
       (setting.softshadow ? " area_light <20,0,0>,<0,20,0>,5,5" : "") + "} ");
  if (setting.bgcolor == "White") {
    line("background {color red 1.0 green 1.0 blue 1.0}");
  } else if (setting.bgcolor == "Black") {
    line("background {color red 0.0 green 0.0 blue 0.0}");
  } else {
    line("background {color red " + F(view.background[0] / 255.0) + " green " +
         F(view.background[1] / 255.0) + " blue " + F(view.background[2] / 255.0) + "}");
  }

  const model::MoleculeStore& s = model::Store();
  // Packed into the cell, the atoms are drawn where the packing put them.
  const bool wrapped = cell && view.packed;
  auto shown = [&s](int i) { return TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]}; };
  auto drawn = [&s](int i) { return TVector3{s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i]}; };
  const char* atomFinish = setting.globalill
                               ? "} finish {phong 1.0 ambient 0.05 diffuse 0.6 specular 0.2}} }"
                               : "} finish {phong 0.6}} }";
  // The floor goes 2 Å under the lowest atom drawn.
  double floor = s.AtomCount > 0 ? s.AtomY[1] : 0.0;
  for (int i = 1; i <= s.AtomCount; ++i) {
    const int e = s.AtomElement[i];
    if (!drawnElement(e)) continue;
    floor = std::min(floor, s.AtomY[i]);
    const auto& rgb = model::ElementRGB;
    line("sphere{" + point(wrapped ? drawn(i) : shown(i)) + "," +
         F(scale * model::ElementRadius[e]) + " texture{pigment {color red " +
         F(rgb[0][e] / 255.0) + " green " + F(rgb[1][e] / 255.0) + " blue " + F(rgb[2][e] / 255.0) +
         atomFinish);
  }

  const char* bondFinish = setting.globalill ? " finish {ambient 0.05 diffuse 0.6 specular 0.2}} }"
                                             : " finish {phong 0.6}} }";
  double halfDiagonal = 0;
  // Half the cell's largest extent: a packed bond longer than that crosses the cell's edge.
  if (cell)
    for (int k = 0; k < 3; ++k)
      halfDiagonal = std::max(halfDiagonal, model::numberedCorner(view.cellCorners, 7)[k] -
                                                model::numberedCorner(view.cellCorners, 0)[k]);
  halfDiagonal /= 2;
  for (int j = 1; j <= s.BondCount; ++j) {
    const int a = s.BondAtom1[j], b = s.BondAtom2[j];
    const TVector3 p = drawn(a), q = drawn(b);
    if (wrapped) {
      const double length = distance(shown(a), shown(b));
      // A bond the packing drew apart, or too long for the cell, is left out.
      if (std::fabs(length - distance(p, q)) > 0.001 || length > halfDiagonal) continue;
    }
    const double dx = p.x - q.x, dy = p.y - q.y;
    const double L = std::sqrt(dx * dx + dy * dy);
    // A bond along the view axis has no direction across it in the view plane.
    const TVector3 unit = L > 0 ? TVector3{-dy / L, dx / L, 0} : TVector3{1, 0, 0};
    // A multiple bond is parallel cylinders side by side across the view, so all show from the
    // front.
    auto cylinder = [&](double shift, double k) {
      const TVector3 o{unit.x * shift * R, unit.y * shift * R, 0};
      return "cylinder{" + point({p.x + o.x, p.y + o.y, p.z}) + "," +
             point({q.x + o.x, q.y + o.y, q.z}) + ", " + radiusText(k * R) +
             " open texture{pigment {color red 0.5 green 0.5 blue 0.5}" + bondFinish;
    };
    switch (s.BondType[j]) {
      case 1:
      // An ignored bond is still drawn, as a single one.
      case 5:
        line(cylinder(0, 1));
        break;
      case 2:
        line(cylinder(1.0, 0.7) + cylinder(-1.0, 0.7));
        break;
      case 3:
        line(cylinder(1.5, 0.7) + cylinder(0, 0.7) + cylinder(-1.5, 0.7));
        break;
      // Aromatic: two closer and thicker cylinders, so it reads apart from a double bond.
      case 4:
        line(cylinder(0.6, 0.8) + cylinder(-0.6, 0.8));
        break;
      default:
        break;
    }
  }
  if (cell && setting.DrawPBC) {
    for (const auto& edge : kCellEdges)
      line("cylinder{" + point(model::numberedCorner(view.cellCorners, edge[0])) + "," +
           point(model::numberedCorner(view.cellCorners, edge[1])) +
           ", 0.04 open no_shadow texture{pigment {color red 0.0 green 0.0 blue 0.0} finish "
           "{phong 0.0}} }");
  }
  if (setting.ShowBasement) {
    line("plane {");
    line("  <0,1,0>, " + F(floor - 2));
    line("  pigment {color red 1.0 green 1.0 blue 1.0}");
    line("}");
  }
  return out;
}

std::vector<std::string> PovRayArguments(const TPOVSetting& setting, const std::string& scene) {
  std::vector<std::string> args{"+I" + scene, "+W" + std::to_string(setting.width),
                                "+H" + std::to_string(setting.height)};
  if (setting.antialias) args.push_back("+A");
  return args;
}

}  // namespace mainwindow::tools
