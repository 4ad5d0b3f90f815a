// What the molecule model asks of the libraries above it: the force field's monitors, the
// conformer search's inverters, torsion trees and ring flippers, the formats library's
// canonical SMILES and the SMARTS library's graph matcher. A program fills the slots of the
// libraries it links in its install function; what needs an empty slot behaves as written
// beside it.
#pragma once

#include "conformer/model/canonical_smiles.h"
#include "conformer/model/monitors.h"
#include "conformer/model/ring_flipper.h"
#include "conformer/model/stereo_inverters.h"
#include "conformer/model/torsion_tree.h"
#include "conformer/model/view_matcher.h"

namespace conformer::model {

struct Hooks {
  // Empty: creating a monitor of that kind throws NotInstalledError.
  MonitorFactories monitors;
  // Empty: no chain has an inverter, and the stereo correction can only mirror.
  InverterBuilders inverters;
  // Empty: a chain counts its rotatable bonds by isRotatableBond, and everything that needs
  // the torsion objects throws NotInstalledError.
  TorsionTreeBuilder torsionTree;
  // Empty: a chain's getFlippers throws NotInstalledError.
  RingFlipperBuilder ringFlippers;
  // Empty: getSmiles throws NotInstalledError.
  SmilesWriter smiles;
  // Empty: what needs the mappings throws NotInstalledError.
  ViewMatcher viewMatcher;
};

Hooks& hooks();

}  // namespace conformer::model
