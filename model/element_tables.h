// The one table of per-element data, indexed by element number 0 to 118 (0 is no element):
// the raw rows behind the element functions, read only through model/element_symbols.h (the
// symbols) and conformer/model/element_data.h (the rest).
#pragma once

namespace model::element_tables {

struct IsotopeRow {
  int element;
  int massNumber;
  double mass;  // u
};

struct HardnessRow {
  int element;
  double hardness;  // eV
};

// "" for element 0; "H" .. "Og" in capitalised spelling.
extern const char* const kSymbols[119];
extern const signed char kGroups[119];
extern const double kAtomicWeights[119];
extern const int kVdWRadii[119];       // pm
extern const int kCovalentRadii[119];  // pm
extern const int kElectronegativities[119][3];
extern const HardnessRow kHardness[];
extern const int kHardnessCount;
extern const IsotopeRow kIsotopes[];
extern const int kIsotopeCount;

}  // namespace model::element_tables
