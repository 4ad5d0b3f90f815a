#include "tools/grid/vrml_writer.h"

#include <cmath>

namespace grid {

namespace {

// π/2 in float: VRML cylinders stand along y, and the turns below lay them along the bond.
constexpr float kQuarterTurn = 1.5707965f;

const Layout& textAndPoint() {
  static const Layout layout("(a,3f9.4)");
  return layout;
}
// One text and one real, "(a,f9.4)".
void textAndReal(OutputUnit& vrml, const char* text, float value) {
  static const Layout layout("(a,f9.4)");
  std::vector<Value> items;
  items.reserve(2);
  items.emplace_back(text);
  items.emplace_back(value);
  vrml.write(layout, items);
}

void lines(OutputUnit& unit, std::initializer_list<const char*> texts) {
  for (const char* t : texts) unit.writeLine(t);
}

void material(OutputUnit& vrml, const char* text, const Colour& c) {
  static const Layout layout("(a,3f8.3,a)");
  vrml.write(layout, {text, c[0], c[1], c[2], " }"});
}

void shapeWithMaterial(OutputUnit& vrml, const Point& at, const Colour& colour) {
  lines(vrml, {"Transform {"});
  vrml.write(textAndPoint(), {"translation ", at[0], at[1], at[2]});
  lines(vrml, {"children [", "Shape{ appearance Appearance{ material Material{"});
  vrml.write(textAndPoint(), {"diffuseColor ", colour[0], colour[1], colour[2]});
  lines(vrml, {"}}"});
}

}  // namespace

void initvrml(OutputUnit& vrml) {
  static const Layout header("('#VRML V2.0 utf8')");
  static const Layout credit("('#   Created by Quorvalen'/'#   ostrun, the grid and VRML tool')");
  vrml.write(header, {});
  vrml.write(credit, {});
}

void ball(OutputUnit& vrml, const Point& at, float radius, const Colour& colour) {
  lines(vrml, {"Transform {"});
  vrml.write(textAndPoint(), {"  translation ", at[0], at[1], at[2]});
  lines(vrml, {"children [", "Shape {", "  appearance Appearance {"});
  material(vrml, "    material Material { diffuseColor ", colour);
  lines(vrml, {"  }", "  geometry Sphere {"});
  textAndReal(vrml, "    radius ", radius);
  lines(vrml, {"  }", "}]}"});
}

std::pair<float, float> stickRotations(const Point& p1, const Point& p2) {
  const float dx = p2[0] - p1[0], dy = p2[1] - p1[1], dz = p2[2] - p1[2];
  // First about z, bringing the bond into the yz-plane, then about x to its height.
  // With dx zero the bond already lies in the yz-plane; a cylinder has no head, so up or
  // down needs no turn.
  const float zrot = std::fabs(p1[0] - p2[0]) < 1e-20f ? 0.0f : std::atan2(dy, dx) - kQuarterTurn;
  const float theta = -zrot;
  const float b = dx * std::sin(theta) + dy * std::cos(theta);
  // Likewise with dz zero the turned bond already lies along y.
  const float xrot = std::fabs(dz) < 1e-20f ? 0.0f : std::atan2(b, dz) - kQuarterTurn;
  return {zrot, xrot};
}

void stick(OutputUnit& vrml, const Point& p1, const Point& p2, float radius, const Colour& colour) {
  const auto [zrot, xrot] = stickRotations(p1, p2);
  const float dx = p2[0] - p1[0], dy = p2[1] - p1[1], dz = p2[2] - p1[2];
  const float height = std::sqrt(dx * dx + dy * dy + dz * dz);
  lines(vrml, {"Transform {"});
  // A VRML cylinder is centred on its origin, so it goes to the bond's midpoint.
  vrml.write(textAndPoint(), {"  translation ", (p1[0] + p2[0]) / 2.0f, (p1[1] + p2[1]) / 2.0f,
                              (p1[2] + p2[2]) / 2.0f});
  textAndReal(vrml, "  rotation  0 0 1 ", zrot);
  lines(vrml, {"children [", "Transform {"});
  textAndReal(vrml, "  rotation  -1 0 0 ", xrot);
  lines(vrml, {"children [", "Shape {", "  appearance Appearance {"});
  material(vrml, "    material Material { diffuseColor", colour);
  lines(vrml, {"  }", "  geometry Cylinder {"});
  textAndReal(vrml, "    radius ", radius);
  textAndReal(vrml, "    height ", height);
  lines(vrml, {"  }", "}]}", "]}"});
}

std::vector<std::pair<int, int>> conct(const std::vector<int>& z, const std::vector<Point>& p,
                                       float factor, const std::vector<float>& covalentRadius) {
  std::vector<std::pair<int, int>> bonds;
  auto radius = [&](int number) {
    // A number past the table counts as radius 0 rather than reading outside it.
    return number >= 0 && static_cast<std::size_t>(number) < covalentRadius.size()
               ? covalentRadius[static_cast<std::size_t>(number)]
               : 0.0f;
  };
  const int n = static_cast<int>(z.size());
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      // H–H pairs are never bonded: close hydrogens in crowded models would draw false sticks.
      if (z[static_cast<std::size_t>(i)] == 1 && z[static_cast<std::size_t>(j)] == 1) continue;
      const Point& a = p[static_cast<std::size_t>(i)];
      const Point& b = p[static_cast<std::size_t>(j)];
      const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
      const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (distance <
          (radius(z[static_cast<std::size_t>(i)]) + radius(z[static_cast<std::size_t>(j)])) *
              factor)
        bonds.emplace_back(i, j);
    }
  return bonds;
}

void facebe(OutputUnit& vrml, float transparency, const Colour& c) {
  static const Layout header(
      "('Shape { appearance Appearance {',                                "
      "' material Material { transparency ',f7.3                         "
      "' diffuseColor ',3f7.3,' }}')");
  static const Layout geometry("('geometry IndexedFaceSet {')");
  vrml.write(header, {transparency, c[0], c[1], c[2]});
  vrml.write(geometry, {});
}

void coordbe(OutputUnit& vrml) {
  static const Layout coord("('coord Coordinate {')");
  static const Layout point("('point [')");
  vrml.write(coord, {});
  vrml.write(point, {});
}

void faceen(OutputUnit& vrml) {
  // creaseAngle π: every edge is smoothed, since the surface has no true creases.
  // solid TRUE lets a viewer cull back faces; the faces are oriented consistently for it.
  static const Layout solid("('solid TRUE'/'creaseAngle 3.141593')");
  static const Layout close("('}')");
  vrml.write(solid, {});
  vrml.write(close, {});
  // One brace ends the IndexedFaceSet that facebe opened, the other its Shape.
  vrml.write(close, {});
}

void legendBox(OutputUnit& vrml, const Point& at, const Colour& colour) {
  shapeWithMaterial(vrml, at, colour);
  lines(vrml, {"geometry Box{"});
  // Just over 0.3 high, so neighbouring boxes overlap a hair and show no seams.
  vrml.write(textAndPoint(), {"size ", 0.5f, 0.3001f, 0.1f});
  lines(vrml, {"}}]}"});
}

void legendLabel(OutputUnit& vrml, const Point& at, float value) {
  static const Layout text("(a,f11.6,a)");
  // White, to read against the dark background viewers give a VRML scene.
  shapeWithMaterial(vrml, at, {1.0f, 1.0f, 1.0f});
  lines(vrml, {"geometry Text {"});
  vrml.write(text, {"string [\"", value, "\"]"});
  lines(vrml, {"fontStyle FontStyle { size 0.4  style ", "\"BOLD\"", "}", "}}]}"});
}

}  // namespace grid
