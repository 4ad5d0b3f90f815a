#include "conformer/search/install.h"

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/search/ring_flips.h"
#include "conformer/search/stereo_inverters.h"
#include "conformer/search/torsion_tree.h"

namespace molecule {

void installSearchOperators() {
  setMonitorFactories();
  setTorsionTreeBuilder();
  setInverterBuilders();
  setRingFlipperBuilder();
}

}  // namespace molecule
