// Three molecules built in code for the golden pictures and the benchmarks: benzene tilted
// out of the screen plane, a box of waters with the eight corner atoms of its translation
// vectors, and a peptide chain with side groups.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/molecule_store.h"
#include "model/store_geometry.h"

namespace view::testing {

inline constexpr int kHydrogen = 1, kCarbon = 6, kNitrogen = 7, kOxygen = 8, kCorner = 112;

// Turns every atom about x by ax and then about y by ay (degrees).
inline void tiltMolecule(double ax, double ay) {
  model::MoleculeStore& s = model::Store();
  const double a = ax * std::numbers::pi / 180, b = ay * std::numbers::pi / 180;
  for (int i = 1; i <= s.AtomCount; ++i) {
    const double y = s.AtomY[i] * std::cos(a) - s.AtomZ[i] * std::sin(a);
    const double z1 = s.AtomY[i] * std::sin(a) + s.AtomZ[i] * std::cos(a);
    const double x = s.AtomX[i] * std::cos(b) + z1 * std::sin(b);
    const double z = -s.AtomX[i] * std::sin(b) + z1 * std::cos(b);
    s.AtomX[i] = s.AtomDrawX[i] = x;
    s.AtomY[i] = s.AtomDrawY[i] = y;
    s.AtomZ[i] = s.AtomDrawZ[i] = z;
  }
  // The depth unit of the perspective, the formula and the mass, as a read file has them.
  model::CenterMolecule(0);
}

inline void buildBenzene() {
  for (int k = 0; k < 6; ++k) {
    const double t = k * std::numbers::pi / 3;
    model::addAtom("C", kCarbon, 1.39 * std::cos(t), 1.39 * std::sin(t), 0);
  }
  for (int k = 0; k < 6; ++k) {
    const double t = k * std::numbers::pi / 3;
    model::addAtom("H", kHydrogen, 2.47 * std::cos(t), 2.47 * std::sin(t), 0);
  }
  for (int k = 1; k <= 6; ++k) {
    model::addBond(k, k % 6 + 1, 4);
    model::addBond(k, k + 6, 1);
  }
  tiltMolecule(35, 20);
}

// n × n × n waters 3.1 Å apart, centred on the origin, then the corners of the box.
inline void buildWaterBox(int n) {
  const double step = 3.1, half = (n - 1) * step / 2;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const double x = i * step - half, y = j * step - half, z = k * step - half;
        const double t = (i * 7 + j * 3 + k * 5) * 0.7;  // a different turn for each water
        const int o = model::addAtom("O", kOxygen, x, y, z);
        const int h1 =
            model::addAtom("H", kHydrogen, x + 0.96 * std::cos(t), y + 0.96 * std::sin(t), z);
        const int h2 = model::addAtom("H", kHydrogen, x + 0.96 * std::cos(t + 1.82),
                                      y + 0.96 * std::sin(t + 1.82), z + 0.3);
        model::addBond(o, h1, 1);
        model::addBond(o, h2, 1);
      }
  const double e = n * step / 2;
  const double corners[8][3] = {{-e, -e, -e}, {e, -e, -e}, {-e, e, -e}, {-e, -e, e},
                                {e, e, -e},   {-e, e, e},  {e, -e, e},  {e, e, e}};
  for (const auto& c : corners) model::addAtom("XX", kCorner, c[0], c[1], c[2]);
  model::Store().TranslationVectorCount = 3;
  tiltMolecule(25, 30);
}

// A chain of residues along x: N, CA (with a methyl side group), C=O, 3.8 Å per residue.
// Past ten residues the chain folds back and forth in rows 5 Å apart, twelve rows to a
// layer, so that a long chain stays a compact lump.
inline void buildPeptide(int residues) {
  int previousC = 0;
  const int perRow = 10, rows = (residues + perRow - 1) / perRow;
  const int rowsPerLayer = 12, layers = (rows + rowsPerLayer - 1) / rowsPerLayer;
  for (int r = 0; r < residues; ++r) {
    const int row = r / perRow, place = row % 2 ? perRow - 1 - r % perRow : r % perRow;
    const double x = place * 3.8 - std::min(residues, perRow) * 1.9, flip = r % 2 ? -1 : 1;
    const double dy =
        rows > 1 ? (row % rowsPerLayer - (std::min(rows, rowsPerLayer) - 1) / 2.0) * 5 : 0;
    const double dz = rows > 1 ? (row / rowsPerLayer - (layers - 1) / 2.0) * 5 : 0;
    const int n = model::addAtom("N", kNitrogen, x, 0.0 * flip + dy, 0.3 * flip + dz);
    const int ca = model::addAtom("C", kCarbon, x + 1.2, 0.8 * flip + dy, dz);
    const int cb = model::addAtom("C", kCarbon, x + 1.2, 1.6 * flip + dy, 1.2 + dz);
    const int c = model::addAtom("C", kCarbon, x + 2.5, 0.1 * flip + dy, -0.2 + dz);
    const int o = model::addAtom("O", kOxygen, x + 2.6, -0.9 * flip + dy, -0.9 + dz);
    const int h = model::addAtom("H", kHydrogen, x - 0.2, -0.8 * flip + dy, 0.9 * flip + dz);
    model::Store().AtomBackbone[n] = 1;
    model::Store().AtomBackbone[ca] = 2;
    model::Store().AtomBackbone[c] = 3;
    model::addBond(n, ca, 1);
    model::addBond(ca, cb, 1);
    model::addBond(ca, c, 1);
    model::addBond(c, o, 2);
    model::addBond(n, h, 1);
    if (previousC) model::addBond(previousC, n, 1);
    previousC = c;
  }
  tiltMolecule(40, 15);
}

}  // namespace view::testing
