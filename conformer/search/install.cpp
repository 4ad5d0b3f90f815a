#include "conformer/search/install.h"

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/search/ring_flips.h"
#include "conformer/search/stereo_inverters.h"
#include "conformer/search/torsion_tree.h"

namespace conformer::search {

using namespace conformer::forcefield;

void installSearchOperators() {
  // Each hook lets a lower library build objects defined up here; one call sets them all
  // before a search.
  setMonitorFactories();
  setTorsionTreeBuilder();
  setInverterBuilders();
  setRingFlipperBuilder();
}

}  // namespace conformer::search
