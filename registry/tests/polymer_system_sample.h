// A small polymer system with every field the tools' system file holds: residues (one without a
// name), single, double, amide and aromatic bonds, a cell with a periodic, a fixed and an open
// axis, and a backbone.
#pragma once

#include <string>

#include "tools/polymer/dl_system.h"

namespace registry::testing {

struct SystemAtom {
  int type;  // the tools' type code
  const char* symbol;
  int element;
  const char* residue;
  double charge;  // e; the molecule's sum is 0
};

inline constexpr SystemAtom kSystemAtoms[] = {
    {7, "C", 6, "POLYMER", -0.4}, {15, "C", 6, "POLYMER", 0.25}, {20, "N", 7, "", -0.125},
    {23, "O", 8, "B", 0.0625},    {0, "H", 1, "B", 0.1875},      {34, "Cl", 17, "A", 0.025},
};

inline polymer::TDLSystem polymerSystemSample() {
  polymer::TDLSystem system;
  system.name = "sample chain";
  system.molType = "SMALL";
  system.chargeType = "USER_CHARGES";
  double step = 0;
  for (const SystemAtom& atom : kSystemAtoms) {
    polymer::TDLAtom a;
    a.type = atom.type;
    a.pos = {1.5 + step, -2.25 * step, 0.125 * step};
    a.residue = atom.residue;
    a.charge = atom.charge;
    system.atoms.push_back(a);
    ++step;
  }
  // Single, double, amide, aromatic, aromatic.
  system.bonds = {{0, 1, 0}, {1, 3, 1}, {1, 2, 3}, {0, 5, 4}, {2, 4, 4}};
  system.backbone = {0, 1, 3};
  system.origin = {-1, 0.5, 2};
  system.boundary = {2, 1, 0};
  system.SetCell({20, 0, 0}, {1.25, 18, 0}, {0, 0, 30});
  return system;
}

}  // namespace registry::testing
