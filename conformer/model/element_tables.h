// Raw per-element data behind the element functions; read only through element_data.h.
#pragma once

namespace molecule::element_tables {

struct IsotopeRow {
  int element;
  int massNumber;
  double mass;  // u
};

struct HardnessRow {
  int element;
  double hardness;  // eV
};

extern const signed char kGroups[119];
extern const double kAtomicWeights[119];
extern const int kVdWRadii[119];       // pm
extern const int kCovalentRadii[119];  // pm
extern const int kElectronegativities[119][3];
extern const HardnessRow kHardness[];
extern const int kHardnessCount;
extern const IsotopeRow kIsotopes[];
extern const int kIsotopeCount;

}  // namespace molecule::element_tables
