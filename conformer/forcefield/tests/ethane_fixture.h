// Ethane for the minimiser's tests: parameters whose minima meet and a distorted geometry.
#pragma once

#include <memory>

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::forcefield {

using namespace conformer::model;

// Ethane under stretches, bends and a threefold torsion whose minima all meet: the bend
// references are those of a regular CH3 group, so the minimum energy is 0.
inline const char kEthaneParameters[] = R"(title "TestFF.mff"
ref "Ethane parameters for the minimiser's tests."
type  CR  C   "sp3 carbon"
type  HC  H   "hydrogen on carbon"
[rules]
CR  "[CX4]"
HC  match "[#1][#6]"
[equivalence]
[stretch]
0   CR  HC   1.093  4.766
0   CR  CR   1.508  4.258
[angle]
0   HC  CR  HC   108.836  0.516
0   HC  CR  CR   110.0963  0.636
[stb]
[torsion]
0   HC  CR  CR  HC   0.0  0.0  0.3
[oop]
[vdw]
[nonbonded]
CR   2.49  1.282  3.89
HC   1.485 0.250  0.304
[property]
[solvation]
[bci]
)";

// Ethane pulled out of shape: stretched C-C and C-H bonds, uneven angles and torsions, each
// methyl group still on its own side.
inline std::shared_ptr<Molecule> distortedEthane() {
  setMonitorFactories();
  return conformer::model::testing::build({{6, 0.0, 0.0, 0.0},
                                           {6, 1.7, 0.05, 0.0},
                                           {1, -0.4, 1.0, 0.1},
                                           {1, -0.35, -0.55, 0.85},
                                           {1, -0.4, -0.45, -0.95},
                                           {1, 2.1, 1.0, -0.1},
                                           {1, 2.05, -0.4, 0.9},
                                           {1, 2.15, -0.55, -0.8}},
                                          {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}});
}

}  // namespace conformer::forcefield
