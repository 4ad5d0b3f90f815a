// Small molecules with exact symmetric coordinates (Å), built from their symmetry, for the
// point-group tests and the benchmark.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/pointgroup/element_table.h"
#include "tools/pointgroup/point.h"

namespace pointgroup::testing {

struct TestAtom {
  std::string symbol;  // as quorvalen's window spells it: capital first letter
  Point position;
};

// The name is also the key by which tests find a molecule and its expected element counts, so it
// must be unique in the list.
struct Molecule {
  const char* name;
  std::vector<TestAtom> atoms;
  const char* symbol;  // the expected Schoenflies symbol
};

// Covalent radii: the weights that the element file's sixth field gives.
inline ElementTable testElements() {
  ElementTable table;
  table.add(113, "113", 0.0);  // the settings line comes first and becomes entry 0
  const struct {
    int number;
    const char* symbol;
    double radius;
  } rows[] = {{1, "H", 0.32},   {5, "B", 0.82},   {6, "C", 0.77},   {7, "N", 0.75},
              {8, "O", 0.73},   {9, "F", 0.71},   {10, "NE", 0.69}, {16, "S", 1.02},
              {17, "CL", 0.99}, {27, "CO", 1.26}, {35, "BR", 1.14}};
  // Rows follow the settings entry, so H gets index 1. Symbols are stored in capitals and lookup
  // ignores case, so "Cl" finds "CL"; a symbol without a row would fall to entry 0.
  for (const auto& row : rows) table.add(row.number, row.symbol, row.radius);
  return table;
}

inline double radians(double degrees) {
  return degrees * 3.141592653589793 / 180.0;
}

// A point at `radius` from the z axis, at azimuth `degrees`, height `z`.
inline Point polar(double radius, double degrees, double z) {
  return {radius * std::cos(radians(degrees)), radius * std::sin(radians(degrees)), z};
}

// Images of `p` under the given operations, each with `symbol`.
inline void addOrbit(std::vector<TestAtom>& atoms, const std::string& symbol, const Point& p,
                     const std::vector<std::function<Point(const Point&)>>& operations) {
  // Nothing removes duplicates: a point lying on a symmetry element would be added several times
  // at one place. Pass only points that each operation moves elsewhere, and add a central atom
  // separately.
  for (const auto& op : operations) atoms.push_back({symbol, op(p)});
}

// Each call builds a new list, so a test may alter its copy freely. Tests also rely on the atom
// order within a molecule, for example when they swap benzene atoms by index.
inline std::vector<Molecule> symmetricMolecules() {
  using Op = std::function<Point(const Point&)>;
  std::vector<Molecule> list;

  list.push_back({"single atom", {{"Ne", {1.0, 2.0, 3.0}}}, "C1"});
  list.push_back({"H2", {{"H", {0, 0, 0}}, {"H", {0.74, 0, 0}}}, "Dooh"});
  // The line runs parallel to z but misses the origin, so the axis is found only if the analysis
  // centres the molecule first.
  list.push_back({"HCl", {{"H", {0.3, 0.1, 0}}, {"Cl", {0.3, 0.1, 1.27}}}, "Coov"});
  list.push_back(
      {"CO2 carbon first", {{"C", {0, 0, 0}}, {"O", {0, 1.16, 0}}, {"O", {0, -1.16, 0}}}, "Dooh"});
  {
    // 0.48² + 0.6² + 0.64² = 0.2304 + 0.36 + 0.4096 = 1, so the factors 1.06 and 2.22 are true
    // distances from H, and C to N is 1.16 Å.
    const Point d{0.48, 0.6, 0.64};  // a unit direction off every axis
    list.push_back(
        {"HCN on a slanted line", {{"H", {0, 0, 0}}, {"C", 1.06 * d}, {"N", 2.22 * d}}, "Coov"});
  }
  list.push_back(
      {"water",
       {{"O", {0, 0, 0.1173}}, {"H", {0, 0.7572, -0.4692}}, {"H", {0, -0.7572, -0.4692}}},
       "C2v"});
  // The same water with its coordinates permuted cyclically: the C2 axis now lies along y instead
  // of z, and a hydrogen leads the list.
  list.push_back(
      {"water, hydrogen first",
       {{"H", {0.7572, -0.4692, 0}}, {"O", {0, 0.1173, 0}}, {"H", {-0.7572, -0.4692, 0}}},
       "C2v"});
  {
    Molecule m{"ammonia", {{"N", {0, 0, 0.1162}}}, "C3v"};
    for (double a : {0.0, 120.0, 240.0}) m.atoms.push_back({"H", polar(0.9377, a, -0.2711)});
    list.push_back(m);
  }
  {
    // The hydrogens sit on alternate corners of a cube, so the C-H distance is h·√3 = 1.09 Å.
    const double h = 0.6293;
    list.push_back({"methane, carbon first",
                    {{"C", {0, 0, 0}},
                     {"H", {h, h, h}},
                     {"H", {h, -h, -h}},
                     {"H", {-h, h, -h}},
                     {"H", {-h, -h, h}}},
                    "Td"});
  }
  list.push_back({"ethylene",
                  {{"C", {0.6695, 0, 0}},
                   {"C", {-0.6695, 0, 0}},
                   {"H", {1.2321, 0.9289, 0}},
                   {"H", {1.2321, -0.9289, 0}},
                   {"H", {-1.2321, 0.9289, 0}},
                   {"H", {-1.2321, -0.9289, 0}}},
                  "D2h"});
  {
    // Carbons take indices 0 to 5 and hydrogens 6 to 11, with hydrogen k + 6 at the azimuth of
    // carbon k. Carbons 0 and 3 and hydrogen 6 therefore share a line through the centre.
    Molecule m{"benzene", {}, "D6h"};
    for (int k = 0; k < 6; ++k) m.atoms.push_back({"C", polar(1.397, 60.0 * k, 0)});
    for (int k = 0; k < 6; ++k) m.atoms.push_back({"H", polar(2.481, 60.0 * k, 0)});
    list.push_back(m);
  }
  {
    const double s = 1.564;
    list.push_back({"SF6",
                    {{"S", {0, 0, 0}},
                     {"F", {s, 0, 0}},
                     {"F", {-s, 0, 0}},
                     {"F", {0, s, 0}},
                     {"F", {0, -s, 0}},
                     {"F", {0, 0, s}},
                     {"F", {0, 0, -s}}},
                    "Oh"});
  }
  {
    // The lower hydrogens are turned by 60 degrees against the upper ones, so inversion takes the
    // one at azimuth 0 above to azimuth 180 below. Equal azimuths would give a horizontal mirror
    // and D3h instead.
    Molecule m{"staggered ethane", {{"C", {0, 0, 0.7625}}, {"C", {0, 0, -0.7625}}}, "D3d"};
    for (double a : {0.0, 120.0, 240.0}) m.atoms.push_back({"H", polar(1.0186, a, 1.1573)});
    for (double a : {60.0, 180.0, 300.0}) m.atoms.push_back({"H", polar(1.0186, a, -1.1573)});
    list.push_back(m);
  }
  // The two CH2 ends lie in perpendicular planes, xz above and yz below, so a quarter turn about z
  // combined with z to -z exchanges them.
  list.push_back({"allene",
                  {{"C", {0, 0, 0}},
                   {"C", {0, 0, 1.3084}},
                   {"C", {0, 0, -1.3084}},
                   {"H", {0.9289, 0, 1.8693}},
                   {"H", {-0.9289, 0, 1.8693}},
                   {"H", {0, 0.9289, -1.8693}},
                   {"H", {0, -0.9289, -1.8693}}},
                  "D2d"});
  // Each atom has its partner at (-x, -y, 0), which is at once the half turn about z and the
  // inversion, because the molecule is flat.
  list.push_back({"trans-dichloroethylene",
                  {{"C", {0.665, 0, 0}},
                   {"C", {-0.665, 0, 0}},
                   {"Cl", {1.512, 1.445, 0}},
                   {"Cl", {-1.512, -1.445, 0}},
                   {"H", {1.213, -0.941, 0}},
                   {"H", {-1.213, 0.941, 0}}},
                  "C2h"});
  {
    // With seven corners, half a turn is 3.5 steps, so no atom has an opposite one and there is no
    // inversion.
    Molecule m{"regular heptagon", {}, "D7h"};
    for (int k = 0; k < 7; ++k) m.atoms.push_back({"C", polar(1.5, 360.0 * k / 7.0, 0)});
    list.push_back(m);
  }
  {
    Molecule m{"BF3", {{"B", {0, 0, 0}}}, "D3h"};
    for (double a : {90.0, 210.0, 330.0}) m.atoms.push_back({"F", polar(1.313, a, 0)});
    list.push_back(m);
  }
  {
    // The 27 degree offset removes the vertical mirrors: reflecting through the oxygen at azimuth
    // 0 sends the hydrogen at 27 to 333, where none stands. An offset of 0 or 60 would give D3h.
    Molecule m{"boric acid", {{"B", {0, 0, 0}}}, "C3h"};
    for (double a : {0.0, 120.0, 240.0}) m.atoms.push_back({"O", polar(1.367, a, 0)});
    for (double a : {27.0, 147.0, 267.0}) m.atoms.push_back({"H", polar(1.85, a, 0)});
    list.push_back(m);
  }
  // All five atoms differ in element, so an operation must leave each in place, and no plane holds
  // them all.
  list.push_back({"CHFClBr",
                  {{"C", {0, 0, 0}},
                   {"H", {0, 0, 1.09}},
                   {"F", {1.3, 0, -0.45}},
                   {"Cl", {-0.85, 1.42, -0.55}},
                   {"Br", {-0.95, -1.63, -0.7}}},
                  "C1"});
  list.push_back({"HOCl", {{"O", {0, 0, 0}}, {"H", {0.96, 0, 0}}, {"Cl", {-0.42, 1.64, 0}}}, "Cs"});
  // C, Cl and Br lie in the plane y = 0 and the hydrogens at y = ±0.91, so that plane is the only
  // mirror.
  list.push_back({"CH2ClBr",
                  {{"C", {0, 0, 0}},
                   {"Cl", {1.55, 0, 0.62}},
                   {"Br", {-1.45, 0, 1.12}},
                   {"H", {0.1, 0.91, -0.62}},
                   {"H", {0.1, -0.91, -0.62}}},
                  "Cs"});
  {
    const std::vector<Op> inversion = {[](const Point& p) { return p; },
                                       [](const Point& p) { return -p; }};
    Molecule m{"meso-CHFCl dimer, anti", {}, "Ci"};
    addOrbit(m.atoms, "C", {0.38, 0.52, 0.41}, inversion);
    addOrbit(m.atoms, "F", {1.21, -0.33, 0.97}, inversion);
    addOrbit(m.atoms, "Cl", {0.62, 1.93, -0.58}, inversion);
    addOrbit(m.atoms, "H", {-0.2, 0.9, 1.3}, inversion);
    list.push_back(m);
  }
  {
    const std::vector<Op> c2 = {[](const Point& p) { return p; },
                                [](const Point& p) {
                                  return Point{-p.x, -p.y, p.z};
                                }};
    Molecule m{"hydrogen peroxide", {}, "C2"};
    addOrbit(m.atoms, "O", {0.0, 0.7375, -0.0637}, c2);
    addOrbit(m.atoms, "H", {0.7986, 0.8929, 0.5097}, c2);
    list.push_back(m);
  }
  {
    // The identity and the half turns about x, y and z. Two orbits of general points leave no
    // mirror, which a single flat or special orbit could add.
    const std::vector<Op> d2 = {[](const Point& p) { return p; },
                                [](const Point& p) {
                                  return Point{p.x, -p.y, -p.z};
                                },
                                [](const Point& p) {
                                  return Point{-p.x, p.y, -p.z};
                                },
                                [](const Point& p) {
                                  return Point{-p.x, -p.y, p.z};
                                }};
    Molecule m{"twisted D2 cluster", {}, "D2"};
    addOrbit(m.atoms, "C", {0.71, 0.33, 0.52}, d2);
    addOrbit(m.atoms, "H", {1.45, 1.12, -0.31}, d2);
    list.push_back(m);
  }
  {
    // Successive powers of one operation, a quarter turn about z with z negated: its square is the
    // half turn (-x, -y, z), and its cube the reverse quarter turn with z negated.
    const std::vector<Op> s4 = {[](const Point& p) { return p; },
                                [](const Point& p) {
                                  return Point{p.y, -p.x, -p.z};
                                },
                                [](const Point& p) {
                                  return Point{-p.x, -p.y, p.z};
                                },
                                [](const Point& p) {
                                  return Point{-p.y, p.x, -p.z};
                                }};
    // The sulfur stands on the fixed point and is written directly, since addOrbit would place
    // four copies there.
    Molecule m{"S4 cluster", {{"S", {0, 0, 0}}}, "S4"};
    addOrbit(m.atoms, "C", {1.0, 0.4, 0.6}, s4);
    addOrbit(m.atoms, "H", {1.7, 1.1, -0.3}, s4);
    list.push_back(m);
  }
  {
    // The twelve points (0, ±a, ±b) with their cyclic permutations: a pyritohedral set for
    // a general b/a, an icosahedron for the golden ratio.
    auto cyclic12 = [](std::vector<TestAtom>& atoms, const std::string& symbol, double a,
                       double b) {
      // Four sign pairs times three cyclic positions give twelve points. For a = 1, b = 2 the
      // first three are (0, 1, 2), (2, 0, 1) and (1, 2, 0). Both values must be nonzero, or points
      // coincide.
      for (double sa : {1.0, -1.0})
        for (double sb : {1.0, -1.0}) {
          atoms.push_back({symbol, {0, sa * a, sb * b}});
          atoms.push_back({symbol, {sb * b, 0, sa * a}});
          atoms.push_back({symbol, {sa * a, sb * b, 0}});
        }
    };
    Molecule th{"pyritohedral cluster", {{"Co", {0, 0, 0}}}, "Th"};
    // The ratio b/a is 2, well away from 1.618, so the fivefold axes of the icosahedron are
    // absent.
    cyclic12(th.atoms, "N", 1.0, 2.0);
    list.push_back(th);
    Molecule ih{"B12H12", {}, "Ih"};
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    // Both shells use the ratio phi, so each hydrogen lies straight outside its boron, at 1.5/0.85
    // times the distance.
    cyclic12(ih.atoms, "B", 0.85 / phi, 0.85);
    cyclic12(ih.atoms, "H", 1.5 / phi, 1.5);
    list.push_back(ih);
  }
  return list;
}

}  // namespace pointgroup::testing
